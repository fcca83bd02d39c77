#pragma once
// The program started over the printer type "Alpha", whose profile holds the given text, and, when
// asked, a second type "Beta" with a bare profile.

#include "ProgramFixture.h"

#include <QByteArray>

class TfrmAdvanced;
class TfrmMain;

struct StartedProgram {
    explicit StartedProgram(const QByteArray &profile, bool withBeta = false)
    {
        program.writeProfile("A.VLT", "Alpha", profile);
        if (withBeta)
            program.writeProfile("B.VLT", "Beta");
        program.createWindows();
        program.showMain();
        m = program.main;
        a = program.advanced;
    }

    ProgramFixture program;
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
};
