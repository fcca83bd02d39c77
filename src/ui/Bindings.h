#pragma once
// The one table that ties the settings to the controls that hold them: each control's name, its
// window, its kind and, for a radio button, its value in the printer's language. Settings files,
// command strings and rules get their plain values from the controls through it, for the length of
// one operation.

#include "storage/ControlValues.h"
#include "storage/SettingsKeys.h"

#include <QHash>
#include <QString>
#include <vector>

class QWidget;

enum class ControlKind { List, Field, Check, Radio };

struct ControlBinding {
    const char *name;
    SettingWindow window;
    ControlKind kind;
    int radioCode = -1;
};

// Every settings control of the main, advanced and output-port windows.
extern const std::vector<ControlBinding> ControlTable;

class ControlBindings {
public:
    // Finds every control of the table in its window once. A control that is missing or of another
    // kind is a fault of the program's own windows and stops it at once.
    ControlBindings(QWidget *mainWindow, QWidget *advancedWindow, QWidget *warningWindow);

    QWidget *widget(const QString &name) const;

    ControlState read(const QString &name) const;
    // A list selects the entry with the text (else its first entry), without its change handlers;
    // a field takes the text; a tick box or radio button takes the tick.
    void write(const QString &name, const ControlState &value) const;

    // The controls of one window, or of all three.
    ControlValues snapshot(SettingWindow window) const;
    ControlValues snapshot() const;

private:
    struct Bound {
        const ControlBinding *binding;
        QWidget *widget;
    };
    const Bound &bound(const QString &name) const;

    QHash<QString, Bound> m_controls;
};
