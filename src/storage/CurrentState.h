#pragma once
// The current-state file ("VLTCurr.ini"): the one place that says where it is.

#include <QString>

// The file's full path: the program directory followed by its name.
QString currentStatePath();
