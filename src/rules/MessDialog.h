#pragma once
// How a rule asks the user a numbered message (storage/Messages.h) without knowing the dialog that
// shows it.

#include "storage/Messages.h"

#include <functional>

namespace rules {

// Shows message messageNumber and returns the button pressed: msg::LeftButton for the left one,
// msg::RightButton for anything else.
using MessDialogFn = std::function<int(int messageNumber)>;

} // namespace rules
