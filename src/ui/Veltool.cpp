#include "ui/Veltool.h"

#include "link/Warning.h"
#include "ui/Advanced.h"
#include "ui/Main.h"

#include <QApplication>

int runVeltool(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Veltrane"));
    app.setApplicationDisplayName(QStringLiteral("Veltrane"));
    // The windows live for the whole run and are only hidden between uses; the message dialog is
    // made on first use, since the main window may need it while it is being created.
    TfrmMain main;
    TfrmAdvanced advanced(&main);
    TfrmWarning warning(&main);
    main.Ini.attach(&main, &advanced, &warning);
    warning.UserBaudIsDefault = [&main] { return main.UserBaudIsDefault(); };
    main.show();
    return app.exec();
}
