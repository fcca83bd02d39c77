// Program entry: the application object, then the event loop until the main window closes.

#include "ui/Application.h"
#include "ui/Veltool.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    return runVeltool(app);
}
