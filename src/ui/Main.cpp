/*
 * Builds and runs the main settings window: a File and Help menu, fixed-position group boxes whose
 * setting controls come from the settings model, a column of action buttons, and the wiring from
 * their clicks to handlers. All mutable state lives in the State object behind m_state, including
 * the lazily created file dialogs and the filter they share. The constructor builds the window in
 * the order menu, controls, events, then FormCreate. attachWindows must run before Ini() or
 * UserBaudIsDefault(), since it creates the bindings over this window's, the advanced window's and
 * the warning window's controls, and the TIni over those bindings.
 */
#include "ui/Main.h"

#include "commands/CommandStrings.h"
#include "storage/SettingsModel.h"
#include "ui/Accessibility.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Layout.h"
#include "ui/MainState.h"
#include "ui/Program.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using namespace layout;

// The steps run in this order because connectEvents installs filters on, and connects signals of,
// controls that only exist once createControls has run; FormCreate comes last, when every control
// exists and is connected.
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

// May be called again with other windows: the old TIni is dropped before the bindings it was built
// from are replaced, and a new TIni is then built over the new bindings.
void TfrmMain::attachWindows(const ProgramWindows &windows)
{
    TfrmAdvanced *advanced = windows.advanced;
    TfrmWarning *warning = windows.warning;
    m_state->advanced = advanced;
    m_state->warning = warning;
    m_state->about = windows.about;
    m_state->problem = windows.problem;
    m_state->ini.reset();
    m_state->bindings =
        std::make_unique<ControlBindings>(m_state->controls, advanced->controls(), warning->controls());
    m_state->ini = std::make_unique<TIni>(*m_state->bindings, *this);
    advanced->attachMain(this);
    // The callback captures this, so each call asks this window's current bindings for the main
    // window's baud setting.
    warning->UserBaudIsDefault = [this] { return UserBaudIsDefault(); };
}

const SettingControls &TfrmMain::controls() const
{
    return m_state->controls;
}

// Stops the program through qFatal instead of returning a reference to nothing when attachWindows
// has not run yet.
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
// Connected to every stored setting's edit signal; it only ever sets the flag, which is cleared
// only through setSettingsChanged.
void TfrmMain::ChangedValue() { m_state->SettingsChanged = true; }
const QString &TfrmMain::OpenedSettingsFile() const { return m_state->OpenedSettingsFile; }
bool TfrmMain::OpenedFilePending() const { return m_state->OpenedFilePending; }

// Hands out the opened settings file at most once per pending flag: the flag is cleared here, so a
// second call returns nullopt.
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
void TfrmMain::setTestPrintText(const QString &text, const QByteArray &bytes)
{
    m_state->TestPrintText = text;
    m_state->TestPrintBytes = bytes;
}
void TfrmMain::setBaseCaption(const QString &caption)
{
    m_state->BaseCaption = caption;
}

// The filter is kept for dialogs not yet created and applied at once to any already created; a
// dialog that does not exist yet is skipped.
void TfrmMain::setSettingsFileFilter(const QString &filter)
{
    m_state->settingsFileFilter = filter;
    for (QFileDialog *dialog : {m_state->openDialog, m_state->saveDialog})
        if (dialog)
            setFileFilter(dialog, filter);
}

// Created on first use with the stored filter and CFG as default suffix, then reused on every
// later call. The stored directory is applied only at creation, and an empty one leaves the
// dialog's own starting directory.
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

// Made like the open dialog, but in save mode and proposing Noname as the file name.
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

// Each menu object is named after the member that holds it, as the controls are, so the window's
// children can be found by name.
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
    // Added to the window as well as to the menu, so that Ctrl+X reaches Exit from the window
    // itself; eventFilter keeps the fields from taking that key as cut.
    addAction(mnuExit);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpTopics = mnuHelp->addAction(QStringLiteral("Help Topics"));
    mnuHelpTopics->setObjectName(QStringLiteral("mnuHelpTopics"));
    N2 = mnuHelp->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    accessibility::tellFocusAfterMenus(menuBar());
}

