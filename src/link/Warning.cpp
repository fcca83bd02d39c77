/*
 * Builds the output-port dialog, a fixed-size window whose child controls are all created once, in
 * the constructor, through createControls. The window holds a read-only message box inside a
 * sunken frame, a restart check box, a port list, OK and Cancel buttons, a hidden text field and a
 * save-file dialog. The global frmWarning points at the most recently constructed dialog.
 * OutputChoice reads the hidden field, which starts at "C".
 */
#include "link/Warning.h"

#include "ui/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Each constructor sets this pointer. The destructor clears it only if it still points at the
// dialog being destroyed, so an older dialog going away cannot null the pointer to a newer one.
TfrmWarning *frmWarning = nullptr;

using namespace layout;

TfrmWarning::TfrmWarning(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWarning"));
    setWindowTitle(QStringLiteral("Communication Port"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Every geometry given in createControls is in fixed pixels inside this 342 by 231 client
    // area.
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    frmWarning = this;
}

TfrmWarning::~TfrmWarning()
{
    if (frmWarning == this)
        frmWarning = nullptr;
}

QString TfrmWarning::OutputChoice() const { return edtHidden->text(); }

void TfrmWarning::createControls()
{
    frmMemo = new QFrame(this);
    frmMemo->setObjectName(QStringLiteral("frmMemo"));
    frmMemo->setFrameShape(QFrame::Box);
    frmMemo->setFrameShadow(QFrame::Sunken);
    frmMemo->setGeometry(8, 8, 326, 112);
    // The memo is a child of the frame, so its position 6,6 is relative to frmMemo, and its size
    // leaves a 6-pixel margin on each side of the 326 by 112 box (326 - 12 = 314, 112 - 12 = 100).
    mmoWarning = new QPlainTextEdit(frmMemo);
    mmoWarning->setObjectName(QStringLiteral("mmoWarning"));
    mmoWarning->setReadOnly(true);
    mmoWarning->setFrameShape(QFrame::NoFrame);
    mmoWarning->setFocusPolicy(Qt::NoFocus);
    mmoWarning->setGeometry(6, 6, 314, 100);

    cbxReboot = check(this, "cbxReboot", QStringLiteral("Restart printer"), 16, 128, 200, 17, false);
    cbxReboot->setToolTip(QStringLiteral("Automatically restart printer to load new settings"));
    cboPort = list(this, "cboPort", {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "FILE"}, 16, 156, 89, 21);
    cboPort->setToolTip(QStringLiteral("Computer port connected to printer"));
    lblPort = label(this, "lblPort", QStringLiteral("Port connected to printer"), 114, 160);
    btnOk = button(this, "btnOk", QStringLiteral("&OK"), 16, 196, 75, 25);
    // Being the default button, OK is what the Enter key presses.
    btnOk->setDefault(true);
    btnCancel = button(this, "btnCancel", QStringLiteral("&Cancel"), 251, 196, 75, 25);

    // Starts at "C", so OutputChoice reports the cancelled choice until something writes another
    // letter here.
    edtHidden = hiddenField(this, "edtHidden", QStringLiteral("C"));

    SaveDialog1 = fileDialog(this, "SaveDialog1", true, QStringLiteral("Printer File (*.PRN)|*.PRN|Any file (*.*)|*.*"),
                             QStringLiteral("PRN"), QStringLiteral("Output"));
}
