#pragma once
// A plain picture of the settings controls, taken for the length of one operation: what a reader of
// each control sees at that moment. The windows' controls stay the only store of the values; the
// same picture can also be made from a settings section without any window.

#include "storage/SettingsModel.h"

#include <QString>
#include <array>
#include <optional>

struct ControlState {
    QString text;         // a field's text; a list's selected text (an open list's edit text)
    int index = -1;       // a list's selected position, -1 with nothing selected
    bool checked = false; // a tick box's tick, a radio button's selection
    bool enabled = true;  // the control's own enabled state, whatever its group box says
};

class ControlValues {
public:
    void set(Setting setting, const ControlState &state) { m_states[std::size_t(setting)] = state; }
    void setEnabled(Setting setting, bool enabled) { m_states[std::size_t(setting)].enabled = enabled; }
    void setChecked(Setting setting, bool checked) { m_states[std::size_t(setting)].checked = checked; }

    // A setting that was not taken reads as an empty, unticked, enabled control.
    const ControlState &operator[](Setting setting) const { return m_states[std::size_t(setting)]; }
    QString text(Setting setting) const { return (*this)[setting].text; }
    int index(Setting setting) const { return (*this)[setting].index; }
    bool checked(Setting setting) const { return (*this)[setting].checked; }
    bool enabled(Setting setting) const { return (*this)[setting].enabled; }

    // The printer code of the group's selected radio button; nothing when none is selected.
    std::optional<int> selectedCode(RadioGroup group) const;

private:
    std::array<ControlState, SettingCount> m_states;
};
