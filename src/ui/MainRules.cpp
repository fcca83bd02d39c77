// The main window's settings rules: the spool rules and the number fields' entry checks.

#include "rules/EntryChecks.h"
#include "rules/SpoolRules.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/MainState.h"
#include "ui/SpinF.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>

namespace {

// Writes a check's result into its field also when the check throws halfway, so the field shows
// what the check had reached (the typed text, or EnteredText after message 10).
template <typename Check> void runFieldCheck(TSpinFloatEdit *field, QString &enteredText, Check check)
{
    rules::FieldExit exit{field->text(), enteredText};
    const auto writeBack = [&] {
        enteredText = exit.enteredText;
        field->setText(exit.text);
    };
    try {
        check(exit);
    } catch (...) {
        writeBack();
        throw;
    }
    writeBack();
}

} // namespace

void TfrmMain::connectRuleEvents()
{
    for (TSpinEdit *field : {edtHeatSetting, edtPrintSpeed, edtLPSthreshold}) {
        onAction(field, &TSpinFloatEdit::OnEnter, this, [this, field] { EnterSpinEdit(field); });
        onAction(field, &TSpinFloatEdit::OnExit, this, [this, field] { ExitSpinEdit(field); });
    }
    for (TSpinFloatEdit *field : {edtRibbonLow, edtRibbonOut, edtRewindHigh, edtRewindFull}) {
        onAction(field, &TSpinFloatEdit::OnEnter, this, [this, field] { EnterSpinFEdit(field); });
        onAction(field, &TSpinFloatEdit::OnExit, this, [this, field] { ExitSpinFEdit(field); });
    }
    // The application tells of a focus change once the control left has had its exit check and its
    // clamp, and the one entered its entry: the group's exit comes after both.
    connect(qApp, &QApplication::focusChanged, this, &TfrmMain::focusMoved);
}

void TfrmMain::focusMoved(QWidget *old, QWidget *now)
{
    // Only a move between two controls of this window leaves the group: another window coming up
    // (a message asked by a check, a dialog) and the focus coming back from it are no exit.
    if (!old || !now || old->window() != this || now->window() != this)
        return;
    if (!gpbRibbon->isAncestorOf(old) || gpbRibbon->isAncestorOf(now))
        return;
    if (failedActionCount() != m_state->failuresBeforeRibbonExit)
        return;
    runAction([this] { gpbRibbonExit(); });
}

void TfrmMain::gpbRibbonExit()
{
    RibbonAndRewindCheck();
}

bool TfrmMain::RibbonAndRewindCheck()
{
    const TfrmAdvanced *advanced = m_state->advanced;
    rules::SpoolCheck spool;
    spool.edtRibbonLow = edtRibbonLow->text();
    spool.edtRibbonOut = edtRibbonOut->text();
    spool.edtRewindHigh = edtRewindHigh->text();
    spool.edtRewindFull = edtRewindFull->text();
    spool.ribbonLowMax = edtRibbonLow->MaxValue();
    spool.rewindFullMax = edtRewindFull->MaxValue();
    spool.transferFitted = advanced->cbxTransferFitted->isChecked();
    spool.rewinderFitted = advanced->cbxRewinderFitted->isChecked();

    // Corrections accepted before a field that is no number stay made.
    const auto writeBack = [&] {
        edtRibbonLow->setText(spool.edtRibbonLow);
        edtRibbonOut->setText(spool.edtRibbonOut);
        edtRewindHigh->setText(spool.edtRewindHigh);
        edtRewindFull->setText(spool.edtRewindFull);
        if (spool.settingsChanged)
            m_state->SettingsChanged = true;
    };
    bool consistent = false;
    try {
        consistent = rules::RibbonAndRewindCheck(spool, [this](int n) { return MessDialog(n); });
    } catch (...) {
        writeBack();
        throw;
    }
    writeBack();
    return consistent;
}

void TfrmMain::RibbonAndRewindDoubleCheck()
{
    TfrmAdvanced *advanced = m_state->advanced;
    const rules::DisplayStates display = Ini().ApplyDisplayRules();
    const QHash<QString, bool> fields = rules::RibbonAndRewindDoubleCheck(rules::spoolFieldRules(
        display, advanced->cbxTransferFitted->isChecked(), advanced->cbxRewinderFitted->isChecked()));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        gpbRibbon->findChild<QWidget *>(it.key())->setEnabled(it.value());
    advanced->RibbonRewindLimits();
}

void TfrmMain::EnterSpinEdit(TSpinEdit *field)
{
    m_state->EnteredText = field->text();
}

void TfrmMain::EnterSpinFEdit(TSpinFloatEdit *field)
{
    m_state->EnteredText = field->text();
}

void TfrmMain::ExitSpinEdit(TSpinEdit *field)
{
    runFieldCheck(field, m_state->EnteredText, [&](rules::FieldExit &exit) {
        rules::ExitSpinEdit(exit, static_cast<std::int32_t>(field->MinValue()),
                            static_cast<std::int32_t>(field->MaxValue()),
                            [this](int n) { return MessDialog(n); });
    });
}

void TfrmMain::ExitSpinFEdit(TSpinFloatEdit *field)
{
    runFieldCheck(field, m_state->EnteredText, [&](rules::FieldExit &exit) {
        rules::ExitSpinFEdit(exit, field->MinValue(), field->MaxValue(),
                             [this](int n) { return MessDialog(n); });
    });
}

bool TfrmMain::CheckFloat(const QString &text)
{
    return rules::CheckFloat(text);
}
