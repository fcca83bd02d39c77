#pragma once
// TfrmWarning: the output-port window, where the user picks the port (or a file) and the restart.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmWarning : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWarning(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 342;
    static constexpr int ClientHeight = 231;

    // "C" cancelled, "P" send to the port in cboPort, "F" write to SaveDialog1's file.
    QString OutputChoice() const;
    void setOutputChoice(const QString &choice);

    // Shows the window modally; the restart box is offered (visible and enabled) or not.
    void ShowWarning(bool offerRestart);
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
    QCheckBox *cbxReboot = nullptr;
    QComboBox *cboPort = nullptr;
    QLabel *lblPort = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLineEdit *edtHidden = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();

    QFileDialog *m_saveDialog = nullptr;
};
