#pragma once
// The spin edits of the settings windows, decimal and whole-number, with their arrow pairs.

#include "ui/SpinEdit.h"
#include "ui/SpinFloatEdit.h"
