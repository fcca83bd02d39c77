#pragma once
// The current-state file ("VLTCurr.ini"): the one place that says where it is, and the way an
// operation reads and changes it.

#include <QString>
#include <functional>

class ProfileFile;

// Where the file is: in the program directory of a copy the user unpacked and may write
// (programDirKeepsState); for an installed copy, whoever runs it, and for a folder the user may not
// write, in the user's own configuration folder, $XDG_CONFIG_HOME/veltrane/ (by default
// ~/.config/veltrane/). Only says where: nothing is made or copied, so a message may name it.
QString currentStatePath();

// The user's folder for the file, with a trailing "/", whether or not it is in use.
QString userStateFolder();

// Makes the user's own file where it lives in the user's folder and is not there yet: it starts as
// a copy of a "VLTCurr.ini" the program directory holds, so a site can ship its device map. Not made
// when it cannot be: reads then see no file and take their defaults, and the first write reports
// the path it could not write. Returns currentStatePath().
QString prepareCurrentState();

// The file as it is now, read once at the start of an operation and passed down to each step that
// needs it, so that another writer (veltool --find-ports) cannot change it half-way through.
ProfileFile readCurrentState();

// Changes the file under its lock (ProfileFile::change). Throws FileWriteError.
void changeCurrentState(const std::function<void(ProfileFile &)> &change);
