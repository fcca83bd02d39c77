/*
 * Rejects any text that holds a control character or a Unicode line or paragraph separator, so an
 * edit keeps to one line.
 */
#include "ui/SingleLineText.h"

#include <algorithm>

bool SingleLineText::isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QValidator::State SingleLineText::validate(QString &input, int &) const
{
    return std::any_of(input.cbegin(), input.cend(), isControl) ? Invalid : Acceptable;
}
