/*
 * Clicks on the two auto-repeating halves come out as OnUpClick and OnDownClick. A left press on
 * either half first records it as the active half, then moves the focus to the focus control, or
 * to the pair itself.
 */
#pragma once
// A spin edit's arrow pair: an up half above a down half, sharing one border row.

#include "ui/TimerSpeedButton.h"

#include <QPointer>
#include <QWidget>

class TSpinFloatButton : public QWidget {
    Q_OBJECT
public:
    enum class Half { Up, Down };

    explicit TSpinFloatButton(QWidget *parent = nullptr);

    TTimerSpeedButton *upButton() const { return m_up; }
    TTimerSpeedButton *downButton() const { return m_down; }
    Half ActiveHalf() const { return m_active; }
    void setActiveHalf(Half half);

    QWidget *FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control) { m_focusControl = control; }

    // layoutHalves widens a narrower pair to this width.
    static constexpr int MinimumWidth = 15;

signals:
    void OnUpClick();
    void OnDownClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutHalves();

    TTimerSpeedButton *m_up;
    TTimerSpeedButton *m_down;
    Half m_active = Half::Up;
    // Being a QPointer, it reads as null once the control is deleted, and presses then focus the
    // pair instead.
    QPointer<QWidget> m_focusControl;
};
