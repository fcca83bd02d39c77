#include "ui/SpinF.h"

#include "storage/Numbers.h"
#include "ui/Accessibility.h"
#include "ui/Beep.h"
#include "ui/Guard.h"
#include "ui/SingleLineText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

bool acceptsTypedChar(QChar key, bool editorEnabled, bool decimals)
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

bool takesFocusOnPress(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible() &&
           !widget->hasFocus();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTimerSpeedButton

TTimerSpeedButton::TTimerSpeedButton(Glyph glyph, QWidget *parent) : QAbstractButton(parent), m_glyph(glyph)
{
    // A press hands the keyboard focus to the field the arrows serve, never to the arrow.
    setFocusPolicy(Qt::NoFocus);
}

void TTimerSpeedButton::autoRepeatTick()
{
    if (!m_timer)
        return;
    m_timer->setInterval(RepeatInterval);
    // A disabled button swallows its release, so nothing else would stop the timer.
    if (!isEnabled()) {
        stopRepeat();
        return;
    }
    // Down means held with the pointer over the half; off the half the ticks wait for its return.
    if (!isDown())
        return;
    try {
        emit clicked(isChecked());
    } catch (...) {
        stopRepeat();
        throw;
    }
}

void TTimerSpeedButton::stopRepeat()
{
    if (m_timer)
        m_timer->stop();
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_afterModal) {
        // Made before a modal window took the mouse; the release went to that window, so
        // holding this press would repeat until the next click.
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown() && (m_options & AutoRepeat)) {
        if (!m_timer) {
            m_timer = new QTimer(this);
            connect(m_timer, &QTimer::timeout, this, &TTimerSpeedButton::autoRepeatTick);
        }
        m_timer->start(FirstRepeatDelay);
    }
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped first: the release's own click may raise, and must not leave the timer running.
    if (event->button() == Qt::LeftButton)
        stopRepeat();
    QAbstractButton::mouseReleaseEvent(event);
}

void TTimerSpeedButton::hideEvent(QHideEvent *event)
{
    stopRepeat();
    if (isDown())
        setDown(false);
    QAbstractButton::hideEvent(event);
}

bool TTimerSpeedButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A modal window takes the mouse: this press will never see its release.
        stopRepeat();
        if (isDown())
            setDown(false);
        break;
    case QEvent::WindowUnblocked:
        // The modal loop has ended but the press that opened it may still be on its way here;
        // anything delivered before the event loop turns again is that press.
        m_afterModal = true;
        QTimer::singleShot(0, this, [this] { m_afterModal = false; });
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TTimerSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    const bool sunken = isDown();
    const QPalette &pal = palette();

    painter.fillRect(area, sunken ? pal.mid() : pal.button());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    // The triangle: rows of 1, 3, 5 and 7 pixels, nudged by a pixel while pressed.
    constexpr int glyphWidth = 7;
    constexpr int glyphHeight = 4;
    const int shift = sunken ? 1 : 0;
    const int left = (area.width() - glyphWidth) / 2 + shift;
    const int top = (area.height() - glyphHeight) / 2 + shift;
    // The button's own text colour, so the triangle stands out on a dark or high-contrast face too.
    const QColor ink = isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::WindowText);
    for (int row = 0; row < glyphHeight; ++row) {
        const int widthFromPoint = 2 * row + 1;
        const int rowWidth = m_glyph == Glyph::Up ? widthFromPoint : glyphWidth + 1 - widthFromPoint;
        painter.fillRect(left + (glyphWidth - rowWidth) / 2, top + row, rowWidth, 1, ink);
    }

    if (m_options & ShowFocusFrame) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = area.adjusted(3, 3, -3, -3).translated(shift, shift);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

// ---------------------------------------------------------------------------------------------
// TSpinFloatButton

TSpinFloatButton::TSpinFloatButton(QWidget *parent)
    : QWidget(parent), m_up(new TTimerSpeedButton(TTimerSpeedButton::Glyph::Up, this)),
      m_down(new TTimerSpeedButton(TTimerSpeedButton::Glyph::Down, this))
{
    setFocusPolicy(Qt::NoFocus);
    // Out of a screen reader's way (the field is a spin box with increase and decrease actions),
    // but should one come across a half, it is named.
    m_up->setAccessibleName(QStringLiteral("up"));
    m_down->setAccessibleName(QStringLiteral("down"));
    for (TTimerSpeedButton *half : {m_up, m_down}) {
        half->setButtonOptions(TTimerSpeedButton::AutoRepeat);
        half->installEventFilter(this);
    }
    connect(m_up, &QAbstractButton::clicked, this, &TSpinFloatButton::OnUpClick);
    connect(m_down, &QAbstractButton::clicked, this, &TSpinFloatButton::OnDownClick);
    resize(20, 25);
    layoutHalves(); // a hidden widget gets no resize event until it is shown
}

void TSpinFloatButton::setActiveHalf(Half half)
{
    m_active = half;
}

void TSpinFloatButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutHalves();
}

void TSpinFloatButton::layoutHalves()
{
    if (width() < MinimumWidth)
        resize(MinimumWidth, height());
    const int upHeight = height() / 2;
    // The halves share one border row.
    const int downTop = upHeight - 1;
    m_up->setGeometry(0, 0, width(), upHeight);
    m_down->setGeometry(0, downTop, width(), height() - downTop);
}

bool TSpinFloatButton::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_up || watched == m_down) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        setActiveHalf(watched == m_up ? Half::Up : Half::Down);
        // Moving the focus runs the previous field's exit check, which may close this window.
        QPointer<TSpinFloatButton> self(this);
        if (m_focusControl && takesFocusOnPress(m_focusControl))
            m_focusControl->setFocus(Qt::MouseFocusReason);
        else if (takesFocusOnPress(this))
            setFocus(Qt::MouseFocusReason);
        if (!self)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// TSpinFloatEdit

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

// ---------------------------------------------------------------------------------------------
// TSpinEdit

TSpinEdit::TSpinEdit(QWidget *parent) : TSpinFloatEdit(parent) {}

bool TSpinEdit::AcceptsChar(QChar key) const
{
    return acceptsTypedChar(key, EditorEnabled(), false);
}

std::optional<double> TSpinEdit::parseText(const QString &text) const
{
    if (const auto value = tryParseInt(text))
        return double(*value);
    return std::nullopt;
}

QString TSpinEdit::formatValue(double value) const
{
    if (std::isnan(value))
        value = MinValue();
    // The field holds a signed 32-bit number; stepping past the type's ends stops there, so the
    // text always reads back.
    const double whole = std::clamp(roundHalfEven(value), double(std::numeric_limits<std::int32_t>::min()),
                                    double(std::numeric_limits<std::int32_t>::max()));
    return QString::number(static_cast<std::int32_t>(whole));
}
