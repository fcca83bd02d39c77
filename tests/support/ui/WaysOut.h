#pragma once
// Closing a dialog each way a user can, and where a dialog stood while it was shown.

#include <QRect>
#include <ostream>

class QDialog;
class QPushButton;

enum class WayOut { OkClick, Enter, KeypadEnter, Escape, CloseBox };

struct WayOutCase {
    const char *name;
    WayOut how;
};

inline void PrintTo(const WayOutCase &c, std::ostream *os)
{
    *os << c.name;
}

inline constexpr WayOutCase kWaysOut[] = {
    {"OK clicked", WayOut::OkClick}, {"Enter", WayOut::Enter},        {"keypad Enter", WayOut::KeypadEnter},
    {"Esc", WayOut::Escape},         {"close box", WayOut::CloseBox},
};

// Acts on a dialog that is up: keys go to its focused control, a click to the OK button.
void leaveBy(QDialog &dialog, QPushButton *ok, WayOut how);

// Shows the dialog through the modal seam, closes it, and returns its frame while it was up.
QRect frameWhenShown(QDialog &dialog);
