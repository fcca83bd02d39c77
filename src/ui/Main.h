#pragma once
// TfrmMain: the main window, holder of the main settings and of the program-wide state.

#include "storage/PrinterTypes.h"
#include "storage/SettingsModel.h"

#include <QByteArray>
#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class ControlBindings;
class SettingControls;
class ProfileFile;
class TIni;
class TfrmAbout;
class TfrmAdvanced;
class TfrmCommProb;
class TfrmWarning;
struct ProgramWindows;
class TSpinEdit;
class TSpinFloatEdit;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    static constexpr int ClientWidth = 533;
    static constexpr int ClientHeight = 438;

    // The windows whose controls hold the rest of the settings, once they exist: from here on the
    // main window's operations reach every settings control through one binding table.
    void attachWindows(const ProgramWindows &windows);
    TIni &Ini() const;
    // The settings controls this window made, by their identifiers.
    const SettingControls &controls() const;
    TfrmAdvanced *advancedWindow() const;
    TfrmWarning *warningWindow() const;
    TfrmAbout *aboutWindow() const;
    TfrmCommProb *problemWindow() const;

    // Messages by number, through the program's one message dialog.
    int MessDialog(int MessageNumber);

    // Settings files.
    void OpenINI(const QString &path, const QString &group);
    void btnOpenClick();
    void btnSaveClick();
    void btnResetClick();
    void mnuOpenClick() { btnOpenClick(); }
    void mnuSaveClick() { btnSaveClick(); }

    // Printer types and the current state.
    void GetVLTFiles();
    void matchPrinterType();
    void cboPrinterTypeChange();
    void SavePrinterType(ProfileFile &file);
    void OpenPrinterType(const QString &path);
    void OpenPrinterIni();
    QString currentProfilePath() const;
    // Where a printer type's settings come from when it is picked (and when the advanced window is
    // shown): the current-state file when it holds the type's settings ("Baud" read with the
    // default "9999" is anything else), else the type's profile.
    QString storedSettingsOrProfile() const;

    // Start and end.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void btnExitClick();
    void mnuExitClick() { btnExitClick(); }
    void ChangedValue();

    // Spool rules: the diameters against each other, the largest rolls and the units fitted.
    // RibbonAndRewindCheck is true when it asked nothing; corrections the user accepts are written
    // into the fields and mark the settings changed (ConversionError for a text that is no number).
    bool RibbonAndRewindCheck();
    void RibbonAndRewindDoubleCheck();
    void gpbRibbonExit();

    // The number fields' entry checks, for this window's fields and the advanced window's: the text
    // a field held when the focus entered it (one EnteredText for the program) is what a text that
    // is no number, or a Cancel at a limit, gives back.
    void EnterSpinEdit(TSpinEdit *field);
    void ExitSpinEdit(TSpinEdit *field);
    void EnterSpinFEdit(TSpinFloatEdit *field);
    void ExitSpinFEdit(TSpinFloatEdit *field);
    // Connects the entry checks above to the number fields of one window, but for the resistance
    // field, which checks against the print head instead.
    void connectEntryChecks(const SettingControls &controls, SettingWindow window, QObject *context);

    // Program-wide state, reached through the operations that use it.
    const std::array<TDefault, 21> &PrinterTypeTable() const;
    const QString &CurrentPrinterType() const;
    const QString &CurrentPrinterTypeFile() const;
    bool SettingsChanged() const;
    void setSettingsChanged(bool changed);
    const QString &OpenedSettingsFile() const;
    bool OpenedFilePending() const;
    // The settings file opened since the advanced window last read it, once: the flag is cleared.
    std::optional<QString> takePendingOpenedFile();

    // The Advanced button: the spool check, the advanced window, and the check again after it.
    void btnAdvancedClick();
    const QString &HelpFilePath() const;
    const QString &TestPrintText() const;
    const QString &BaseCaption() const;
    // Set from the interface texts: the text as read, and the bytes the file holds for it, which
    // the test label carries.
    void setTestPrintText(const QString &text, const QByteArray &bytes);
    void setBaseCaption(const QString &caption);

    // Sending: Apply, the prints, and what a successful apply records.
    void btnApplyClick();
    void btnPrintTestClick() { PrintTest(false); }
    void btnSelfTestClick() { PrintTest(true); }
    void PrintTest(bool info);
    void btnCalibrateClick();
    // The settings of all three windows into the current printer type's section of the current-state
    // file, and the printer type into "Current", as one save of the file.
    void saveAppliedSettings();

    // Help and About.
    void mnuAboutClick();
    void mnuHelpTopicsClick();

    // Command strings.
    bool UserBaudIsDefault() const;
    QByteArray GetOutputStringMain() const;

    // The settings file dialogs, made when first needed rather than at start.
    QFileDialog *OpenDialog1();
    QFileDialog *SaveDialog1();
    // Their file-type filter, "Description|pattern|..."; a dialog takes it when it is made, and at
    // once when it exists already.
    void setSettingsFileFilter(const QString &filter);

    // The window's other controls, named as its own.
    QWidget *client = nullptr;
    QFrame *Bevel1 = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuOpen = nullptr, *mnuSave = nullptr, *N1 = nullptr, *mnuExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpTopics = nullptr, *N2 = nullptr, *mnuAbout = nullptr;

    QGroupBox *gpbSettingsFile = nullptr;
    QPushButton *btnOpen = nullptr, *btnSave = nullptr;
    QGroupBox *gpbPrinterType = nullptr;
    QGroupBox *gpbCommuniction = nullptr;
    QLabel *lblBaud = nullptr, *lblStopBits = nullptr, *lblParity = nullptr, *lblDataBits = nullptr;
    QGroupBox *gpbMainPrintDefaults = nullptr;
    QLabel *lblHeatSetting = nullptr, *lblPercent = nullptr, *lblPrintSpeed = nullptr, *lblmms2 = nullptr;
    QGroupBox *gpbRibbon = nullptr;
    QLabel *lblRibbonLow = nullptr, *lblmm1 = nullptr, *lblRibbonOut = nullptr, *lblmm2 = nullptr;
    QLabel *lblRewindHigh = nullptr, *lblmm4 = nullptr, *lblRewindFull = nullptr, *lblmm5 = nullptr;
    QGroupBox *gpbLabelSensor = nullptr;
    QGroupBox *gpbLabelMeasurement = nullptr;
    QGroupBox *gpbPrintOptions = nullptr;
    QLabel *lblLPSthreshold = nullptr, *lblPercent3 = nullptr;
    QPushButton *btnCalibrate = nullptr, *btnSelfTest = nullptr, *btnPrintTest = nullptr, *btnAdvanced = nullptr,
                *btnReset = nullptr, *btnApply = nullptr, *btnExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenu();
    void connectEvents();
    void connectRuleEvents();
    void focusMoved(QWidget *old, QWidget *now);
    void setCaptionForFile(const QString &path);
    void readSettingsGroups(const QString &path, std::initializer_list<const char *> groups);
    QStringList unreadableStartFiles() const;

    struct State;
    std::unique_ptr<State> m_state;
};
