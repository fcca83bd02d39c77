/*
 * Installs, for the script's lifetime, a modal handler that records a description of each dialog
 * shown and answers it with the next queued answer. Answers are functions of the dialog, queued
 * with then in the order the dialogs are expected to appear; the static factories build the common
 * ones. The destructor reports answers left unused and puts back the handler that fails every
 * window. describe names a message by its messageNumber property and any other dialog by its
 * objectName.
 */
#include "ModalScript.h"

#include "ui/Modal.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>
#include <gtest/gtest.h>

ModalScript::ModalScript()
{
    setModalHandler([this](QDialog &dialog) {
        // Recorded before any answer is taken, so an unexpected window also shows up in shown().
        m_shown << describe(dialog);
        if (m_answers.empty()) {
            ADD_FAILURE() << "A window nobody expected was shown: " << describe(dialog).toStdString();
            // Ended at once with Rejected, the same way failUnexpectedWindows ends a window.
            dialog.done(QDialog::Rejected);
            return;
        }
        // Moved out and popped before it runs, so an answer that itself shows a further dialog
        // reaches the next queued answer, not itself again.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(dialog);
    });
}

ModalScript::~ModalScript()
{
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " answer(s) left unused; windows shown: "
                      << m_shown.join(QStringLiteral(", ")).toStdString();
    // Puts back failUnexpectedWindows, whatever handler was set before this script, so any window
    // shown after the script ends fails the test.
    setModalHandler(failUnexpectedWindows);
}

void ModalScript::failUnexpectedWindows(QDialog &dialog)
{
    // A window the test did not script fails the test, and must not hang it in a modal loop.
    ADD_FAILURE() << "A window was shown without a script: " << describe(dialog).toStdString();
    dialog.done(QDialog::Rejected);
}

void ModalScript::letFocusReturn()
{
    // Delivers the queued MetaCall events (queued slot calls) for every object, without running an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

ModalScript &ModalScript::then(Answer answer)
{
    m_answers.push_back(std::move(answer));
    return *this;
}

QString ModalScript::describe(const QDialog &dialog)
{
    // Example: a dialog with messageNumber 22 reads as "message 22"; one without the property
    // reads as its objectName, such as "frmAbout".
    const QVariant number = dialog.property("messageNumber");
    if (number.isValid())
        return QStringLiteral("message %1").arg(number.toInt());
    return dialog.objectName();
}

ModalScript::Answer ModalScript::chooseFile(const QString &path)
{
    return [path](QDialog &dialog) {
        // Any other kind of dialog is rejected without choosing anything.
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files) {
            dialog.done(QDialog::Rejected);
            return;
        }
        // Typed into the name field, as a user does: the dialog has the focus, and a file dialog
        // leaves a focused name field alone when a file is selected from code.
        if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        else
            files->selectFile(path);
        static_cast<QDialog *>(files)->accept(); // runs the file dialog's own accept
    };
}

ModalScript::Answer ModalScript::pressLeft()
{
    return [](QDialog &dialog) {
        // When the dialog has no button of that name, the answer does nothing to it.
        if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("LeftButton")))
            b->click();
    };
}

ModalScript::Answer ModalScript::pressRight()
{
    return [](QDialog &dialog) {
        if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("RightButton")))
            b->click();
    };
}

ModalScript::Answer ModalScript::accept()
{
    return [](QDialog &dialog) { dialog.accept(); };
}

ModalScript::Answer ModalScript::acceptNoting(QString &text)
{
    // The caller's string is captured by reference, so it must outlive the answer; it stays
    // unchanged when no message-box label is found, and the dialog is accepted either way.
    return [&text](QDialog &dialog) {
        if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            text = label->text();
        dialog.accept();
    };
}

ModalScript::Answer ModalScript::reject()
{
    return [](QDialog &dialog) { dialog.reject(); };
}
