#pragma once
// TfrmDialogWin: the one window through which every message reaches the user, named by number.

#include "storage/Messages.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QKeyEvent;
class QPushButton;
class QTextEdit;

// Where everything of the dialog goes for one message; pure, so it can be checked with tables.
struct DialogLayout {
    enum class Buttons { Ok, YesNo, OkCancel };

    // As designed, before the first message sets them.
    static constexpr int DesignClientWidth = 224;
    static constexpr int DesignMemoWidth = 209;
    static constexpr int DesignLeftButtonLeft = 32;
    static constexpr int DesignRightButtonLeft = 120;

    static constexpr int ClientHeight = 87;
    static constexpr int MinClientWidth = 200;
    static constexpr int MaxClientWidth = 400;
    static constexpr int PixelsPerCharacter = 6;
    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonTop = 56;
    static constexpr int ButtonGap = 12; // each button's distance from the centre line
    static constexpr int MemoLeft = 8;
    static constexpr int MemoTop = 12;
    static constexpr int MemoHeight = 40;

    int clientWidth = 0;
    Buttons buttons = Buttons::Ok;
    int leftButtonLeft = 0;
    int rightButtonLeft = 0; // meaningful only with two buttons
    int memoWidth = 0;

    bool twoButtons() const { return buttons != Buttons::Ok; }

    static DialogLayout forMessage(int messageNumber, int textLength);
};


class TfrmDialogWin : public QDialog {
    Q_OBJECT
    // A screen reader announces each message as an alert and reads its text with it.
    Q_CLASSINFO("accessibleRole", "alert")
public:
    explicit TfrmDialogWin(QWidget *parent = nullptr);

    QPushButton *LeftButton;
    QPushButton *RightButton;
    QTextEdit *Memo1;

    // The captions the buttons take; the interface texts replace them once at start.
    QString OkCaption = QStringLiteral("OK");
    QString CancelCaption = QStringLiteral("Cancel");
    QString YesCaption = QStringLiteral("Yes");
    QString NoCaption = QStringLiteral("No");

    // Lays the window out for the message, shows it modally over the window that asks (see
    // owningWindow), and returns msg::LeftButton (OK or Yes) or msg::RightButton (the right
    // button, the close box).
    int ShowDialog(int MessageNumber);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyLayout(const DialogLayout &layout);
    void centreOnScreen();
};

// The program-wide dialog. It is made on first use rather than with the other windows, because
// messages can be due while the main window is still being built (no printer-type file found).
// Each message makes it a child of the window that asks; it lives until that window goes, or at
// the latest until the application object does, and is made anew when next needed.
TfrmDialogWin &frmDialogWin();

// The program-wide dialog's caption and button captions. They are kept here rather than in the
// dialog, which need not exist when the interface texts are loaded: it takes them when it is made,
// and at once when it exists already.
struct DialogTexts {
    // Until the interface texts give one: the application's name.
    std::optional<QString> caption;
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString yes = QStringLiteral("Yes");
    QString no = QStringLiteral("No");
};
const DialogTexts &programDialogTexts();
void setProgramDialogTexts(const DialogTexts &texts);

// Shows a message in the program-wide dialog; what the settings windows' MessDialog call.
int MessDialog(int MessageNumber);
