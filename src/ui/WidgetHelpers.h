#pragma once
// Reading and setting the settings controls: the values live in the windows' own widgets, and every
// reader looks at them at the moment it runs.

#include <QString>

class QComboBox;
class QRadioButton;
class QWidget;

// The control's own enabled state, whatever its group box says.
bool ownEnabled(const QWidget *control);

// Selects or clears one radio button. Clearing leaves the others of its group as they are, so a
// group can end up with none selected.
void setRadioChecked(QRadioButton *button, bool checked);

// The selected entry's text, empty when nothing is selected (an editable list gives its edit text).
QString selectedText(const QComboBox *list);

// Selects the entry listSelection gives for the value: the first, then every entry equal to it (the
// last one wins); an empty list stays without selection. The list's change handlers do not run.
void selectComboItem(QComboBox *list, const QString &value);

// Whether a press on a control's arrows hands it the keyboard focus: it takes focus by Tab, is
// enabled and shown, and has not got the focus already.
bool takesFocusOnPress(const QWidget *widget);
