#include "ui/Accessibility.h"

#include "storage/TextCatalogue.h"
#include "ui/AccessibleLinks.h"
#include "ui/AccessibleList.h"
#include "ui/SpinF.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaClassInfo>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

QString plainTextOf(const QWidget *widget)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->toPlainText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return text->toPlainText();
    return {};
}

// The lines a reader speaks: the layout's spacing lines (a single blank) carry nothing to say.
QString spokenText(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines.join(QLatin1Char('\n'));
}

bool declaresAlert(const QMetaObject *meta)
{
    const int index = meta->indexOfClassInfo(accessibility::RoleClassInfo);
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), accessibility::AlertRole) == 0;
}

// Interfaces that stand for their widget alone: what lies inside is part of what they say.
class LeafInterface : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// A text that is only there to be read: a label to a screen reader, named by what it says.
class ReadingTextInterface : public LeafInterface {
public:
    explicit ReadingTextInterface(QWidget *widget) : LeafInterface(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenText(plainTextOf(widget()));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A frame around it may be disabled to keep the mouse out; the text is shown, and read,
        // as plain text all the same.
        s.disabled = false;
        s.readOnly = true;
        return s;
    }
};

// A window that alerts. A reader speaks an alert's description, or else the texts inside it: the
// reading text inside is that text, so the window has no description that would say it again.
class AlertInterface : public QAccessibleWidget {
public:
    explicit AlertInterface(QWidget *window) : QAccessibleWidget(window, QAccessible::AlertMessage) {}
};

// The label that gives a number field's unit, as tieUnit recorded it.
constexpr char UnitLabelProperty[] = "unitLabel";

QLabel *unitOf(const QWidget *field)
{
    return qobject_cast<QLabel *>(field->property(UnitLabelProperty).value<QObject *>());
}

// A spin edit as a spin box: its value and limits, the arrows as increase and decrease actions,
// and its text to read and edit as in any line edit.
class SpinBoxInterface : public LeafInterface,
                         public QAccessibleValueInterface,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit SpinBoxInterface(TSpinFloatEdit *field) : LeafInterface(field, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    // The unit beside the field, then its hint. A reader speaks the description after the field's
    // name and value ("Rewind Full 195 spin button, mm, ..."); of a field's labels it speaks only
    // the first, its caption, so the unit does not go there.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        const QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Description)
            return own;
        const QLabel *unit = unitOf(field());
        if (!unit || unit->text().isEmpty())
            return own;
        return own.isEmpty() ? unit->text() : unit->text() + QStringLiteral(". ") + own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = field()->isReadOnly();
        s.editable = field()->EditorEnabled() && !field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // Actions: the arrows.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (field()->isEnabled() && !field()->isReadOnly())
            names << increaseAction() << decreaseAction();
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == increaseAction())
            field()->stepAsArrow(TSpinFloatButton::Half::Up);
        else if (name == decreaseAction())
            field()->stepAsArrow(TSpinFloatButton::Half::Down);
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
        if (name == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // Value.
    QVariant currentValue() const override { return field()->Value(); }

    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            field()->setValueAsArrows(number);
    }

    // Equal limits mean no limit at all.
    QVariant minimumValue() const override
    {
        return limited() ? field()->MinValue() : std::numeric_limits<double>::lowest();
    }
    QVariant maximumValue() const override
    {
        return limited() ? field()->MaxValue() : std::numeric_limits<double>::max();
    }
    QVariant minimumStepSize() const override { return field()->Increment(); }

    // Text.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = int(field()->selectionStart());
            *endOffset = *startOffset + int(field()->selectionLength());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        startOffset = bounded(startOffset);
        endOffset = bounded(endOffset);
        field()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(bounded(position)); }

    QString text(int startOffset, int endOffset) const override
    {
        startOffset = bounded(startOffset);
        endOffset = bounded(endOffset);
        return endOffset > startOffset ? field()->text().mid(startOffset, endOffset - startOffset) : QString();
    }
    int characterCount() const override { return int(field()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString shown = field()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        // Measured from the caret, which is where the field has scrolled its text to.
        const QFontMetrics metrics = field()->fontMetrics();
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
        const QRect local(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }

    // The fields are made wide enough for every value they hold (their text never scrolls out
    // of sight), so there is nothing to bring into view.
    void scrollToSubstring(int, int) override {}

    // One run without attributes: the field shows its text in one font and colour.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editable text: as a paste, so only where the user may paste.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        TSpinFloatEdit *f = field();
        if (!f->EditorEnabled() || f->isReadOnly())
            return;
        startOffset = bounded(startOffset);
        endOffset = bounded(endOffset);
        if (endOffset > startOffset)
            f->setSelection(startOffset, endOffset - startOffset);
        else
            f->setCursorPosition(startOffset);
        f->insert(text);
    }

private:
    TSpinFloatEdit *field() const { return static_cast<TSpinFloatEdit *>(widget()); }
    bool limited() const { return field()->MinValue() != field()->MaxValue(); }
    int bounded(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface *programInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt asks with each class name of the object in turn, the most derived first.
    if (className == QLatin1String(TSpinFloatEdit::staticMetaObject.className()))
        return new SpinBoxInterface(static_cast<TSpinFloatEdit *>(widget));
    if (className == QLatin1String(TReadingText::staticMetaObject.className()) ||
        className == QLatin1String(TReadingPlainText::staticMetaObject.className()))
        return new ReadingTextInterface(widget);
    if (className == QLatin1String(TLinkText::staticMetaObject.className()))
        return accessibility::linkTextInterface(static_cast<TLinkText *>(widget));
    if (className == QLatin1String(QComboBox::staticMetaObject.className()))
        return accessibility::listInterface(static_cast<QComboBox *>(widget));
    const QMetaObject *meta = widget->metaObject();
    if (widget->isWindow() && className == QLatin1String(meta->className()) && declaresAlert(meta))
        return new AlertInterface(widget);
    return nullptr;
}

struct AlikeName {
    const char *window;
    const char *control;
    const char *key; // in the text file's "Labels"
    const char *defaultName;
};

// Both are captioned "Apply": one sends the print head group, the other the whole window.
constexpr AlikeName kAlikeNames[] = {
    {"frmAdvanced", "btnApplyHead", "ApplyHeadName", "Apply head"},
    {"frmAdvanced", "btnApply", "ApplyAllName", "Apply all"},
};

// A line edit that selects its text as it takes the focus does so before Qt tells of the focus: a
// reader would speak the selection ("195 selected") and then the field. The selection is told once
// more after the focus, which makes a reader drop the earlier word of it (it keeps only the latest
// of a kind for an object) and find nothing new in it once it has presented the field.
class SelectionAfterFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            QMetaObject::invokeMethod(
                edit,
                [edit] {
                    if (!edit->hasFocus())
                        return;
                    const int start =
                        edit->hasSelectedText() ? int(edit->selectionStart()) : edit->cursorPosition();
                    const int end = edit->hasSelectedText() ? start + int(edit->selectionLength()) : start;
                    QAccessibleTextSelectionEvent selection(edit, start, end);
                    accessibility::tell(&selection);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

void announce(QObject *object, QAccessible::Event event)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent update(object, event);
    accessibility::tell(&update);
}

// A reading text's text is its name.
void announceTextChange(QWidget *text)
{
    announce(text, QAccessible::NameChanged);
}

} // namespace

namespace accessibility {

namespace {
EventListener g_listener = nullptr;
}

void tell(QAccessibleEvent *event)
{
    if (g_listener)
        g_listener(event);
    QAccessible::updateAccessibility(event);
}

EventListener listenToEvents(EventListener listener)
{
    return std::exchange(g_listener, listener);
}

void useProgramInterfaces()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(programInterface);
    installed = true;
}

void alertShown(QWidget *window)
{
    announce(window, QAccessible::Alert);
}

void valueChanged(TSpinFloatEdit *field)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent update(field, field->Value());
    tell(&update);
}

