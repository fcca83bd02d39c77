#include "ui/Program.h"

#include "storage/ProgramDir.h"
#include "ui/About.h"
#include "ui/Accessibility.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/Help.h"
#include "ui/Main.h"
#include "ui/ProgramLook.h"
#include "ui/Warning.h"

#include <QApplication>

ProgramWindows::ProgramWindows() = default;
ProgramWindows::ProgramWindows(ProgramWindows &&) noexcept = default;
ProgramWindows &ProgramWindows::operator=(ProgramWindows &&) noexcept = default;
ProgramWindows::~ProgramWindows() = default;

ProgramWindows createProgramWindows()
{
    // Qt keeps the interface it first makes for a widget, so the program's come first.
    accessibility::useProgramInterfaces();
    ProgramWindows windows;
    windows.main = std::make_unique<TfrmMain>();
    windows.advanced = new TfrmAdvanced(windows.main.get());
    windows.warning = new TfrmWarning(windows.main.get());
    windows.about = new TfrmAbout(windows.main.get());
    windows.problem = new TfrmCommProb(windows.main.get());
    for (QWidget *window : {static_cast<QWidget *>(windows.main.get()), static_cast<QWidget *>(windows.advanced),
                            static_cast<QWidget *>(windows.warning), static_cast<QWidget *>(windows.about),
                            static_cast<QWidget *>(windows.problem)})
        if (const QStringList lost = applyHelpDesign(window); !lost.isEmpty())
            qFatal("The help design names elements the windows lack: %s", qPrintable(lost.join(QLatin1Char(' '))));
    windows.main->attachWindows(windows);
    return windows;
}

int runVeltool(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Veltrane"));
    // No display name: the platform would add it to every window's caption.
    look::useProgramLook(app);
    // The bare name until the main window's first showing gives the full path.
    setApplicationHelpFile(QLatin1String(HelpFileName));
    // The windows live for the whole run and are only hidden between uses.
    ProgramWindows windows = createProgramWindows();
    windows.main->show();
    return app.exec();
}
