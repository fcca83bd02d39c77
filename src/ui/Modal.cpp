#include "ui/Modal.h"

#include <QApplication>
#include <QDialog>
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

void showErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("errorBox"));
    showModal(box);
}
