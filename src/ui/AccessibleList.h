#pragma once
// What a screen reader learns of a list (a combo box) beyond what Qt tells of it: the entry shown,
// as the list's value and as its text, and each change of it as a change of that text.

class QAccessibleInterface;
class QComboBox;

namespace accessibility {

// The list's interface, which the program's interface factory hands out for every list.
QAccessibleInterface *listInterface(QComboBox *list);

// Tells a screen reader of each change of the entry a closed list shows, whoever makes it. (An open
// list's edit field tells of its own changes.)
void followList(QComboBox *list);

// Tells a screen reader that the list now shows another entry, when it does: for changes made
// while the list's signals are blocked.
void listChanged(QComboBox *list);

} // namespace accessibility
