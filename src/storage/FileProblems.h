#pragma once
// What the user reads when one of the program's files could not be used: the file named for what
// it is, what is wrong with it, and what the program does instead. The texts come from the text
// file, with built-in defaults.

#include <QString>

class ProfileFile;
class TextCatalogue;

enum class FileRole {
    SettingsFile,       // a settings file the user opens
    StateFile,          // the current-state file
    TextFile,           // the interface text file
    PrinterTypeProfile, // a printer type's profile (*.VLT)
};

// Empty when the file was read (or is missing, which is no problem).
QString fileProblemText(const ProfileFile &file, FileRole role, const TextCatalogue &texts);
