#pragma once
// The current-state file ("VLTCurr.ini"): the one place that says where it is.

#include <QString>

// Where the file is: in the program directory of a copy the user unpacked and may write
// (programDirKeepsState); for an installed copy, whoever runs it, and for a folder the user may not
// write, in the user's own configuration folder, $XDG_CONFIG_HOME/veltrane/ (by default
// ~/.config/veltrane/). That one starts as a copy of a "VLTCurr.ini" the program directory holds,
// so a site can ship its device map; it is made at the first call that finds it missing.
QString currentStatePath();

// The user's folder for the file, with a trailing "/", whether or not it is in use.
QString userStateFolder();
