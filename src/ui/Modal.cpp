#include "ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>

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
    // Copy, so a handler may replace itself while it answers.
    ModalHandler h = handler();
    h(dialog);
    if (dialog.isVisible())
        dialog.done(QDialog::Rejected);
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
    showModal(box);
}
