#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {

// A button the keyboard can reach: shown and enabled (a display rule may disable some).
bool usable(const QAbstractButton *button)
{
    return !button->isHidden() && button->isEnabled();
}

// +1 for the next button, -1 for the previous one, 0 for any other key.
int arrowStep(const QKeyEvent &key)
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    default:
        return 0;
    }
}

} // namespace

TRadioGroup::TRadioGroup(QObject *parent) : QButtonGroup(parent)
{
    connect(this, &QButtonGroup::buttonToggled, this, &TRadioGroup::placeTabStop);
}

void TRadioGroup::add(QAbstractButton *button)
{
    addButton(button);
    button->installEventFilter(this);
    placeTabStop();
}

bool TRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = static_cast<QAbstractButton *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (const int step = arrowStep(*static_cast<QKeyEvent *>(event))) {
            moveSelection(button, step);
            return true;
        }
        break;
    // Qt makes the button that takes the focus the group's tab stop; once the focus has left the
    // group, the selected one is again. A button that is shown, hidden, enabled or disabled may
    // make another one the tab stop.
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        placeTabStop();
        break;
    default:
        break;
    }
    return QButtonGroup::eventFilter(watched, event);
}

void TRadioGroup::placeTabStop()
{
    const QList<QAbstractButton *> all = buttons();
    QAbstractButton *stop = checkedButton();
    if (!stop || !usable(stop)) {
        stop = nullptr;
        for (QAbstractButton *button : all)
            if (usable(button)) {
                stop = button;
                break;
            }
    }
    for (QAbstractButton *button : all) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        // A button that takes no focus at all (a hidden setting's) stays so.
        if (policy == Qt::NoFocus)
            continue;
        button->setFocusPolicy(button == stop || button->hasFocus()
                                   ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

void TRadioGroup::moveSelection(QAbstractButton *from, int step)
{
    const QList<QAbstractButton *> all = buttons();
    const qsizetype count = all.size();
    const qsizetype at = all.indexOf(from);
    if (at < 0)
        return;
    for (qsizetype k = 1; k < count; ++k) {
        QAbstractButton *next = all.at(((at + step * k) % count + count) % count);
        if (!usable(next))
            continue;
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // As a click: the window's handlers run as for the user's own choice.
        next->click();
        return;
    }
}
