#pragma once
// The radio buttons of one group box as one choice, as on every desktop: the group is a single
// tab stop, on its selected button (on its first usable one while none is selected), and the arrow
// keys move the selection to the next or previous button, round the group.

#include <QButtonGroup>

class QAbstractButton;

class TRadioGroup : public QButtonGroup {
    Q_OBJECT
public:
    explicit TRadioGroup(QObject *parent = nullptr);

    // Adds the button to the group, in the order the arrows follow.
    void add(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeTabStop();
    void moveSelection(QAbstractButton *from, int step);
};
