#pragma once
// The decimal spin edit: a text field with its own arrow pair, whose text is the only store of
// its value, so a field can hold anything typed until the window checks it.

#include "ui/SpinFloatButton.h"

#include <QLineEdit>
#include <optional>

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
    // Whether a typed character may go into the field: digits and signs, the decimal separator
    // where the field takes decimals, and the shortcuts below code 32.
    static bool acceptsTypedChar(QChar key, bool editorEnabled, bool decimals);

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
