#pragma once
// The settings model's widget side: each settings control of a window made as the model describes
// it (name, kind, limits, step, design value, entries), found again by its identifier, and read
// and written as plain values for the length of one operation.

#include "storage/ControlValues.h"
#include "storage/SettingsModel.h"

#include <QRect>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class TSpinEdit;
class TSpinFloatEdit;

class SettingControls {
public:
    // Makes the setting's control in parent at the window's place for it; the caption is that of a
    // tick box or radio button. The window makes its controls in their tab order.
    QWidget *create(Setting setting, QWidget *parent, const QRect &geometry,
                    const QString &caption = QString());

    // Whether this window made the setting's control.
    bool holds(Setting setting) const { return m_widgets[std::size_t(setting)] != nullptr; }

    // The control, typed by its kind. Asking a window for a control it did not make, or for the
    // wrong kind, is a fault of the program's own windows and stops it at once.
    QWidget *widget(Setting setting) const;
    QComboBox *list(Setting setting) const;
    TSpinFloatEdit *spin(Setting setting) const; // a decimal or an integer spin
    TSpinEdit *intSpin(Setting setting) const;
    QLineEdit *field(Setting setting) const; // a spin or a hidden field
    QCheckBox *tickBox(Setting setting) const;
    QRadioButton *radio(Setting setting) const;

    ControlState read(Setting setting) const;
    // A list selects the entry with the text (else its first entry), without its change handlers;
    // a field takes the text; a tick box or radio button takes the tick (clearing a radio button
    // leaves the others of its group as they are).
    void write(Setting setting, const ControlState &value) const;

private:
    std::array<QWidget *, SettingCount> m_widgets{};
};

// The settings controls of the main, advanced and output-port windows together, as the operations
// that span the windows (settings files, the rules, the builders' pictures) reach them.
class ControlBindings {
public:
    ControlBindings(const SettingControls &main, const SettingControls &advanced,
                    const SettingControls &warning);

    const SettingControls &of(Setting setting) const;
    ControlState read(Setting setting) const { return of(setting).read(setting); }
    void write(Setting setting, const ControlState &value) const { of(setting).write(setting, value); }

    // The controls of one window, or of all three.
    ControlValues snapshot(SettingWindow window) const;
    ControlValues snapshot() const;

private:
    std::array<const SettingControls *, 3> m_windows;
};
