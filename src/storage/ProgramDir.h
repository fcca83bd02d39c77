#pragma once
// The directory that holds the program and every data file it reads (never the working directory).

#include <QString>

// The directory of the running executable, with a trailing "/".
QString ProgramDir();

// Points ProgramDir somewhere else, for tests that build their own program directory.
// An empty path returns to the executable's directory.
void setProgramDirOverride(const QString &directory);

// File names inside ProgramDir.
inline constexpr const char *TextFileName = "VLTText.ini";
inline constexpr const char *CurrentStateFileName = "VLTCurr.ini";
inline constexpr const char *HelpFileName = "Veltool.hlp";
