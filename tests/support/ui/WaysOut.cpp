/*
 * Drives a dialog that is up to close by mouse, by keys or by its close box, and shows a dialog
 * once under a ModalScript to capture its frame.
 */
#include "WaysOut.h"

#include "ModalScript.h"
#include "ui/Modal.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

void leaveBy(QDialog &dialog, QPushButton *ok, WayOut how)
{
    // When nothing inside the dialog has the focus, keys go to the dialog itself.
    QWidget *focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    switch (how) {
    case WayOut::OkClick:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case WayOut::Enter:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    case WayOut::KeypadEnter:
        QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case WayOut::Escape:
        QTest::keyClick(focused, Qt::Key_Escape);
        break;
    case WayOut::CloseBox:
        dialog.close();
        break;
    }
}

QRect frameWhenShown(QDialog &dialog)
{
    ModalScript script;
    QRect frame;
    // The answer runs while the dialog is shown, so frameGeometry is read at that moment, and
    // close then ends the showing.
    script.then([&frame](QDialog &d) {
        frame = d.frameGeometry();
        d.close();
    });
    showModal(dialog);
    return frame;
}
