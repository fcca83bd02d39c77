#include "ui/Application.h"

#include "storage/Errors.h"
#include "ui/Modal.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The action that raised stops here; the user sees why, the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &error) {
        showErrorBox(error.message());
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
