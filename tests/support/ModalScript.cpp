/*
 * Installs a modal handler that records each dialog shown and answers it with the next answer
 * queued by then(), rejecting it once the queue is empty; destruction removes the handler.
 */
#include "ModalScript.h"

#include "ui/Modal.h"

#include <QVariant>

ModalScript::ModalScript()
{
    setModalHandler([this](QDialog &dialog) {
        m_shown << describe(dialog);
        if (m_answers.empty()) {
            dialog.done(QDialog::Rejected);
            return;
        }
        // Taken off the queue before it runs, so a dialog that the answer itself opens gets the
        // next answer, not this one.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(dialog);
    });
}

ModalScript::~ModalScript() { setModalHandler(nullptr); }

ModalScript &ModalScript::then(Answer answer)
{
    m_answers.push_back(std::move(answer));
    return *this;
}

QString ModalScript::describe(const QDialog &dialog)
{
    // A dialog with a messageNumber property is named by it, "message 7" for 7; any other by its
    // object name.
    const QVariant number = dialog.property("messageNumber");
    if (number.isValid())
        return QStringLiteral("message %1").arg(number.toInt());
    return dialog.objectName();
}
