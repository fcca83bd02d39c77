#include "ui/AccessibleList.h"

#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVariant>

#include <algorithm>

namespace {

// The entry the list shows, as it is kept for the last announcement.
constexpr char AnnouncedProperty[] = "accessibleShownEntry";

QString shownEntry(const QComboBox *list)
{
    if (list->isEditable())
        return list->lineEdit() ? list->lineEdit()->text() : QString();
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

// Qt 6.4 offers combo boxes to the desktop without a selection or a text, so a reader finds no
// value in them: the shown entry is given as the list's value and as a read-only text of its own.
class ListInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ListInterface(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The pop-up list, and an open list's edit field, as Qt gives them.
    int childCount() const override { return list()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(list()->view());
        if (index == 1 && list()->isEditable())
            return QAccessible::queryAccessibleInterface(list()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == list()->view())
            return 0;
        if (list()->isEditable() && child->object() == list()->lineEdit())
            return 1;
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownEntry(list());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view() && list()->view()->isVisible();
        s.editable = list()->isEditable();
        s.readOnly = !list()->isEditable();
        return s;
    }

    // Actions: open or close the pop-up list.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == showMenuAction())
            return {QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // Text: the shown entry, read only, with the caret at its start. While a closed list has the
    // focus, its entry is drawn highlighted, as a selection: so it is reported, and a reader takes
    // a new entry for a selected text and speaks it.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = selectionIndex == 0 && highlighted() ? characterCount() : 0;
    }
    int selectionCount() const override { return highlighted() ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = shownEntry(list());
        startOffset = std::clamp(startOffset, 0, int(shown.size()));
        endOffset = std::clamp(endOffset, startOffset, int(shown.size()));
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shownEntry(list()).size()); }

    QRect characterRect(int offset) const override
    {
        const QString shown = shownEntry(list());
        if (offset < 0 || offset >= shown.size())
            return {};
        const QRect field = editField();
        const QFontMetrics metrics = list()->fontMetrics();
        const QRect local(field.left() + metrics.horizontalAdvance(shown.left(offset)), field.top(),
                          metrics.horizontalAdvance(shown.at(offset)), field.height());
        return QRect(list()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QString shown = shownEntry(list());
        for (int offset = 0; offset < shown.size(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
    bool highlighted() const { return !list()->isEditable() && list()->hasFocus() && characterCount() > 0; }

    // Where the list draws the entry it shows.
    QRect editField() const
    {
        QStyleOptionComboBox option;
        option.initFrom(list());
        option.editable = list()->isEditable();
        option.currentText = shownEntry(list());
        return list()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                               list());
    }
};

} // namespace

namespace accessibility {

QAccessibleInterface *listInterface(QComboBox *list)
{
    return new ListInterface(list);
}

void followList(QComboBox *list)
{
    if (list->isEditable())
        return;
    list->setProperty(AnnouncedProperty, shownEntry(list));
    QObject::connect(list, &QComboBox::currentTextChanged, list, [list] { listChanged(list); });
}

void listChanged(QComboBox *list)
{
    const QVariant announced = list->property(AnnouncedProperty);
    if (!announced.isValid())
        return; // not followed
    const QString before = announced.toString();
    const QString now = shownEntry(list);
    if (now == before)
        return;
    list->setProperty(AnnouncedProperty, now);
    // Told as the new entry put in before the old one, then the old one taken out behind it: a
    // reader speaks an inserted text that is selected, but calls a selected text that is taken out
    // "selection deleted", which the old entry was until then.
    if (!now.isEmpty()) {
        QAccessibleTextInsertEvent inserted(list, 0, now);
        tell(&inserted);
    }
    if (!before.isEmpty()) {
        QAccessibleTextRemoveEvent removed(list, int(now.size()), before);
        tell(&removed);
    }
}

} // namespace accessibility