void tellSelectionAfterFocus(QLineEdit *field)
{
    field->installEventFilter(new SelectionAfterFocus(field));
}

void tellFocusAfterMenus(QMenuBar *bar)
{
    const auto tellFocus = [] {
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
            return;
        if (QWidget *focused = QApplication::focusWidget()) {
            QAccessibleEvent focus(focused, QAccessible::Focus);
            tell(&focus);
        }
    };
    for (QAction *heading : bar->actions())
        if (QMenu *menu = heading->menu())
            // Once the menu is gone and a command it started has shown its window, if any.
            QObject::connect(menu, &QMenu::aboutToHide, bar, [bar, tellFocus] {
                QMetaObject::invokeMethod(bar, tellFocus, Qt::QueuedConnection);
            });
}

void tieUnit(QLabel *unit, QWidget *field)
{
    field->setProperty(UnitLabelProperty, QVariant::fromValue(static_cast<QObject *>(unit)));
}

void nameAlikeControls(QWidget *window, const TextCatalogue *texts)
{
    if (!window)
        return;
    QStringList missing;
    for (const AlikeName &entry : kAlikeNames) {
        if (window->objectName() != QLatin1String(entry.window))
            continue;
        const QString defaultName = QLatin1String(entry.defaultName);
        if (auto *control = window->findChild<QWidget *>(QLatin1String(entry.control)))
            control->setAccessibleName(texts ? texts->label(QLatin1String(entry.key), defaultName)
                                             : defaultName);
        else
            missing << QLatin1String(entry.control);
    }
    if (!missing.isEmpty())
        qFatal("The accessible names name controls that %s lacks: %s", qPrintable(window->objectName()),
               qPrintable(missing.join(QLatin1Char(' '))));
}

} // namespace accessibility

TReadingText::TReadingText(QWidget *parent) : QTextEdit(parent)
{
    accessibility::useProgramInterfaces();
    connect(this, &QTextEdit::textChanged, this, [this] { announceTextChange(this); });
}

TReadingPlainText::TReadingPlainText(QWidget *parent) : QPlainTextEdit(parent)
{
    accessibility::useProgramInterfaces();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { announceTextChange(this); });
}
