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

void TfrmMain::connectEntryChecks(const SettingControls &controls, SettingWindow window, QObject *context)
{
    for (const SettingRow &row : settingRows()) {
        if (row.window != window || row.id == Setting::Resistance)
            continue;
        if (row.kind == ControlKind::IntegerSpin) {
            TSpinEdit *field = controls.intSpin(row.id);
            onAction(field, &TSpinFloatEdit::OnEnter, context, [this, field] { EnterSpinEdit(field); });
            onAction(field, &TSpinFloatEdit::OnExit, context, [this, field] { ExitSpinEdit(field); });
        } else if (row.kind == ControlKind::DecimalSpin) {
            TSpinFloatEdit *field = controls.spin(row.id);
            onAction(field, &TSpinFloatEdit::OnEnter, context, [this, field] { EnterSpinFEdit(field); });
            onAction(field, &TSpinFloatEdit::OnExit, context, [this, field] { ExitSpinFEdit(field); });
        }
    }
}

void TfrmMain::connectRuleEvents()
{
    connectEntryChecks(m_state->controls, SettingWindow::Main, this);
    // The application tells of a focus change once the control left has had its exit check and its
    // clamp, and the one entered its entry: the group's exit comes after both.
    connect(qApp, &QApplication::focusChanged, this, &TfrmMain::focusMoved);
}

void TfrmMain::focusMoved(QWidget *old, QWidget *now)
{
    // Leaving the group is the move from its last control to the first control outside it,
    // whatever window took the focus in between. A message asked by a field's check comes up
    // during the move, and the window system gives the focus back only after it has ended; while
    // another window holds the focus, the move goes to the control this window will give it to.
    // Another window coming up over a control of the group leaves that control this window's own,
    // so it is no exit.
    if (!old || old->window() != this || !gpbRibbon->isAncestorOf(old))
        return;
    QWidget *target = now && now->window() == this ? now : focusWidget();
    if (!target || gpbRibbon->isAncestorOf(target))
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
    using S = Setting;
    const ControlBindings &settings = *m_state->bindings;
    rules::SpoolCheck spool;
    spool.ribbonLow = settings.read(S::RibbonLow).text;
    spool.ribbonOut = settings.read(S::RibbonOut).text;
    spool.rewindHigh = settings.read(S::RewindHigh).text;
    spool.rewindFull = settings.read(S::RewindFull).text;
    spool.ribbonLowMax = m_state->controls.spin(S::RibbonLow)->MaxValue();
    spool.rewindFullMax = m_state->controls.spin(S::RewindFull)->MaxValue();
    spool.transferFitted = settings.read(S::TransferFitted).checked;
    spool.rewinderFitted = settings.read(S::RewinderFitted).checked;

    // Corrections accepted before a field that is no number stay made.
    const auto writeBack = [&] {
        settings.write(S::RibbonLow, {spool.ribbonLow});
        settings.write(S::RibbonOut, {spool.ribbonOut});
        settings.write(S::RewindHigh, {spool.rewindHigh});
        settings.write(S::RewindFull, {spool.rewindFull});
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
    const ControlBindings &settings = *m_state->bindings;
    const rules::DisplayStates display = Ini().ApplyDisplayRules();
    const QHash<QString, bool> fields = rules::RibbonAndRewindDoubleCheck(
        rules::spoolFieldRules(display, settings.read(Setting::TransferFitted).checked,
                               settings.read(Setting::RewinderFitted).checked));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        gpbRibbon->findChild<QWidget *>(it.key())->setEnabled(it.value());
    m_state->advanced->RibbonRewindLimits();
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
