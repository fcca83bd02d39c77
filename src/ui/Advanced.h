#pragma once
// TfrmAdvanced: the advanced settings window, shown modally from the main window.

#include "rules/ResistanceCheck.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmMain;
struct OutputRequest;
class PortResult;
class TSpinEdit;
class TSpinFloatEdit;

class TfrmAdvanced : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvanced(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 541;
    static constexpr int ClientHeight = 334;

    // The main window, whose messages, entry checks and printer type this window uses; its events
    // are connected from here on.
    void attachMain(TfrmMain *main);

    // Messages by number, through the main window.
    int MessDialog(int MessageNumber);

    // The number fields' checks are the main window's, with its one EnteredText.
    void EnterSpinEdit(TSpinEdit *field);
    void ExitSpinEdit(TSpinEdit *field);
    void EnterSpinFEdit(TSpinFloatEdit *field);
    void ExitSpinFEdit(TSpinFloatEdit *field);
    // The resistance field measures against the nominal resistance of the head selected when it was
    // entered; a nominal value that cannot be read keeps the previous entry's.
    void edtResistanceEnter();
    void edtResistanceExit();
    void ChangedValue();

    // A head picked or typed by the user puts that head's resistance into edtResistance.
    void cboPrintHeadTypeChange();
    // The maxima of the main window's four diameter fields from the largest rolls.
    void RibbonRewindLimits();
    // A fitted box's tick changed: the spool rules again, and the window counts as changed.
    void RibbonRewindClick();

    // Both Apply buttons: the print head group's sends the print-head string, the window's own the
    // general advanced string.
    void btnApplyClick(QObject *sender);
    PortResult ApplyChangesAdvanced(bool HeadOnly, const OutputRequest &output);
    QByteArray GetOutputStringAdvanced(bool HeadOnly) const;

    // Each showing loads the stored (or profile) values, then a settings file opened since; each
    // close asks about unapplied edits and goes back to the values last applied.
    void FormShow();
    bool FormCloseQuery();
    void btnCancelClick();
    void btnResetClick();
    // Esc, Cancel, the close box and the system menu all close through the close query.
    void reject() override;

    QGroupBox *gpbCompatibility = nullptr;
    QLabel *lblStandardAdvance = nullptr, *lblmm11 = nullptr, *lblHeadAlignment = nullptr, *lblmm13 = nullptr;
    TSpinFloatEdit *edtStandardAdvance = nullptr, *edtHeadAlignment = nullptr;
    QCheckBox *cbxNoPrintOverRun = nullptr;

    QGroupBox *gpbAdvancedPrintDefaults = nullptr;
    QLabel *lblMeasurement = nullptr, *lblmms3 = nullptr, *lblMotorCurrent = nullptr, *lblPercent2 = nullptr,
           *lblAutoAdvanceDistance = nullptr, *lblmm2 = nullptr;
    TSpinEdit *edtMeasurement = nullptr, *edtMotorCurrent = nullptr;
    TSpinFloatEdit *edtAutoAdvanceDistance = nullptr;

    QGroupBox *gpbPrinterOffsets = nullptr;
    QLabel *lblSensorOffset = nullptr, *lblmm1 = nullptr, *lblTearbarOffset = nullptr, *lblmm10 = nullptr,
           *lblCutterOffset = nullptr, *lblmm12 = nullptr;
    TSpinFloatEdit *edtSensorOffset = nullptr, *edtTearbarOffset = nullptr, *edtCutterOffset = nullptr;

    QGroupBox *gpbPrintHeadType = nullptr;
    QComboBox *cboPrintHeadType = nullptr;
    QLabel *lblResistance = nullptr;
    TSpinEdit *edtResistance = nullptr;
    QPushButton *btnApplyHead = nullptr;

    QGroupBox *gpbCache = nullptr;
    QLabel *lblExtraCache = nullptr, *lblK1 = nullptr, *lblDefaultCache = nullptr, *lblK2 = nullptr;
    TSpinEdit *edtExtraCache = nullptr, *edtDefaultCache = nullptr;

    QGroupBox *gpbSpoolSize = nullptr;
    QLabel *lblRibbonMax = nullptr, *lblmm3 = nullptr, *lblRewindMax = nullptr, *lblmm6 = nullptr;
    TSpinFloatEdit *edtRibbonMax = nullptr, *edtRewindMax = nullptr;

    QGroupBox *gpbPrinterOptionsFitted = nullptr;
    QCheckBox *cbxTransferFitted = nullptr, *cbxRewinderFitted = nullptr;

    // Set by every edit of an advanced value; asked when the window closes.
    bool AdvancedChanged = false;

    QPushButton *btnReset = nullptr, *btnApply = nullptr, *btnCancel = nullptr;
    // The printer type's highest print speed, set from its profile; never shown.
    QLineEdit *edtMaxSpeed = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectEvents();

    TfrmMain *m_main = nullptr;
    bool m_shownBefore = false;
    rules::NominalResistance m_nominal;
};

