#include "ui/SpinFloatEdit.h"

#include "storage/Numbers.h"
#include "ui/Accessibility.h"
#include "ui/Beep.h"
#include "ui/Guard.h"
#include "ui/SingleLineText.h"
#include "ui/WidgetHelpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// While a field's exit handler runs, the platform may hand the focus around (a message box
// re-activating the window): those focus events must not count as entering another field, or
// its OnEnter would overwrite what the running exit check still needs.
int g_exitDepth = 0;

struct ExitScope {
    ExitScope() { ++g_exitDepth; }
    ~ExitScope() { --g_exitDepth; }
    ExitScope(const ExitScope &) = delete;
    ExitScope &operator=(const ExitScope &) = delete;
};

// The pair sits inside the field's sunken border, which takes this much room right and below.
constexpr int PairRightGap = 5;
constexpr int PairBottomGap = 5;

// The gap that QLineEdit keeps between the end of its text area and the text.
constexpr int LineEditTextGap = 2;

// Lines of the field's border, in pixels; the least height keeps room for four of them.
constexpr int BorderHeight = 1;

// The characters a key press types, as the filter judges them. Keys that type nothing give an
// empty text and go to the line edit unfiltered.
QString typedText(const QKeyEvent &event)
{
    // These act by their key whatever text the platform attaches.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        break;
    }
    // Ctrl alone makes a shortcut, for which the line edit inserts nothing. Ctrl+Alt is AltGr on
    // some keyboards, and with Alt or Meta alone the line edit still inserts the text.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier)
        return {};
    // The line edit inserts the text of any key it has no use for, so the text is judged, not
    // the key. DEL is the Delete key's own text and is never inserted.
    QString text = event.text();
    text.remove(QChar(0x7f));
    return text;
}

// Shortcuts that change the text without typing a character.
bool isEditingShortcut(const QKeyEvent &event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteCompleteLine,
    };
    return std::any_of(std::begin(keys), std::end(keys),
                       [&](QKeySequence::StandardKey k) { return event.matches(k); });
}
} // namespace

bool TSpinFloatEdit::acceptsTypedChar(QChar key, bool editorEnabled, bool decimals)
{
    const char16_t code = key.unicode();
    // Only ASCII digits: QChar::isDigit would let other scripts' digits in, which no reader takes.
    const bool accepted = key == QLatin1Char('+') || key == QLatin1Char('-') ||
                          (code >= u'0' && code <= u'9') || (decimals && key == LocalDecimalSeparator()) ||
                          (code < 32 && code != u'\r');
    if (!accepted)
        return false;
    // With the editor off only the arrows change the value; shortcuts (codes below 32) still work.
    return editorEnabled || (code < 32 && code != u'\b');
}

TSpinFloatEdit::TSpinFloatEdit(QWidget *parent) : QLineEdit(parent), m_button(new TSpinFloatButton(this))
{
    accessibility::useProgramInterfaces();
    setText(QStringLiteral("0"));
    setValidator(new SingleLineText(this));
    m_button->setFocusControl(this);
    // Children inherit the line edit's text cursor; the arrows are buttons.
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &TSpinFloatButton::OnUpClick, this, [this] { StepUp(); });
    connect(m_button, &TSpinFloatButton::OnDownClick, this, [this] { StepDown(); });
    connect(this, &QLineEdit::textChanged, this, [this] { accessibility::valueChanged(this); });
    layoutButton();
}

std::optional<double> TSpinFloatEdit::parseText(const QString &text) const
{
    return tryParseDecimal(text);
}

QString TSpinFloatEdit::formatValue(double value) const
{
    return formatGeneral(value);
}

double TSpinFloatEdit::Value() const
{
    if (const auto value = parseText(text()))
        return *value;
    return m_min;
}

void TSpinFloatEdit::setValue(double value)
{
    setText(formatValue(ClampValue(value)));
}

double TSpinFloatEdit::ClampValue(double value) const
{
    if (m_max == m_min)
        return value;
    if (value < m_min)
        return m_min;
    if (value > m_max)
        return m_max;
    return value;
}

bool TSpinFloatEdit::AcceptsChar(QChar key) const
{
    return acceptsTypedChar(key, m_editorEnabled, true);
}

void TSpinFloatEdit::StepUp()
{
    if (isReadOnly()) {
        alertBeep();
        return;
    }
    setValue(Value() + m_increment);
}

void TSpinFloatEdit::StepDown()
{
    if (isReadOnly()) {
        alertBeep();
        return;
    }
    setValue(Value() - m_increment);
}

bool TSpinFloatEdit::focusAsArrows()
{
    if (!isEnabled())
        return false;
    // Moving the focus runs the previous field's exit check, which may close this window.
    QPointer<TSpinFloatEdit> self(this);
    if (takesFocusOnPress(this))
        setFocus(Qt::OtherFocusReason);
    return self && isEnabled();
}

void TSpinFloatEdit::stepAsArrow(TSpinFloatButton::Half half)
{
    if (!focusAsArrows())
        return;
    if (half == TSpinFloatButton::Half::Up)
        StepUp();
    else
        StepDown();
}

void TSpinFloatEdit::setValueAsArrows(double value)
{
    if (!focusAsArrows())
        return;
    if (isReadOnly()) {
        alertBeep();
        return;
    }
    setValue(value);
}

bool TSpinFloatEdit::editingAllowed() const
{
    return m_editorEnabled && !isReadOnly();
}

