#include "ui/Veltool.h"

#include <QApplication>
#include <QMainWindow>

int runVeltool(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Veltrane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltrane"));
    window.show();
    return app.exec();
}