// Positions are pixels within each control's parent, and controls are created in the tab order
// they must have. The client area has a fixed size, with a sunken line across its top below the
// menu bar.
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

    // settings.create places a stored setting's control from the model; settings.widget later
    // returns that control, so each unit label is made after the field it is tied to.
    SettingControls &settings = m_state->controls;
    using S = Setting;

    // Left column.
    gpbSettingsFile = group(c, "gpbSettingsFile", QStringLiteral("Settings File"), 4, 7, 233, 50);
    btnOpen = button(gpbSettingsFile, "btnOpen", QStringLiteral("&Open"), 9, 15, 98, 25);
    btnSave = button(gpbSettingsFile, "btnSave", QStringLiteral("&Save"), 126, 15, 97, 25);

    gpbPrinterType = group(c, "gpbPrinterType", QStringLiteral("Printer Type"), 4, 58, 233, 44);
    settings.create(S::PrinterType, gpbPrinterType, {9, 14, 215, 21});

    gpbCommuniction = group(c, "gpbCommuniction", QStringLiteral("Communication"), 4, 103, 233, 90);
    QWidget *g = gpbCommuniction;
    lblBaud = label(g, "lblBaud", QStringLiteral("Baud"), 13, 24, true);
    settings.create(S::Baud, g, {44, 20, 66, 21});
    lblParity = label(g, "lblParity", QStringLiteral("Parity"), 12, 58, true);
    settings.create(S::Parity, g, {44, 54, 66, 21});
    lblDataBits = label(g, "lblDataBits", QStringLiteral("Data bits"), 131, 58, true);
    settings.create(S::DataBits, g, {177, 54, 41, 21});
    lblStopBits = label(g, "lblStopBits", QStringLiteral("Stop bits"), 132, 24, true);
    settings.create(S::StopBits, g, {177, 20, 41, 21});

    gpbMainPrintDefaults = group(c, "gpbMainPrintDefaults", QStringLiteral("Print Defaults"), 4, 194, 233, 79);
    g = gpbMainPrintDefaults;
    lblHeatSetting = label(g, "lblHeatSetting", QStringLiteral("Heat Setting"), 31, 20);
    settings.create(S::HeatSetting, g, {100, 16, 65, 22});
    // The unit label is tied to the HeatSetting field for a screen reader; the same holds for
    // every unit call below.
    lblPercent = unit(g, "lblPercent", QStringLiteral("%"), 171, 20, settings.widget(S::HeatSetting));
    lblPrintSpeed = label(g, "lblPrintSpeed", QStringLiteral("Print Speed"), 35, 49);
    settings.create(S::PrintSpeed, g, {100, 45, 65, 22});
    lblmms2 = unit(g, "lblmms2", QStringLiteral("mm/s"), 170, 49, settings.widget(S::PrintSpeed));

    gpbRibbon = group(c, "gpbRibbon", QStringLiteral("Ribbon and Rewind Spool"), 4, 274, 233, 159);
    g = gpbRibbon;
    lblRibbonLow = label(g, "lblRibbonLow", QStringLiteral("Ribbon Low"), 34, 24);
    settings.create(S::RibbonLow, g, {100, 20, 65, 22});
    lblmm1 = unit(g, "lblmm1", QStringLiteral("mm"), 169, 26, settings.widget(S::RibbonLow));
    lblRibbonOut = label(g, "lblRibbonOut", QStringLiteral("Ribbon Out"), 37, 58);
    settings.create(S::RibbonOut, g, {100, 54, 65, 22});
    lblmm2 = unit(g, "lblmm2", QStringLiteral("mm"), 169, 58, settings.widget(S::RibbonOut));
    lblRewindHigh = label(g, "lblRewindHigh", QStringLiteral("Rewind High"), 30, 90);
    settings.create(S::RewindHigh, g, {100, 86, 65, 22});
    lblmm4 = unit(g, "lblmm4", QStringLiteral("mm"), 170, 90, settings.widget(S::RewindHigh));
    lblRewindFull = label(g, "lblRewindFull", QStringLiteral("Rewind Full"), 36, 122);
    settings.create(S::RewindFull, g, {100, 118, 65, 22});
    lblmm5 = unit(g, "lblmm5", QStringLiteral("mm"), 170, 122, settings.widget(S::RewindFull));

    // Middle column.
    gpbLabelSensor = group(c, "gpbLabelSensor", QStringLiteral("Label Sensor"), 244, 7, 189, 132);
    g = gpbLabelSensor;
    // The label-sensor choices get their captions here from the model's create call, not from
    // separate labels.
    settings.create(S::GapSensor, g, {14, 20, 150, 18}, QStringLiteral("Gap sensor"));
    settings.create(S::MarkSensor, g, {14, 42, 150, 18}, QStringLiteral("Mark sensor"));
    settings.create(S::AutoDetect, g, {14, 64, 150, 18}, QStringLiteral("Auto detect"));
    settings.create(S::UseDipSwitch, g, {14, 86, 150, 18}, QStringLiteral("Use dip switch"));
    settings.create(S::AlignLeadingEdge, g, {14, 108, 150, 18}, QStringLiteral("Align on leading edge"));

    gpbLabelMeasurement = group(c, "gpbLabelMeasurement", QStringLiteral("Label measurement"), 244, 140, 189, 133);
    g = gpbLabelMeasurement;
    settings.create(S::MeasureEveryError, g, {14, 20, 140, 18}, QStringLiteral("Measure at every error"));
    settings.create(S::MeasurePowerOn, g, {14, 42, 140, 18}, QStringLiteral("Measure at power on"));
    settings.create(S::RealignEveryError, g, {14, 64, 140, 18}, QStringLiteral("Realign every error"));
    settings.create(S::MeasureErrorOnly, g, {14, 86, 140, 18}, QStringLiteral("Measure only at error"));
    settings.create(S::DontRealign, g, {14, 108, 140, 18}, QStringLiteral("Don't realign"));

    gpbPrintOptions = group(c, "gpbPrintOptions", QStringLiteral("Print Options"), 244, 274, 189, 159);
    g = gpbPrintOptions;
    settings.create(S::CutterFitted, g, {14, 20, 150, 25}, QStringLiteral("Cutter Fitted"));
    settings.create(S::ThermalTransfer, g, {14, 48, 150, 17}, QStringLiteral("Thermal Transfer"));
    settings.create(S::LabelMode, g, {14, 72, 150, 17}, QStringLiteral("Label Mode"));
    settings.create(S::LabelPresentSensor, g, {14, 96, 150, 17}, QStringLiteral("Label Present Sensor"));
    lblLPSthreshold = label(g, "lblLPSthreshold", QStringLiteral("LPS threshold"), 46, 125);
    settings.create(S::LpsThreshold, g, {120, 121, 44, 22});
    lblPercent3 = unit(g, "lblPercent3", QStringLiteral("%"), 167, 126, settings.widget(S::LpsThreshold));
    settings.create(S::SoftDip, g, {14, 140, 63, 17}, QStringLiteral("SoftDIP"));

    // Right column.
    btnCalibrate = button(c, "btnCalibrate", QStringLiteral("Calibrate"), 440, 216, 89, 25);
    btnSelfTest = button(c, "btnSelfTest", QStringLiteral("Print Info"), 440, 248, 89, 25);
    btnPrintTest = button(c, "btnPrintTest", QStringLiteral("Print Label"), 440, 280, 89, 25);
    btnAdvanced = button(c, "btnAdvanced", QStringLiteral("Advanced"), 440, 312, 89, 25);
    btnReset = button(c, "btnReset", QStringLiteral("Reset"), 440, 344, 89, 25);
    btnApply = button(c, "btnApply", QStringLiteral("Apply"), 440, 376, 89, 25);
    btnExit = button(c, "btnExit", QStringLiteral("&Exit"), 440, 408, 89, 25);

    // The window grows to hold the fixed client area and the menu bar, and is then fixed at that
    // size so it cannot be resized.
    adjustSize();
    setFixedSize(sizeHint());
}

