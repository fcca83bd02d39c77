#pragma once
// TfrmAdvanced: the advanced settings window, shown modally from the main window.

#include "rules/ResistanceCheck.h"
#include "ui/SettingControls.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TfrmMain;

class TfrmAdvanced : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvanced(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 541;
    static constexpr int ClientHeight = 334;

    // The main window, whose messages, entry checks and printer type this window uses; its events
    // are connected from here on.
    void attachMain(TfrmMain *main);

    // The settings controls this window made, by their identifiers.
    const SettingControls &controls() const { return m_controls; }

    // Messages by number, through the main window.
    int MessDialog(int MessageNumber);

    // The resistance field measures against the nominal resistance of the head selected when it was
    // entered; a nominal value that cannot be read keeps the previous entry's.
    void edtResistanceEnter();
    void edtResistanceExit();
    void ChangedValue();

    // A head picked or typed by the user puts that head's resistance into the resistance field.
    void cboPrintHeadTypeChange();
    // The maxima of the main window's four diameter fields from the largest rolls.
    void RibbonRewindLimits();
    // A fitted box's tick changed: the spool rules again, and the window counts as changed.
    void RibbonRewindClick();

    // Both Apply buttons: the print head group's sends the print-head string, the window's own the
    // general advanced string.
    void btnApplyClick(QObject *sender);
    QByteArray GetOutputStringAdvanced(bool HeadOnly) const;

    // Each showing loads the stored (or profile) values, then a settings file opened since; each
    // close asks about unapplied edits and goes back to the values last applied.
    void FormShow();
    bool FormCloseQuery();
    void btnCancelClick();
    void btnResetClick();
    // Esc, Cancel, the close box and the system menu all close through the close query.
    void reject() override;

    // The window's other controls, named as its own.
    QGroupBox *gpbCompatibility = nullptr;
    QLabel *lblStandardAdvance = nullptr, *lblmm11 = nullptr, *lblHeadAlignment = nullptr, *lblmm13 = nullptr;

    QGroupBox *gpbAdvancedPrintDefaults = nullptr;
    QLabel *lblMeasurement = nullptr, *lblmms3 = nullptr, *lblMotorCurrent = nullptr, *lblPercent2 = nullptr,
           *lblAutoAdvanceDistance = nullptr, *lblmm2 = nullptr;

    QGroupBox *gpbPrinterOffsets = nullptr;
    QLabel *lblSensorOffset = nullptr, *lblmm1 = nullptr, *lblTearbarOffset = nullptr, *lblmm10 = nullptr,
           *lblCutterOffset = nullptr, *lblmm12 = nullptr;

    QGroupBox *gpbPrintHeadType = nullptr;
    QLabel *lblResistance = nullptr;
    QPushButton *btnApplyHead = nullptr;

    QGroupBox *gpbCache = nullptr;
    QLabel *lblExtraCache = nullptr, *lblK1 = nullptr, *lblDefaultCache = nullptr, *lblK2 = nullptr;

    QGroupBox *gpbSpoolSize = nullptr;
    QLabel *lblRibbonMax = nullptr, *lblmm3 = nullptr, *lblRewindMax = nullptr, *lblmm6 = nullptr;

    QGroupBox *gpbPrinterOptionsFitted = nullptr;

    // Set by every edit of an advanced value; asked when the window closes.
    bool AdvancedChanged = false;

    QPushButton *btnReset = nullptr, *btnApply = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectEvents();

    SettingControls m_controls;
    TfrmMain *m_main = nullptr;
    bool m_shownBefore = false;
    rules::NominalResistance m_nominal;
};

