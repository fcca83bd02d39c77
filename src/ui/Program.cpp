#include "ui/Program.h"

#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/Warning.h"

#include <QApplication>

ProgramWindows::ProgramWindows() = default;
ProgramWindows::ProgramWindows(ProgramWindows &&) noexcept = default;
ProgramWindows &ProgramWindows::operator=(ProgramWindows &&) noexcept = default;
ProgramWindows::~ProgramWindows() = default;

ProgramWindows createProgramWindows()
{
    ProgramWindows windows;
    windows.main = std::make_unique<TfrmMain>();
    windows.advanced = new TfrmAdvanced(windows.main.get());
    windows.warning = new TfrmWarning(windows.main.get());
    windows.main->attachWindows(windows.advanced, windows.warning);
    return windows;
}

int runVeltool(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Veltrane"));
    app.setApplicationDisplayName(QStringLiteral("Veltrane"));
    // The windows live for the whole run and are only hidden between uses.
    ProgramWindows windows = createProgramWindows();
    windows.main->show();
    return app.exec();
}
