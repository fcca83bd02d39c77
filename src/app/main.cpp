// Program entry: the application object, then the event loop until the main window closes.

#include "ui/Program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runVeltool(app);
}
