#pragma once
// Every user action (click, menu, focus change, list change, window event) runs its body here. A
// conversion or file error ends the action in the program's error box, so no error ever passes
// through Qt's own event and signal code, which is built without exception cleanups.

#include <QObject>
#include <functional>
#include <utility>

// Returns whether the body ran to its end.
bool runAction(const std::function<void()> &body);

// How many action bodies have ended in the error box so far: a control that lets its owner check
// first (a field's exit) can tell whether that check failed.
int failedActionCount();

// Connects a signal to an action body; the signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Body>
QMetaObject::Connection onAction(Sender *sender, Signal signal, QObject *context, Body body)
{
    return QObject::connect(sender, signal, context, [body = std::move(body)] { runAction(body); });
}
