#pragma once
// The program's version, as the build names it: `veltool --version` prints it, and the About
// window's text says the same number.

#include <QString>

QString programVersion();
