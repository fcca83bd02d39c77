#pragma once
// The program's icon for its windows: a label printer, in the sizes a window's frame and task bar use.

#include <QIcon>

// Built into the program, so a copy anywhere (build folder, portable copy, installed) shows it.
QIcon programIcon();
