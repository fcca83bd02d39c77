#pragma once
// The interface text file ("VLTText.ini" beside the program): captions and hints ("Labels",
// "Hints") and messages ("Messages"), each with a built-in default. The program only reads it.

#include "storage/ProfileFile.h"

#include <QString>

class TextCatalogue {
public:
    // Reads the file once; every lookup of this object comes from that reading.
    TextCatalogue();

    // A key that is present with an empty value gives an empty text, not the default.
    QString label(const QString &key, const QString &defaultText) const;
    QString hint(const QString &key, const QString &defaultText) const;
    // A caption as the bytes the file holds for it, for text the printer gets unchanged.
    QByteArray labelBytes(const QString &key, const QByteArray &defaultBytes) const;
    // The key is the number followed by "Message"; the default "Undefined message " and the number.
    QString message(int messageNumber) const;

    static QString path();

private:
    ProfileFile m_file;
};

// The text of one message, read afresh from the file, so an edit shows at the next message.
QString GetMessageText(int messageNumber);
