#pragma once
// Blanks (spaces and tabs) around names, values and numbers, which the program's files and fields
// ignore; and, where a field's text goes into a printer command, the control characters too.

#include <QString>
#include <QStringView>

inline bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Blanks, the C0 control characters and DEL, which the Delete key's text or a file can leave behind.
inline bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; }

// The text without the characters `drop` accepts at either end.
template <typename Drop> QStringView trimmedBy(QStringView text, Drop drop)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && drop(text.at(begin)))
        ++begin;
    while (end > begin && drop(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

inline QStringView trimmedBlanks(QStringView text) { return trimmedBy(text, isBlank); }
inline QString trimBlanks(const QString &text) { return trimmedBlanks(text).toString(); }
