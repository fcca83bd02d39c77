#include "ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace {
ModalHandler &handler()
{
    static ModalHandler h;
    return h;
}
} // namespace

void setModalHandler(ModalHandler h) { handler() = std::move(h); }

int showModal(QDialog &dialog)
{
    if (!handler())
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    // The focus moves as the window system moves it for a real dialog: into the dialog as it comes
    // up, and back to the window it came from only once the dialog has gone and events run again,
    // after whatever asked for the dialog has finished.
    const QPointer<QWidget> before = QApplication::activeWindow();
    QApplication::setActiveWindow(&dialog);
    // Copy, so a handler may replace itself while it answers.
    ModalHandler h = handler();
    h(dialog);
    if (dialog.isVisible())
        dialog.done(QDialog::Rejected);
    if (before && before != &dialog)
        QMetaObject::invokeMethod(
            qApp,
            [before] {
                if (before && before->isVisible() && !QApplication::activeModalWidget())
                    QApplication::setActiveWindow(before);
            },
            Qt::QueuedConnection);
    return dialog.result();
}

QWidget *owningWindow(const QWidget *dialog)
{
    // The modal stack, not the active window: the desktop may have given the keyboard to another
    // program meanwhile, and the offscreen platform activates nothing after a modal window closes.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != dialog)
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(window) && window != dialog && window->isVisible())
            return window;
    return nullptr;
}

void showErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                    owningWindow());
    box.setObjectName(QStringLiteral("errorBox"));
    // The message may carry texts of the text file and names of files, never markup.
    box.setTextFormat(Qt::PlainText);
    showModal(box);
}
