#pragma once
// TfrmWarning: the output-port window, where the user picks the port (or a file) and the restart.

#include "commands/Sequences.h"
#include "ui/SettingControls.h"

#include <QDialog>
#include <functional>

class QFileDialog;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmWarning : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWarning(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 342;
    static constexpr int ClientHeight = 231;

    // The settings controls this window made (the port list and the restart box).
    const SettingControls &controls() const { return m_controls; }

    // The device map the ports are judged by (a serial line, or a printer on the network or a
    // print queue, which starts with the restart ticked): the one the action read at its start.
    void setPortDevices(PortDeviceMap devices) { m_devices = std::move(devices); }

    // Shows the window modally, with the restart box offered (visible and enabled) or not, and
    // returns what was chosen: the port and, where it was offered, the restart; the output file;
    // or nothing.
    OutputRequest ShowWarning(bool offerRestart);
    // The choice of the showing, as a letter: "C" cancelled, "P" the port, "F" the output file.
    // Every showing starts at "C".
    QString OutputChoice() const;
    bool restartOffered() const;
    bool portIsCom() const;

    void FormShow();
    void btnOkClick();
    void btnCancelClick();
    void OutputFile();
    void cboPortChange();
    void cbxRebootClick();
    void LoadPortWindowTexts();

    // Whether the main window's serial framing is the link's own (9600, no parity, 8, 1).
    std::function<bool()> UserBaudIsDefault = [] { return false; };

    // The file dialog is made when it is first needed, not at start.
    QFileDialog *SaveDialog1();

    QFrame *frmMemo = nullptr;
    QPlainTextEdit *mmoWarning = nullptr;
    QLabel *lblPort = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();

    SettingControls m_controls;
    PortDeviceMap m_devices;
    OutputRequest::Choice m_choice = OutputRequest::Choice::Cancel;
    QFileDialog *m_saveDialog = nullptr;
};
