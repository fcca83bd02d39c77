#pragma once
// The directory that holds the program and every data file it reads (never the working directory).

#include <QString>

// The directory of the running executable, with a trailing "/". Started through a symbolic link
// (an installed program's <prefix>/bin/veltool), it is the directory the link leads to.
QString ProgramDir();

// Points ProgramDir somewhere else, for tests that build their own program directory.
// An empty path returns to the executable's directory.
void setProgramDirOverride(const QString &directory);

// The folder the system's "/dev" and "/sys" are looked up in: empty (the default) for the
// machine's own, or a tree laid out like them. Like the program directory's override, it is there
// so that tests run on a machine of their own, and no result depends on the devices of the one
// that runs them.
QString deviceRoot();
void setDeviceRootOverride(const QString &root);

// Whether the user may write into the folder. A folder without any write bit is read-only for
// everyone, root included (the rule profile files follow); otherwise the user must be allowed to
// write there.
bool isWritableFolder(const QString &directory);

// Whether the folder belongs to an installed copy of the program: it lies under the system's
// prefix (/usr, which holds /usr/local, or /opt), or a user other than the one running the program
// owns it. Such a folder is never written, by root either: a package owns what is in it.
bool isInstalledFolder(const QString &directory);

// Whether the program keeps the files it writes beside itself: a copy the user unpacked, in a
// folder the user may write. Otherwise they go to the user's own folders.
bool programDirKeepsState();

// Where the open and save dialogs start: the program directory where it keeps its state, else the
// user's home folder.
QString fileDialogFolder();

// File names inside ProgramDir.
inline constexpr const char *TextFileName = "VLTText.ini";
inline constexpr const char *CurrentStateFileName = "VLTCurr.ini";
inline constexpr const char *HelpFileName = "Veltool.hlp";
