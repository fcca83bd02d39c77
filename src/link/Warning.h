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
    ~TfrmWarning() override;

    static constexpr int ClientWidth = 342;
    static constexpr int ClientHeight = 231;

    // "C" cancelled, "P" send to the port in cboPort, "F" write to SaveDialog1's file.
    QString OutputChoice() const;

    QFrame *frmMemo = nullptr;
    QPlainTextEdit *mmoWarning = nullptr;
    QCheckBox *cbxReboot = nullptr;
    QComboBox *cboPort = nullptr;
    QLabel *lblPort = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLineEdit *edtHidden = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

private:
    void createControls();
};

extern TfrmWarning *frmWarning;
