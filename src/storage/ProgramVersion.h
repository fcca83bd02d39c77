#pragma once
// The program's version, as `veltool --version` says it, the About window's text shows it and each
// printer-history row keeps it: the one number the build gives.

#include <QString>

QString programVersion();
