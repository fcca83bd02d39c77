/*
 * Lays out, shows and answers the program's single message dialog. forMessage works out the width
 * and the button set from the message number and the text's length alone. applyLayout then resizes
 * and centres the window and places and captions the buttons, and ShowDialog fills in the centred
 * text and runs the dialog modally. frmDialogWin makes the dialog object on first use and keeps it
 * in a QPointer, so it is made again after its owner deletes it; a post routine deletes any dialog
 * still alive. The caption and button captions are stored apart from the dialog, so they can be
 * set before it exists.
 */
#include "ui/DialogWin.h"

#include "storage/TextCatalogue.h"
#include "ui/Accessibility.h"
#include "ui/Help.h"
#include "ui/Layout.h"
#include "ui/Modal.h"
#include "ui/ProgramLook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

// The width is six pixels per character: 10 characters give 60, raised to 200; 50 give 300; 90
// give 540, capped at 400. Numbers under 100 get one OK button, 100 to 199 get Yes and No, and 200
// or more get OK and Cancel.
DialogLayout DialogLayout::forMessage(int messageNumber, int textLength)
{
    DialogLayout layout;
    // Capped first, then raised: a short text still gets room for two buttons.
    layout.clientWidth = std::max(std::min(PixelsPerCharacter * textLength, MaxClientWidth), MinClientWidth);
    // The margin is 8 on each side, so a width of 300 leaves 284 for the text.
    layout.memoWidth = layout.clientWidth - 2 * MemoLeft;
    if (messageNumber < 100) {
        layout.buttons = Buttons::Ok;
        // One button is centred: at a width of 200 it starts at (200 - 75) / 2 = 62.
        layout.leftButtonLeft = (layout.clientWidth - ButtonWidth) / 2;
        layout.rightButtonLeft = 0;
    } else {
        layout.buttons = messageNumber < 200 ? Buttons::YesNo : Buttons::OkCancel;
        // Each button sits 12 pixels from the centre line: at a width of 300 the left button runs
        // from 63 to 138 and the right button starts at 162.
        layout.leftButtonLeft = layout.clientWidth / 2 - ButtonWidth - ButtonGap;
        layout.rightButtonLeft = layout.clientWidth / 2 + ButtonGap;
    }
    return layout;
}

// A fixed-size dialog with a title bar, a system menu and a close box, and no minimise or maximise
// buttons.
TfrmDialogWin::TfrmDialogWin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    accessibility::useProgramInterfaces();
    setObjectName(QStringLiteral("frmDialogWin"));
    layout::useLayoutFont(this);
    // Until the interface texts give it the main window's caption (only a message during start-up
    // can come before that).
    setWindowTitle(QGuiApplication::applicationDisplayName());

    // Both buttons are made once at their design positions, and applyLayout moves and recaptions
    // them for each message.
    LeftButton = new QPushButton(OkCaption, this);
    LeftButton->setObjectName(QStringLiteral("LeftButton"));
    LeftButton->setGeometry(DialogLayout::DesignLeftButtonLeft, DialogLayout::ButtonTop,
                            DialogLayout::ButtonWidth, DialogLayout::ButtonHeight);
    LeftButton->setDefault(true);
    // The button's code becomes the result that ShowDialog receives from the modal run.
    connect(LeftButton, &QPushButton::clicked, this, [this] { done(msg::LeftButton); });

    RightButton = new QPushButton(CancelCaption, this);
    RightButton->setObjectName(QStringLiteral("RightButton"));
    RightButton->setGeometry(DialogLayout::DesignRightButtonLeft, DialogLayout::ButtonTop,
                             DialogLayout::ButtonWidth, DialogLayout::ButtonHeight);
    connect(RightButton, &QPushButton::clicked, this, [this] { done(msg::RightButton); });

    Memo1 = new TReadingText(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(DialogLayout::MemoLeft, DialogLayout::MemoTop, DialogLayout::DesignMemoWidth,
                       DialogLayout::MemoHeight);
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    // The text never takes the focus, so Tab moves only between the two buttons.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A longer text is cut off at the bottom rather than scrolled.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The document's own margin would take a fifth of the 40 pixels and leave room for two lines.
    Memo1->document()->setDocumentMargin(0);
    look::showOnWindowColours(Memo1);

    setTabOrder(LeftButton, RightButton);
    // The design size holds only until the first message sets the width.
    setFixedSize(DialogLayout::DesignClientWidth, DialogLayout::ClientHeight);
}

