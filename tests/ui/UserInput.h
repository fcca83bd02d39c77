#pragma once
// Acting in the settings windows as the user does. A window must be the active one before setFocus
// gives focus events, and no window is active again after a modal window has closed.

#include "Controls.h"
#include "ui/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline ::testing::AssertionResult activate(QWidget *window)
{
    // Windows that the modal handler showed and closed without the event loop turning have their
    // activation still queued; a message dialog closing hands the keyboard back to its owner. Let
    // that settle first, so that it cannot take the keyboard from this window afterwards.
    QCoreApplication::processEvents();
    window->show();
    window->activateWindow();
    // Not qWaitForWindowActive: a dialog counts as active already while its parent window is.
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        return ::testing::AssertionFailure()
               << window->objectName().toStdString() << " did not become active";
    return ::testing::AssertionSuccess();
}

// Activates the control's window and gives the control the focus, as a click or Tab would.
inline ::testing::AssertionResult focusInto(QWidget *control)
{
    if (auto active = activate(control->window()); !active)
        return active;
    control->setFocus(Qt::OtherFocusReason);
    if (!control->hasFocus())
        return ::testing::AssertionFailure()
               << control->objectName().toStdString() << " did not take the focus; active: "
               << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                : "none")
               << " focus: "
               << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                               : "none");
    return ::testing::AssertionSuccess();
}

// Tab from the control that has the focus, the way the user leaves a field.
inline void pressTab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Picks a printer type in the list as the user does.
inline void pickPrinterType(TfrmMain *m, const QString &name)
{
    const int index = cbo(m, "cboPrinterType")->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    cbo(m, "cboPrinterType")->setCurrentIndex(index);
    emit cbo(m, "cboPrinterType")->activated(index);
}