void TfrmMain::connectEvents()
{
    // The button and the menu item for the same command call separate handlers.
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
    onAction(m_state->controls.list(Setting::PrinterType), &QComboBox::activated, this,
             [this] { cboPrinterTypeChange(); });
    // The menu's Ctrl+X wins over cutting text in this window's fields (only here: the other
    // windows' fields cut as usual), and Esc presses Exit wherever the focus is, unless a list is
    // open: the list's own pop-up takes that Esc to close itself.
    for (QWidget *control : client->findChildren<QWidget *>())
        if (control->window() == this)
            control->installEventFilter(this);

    // Every edit of a stored setting, by the user or by loading, marks the settings as changed; lists
    // only when the user picks an entry, radio buttons when one is selected.
    const SettingControls &settings = m_state->controls;
    // Rows of other windows, and rows that are not stored, are skipped; each kind of control is
    // connected through the signal that tells of its edits.
    for (const SettingRow &row : settingRows()) {
        if (row.window != SettingWindow::Main || !row.stored())
            continue;
        switch (row.kind) {
        case ControlKind::ClosedList:
        case ControlKind::OpenList:
            connect(settings.list(row.id), &QComboBox::activated, this, &TfrmMain::ChangedValue);
            break;
        case ControlKind::IntegerSpin:
        case ControlKind::DecimalSpin:
        case ControlKind::HiddenField:
            // textChanged also fires when the program sets the text, which is why loading a file
            // marks the settings as changed.
            connect(settings.field(row.id), &QLineEdit::textChanged, this, &TfrmMain::ChangedValue);
            break;
        case ControlKind::TickBox:
            connect(settings.tickBox(row.id), &QCheckBox::toggled, this, &TfrmMain::ChangedValue);
            break;
        case ControlKind::RadioButton:
            // Picking a radio button toggles the old one off and the new one on; only the on
            // toggle counts, so each selection calls ChangedValue once.
            connect(settings.radio(row.id), &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    ChangedValue();
            });
            break;
        }
    }

    connectRuleEvents();
}

