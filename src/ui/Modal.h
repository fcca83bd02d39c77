#pragma once
// The one way every modal window of the program is shown, so tests can answer them in place.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Shows the dialog modally and returns its result code (QDialog::result()).
int showModal(QDialog &dialog);

// A handler receives the dialog already shown and laid out, and answers it by setting its
// controls and closing it (a button click, done(), ...). A dialog left open is rejected.
using ModalHandler = std::function<void(QDialog &)>;
void setModalHandler(ModalHandler handler);

// The window a dialog about to be shown belongs to, so that it stands over that window (transient
// for it on X11, its parent toplevel on Wayland): the window that asks. Every window of the program
// but the main one is modal, so that is the topmost modal window shown, or else the main window
// while it is shown. Never the dialog itself; none while neither is there.
QWidget *owningWindow(const QWidget *dialog = nullptr);

// The program's error box for failures that end an action (conversion and file errors), over the
// window that asks.
void showErrorBox(const QString &message);
