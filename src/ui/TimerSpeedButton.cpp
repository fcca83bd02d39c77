#include "ui/TimerSpeedButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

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