namespace {
// The keypad flag is masked off so either Esc counts; with Shift, Ctrl or any other modifier held
// it is not a plain Escape.
bool isPlainEscape(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

// Receives events only from the client's controls whose window is this one, as installed in
// connectEvents. Focus leaving any control inside the ribbon group records the failed-action count
// as it stands then; the event is not consumed and goes on to the later checks.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && gpbRibbon->isAncestorOf(qobject_cast<QWidget *>(watched)))
        m_state->failuresBeforeRibbonExit = failedActionCount();
    // Ignoring the ShortcutOverride tells Qt the field does not want the key, so Exit's shortcut
    // fires instead of cut; returning true keeps the field from handling the event itself.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QKeySequence(key->keyCombination()) == mnuExit->shortcut()) {
            event->ignore(); // leave the key to the shortcut
            return true;
        }
    }
    // Esc pressed in any filtered control clicks Exit and is consumed, so the control never sees
    // it.
    if (event->type() == QEvent::KeyPress && isPlainEscape(*static_cast<QKeyEvent *>(event))) {
        btnExit->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Covers Esc delivered to the window itself, as when none of the filtered controls has the focus.
void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEscape(*event)) {
        btnExit->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Relies on attachWindows having run, since the bindings are created there; the snapshot is taken
// from the main window's controls alone.
bool TfrmMain::UserBaudIsDefault() const
{
    return userBaudIsDefault(m_state->bindings->snapshot(SettingWindow::Main));
}
