#pragma once
// The one way every modal window of the program is shown, so tests can answer them in place.

#include <QString>
#include <functional>

class QDialog;

// Shows the dialog modally and returns its result code (QDialog::result()).
int showModal(QDialog &dialog);

// A handler receives the dialog already shown and laid out, and answers it by setting its
// controls and closing it (a button click, done(), ...). A dialog left open is rejected.
using ModalHandler = std::function<void(QDialog &)>;
void setModalHandler(ModalHandler handler);

// The program's error box for failures that end an action (conversion and file errors).
void showErrorBox(const QString &message);
