/*
 * Helpers that read and set widget state directly, changing selection without firing change
 * signals where needed.
 */
#include "ui/WidgetHelpers.h"

#include "storage/SettingsModel.h"
#include "ui/AccessibleList.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

// WA_ForceDisabled is set only by setEnabled(false) on this widget itself, while isEnabled also
// turns false under a disabled parent.
bool ownEnabled(const QWidget *control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

void setRadioChecked(QRadioButton *button, bool checked)
{
    // Returning on no change means no signal is emitted.
    if (button->isChecked() == checked)
        return;
    if (checked) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to clear its checked button.
    QButtonGroup *group = button->group();
    const bool autoExclusive = button->autoExclusive();
    if (group)
        group->setExclusive(false);
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (group)
        group->setExclusive(true);
}

QString selectedText(const QComboBox *list)
{
    if (list->isEditable())
        return list->currentText();
    // A current index of -1 gives an empty string.
    return list->currentIndex() < 0 ? QString() : list->itemText(list->currentIndex());
}

void selectComboItem(QComboBox *list, const QString &value)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    const int chosen = listSelection(entries, value);
    if (chosen < 0)
        return;
    {
        // Scoped so the signals are live again before the accessibility notice.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(chosen);
    }
    // A screen reader still hears of it.
    accessibility::listChanged(list);
}

bool takesFocusOnPress(const QWidget *widget)
{
    // StrongFocus and WheelFocus both include the TabFocus bit, so they pass as well.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible() &&
           !widget->hasFocus();
}
