#pragma once
// Keeps control characters (line breaks, tabs, NUL and the like) out of a text field, typed or
// pasted: whatever a settings field holds is written as one line of a settings file, where a line
// break would start a section or key of its own.

#include <QValidator>

class SingleLineText : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;

    static bool isControl(QChar c);
};
