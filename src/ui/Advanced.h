#pragma once
// TfrmAdvanced: the advanced settings window, shown modally from the main window.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSpinEdit;
class TSpinFloatEdit;

class TfrmAdvanced : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvanced(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 541;
    static constexpr int ClientHeight = 334;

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

private:
    void createControls();
};

