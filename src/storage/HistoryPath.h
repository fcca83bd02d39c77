#pragma once
// Where the printer history lives: beside the current-state file.

#include <QString>

// In the program directory of a copy that keeps its state there (programDirKeepsState); otherwise
// in the user's state folder, $XDG_STATE_HOME/veltrane/ (by default ~/.local/state/veltrane/).
// Nothing is made here: opening the history makes its folder.
QString historyPath();

// The user's folder for the history, with a trailing "/", whether or not it is in use.
QString userHistoryFolder();

inline constexpr const char *HistoryFileName = "history.sqlite";
