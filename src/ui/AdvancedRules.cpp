// The advanced window's settings rules: entry checks, the print head's resistance, the spool rules.

#include "rules/SpoolRules.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SpinF.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>

void TfrmAdvanced::attachMain(TfrmMain *main)
{
    if (m_main)
        return;
    m_main = main;
    connectEvents();
}

void TfrmAdvanced::connectEvents()
{
    using S = Setting;
    const SettingControls &settings = m_controls;
    // The number fields' checks are the main window's, with its one EnteredText.
    m_main->connectEntryChecks(settings, SettingWindow::Advanced, this);
    // The resistance field measures against the selected head, not against its own limits.
    TSpinEdit *resistance = settings.intSpin(S::Resistance);
    onAction(resistance, &TSpinFloatEdit::OnEnter, this, [this] { edtResistanceEnter(); });
    onAction(resistance, &TSpinFloatEdit::OnExit, this, [this] { edtResistanceExit(); });

    // Every edit, by the user or by loading, marks the window changed; the head and its resistance
    // do not count.
    for (const SettingRow &row : settingRows())
        if (row.window == SettingWindow::Advanced && row.id != S::Resistance &&
            (row.kind == ControlKind::IntegerSpin || row.kind == ControlKind::DecimalSpin))
            connect(settings.field(row.id), &QLineEdit::textChanged, this, &TfrmAdvanced::ChangedValue);
    connect(settings.tickBox(S::NoPrintOverRun), &QCheckBox::toggled, this, &TfrmAdvanced::ChangedValue);

    // A real change of tick only, whether clicked or loaded.
    for (Setting box : {S::TransferFitted, S::RewinderFitted})
        onAction(settings.tickBox(box), &QCheckBox::toggled, this, [this] { RibbonRewindClick(); });

    onAction(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(btnApply); });
    onAction(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    onAction(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    onAction(btnApplyHead, &QPushButton::clicked, this, [this] { btnApplyClick(btnApplyHead); });

    // The user's pick or typing; a selection made by the program runs nothing.
    QComboBox *heads = settings.list(S::PrintHeadType);
    onAction(heads, &QComboBox::activated, this, [this] { cboPrintHeadTypeChange(); });
    onAction(heads->lineEdit(), &QLineEdit::textEdited, this, [this] { cboPrintHeadTypeChange(); });
}

int TfrmAdvanced::MessDialog(int MessageNumber)
{
    return m_main->MessDialog(MessageNumber);
}

void TfrmAdvanced::edtResistanceEnter()
{
    const std::int32_t ohms = m_main->Ini().HeadNominalResistance();
    m_nominal = {ohms, QString::number(ohms)};
}

void TfrmAdvanced::edtResistanceExit()
{
    QLineEdit *resistance = m_controls.field(Setting::Resistance);
    resistance->setText(
        rules::edtResistanceExit(resistance->text(), m_nominal, [this](int n) { return MessDialog(n); }));
}

void TfrmAdvanced::ChangedValue()
{
    AdvancedChanged = true;
}

void TfrmAdvanced::cboPrintHeadTypeChange()
{
    m_controls.field(Setting::Resistance)->setText(m_main->Ini().headResistanceText());
}

void TfrmAdvanced::RibbonRewindLimits()
{
    // Pair by pair: a rewind size that is no number leaves the ribbon maxima already set.
    const SettingControls &main = m_main->controls();
    const double ribbon = rules::diameterMaximum(m_controls.field(Setting::RibbonMax)->text());
    main.spin(Setting::RibbonLow)->setMaxValue(ribbon);
    main.spin(Setting::RibbonOut)->setMaxValue(ribbon);
    const double rewind = rules::diameterMaximum(m_controls.field(Setting::RewindMax)->text());
    main.spin(Setting::RewindHigh)->setMaxValue(rewind);
    main.spin(Setting::RewindFull)->setMaxValue(rewind);
}

void TfrmAdvanced::RibbonRewindClick()
{
    m_main->RibbonAndRewindDoubleCheck();
    AdvancedChanged = true;
}
