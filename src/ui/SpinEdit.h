#pragma once
// The whole-number spin edit of the settings windows.

#include "ui/SpinFloatEdit.h"

// The whole-number spin edit: the same text-first behaviour, whole numbers only.
class TSpinEdit : public TSpinFloatEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    bool AcceptsChar(QChar key) const override;

protected:
    std::optional<double> parseText(const QString &text) const override;
    QString formatValue(double value) const override;
};
