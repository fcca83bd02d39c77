#pragma once
// One half of a spin edit's arrow pair: a flat button that repeats while it is held.

#include <QAbstractButton>

class QTimer;

class TTimerSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ButtonOption { ShowFocusFrame = 0x1, AutoRepeat = 0x2 };
    enum class Glyph { Up, Down };

    TTimerSpeedButton(Glyph glyph, QWidget *parent = nullptr);

    int ButtonOptions() const { return m_options; }
    void setButtonOptions(int options) { m_options = options; }
    Glyph glyph() const { return m_glyph; }

    // Created on the first press that needs it; 400 ms before the first repeat, then 100 ms.
    QTimer *AutoRepeatTimer() const { return m_timer; }

    // One tick of the repeat timer (public so the repeat can be driven without waiting).
    void autoRepeatTick();

    static constexpr int FirstRepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool event(QEvent *event) override;
    void stopRepeat();

    Glyph m_glyph;
    int m_options = 0;
    QTimer *m_timer = nullptr;
    bool m_afterModal = false; // a modal window has just closed; presses queued before it are stale
};
