/*
 * Builds the program's main, advanced and warning windows for a test, links them through the main
 * window's Ini, and writes profile files into the test's folder.
 */
#include "ProgramFixture.h"

#include "link/Warning.h"
#include "ui/Advanced.h"
#include "ui/Main.h"

ProgramFixture::ProgramFixture() = default;

ProgramFixture::~ProgramFixture()
{
    // Reset in the reverse order of creation; the warning's callback reaches main, so it goes
    // first.
    warning.reset();
    advanced.reset();
    main.reset();
}

void ProgramFixture::createWindows()
{
    main = std::make_unique<TfrmMain>();
    advanced = std::make_unique<TfrmAdvanced>();
    warning = std::make_unique<TfrmWarning>();
    main->Ini.attach(main.get(), advanced.get(), warning.get());
    warning->UserBaudIsDefault = [this] { return main->UserBaudIsDefault(); };
}

void ProgramFixture::showMain() { main->show(); }

void ProgramFixture::writeProfile(const QString &file, const char *name, const QByteArray &rest) const
{
    QByteArray text;
    // A null name writes no [Printer] section, only rest.
    if (name)
        text += QByteArray("[Printer]\nName=") + name + "\n";
    text += rest;
    dir.write(file, text);
}
