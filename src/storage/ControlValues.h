#pragma once
// A plain picture of settings controls, taken for the length of one operation: what a reader of each
// control sees at that moment, by the control's name. The controls stay the only store of the values.

#include <QHash>
#include <QString>
#include <initializer_list>
#include <optional>

struct ControlState {
    QString text;         // a field's text; a list's selected text (an open list's edit text)
    int index = -1;       // a list's selected position, -1 with nothing selected
    bool checked = false; // a tick box's tick, a radio button's selection
    bool enabled = true;  // the control's own enabled state, whatever its group box says
    int code = -1;        // a radio button's value in the printer's language
};

class ControlValues {
public:
    void set(const QString &name, const ControlState &state) { m_states.insert(name, state); }
    bool contains(const QString &name) const { return m_states.contains(name); }

    // A name that was not taken reads as an empty, unticked, enabled control.
    const ControlState &operator[](const QString &name) const;
    QString text(const QString &name) const { return (*this)[name].text; }
    int index(const QString &name) const { return (*this)[name].index; }
    bool checked(const QString &name) const { return (*this)[name].checked; }
    bool enabled(const QString &name) const { return (*this)[name].enabled; }

    // The code of the first selected radio button among the given ones, nothing when none is.
    std::optional<int> selectedCode(std::initializer_list<const char *> radios) const;

    qsizetype size() const { return m_states.size(); }

private:
    QHash<QString, ControlState> m_states;
};