int TfrmDialogWin::ShowDialog(int MessageNumber)
{
    // Before the layout: a new owner makes the window anew, and its frame is measured for centring.
    if (QWidget *owner = owningWindow(this); owner != parentWidget())
        setParent(owner, windowFlags());

    const QString text = GetMessageText(MessageNumber);
    // The width depends on the text's length in characters, not on its measured size.
    const DialogLayout layout = DialogLayout::forMessage(MessageNumber, int(text.size()));
    applyLayout(layout);

    Memo1->setPlainText(text);
    // Every paragraph of the text is centred, not only the first.
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);

    setProperty("messageNumber", MessageNumber);
    const int result = showModal(*this);
    // A close from the title bar rejects (0); callers know only the two buttons' answers.
    return result == msg::LeftButton ? msg::LeftButton : msg::RightButton;
}

void TfrmDialogWin::applyLayout(const DialogLayout &layout)
{
    // The size is set before centring so that the window is centred at its new width.
    setFixedSize(layout.clientWidth, DialogLayout::ClientHeight);
    centreOnScreen();

    Memo1->setGeometry(DialogLayout::MemoLeft, Memo1->y(), layout.memoWidth, Memo1->height());
    // The left button gets the focus for each message.
    LeftButton->setFocus();

    LeftButton->move(layout.leftButtonLeft, LeftButton->y());
    switch (layout.buttons) {
    case DialogLayout::Buttons::Ok:
        RightButton->hide();
        LeftButton->setText(OkCaption);
        break;
    case DialogLayout::Buttons::YesNo:
        RightButton->show();
        LeftButton->setText(YesCaption);
        RightButton->setText(NoCaption);
        break;
    case DialogLayout::Buttons::OkCancel:
        RightButton->show();
        LeftButton->setText(OkCaption);
        RightButton->setText(CancelCaption);
        break;
    }
    // With one button the right button is hidden, so its position does not matter.
    if (layout.twoButtons())
        RightButton->move(layout.rightButtonLeft, RightButton->y());
    // Enter belongs to the left button again, whichever button had it last time.
    LeftButton->setDefault(true);
}

void TfrmDialogWin::centreOnScreen()
{
    layout::centreOnScreen(this, layout::Halves::DropRemainder);
}

void TfrmDialogWin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        accessibility::alertShown(this);
}

void TfrmDialogWin::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter carries the keypad modifier, so it still counts as plain; Return or Enter
    // pressed with Shift, Ctrl or Alt falls through to QDialog.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (event->key() == Qt::Key_Escape) {
        // With one button there is nothing to decline: Esc does nothing.
        if (RightButton->isVisibleTo(this))
            RightButton->click();
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The right button is clicked only when it has the focus and is shown; any other focus,
        // including none at all, clicks the left button.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        if (focused != RightButton || !RightButton->isVisibleTo(this))
            focused = LeftButton;
        focused->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {
// A guarded pointer: it turns null once the dialog is deleted, whether by its parent or by the
// post routine, so frmDialogWin makes a new dialog.
QPointer<TfrmDialogWin> g_dialog;

DialogTexts &storedDialogTexts()
{
    // A function-local static, so the texts exist whenever they are first asked for, even before
    // any dialog.
    static DialogTexts texts;
    return texts;
}

void giveTexts(TfrmDialogWin &dialog, const DialogTexts &texts)
{
    // Without a caption the dialog keeps the title it has, which at first is the application's
    // display name.
    if (texts.caption)
        dialog.setWindowTitle(*texts.caption);
    dialog.OkCaption = texts.ok;
    dialog.CancelCaption = texts.cancel;
    dialog.YesCaption = texts.yes;
    dialog.NoCaption = texts.no;
}

void deleteProgramDialog()
{
    // Deleting through data() does nothing when the dialog is already gone.
    delete g_dialog.data();
}
} // namespace

const DialogTexts &programDialogTexts()
{
    return storedDialogTexts();
}

void setProgramDialogTexts(const DialogTexts &texts)
{
    // The texts are stored first, so a dialog made later takes them too.
    storedDialogTexts() = texts;
    if (g_dialog)
        giveTexts(*g_dialog, texts);
}

TfrmDialogWin &frmDialogWin()
{
    if (!g_dialog) {
        g_dialog = new TfrmDialogWin;
        applyHelpDesign(g_dialog);
        giveTexts(*g_dialog, storedDialogTexts());
        // Widgets must go before the application object does; post routines run first thing in
        // its destructor.
        static bool cleanupRegistered = false;
        // The post routine is registered only once, although the dialog may be made many times.
        if (!cleanupRegistered) {
            qAddPostRoutine(deleteProgramDialog);
            cleanupRegistered = true;
        }
    }
    return *g_dialog;
}

int MessDialog(int MessageNumber)
{
    return frmDialogWin().ShowDialog(MessageNumber);
}
