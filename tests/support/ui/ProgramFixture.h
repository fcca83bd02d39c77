#pragma once
// The program's windows over a temporary program directory, created as the program creates them.

#include "ModalScript.h"
#include "TempProgramDir.h"
#include "ui/Program.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TfrmAdvanced;
class TfrmMain;
class TfrmWarning;

class ProgramFixture {
public:
    ProgramFixture();
    ~ProgramFixture();

    TempProgramDir dir;
    ProgramWindows windows;
    TfrmMain *main = nullptr;
    TfrmAdvanced *advanced = nullptr;
    TfrmWarning *warning = nullptr;

    // The program's own set-up of its windows; the main window's creation lists the profiles
    // already written to the directory.
    void createWindows();
    // Shows the main window as the program starts (first showing).
    void showMain();

    // A profile file named file with "Printer"/"Name" = name (omitted when name is null) and the
    // given further text.
    void writeProfile(const QString &file, const char *name, const QByteArray &rest = QByteArray()) const;
};
