/*
 * Looks up interface texts by section and key in the program's text file, which each object reads
 * once into its ProfileFile, falling back to the caller's default; GetMessageText builds a
 * throwaway catalogue for every call.
 */
#include "storage/TextCatalogue.h"

#include "storage/ProgramDir.h"

TextCatalogue::TextCatalogue() : m_file(path()) {}

QString TextCatalogue::path() { return ProgramDir() + QLatin1String(TextFileName); }

QString TextCatalogue::label(const QString &key, const QString &defaultText) const
{
    return m_file.readString(QStringLiteral("Labels"), key, defaultText);
}

QByteArray TextCatalogue::labelBytes(const QString &key, const QByteArray &defaultBytes) const
{
    return m_file.readBytes(QStringLiteral("Labels"), key, defaultBytes);
}

QString TextCatalogue::hint(const QString &key, const QString &defaultText) const
{
    return m_file.readString(QStringLiteral("Hints"), key, defaultText);
}

QString TextCatalogue::message(int messageNumber) const
{
    const QString number = QString::number(messageNumber);
    // For number 7 this reads key "7Message" and, when that key is absent, gives "Undefined
    // message 7".
    return m_file.readString(QStringLiteral("Messages"), number + QStringLiteral("Message"),
                             QStringLiteral("Undefined message ") + number);
}

QString GetMessageText(int messageNumber) { return TextCatalogue().message(messageNumber); }