int TSpinFloatEdit::leastHeight() const
{
    const int textHeight = fontMetrics().height();
    const int systemTextHeight = QFontMetrics(QApplication::font()).height();
    return textHeight + std::min(textHeight, systemTextHeight) / 4 + 4 * BorderHeight + 2;
}

void TSpinFloatEdit::layoutButton()
{
    const int pairWidth = TSpinFloatButton::MinimumWidth;
    m_button->setGeometry(width() - pairWidth - PairRightGap, 0, pairWidth,
                          std::max(0, height() - PairBottomGap));

    // The text area ends one pixel before the arrows, whatever frame the style draws. The line
    // edit keeps its own gap after the text inside that area, which counts towards the pixel: in
    // a narrow field such as a three-digit percentage every column counts.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int textEnd = m_button->x() - 1;
    setTextMargins(0, 0, std::max(0, contents.right() + 1 - textEnd - LineEditTextGap), 0);
}

void TSpinFloatEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int least = leastHeight();
    if (height() < least)
        resize(width(), least);
    layoutButton();
}

void TSpinFloatEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        StepUp();
    else if (event->key() == Qt::Key_Down)
        StepDown();

    if (!m_editorEnabled && event->key() == Qt::Key_Delete) {
        alertBeep(); // the forward twin of Backspace
        event->accept();
        return;
    }
    if (isEditingShortcut(*event) && !editingAllowed()) {
        event->accept();
        return;
    }
    const QString typed = typedText(*event);
    for (QChar c : typed) {
        if (!AcceptsChar(c)) {
            alertBeep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinFloatEdit::enter()
{
    m_entered = true;
    QPointer<TSpinFloatEdit> self(this);
    emit OnEnter();
    if (!self)
        return;
    // A left click places the caret itself; every other way in selects the whole value.
    if (m_autoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TSpinFloatEdit::enterFocusedEdit()
{
    if (g_exitDepth != 0)
        return;
    if (auto *edit = qobject_cast<TSpinFloatEdit *>(QApplication::focusWidget()); edit && !edit->m_entered)
        edit->enter();
}

void TSpinFloatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // The line edit selects everything when tabbed into; without AutoSelect that is undone.
    if (!m_autoSelect && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                          reason == Qt::ShortcutFocusReason))
        deselect();
    if (!m_entered && g_exitDepth == 0)
        enter();
}

void TSpinFloatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup menu coming up is not leaving the field: the focus comes back
    // here when it closes, and the exit check must not run in between.
    const Qt::FocusReason reason = event->reason();
    if (!m_entered || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    m_entered = false;

    QPointer<TSpinFloatEdit> self(this);
    const int failuresBefore = failedActionCount();
    {
        ExitScope scope;
        emit OnExit();
    }
    if (!self)
        return;
    // An owner's check that ended in the error box ends the exit there, as a failure would.
    if (failedActionCount() != failuresBefore) {
        enterFocusedEdit();
        return;
    }
    // The owner's check has had its say; a text that is no number reads as MinValue and stays.
    const double value = Value();
    const double clamped = ClampValue(value);
    if (clamped != value)
        setValue(clamped);
    // The field that has the focus now may have been given it while the check ran.
    enterFocusedEdit();
}

void TSpinFloatEdit::mousePressEvent(QMouseEvent *event)
{
    // Where there is a selection clipboard the middle button pastes on release; a field that
    // may not be edited drops the press too, so the caret stays where it was.
    if (event->button() == Qt::MiddleButton && !editingAllowed()) {
        m_dropMiddleRelease = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TSpinFloatEdit::showReadingMenu(const QPoint &globalPos)
{
    // The line edit's own menu offers undo, cut, paste and delete whenever it is not read-only.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto withKey = [](const QString &label, QKeySequence::StandardKey key) {
        return label + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QAction *copyAction =
        menu->addAction(withKey(QLineEdit::tr("&Copy"), QKeySequence::Copy), this, &QLineEdit::copy);
    copyAction->setEnabled(hasSelectedText() && echoMode() == QLineEdit::Normal);
    menu->addSeparator();
    QAction *selectAllAction = menu->addAction(withKey(QLineEdit::tr("Select All"), QKeySequence::SelectAll),
                                               this, &QLineEdit::selectAll);
    selectAllAction->setEnabled(!text().isEmpty() && selectedText() != text());
    menu->popup(globalPos);
}

bool TSpinFloatEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
        if (!m_editorEnabled && !isReadOnly()) {
            showReadingMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            event->accept();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A drop is a paste by mouse.
        if (!editingAllowed()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            std::exchange(m_dropMiddleRelease, false)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::InputMethod: {
        // Composed text arrives here instead of as key presses; it passes the same filter. It
        // holds no shortcuts, so a control code in it would only be inserted: refused too.
        auto *input = static_cast<QInputMethodEvent *>(event);
        QString commit;
        int refused = 0;
        for (QChar c : input->commitString()) {
            if (c.unicode() >= 32 && AcceptsChar(c))
                commit += c;
            else
                ++refused;
        }
        if (refused > 0) {
            for (int i = 0; i < refused; ++i)
                alertBeep();
            QInputMethodEvent filtered(input->preeditString(), input->attributes());
            filtered.setCommitString(commit, input->replacementStart(), input->replacementLength());
            const bool handled = QLineEdit::event(&filtered);
            event->setAccepted(filtered.isAccepted());
            return handled;
        }
        break;
    }
    case QEvent::Hide:
        // The window closing ends the visit without an exit check; showing it again enters anew.
        if (!window()->isVisible())
            m_entered = false;
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}
