#include "ui/Warning.h"

#include "link/PortAdvice.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/TextCatalogue.h"
#include "ui/Accessibility.h"
#include "ui/Guard.h"
#include "ui/Layout.h"
#include "ui/Modal.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace layout;

TfrmWarning::TfrmWarning(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, "frmWarning", QStringLiteral("Communication Port"), true);
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    onAction(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    onAction(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    onAction(cboPort, &QComboBox::activated, this, [this] { cboPortChange(); });
    // Only a real change of the tick, by the user or the program, recomposes the advice.
    onAction(cbxReboot, &QCheckBox::toggled, this, [this] { cbxRebootClick(); });
}

QFileDialog *TfrmWarning::SaveDialog1()
{
    if (!m_saveDialog)
        m_saveDialog = fileDialog(this, "SaveDialog1", true, QStringLiteral("Printer File (*.PRN)|*.PRN|Any file (*.*)|*.*"),
                                  QStringLiteral("PRN"), QStringLiteral("Output"));
    return m_saveDialog;
}

QString TfrmWarning::OutputChoice() const { return edtHidden->text(); }

void TfrmWarning::setOutputChoice(const QString &choice) { edtHidden->setText(choice); }

bool TfrmWarning::restartOffered() const { return !cbxReboot->isHidden() && ownEnabled(cbxReboot); }

bool TfrmWarning::portIsCom() const { return isSerialPortName(cboPort->currentText()); }

void TfrmWarning::ShowWarning(bool offerRestart)
{
    cbxReboot->setVisible(offerRestart);
    cbxReboot->setEnabled(offerRestart);
    showModal(*this);
}

void TfrmWarning::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TfrmWarning::FormShow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(centreRoundingToEven(screen->geometry(), outerSize(this)));
    setOutputChoice(QStringLiteral("C"));
    btnOk->setFocus();
    LoadPortWindowTexts();
}

void TfrmWarning::btnOkClick()
{
    if (cboPort->currentText() == QLatin1String("FILE")) {
        OutputFile();
        return;
    }
    setOutputChoice(QStringLiteral("P"));
    accept();
}

void TfrmWarning::OutputFile()
{
    setOutputChoice(QStringLiteral("C"));
    if (showModal(*SaveDialog1()) == QDialog::Accepted && !SaveDialog1()->selectedFiles().isEmpty()) {
        setOutputChoice(QStringLiteral("F"));
        accept();
    }
}

void TfrmWarning::btnCancelClick()
{
    setOutputChoice(QStringLiteral("C"));
    reject();
}

void TfrmWarning::cboPortChange()
{
    cbxReboot->setChecked(restartWantedFor(cboPort->currentText()));
    LoadPortWindowTexts();
}

void TfrmWarning::cbxRebootClick() { LoadPortWindowTexts(); }

void TfrmWarning::LoadPortWindowTexts()
{
    PortAdviceCase situation;
    situation.serialPort = portIsCom();
    situation.restartOffered = restartOffered();
    situation.restartWanted = cbxReboot->isChecked();
    situation.userBaudIsDefault = UserBaudIsDefault();
    mmoWarning->setPlainText(portAdvice(situation, TextCatalogue()).join(QLatin1Char('\n')));
}

void TfrmWarning::createControls()
{
    frmMemo = new QFrame(this);
    frmMemo->setObjectName(QStringLiteral("frmMemo"));
    frmMemo->setFrameShape(QFrame::Box);
    frmMemo->setFrameShadow(QFrame::Sunken);
    frmMemo->setGeometry(8, 8, 326, 112);
    mmoWarning = new TReadingPlainText(frmMemo); // read to a screen reader as the window opens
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
    btnOk->setDefault(true);
    btnCancel = button(this, "btnCancel", QStringLiteral("&Cancel"), 251, 196, 75, 25);

    edtHidden = hiddenField(this, "edtHidden", QStringLiteral("C"));
}
