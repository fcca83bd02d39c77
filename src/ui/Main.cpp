#include "ui/Main.h"

#include "commands/CommandStrings.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Layout.h"
#include "ui/MainState.h"
#include "ui/Program.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using namespace layout;

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), m_state(std::make_unique<State>())
{
    setUpWindow(this, "frmMain", QStringLiteral("Veltrane"), false);
    createMenu();
    createControls();
    connectEvents();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The controls go after this, and their focus leaving them is no exit from the spool group.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TfrmMain::attachWindows(const ProgramWindows &windows)
{
    TfrmAdvanced *advanced = windows.advanced;
    TfrmWarning *warning = windows.warning;
    m_state->advanced = advanced;
    m_state->warning = warning;
    m_state->about = windows.about;
    m_state->problem = windows.problem;
    m_state->ini.reset();
    m_state->bindings = std::make_unique<ControlBindings>(this, advanced, warning);
    m_state->ini = std::make_unique<TIni>(*m_state->bindings, *this);
    advanced->attachMain(this);
    warning->UserBaudIsDefault = [this] { return UserBaudIsDefault(); };
}

TIni &TfrmMain::Ini() const
{
    if (!m_state->ini)
        qFatal("The main window was used before its windows were attached");
    return *m_state->ini;
}

TfrmAdvanced *TfrmMain::advancedWindow() const { return m_state->advanced; }
TfrmWarning *TfrmMain::warningWindow() const { return m_state->warning; }
TfrmAbout *TfrmMain::aboutWindow() const { return m_state->about; }
TfrmCommProb *TfrmMain::problemWindow() const { return m_state->problem; }

const std::array<TDefault, 21> &TfrmMain::PrinterTypeTable() const { return m_state->PrinterTypeTable; }
const QString &TfrmMain::CurrentPrinterType() const { return m_state->CurrentPrinterType; }
const QString &TfrmMain::CurrentPrinterTypeFile() const { return m_state->CurrentPrinterTypeFile; }
bool TfrmMain::SettingsChanged() const { return m_state->SettingsChanged; }
void TfrmMain::setSettingsChanged(bool changed) { m_state->SettingsChanged = changed; }
void TfrmMain::ChangedValue() { m_state->SettingsChanged = true; }
const QString &TfrmMain::OpenedSettingsFile() const { return m_state->OpenedSettingsFile; }
bool TfrmMain::OpenedFilePending() const { return m_state->OpenedFilePending; }

std::optional<QString> TfrmMain::takePendingOpenedFile()
{
    if (!m_state->OpenedFilePending)
        return std::nullopt;
    m_state->OpenedFilePending = false;
    return m_state->OpenedSettingsFile;
}
const QString &TfrmMain::HelpFilePath() const { return m_state->HelpFilePath; }
const QString &TfrmMain::TestPrintText() const { return m_state->TestPrintText; }
const QString &TfrmMain::BaseCaption() const { return m_state->BaseCaption; }
void TfrmMain::setTestPrintText(const QString &text)
{
    m_state->TestPrintText = text;
}
void TfrmMain::setBaseCaption(const QString &caption)
{
    m_state->BaseCaption = caption;
}

void TfrmMain::setSettingsFileFilter(const QString &filter)
{
    m_state->settingsFileFilter = filter;
    for (QFileDialog *dialog : {m_state->openDialog, m_state->saveDialog})
        if (dialog)
            setFileFilter(dialog, filter);
}

QFileDialog *TfrmMain::OpenDialog1()
{
    if (!m_state->openDialog) {
        m_state->openDialog =
            fileDialog(this, "OpenDialog1", false, m_state->settingsFileFilter, QStringLiteral("CFG"));
        if (!m_state->dialogDirectory.isEmpty())
            m_state->openDialog->setDirectory(m_state->dialogDirectory);
    }
    return m_state->openDialog;
}

QFileDialog *TfrmMain::SaveDialog1()
{
    if (!m_state->saveDialog) {
        m_state->saveDialog = fileDialog(this, "SaveDialog1", true, m_state->settingsFileFilter,
                                         QStringLiteral("CFG"), QStringLiteral("Noname"));
        if (!m_state->dialogDirectory.isEmpty())
            m_state->saveDialog->setDirectory(m_state->dialogDirectory);
    }
    return m_state->saveDialog;
}

void TfrmMain::createMenu()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = mnuFile->addAction(QStringLiteral("&Open"));
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    mnuSave = mnuFile->addAction(QStringLiteral("&Save"));
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    N1 = mnuFile->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    mnuExit = mnuFile->addAction(QStringLiteral("&Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    addAction(mnuExit);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpTopics = mnuHelp->addAction(QStringLiteral("Help Topics"));
    mnuHelpTopics->setObjectName(QStringLiteral("mnuHelpTopics"));
    N2 = mnuHelp->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void TfrmMain::createControls()
{
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    QWidget *c = client;

    Bevel1 = new QFrame(c);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, ClientWidth, 2);

    // Left column.
    gpbSettingsFile = group(c, "gpbSettingsFile", QStringLiteral("Settings File"), 4, 7, 233, 50);
    btnOpen = button(gpbSettingsFile, "btnOpen", QStringLiteral("&Open"), 9, 15, 98, 25);
    btnSave = button(gpbSettingsFile, "btnSave", QStringLiteral("&Save"), 126, 15, 97, 25);

    gpbPrinterType = group(c, "gpbPrinterType", QStringLiteral("Printer Type"), 4, 58, 233, 44);
    cboPrinterType = list(gpbPrinterType, "cboPrinterType", {}, 9, 14, 215, 21);

    gpbCommuniction = group(c, "gpbCommuniction", QStringLiteral("Communication"), 4, 103, 233, 90);
    lblBaud = label(gpbCommuniction, "lblBaud", QStringLiteral("Baud"), 13, 24, true);
    cboBaud = list(gpbCommuniction, "cboBaud",
                   {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}, 44, 20, 66, 21);
    lblParity = label(gpbCommuniction, "lblParity", QStringLiteral("Parity"), 12, 58, true);
    cboParity = list(gpbCommuniction, "cboParity", {"No", "Odd", "Even"}, 44, 54, 66, 21);
    lblDataBits = label(gpbCommuniction, "lblDataBits", QStringLiteral("Data bits"), 131, 58, true);
    cboDataBits = list(gpbCommuniction, "cboDataBits", {"7", "8"}, 177, 54, 41, 21);
    lblStopBits = label(gpbCommuniction, "lblStopBits", QStringLiteral("Stop bits"), 132, 24, true);
    cboStopBits = list(gpbCommuniction, "cboStopBits", {"1", "2"}, 177, 20, 41, 21);

    gpbMainPrintDefaults = group(c, "gpbMainPrintDefaults", QStringLiteral("Print Defaults"), 4, 194, 233, 79);
    lblHeatSetting = label(gpbMainPrintDefaults, "lblHeatSetting", QStringLiteral("Heat Setting"), 31, 20);
    edtHeatSetting = intSpin(gpbMainPrintDefaults, "edtHeatSetting", 100, 16, 65, 22, 50, 200, 5, 50);
    lblPercent = label(gpbMainPrintDefaults, "lblPercent", QStringLiteral("%"), 171, 20);
    lblPrintSpeed = label(gpbMainPrintDefaults, "lblPrintSpeed", QStringLiteral("Print Speed"), 35, 49);
    edtPrintSpeed = intSpin(gpbMainPrintDefaults, "edtPrintSpeed", 100, 45, 65, 22, 10, 300, 5, 10);
    lblmms2 = label(gpbMainPrintDefaults, "lblmms2", QStringLiteral("mm/s"), 170, 49);

    gpbRibbon = group(c, "gpbRibbon", QStringLiteral("Ribbon and Rewind Spool"), 4, 274, 233, 159);
    lblRibbonLow = label(gpbRibbon, "lblRibbonLow", QStringLiteral("Ribbon Low"), 34, 24);
    edtRibbonLow = floatSpin(gpbRibbon, "edtRibbonLow", 100, 20, 65, 22, 18.5, 190, 0.125);
    lblmm1 = label(gpbRibbon, "lblmm1", QStringLiteral("mm"), 169, 26);
    lblRibbonOut = label(gpbRibbon, "lblRibbonOut", QStringLiteral("Ribbon Out"), 37, 58);
    edtRibbonOut = floatSpin(gpbRibbon, "edtRibbonOut", 100, 54, 65, 22, 15, 190, 0.125);
    lblmm2 = label(gpbRibbon, "lblmm2", QStringLiteral("mm"), 169, 58);
    lblRewindHigh = label(gpbRibbon, "lblRewindHigh", QStringLiteral("Rewind High"), 30, 90);
    edtRewindHigh = floatSpin(gpbRibbon, "edtRewindHigh", 100, 86, 65, 22, 20, 210, 0.125);
    lblmm4 = label(gpbRibbon, "lblmm4", QStringLiteral("mm"), 170, 90);
    lblRewindFull = label(gpbRibbon, "lblRewindFull", QStringLiteral("Rewind Full"), 36, 122);
    edtRewindFull = floatSpin(gpbRibbon, "edtRewindFull", 100, 118, 65, 22, 30, 210, 0.125);
    lblmm5 = label(gpbRibbon, "lblmm5", QStringLiteral("mm"), 170, 122);

    // Middle column.
    gpbLabelSensor = group(c, "gpbLabelSensor", QStringLiteral("Label Sensor"), 244, 7, 189, 132);
    sensorGroup = new QButtonGroup(gpbLabelSensor);
    rbnGapSensor = radio(gpbLabelSensor, sensorGroup, "rbnGapSensor", QStringLiteral("Gap sensor"), 14, 20, 150, 18);
    rbnMarkSensor = radio(gpbLabelSensor, sensorGroup, "rbnMarkSensor", QStringLiteral("Mark sensor"), 14, 42, 150, 18);
    rbnAutoDetect = radio(gpbLabelSensor, sensorGroup, "rbnAutoDetect", QStringLiteral("Auto detect"), 14, 64, 150, 18);
    rbnUseDipSwitch =
        radio(gpbLabelSensor, sensorGroup, "rbnUseDipSwitch", QStringLiteral("Use dip switch"), 14, 86, 150, 18);
    cbxAlignLeadingEdge =
        check(gpbLabelSensor, "cbxAlignLeadingEdge", QStringLiteral("Align on leading edge"), 14, 108, 150, 18, false);

    gpbLabelMeasurement = group(c, "gpbLabelMeasurement", QStringLiteral("Label measurement"), 244, 140, 189, 133);
    measurementGroup = new QButtonGroup(gpbLabelMeasurement);
    QWidget *m = gpbLabelMeasurement;
    rbnMeasureEveryError =
        radio(m, measurementGroup, "rbnMeasureEveryError", QStringLiteral("Measure at every error"), 14, 20, 140, 18);
    rbnMeasurePowerOn =
        radio(m, measurementGroup, "rbnMeasurePowerOn", QStringLiteral("Measure at power on"), 14, 42, 140, 18);
    rbnRealignEveryError =
        radio(m, measurementGroup, "rbnRealignEveryError", QStringLiteral("Realign every error"), 14, 64, 140, 18);
    rbnMeasureErrorOnly =
        radio(m, measurementGroup, "rbnMeasureErrorOnly", QStringLiteral("Measure only at error"), 14, 86, 140, 18);
    rbnDontRealign = radio(m, measurementGroup, "rbnDontRealign", QStringLiteral("Don't realign"), 14, 108, 140, 18);

    gpbPrintOptions = group(c, "gpbPrintOptions", QStringLiteral("Print Options"), 244, 274, 189, 159);
    QWidget *o = gpbPrintOptions;
    cbxCutterFitted = check(o, "cbxCutterFitted", QStringLiteral("Cutter Fitted"), 14, 20, 150, 25, true);
    cbxThermalTransfer = check(o, "cbxThermalTransfer", QStringLiteral("Thermal Transfer"), 14, 48, 150, 17, true);
    cbxLabelMode = check(o, "cbxLabelMode", QStringLiteral("Label Mode"), 14, 72, 150, 17, true);
    cbxLabelPresentSensor =
        check(o, "cbxLabelPresentSensor", QStringLiteral("Label Present Sensor"), 14, 96, 150, 17, true);
    lblLPSthreshold = label(o, "lblLPSthreshold", QStringLiteral("LPS threshold"), 46, 125);
    edtLPSthreshold = intSpin(o, "edtLPSthreshold", 120, 121, 44, 22, 0, 100, 1, 0);
    lblPercent3 = label(o, "lblPercent3", QStringLiteral("%"), 167, 126);
    // Only its enabled state matters: the printer type says whether the three options above are
    // software DIP switches.
    cbxSoftDIP = check(o, "cbxSoftDIP", QStringLiteral("SoftDIP"), 14, 140, 63, 17, false);
    cbxSoftDIP->setVisible(false);
    cbxSoftDIP->setEnabled(false);
    cbxSoftDIP->setFocusPolicy(Qt::NoFocus);

    // Right column.
    btnCalibrate = button(c, "btnCalibrate", QStringLiteral("Calibrate"), 440, 216, 89, 25);
    btnSelfTest = button(c, "btnSelfTest", QStringLiteral("Print Info"), 440, 248, 89, 25);
    btnPrintTest = button(c, "btnPrintTest", QStringLiteral("Print Label"), 440, 280, 89, 25);
    btnAdvanced = button(c, "btnAdvanced", QStringLiteral("Advanced"), 440, 312, 89, 25);
    btnReset = button(c, "btnReset", QStringLiteral("Reset"), 440, 344, 89, 25);
    btnApply = button(c, "btnApply", QStringLiteral("Apply"), 440, 376, 89, 25);
    btnExit = button(c, "btnExit", QStringLiteral("&Exit"), 440, 408, 89, 25);

    adjustSize();
    setFixedSize(sizeHint());
}

void TfrmMain::connectEvents()
{
    onAction(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    onAction(mnuOpen, &QAction::triggered, this, [this] { mnuOpenClick(); });
    onAction(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    onAction(mnuSave, &QAction::triggered, this, [this] { mnuSaveClick(); });
    onAction(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    onAction(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    onAction(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
    onAction(btnPrintTest, &QPushButton::clicked, this, [this] { btnPrintTestClick(); });
    onAction(btnSelfTest, &QPushButton::clicked, this, [this] { btnSelfTestClick(); });
    onAction(btnCalibrate, &QPushButton::clicked, this, [this] { btnCalibrateClick(); });
    onAction(mnuAbout, &QAction::triggered, this, [this] { mnuAboutClick(); });
    onAction(mnuHelpTopics, &QAction::triggered, this, [this] { mnuHelpTopicsClick(); });
    onAction(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    onAction(mnuExit, &QAction::triggered, this, [this] { mnuExitClick(); });
    // Only the user's pick is a change of printer type; selections made by the program are not.
    onAction(cboPrinterType, &QComboBox::activated, this, [this] { cboPrinterTypeChange(); });
    // The menu's Ctrl+X wins over cutting text in this window's fields (only here: the other
    // windows' fields cut as usual), and Esc presses Exit wherever the focus is, unless a list is
    // open: the list's own pop-up takes that Esc to close itself.
    for (QWidget *control : client->findChildren<QWidget *>())
        if (control->window() == this)
            control->installEventFilter(this);

    // Every edit, by the user or by loading, marks the settings as changed; lists only when the
    // user picks an entry.
    for (QComboBox *list : {cboBaud, cboParity, cboDataBits, cboStopBits})
        connect(list, &QComboBox::activated, this, &TfrmMain::ChangedValue);
    for (QLineEdit *field : std::initializer_list<QLineEdit *>{edtRibbonLow, edtRibbonOut, edtRewindHigh,
                                                             edtRewindFull, edtHeatSetting, edtPrintSpeed,
                                                             edtLPSthreshold})
        connect(field, &QLineEdit::textChanged, this, &TfrmMain::ChangedValue);
    for (QRadioButton *radio : {rbnGapSensor, rbnMarkSensor, rbnAutoDetect, rbnUseDipSwitch, rbnMeasureEveryError,
                                rbnMeasurePowerOn, rbnRealignEveryError, rbnMeasureErrorOnly, rbnDontRealign})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ChangedValue();
        });
    for (QCheckBox *box : {cbxAlignLeadingEdge, cbxCutterFitted, cbxThermalTransfer, cbxLabelMode,
                           cbxLabelPresentSensor})
        connect(box, &QCheckBox::toggled, this, &TfrmMain::ChangedValue);

    connectRuleEvents();
}

namespace {
bool isPlainEscape(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && gpbRibbon->isAncestorOf(qobject_cast<QWidget *>(watched)))
        m_state->failuresBeforeRibbonExit = failedActionCount();
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QKeySequence(key->keyCombination()) == mnuExit->shortcut()) {
            event->ignore(); // leave the key to the shortcut
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && isPlainEscape(*static_cast<QKeyEvent *>(event))) {
        btnExit->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEscape(*event)) {
        btnExit->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

QString TfrmMain::MMToSysUnits(const QString &text) { return ::MMToSysUnits(text); }

bool TfrmMain::UserBaudIsDefault() const
{
    return userBaudIsDefault(m_state->bindings->snapshot(SettingWindow::Main));
}
