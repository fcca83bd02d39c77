#include "ui/SpinFloatButton.h"

#include "ui/WidgetHelpers.h"

#include <QMouseEvent>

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
