#pragma once
// The spin edits of the settings windows: a text field with its own arrow pair, whose text is the
// only store of its value, so a field can hold anything typed until the window checks it.

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <optional>

class QTimer;

// One half of an arrow pair: a flat button that repeats while it is held.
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

// The arrow pair: an up half above a down half, sharing one border row.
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
    QPointer<QWidget> m_focusControl;
};

// A decimal spin edit. The text is the value; reading a text that is no number gives MinValue.
class TSpinFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSpinFloatEdit(QWidget *parent = nullptr);

    double Value() const;
    void setValue(double value); // clamps, writes the general number form

    double MinValue() const { return m_min; }
    void setMinValue(double v) { m_min = v; }
    double MaxValue() const { return m_max; }
    void setMaxValue(double v) { m_max = v; }
    double Increment() const { return m_increment; }
    void setIncrement(double v) { m_increment = v; }
    bool EditorEnabled() const { return m_editorEnabled; }
    void setEditorEnabled(bool enabled) { m_editorEnabled = enabled; }
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    // With equal limits there is no limit at all.
    double ClampValue(double value) const;

    virtual bool AcceptsChar(QChar key) const;
    virtual void StepUp();
    virtual void StepDown();

    TSpinFloatButton *Button() const { return m_button; }

    // What the arrows do, for a caller without a mouse (a screen reader): the field takes the
    // focus as a press on an arrow gives it, then steps, or takes the value clamped as a step is.
    // A disabled field does nothing; a read-only one sounds the alert, as its arrows do.
    void stepAsArrow(TSpinFloatButton::Half half);
    void setValueAsArrows(double value);

    // The least height for the control's font; smaller heights are raised to it.
    int leastHeight() const;

signals:
    // Focus entered / left. The owner's exit handler runs before the control clamps its value.
    void OnEnter();
    void OnExit();

protected:
    // How the value is read from and written to the text (whole-number spins override these).
    virtual std::optional<double> parseText(const QString &text) const;
    virtual QString formatValue(double value) const;

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutButton();
    bool focusAsArrows();
    void enter();
    static void enterFocusedEdit();
    bool editingAllowed() const;
    void showReadingMenu(const QPoint &globalPos);

    TSpinFloatButton *m_button;
    double m_min = 0;
    double m_max = 0;
    double m_increment = 1.0;
    bool m_editorEnabled = true;
    bool m_autoSelect = true;
    bool m_entered = false;           // OnEnter sent, OnExit not yet
    bool m_dropMiddleRelease = false; // the middle press was refused; its release must not paste
};

// The whole-number spin edit: the same text-first behaviour, whole numbers only.
class TSpinEdit : public TSpinFloatEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    bool AcceptsChar(QChar key) const override;

protected:
    std::optional<double> parseText(const QString &text) const override;
    QString formatValue(double value) const override;
};
