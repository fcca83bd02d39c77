#pragma once
// Reading the settings controls: the values live in the windows' own widgets, and every reader
// looks at them at the moment it runs.

#include <QString>

class QAbstractButton;
class QButtonGroup;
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
