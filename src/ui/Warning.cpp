/*
 * Builds the output-port dialog, shows it modally and turns the button the user pressed into an
 * OutputRequest. ShowWarning sets whether the restart box is offered and then runs the dialog.
 * Each show made by the program resets the choice to Cancel and refreshes the advice text. OK
 * either records the port or, for the FILE entry, opens the save dialog and closes only once a
 * file is picked. A change of port or of the restart tick recomposes the advice from the port, the
 * offer, the tick and the baud callback.
 */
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
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

using namespace layout;

TfrmWarning::TfrmWarning(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, "frmWarning", QStringLiteral("Communication Port"), true);
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    onAction(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    onAction(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // QComboBox::activated fires only when the user picks an entry, so setting the index from code
    // does not re-tick the restart box.
    onAction(m_controls.list(Setting::Port), &QComboBox::activated, this, [this] { cboPortChange(); });
    // Only a real change of the tick, by the user or the program, recomposes the advice.
    onAction(m_controls.tickBox(Setting::Reboot), &QCheckBox::toggled, this, [this] { cbxRebootClick(); });
}

QFileDialog *TfrmWarning::SaveDialog1()
{
    // Made once and kept, so later showings reuse the same dialog object and its state.
    if (!m_saveDialog)
        m_saveDialog = fileDialog(this, "SaveDialog1", true, QStringLiteral("Printer File (*.PRN)|*.PRN|Any file (*.*)|*.*"),
                                  QStringLiteral("PRN"), QStringLiteral("Output"));
    return m_saveDialog;
}

QString TfrmWarning::OutputChoice() const
{
    switch (m_choice) {
    case OutputRequest::Choice::Port:
        return QStringLiteral("P");
    case OutputRequest::Choice::File:
        return QStringLiteral("F");
    case OutputRequest::Choice::Cancel:
        break;
    }
    // Cancel, and any value the switch does not name, gives "C".
    return QStringLiteral("C");
}

bool TfrmWarning::restartOffered() const
{
    const QCheckBox *restart = m_controls.tickBox(Setting::Reboot);
    // isHidden is true only after an explicit hide, and ownEnabled ignores a disabled parent, so
    // this reads exactly what ShowWarning set.
    return !restart->isHidden() && ownEnabled(restart);
}

bool TfrmWarning::portIsCom() const
{
    return m_devices.isSerialPort(m_controls.list(Setting::Port)->currentText());
}

OutputRequest TfrmWarning::ShowWarning(bool offerRestart)
{
    QCheckBox *restart = m_controls.tickBox(Setting::Reboot);
    // Both visibility and enabled state are set, because restartOffered checks both.
    restart->setVisible(offerRestart);
    restart->setEnabled(offerRestart);
    showModal(*this);
    // m_choice was set by the button handlers while the dialog ran; a close by Escape or the title
    // bar leaves the Cancel that FormShow set.
    OutputRequest output;
    output.choice = m_choice;
    if (m_choice == OutputRequest::Choice::Port) {
        output.port = m_controls.list(Setting::Port)->currentText();
        // The tick counts only when the box was offered in this showing.
        output.restart = offerRestart && restart->isChecked();
    } else if (m_choice == OutputRequest::Choice::File) {
        output.file = SaveDialog1()->selectedFiles().value(0);
    }
    return output;
}

void TfrmWarning::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised, and must
    // not reset the choice or move the window.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TfrmWarning::FormShow()
{
    centreOnScreen(this, Halves::RoundToEven);
    // Without this reset, a window closed without a button would report the previous showing's
    // choice.
    m_choice = OutputRequest::Choice::Cancel;
    btnOk->setFocus();
    LoadPortWindowTexts();
}

void TfrmWarning::btnOkClick()
{
    // The FILE entry means output to a file, not to a port.
    if (m_controls.list(Setting::Port)->currentText() == QLatin1String("FILE")) {
        OutputFile();
        return;
    }
    m_choice = OutputRequest::Choice::Port;
    accept();
}

void TfrmWarning::OutputFile()
{
    // If the file dialog is cancelled, neither accept nor reject runs, so the port window stays
    // open with the choice at Cancel.
    m_choice = OutputRequest::Choice::Cancel;
    if (showModal(*SaveDialog1()) == QDialog::Accepted && !SaveDialog1()->selectedFiles().isEmpty()) {
        m_choice = OutputRequest::Choice::File;
        accept();
    }
}

void TfrmWarning::btnCancelClick()
{
    m_choice = OutputRequest::Choice::Cancel;
    reject();
}

void TfrmWarning::cboPortChange()
{
    // If the tick changes, its toggled handler also refreshes the text; the call below covers the
    // case where the tick stays as it was.
    m_controls.tickBox(Setting::Reboot)
        ->setChecked(restartWantedFor(m_controls.list(Setting::Port)->currentText(), m_devices));
    LoadPortWindowTexts();
}

void TfrmWarning::cbxRebootClick() { LoadPortWindowTexts(); }

void TfrmWarning::LoadPortWindowTexts()
{
    PortAdviceCase situation;
    situation.serialPort = portIsCom();
    situation.restartOffered = restartOffered();
    situation.restartWanted = m_controls.tickBox(Setting::Reboot)->isChecked();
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
    // The frame is 326 by 112 and the memo sits 6 pixels in on each side: 326 - 12 = 314 and 112 -
    // 12 = 100.
    mmoWarning = new TReadingPlainText(frmMemo); // read to a screen reader as the window opens
    mmoWarning->setObjectName(QStringLiteral("mmoWarning"));
    mmoWarning->setReadOnly(true);
    mmoWarning->setFrameShape(QFrame::NoFrame);
    mmoWarning->setFocusPolicy(Qt::NoFocus);
    mmoWarning->setGeometry(6, 6, 314, 100);

    m_controls.create(Setting::Reboot, this, {16, 128, 200, 17}, QStringLiteral("Restart printer"))
        ->setToolTip(QStringLiteral("Automatically restart printer to load new settings"));
    m_controls.create(Setting::Port, this, {16, 156, 89, 21})
        ->setToolTip(QStringLiteral("Computer port connected to printer"));
    lblPort = label(this, "lblPort", QStringLiteral("Port connected to printer"), 114, 160);
    btnOk = button(this, "btnOk", QStringLiteral("&OK"), 16, 196, 75, 25);
    // As the default button, OK is what Enter presses.
    btnOk->setDefault(true);
    btnCancel = button(this, "btnCancel", QStringLiteral("&Cancel"), 251, 196, 75, 25);
}
