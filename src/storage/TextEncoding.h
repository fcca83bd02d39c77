#pragma once
// The two encodings the program's text files come in: UTF-8, and Windows-1252 for files written on
// the desktop platform the files were made for. A file is UTF-8 when all of it is valid UTF-8.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text of a file's bytes (after any byte order mark): UTF-8 when they are valid UTF-8, else
// Windows-1252. *legacy, when given, tells which.
QString decodeFileText(QByteArrayView bytes, bool *legacy = nullptr);

QString decodeCp1252(QByteArrayView bytes);
// The Windows-1252 byte for a character, or -1 when the code page lacks it.
int cp1252Byte(char16_t u);
// Characters the code page lacks become "?".
QByteArray encodeCp1252(const QString &text);
