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
    for (TSpinEdit *field : {edtMeasurement, edtMotorCurrent, edtExtraCache, edtDefaultCache}) {
        onAction(field, &TSpinFloatEdit::OnEnter, this, [this, field] { EnterSpinEdit(field); });
        onAction(field, &TSpinFloatEdit::OnExit, this, [this, field] { ExitSpinEdit(field); });
    }
    for (TSpinFloatEdit *field : {edtAutoAdvanceDistance, edtRibbonMax, edtRewindMax, edtSensorOffset,
                                  edtTearbarOffset, edtCutterOffset, edtStandardAdvance, edtHeadAlignment}) {
        onAction(field, &TSpinFloatEdit::OnEnter, this, [this, field] { EnterSpinFEdit(field); });
        onAction(field, &TSpinFloatEdit::OnExit, this, [this, field] { ExitSpinFEdit(field); });
    }
    onAction(edtResistance, &TSpinFloatEdit::OnEnter, this, [this] { edtResistanceEnter(); });
    onAction(edtResistance, &TSpinFloatEdit::OnExit, this, [this] { edtResistanceExit(); });

    // Every edit, by the user or by loading, marks the window changed; the head and its resistance
    // do not count.
    for (QLineEdit *field : std::initializer_list<QLineEdit *>{
             edtMeasurement, edtMotorCurrent, edtAutoAdvanceDistance, edtRibbonMax, edtRewindMax,
             edtExtraCache, edtDefaultCache, edtSensorOffset, edtTearbarOffset, edtCutterOffset,
             edtStandardAdvance, edtHeadAlignment})
        connect(field, &QLineEdit::textChanged, this, &TfrmAdvanced::ChangedValue);
    connect(cbxNoPrintOverRun, &QCheckBox::toggled, this, &TfrmAdvanced::ChangedValue);

    // A real change of tick only, whether clicked or loaded.
    for (QCheckBox *box : {cbxTransferFitted, cbxRewinderFitted})
        onAction(box, &QCheckBox::toggled, this, [this] { RibbonRewindClick(); });

    onAction(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(btnApply); });
    onAction(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    onAction(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    onAction(btnApplyHead, &QPushButton::clicked, this, [this] { btnApplyClick(btnApplyHead); });

    // The user's pick or typing; a selection made by the program runs nothing.
    onAction(cboPrintHeadType, &QComboBox::activated, this, [this] { cboPrintHeadTypeChange(); });
    onAction(cboPrintHeadType->lineEdit(), &QLineEdit::textEdited, this,
             [this] { cboPrintHeadTypeChange(); });
}

int TfrmAdvanced::MessDialog(int MessageNumber)
{
    return m_main->MessDialog(MessageNumber);
}

void TfrmAdvanced::EnterSpinEdit(TSpinEdit *field)
{
    m_main->EnterSpinEdit(field);
}
void TfrmAdvanced::ExitSpinEdit(TSpinEdit *field)
{
    m_main->ExitSpinEdit(field);
}
void TfrmAdvanced::EnterSpinFEdit(TSpinFloatEdit *field)
{
    m_main->EnterSpinFEdit(field);
}
void TfrmAdvanced::ExitSpinFEdit(TSpinFloatEdit *field)
{
    m_main->ExitSpinFEdit(field);
}

void TfrmAdvanced::edtResistanceEnter()
{
    const std::int32_t ohms = m_main->Ini().HeadNominalResistance();
    m_nominal = {ohms, QString::number(ohms)};
}

void TfrmAdvanced::edtResistanceExit()
{
    edtResistance->setText(
        rules::edtResistanceExit(edtResistance->text(), m_nominal, [this](int n) { return MessDialog(n); }));
}

void TfrmAdvanced::ChangedValue()
{
    AdvancedChanged = true;
}

void TfrmAdvanced::cboPrintHeadTypeChange()
{
    edtResistance->setText(m_main->Ini().headResistanceText());
}

void TfrmAdvanced::RibbonRewindLimits()
{
    // Pair by pair: a rewind size that is no number leaves the ribbon maxima already set.
    const double ribbon = rules::diameterMaximum(edtRibbonMax->text());
    m_main->edtRibbonLow->setMaxValue(ribbon);
    m_main->edtRibbonOut->setMaxValue(ribbon);
    const double rewind = rules::diameterMaximum(edtRewindMax->text());
    m_main->edtRewindHigh->setMaxValue(rewind);
    m_main->edtRewindFull->setMaxValue(rewind);
}

void TfrmAdvanced::RibbonRewindClick()
{
    m_main->RibbonAndRewindDoubleCheck();
    AdvancedChanged = true;
}
