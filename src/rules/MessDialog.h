#pragma once
// How a rule asks the user a numbered message without knowing the dialog that shows it.

#include <functional>

namespace rules {

// Shows message messageNumber and returns the button pressed: 1 for the left one (OK or Yes), 2 for
// anything else (the right button, the close box).
using MessDialogFn = std::function<int(int messageNumber)>;

inline constexpr int LeftButton = 1;

// The numbers the settings rules ask.
inline constexpr int MsgNotANumber = 10;
inline constexpr int MsgRewindFullAboveMaximum = 110;
inline constexpr int MsgRewindHighAboveFull = 111;
inline constexpr int MsgRibbonLowAboveMaximum = 112;
inline constexpr int MsgRibbonOutAboveLow = 113;
inline constexpr int MsgBelowMinimum = 201;
inline constexpr int MsgAboveMaximum = 202;

} // namespace rules
