#pragma once
// The settings controls of the program's windows by their names, typed by the kind the name's
// prefix gives, as the tests reach them. A name the window lacks, or a control of another kind,
// fails the test.

#include "ui/SpinF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <stdexcept>
#include <string>

template <typename T> T *namedControl(const QWidget *window, const char *name)
{
    if (auto *control = qobject_cast<T *>(window->findChild<QWidget *>(QLatin1String(name))))
        return control;
    throw std::runtime_error(std::string("no control ") + name + " of the expected kind in " +
                             window->objectName().toStdString());
}

inline QComboBox *cbo(const QWidget *window, const char *name)
{
    return namedControl<QComboBox>(window, name);
}
inline QCheckBox *cbx(const QWidget *window, const char *name)
{
    return namedControl<QCheckBox>(window, name);
}
inline QRadioButton *rbn(const QWidget *window, const char *name)
{
    return namedControl<QRadioButton>(window, name);
}
// A decimal or a whole-number spin edit.
inline TSpinFloatEdit *edt(const QWidget *window, const char *name)
{
    return namedControl<TSpinFloatEdit>(window, name);
}
inline TSpinEdit *intEdt(const QWidget *window, const char *name)
{
    return namedControl<TSpinEdit>(window, name);
}
// A text field that is no spin edit (the hidden maximum speed).
inline QLineEdit *field(const QWidget *window, const char *name)
{
    return namedControl<QLineEdit>(window, name);
}
