/*
 * Builds the program's windows through createProgramWindows and keeps plain pointers to the main,
 * advanced and warning windows; dir receives the profile files.
 */
#include "ProgramFixture.h"

#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/Warning.h"

ProgramFixture::ProgramFixture() = default;

// The windows go before the program directory does.
ProgramFixture::~ProgramFixture()
{
    windows = ProgramWindows();
}

void ProgramFixture::createWindows()
{
    windows = createProgramWindows();
    // These pointers point into windows and are valid only until it is reset.
    main = windows.main.get();
    advanced = windows.advanced;
    warning = windows.warning;
}

void ProgramFixture::showMain()
{
    main->show();
}

void ProgramFixture::writeProfile(const QString &file, const char *name, const QByteArray &rest) const
{
    QByteArray text;
    if (name)
        text += QByteArray("[Printer]\nName=") + name + "\n";
    text += rest;
    dir.write(file, text);
}
