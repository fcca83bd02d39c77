// The main window's actions that reach the printer (Apply, the prints, Calibrate), and Help and About.

#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"
#include "ui/About.h"
#include "ui/Help.h"
#include "ui/HelpViewer.h"
#include "ui/MainState.h"
#include "ui/Modal.h"
#include "ui/SendCheck.h"
#include "ui/WindowsUser.h"

QByteArray TfrmMain::GetOutputStringMain() const
{
    return mainString(m_state->bindings->snapshot(SettingWindow::Main));
}

void TfrmMain::btnApplyClick()
{
    // Values loaded from a file never left a field: they get the fields' checks before anything else.
    if (!fieldsReadyToSend(*this, rules::SentString::Main))
        return;
    if (!RibbonAndRewindCheck())
        return;
    WindowsUser user(*this);
    const ControlValues values = m_state->bindings->snapshot(SettingWindow::Main);
    QByteArray built;
    const ApplyResult result =
        runApply({[this, &built] { return built = GetOutputStringMain(); }}, user, user.channels());
    user.tellOnTerminal(result.port);
    user.record({settingsKind(SettingsString::Main, values), m_state->CurrentPrinterType,
                 carriedSettings(SettingsString::Main, values), built},
                result.port);
    if (result.outcome == ApplyOutcome::Applied)
        m_state->SettingsChanged = false;
}

void TfrmMain::saveAppliedSettings()
{
    changeCurrentState([this](ProfileFile &state) {
        Ini().WriteSettings(state, m_state->CurrentPrinterType);
        SavePrinterType(state);
    });
}

void TfrmMain::PrintTest(bool info)
{
    WindowsUser user(*this);
    // A failure has had its message 22; the print shows nothing more.
    const PortResult result = runPrintTest(info, m_state->TestPrintBytes, user, user.channels());
    user.tellOnTerminal(result);
    const QList<QByteArray> writes =
        info ? informationPageWrites() : testLabelWrites(m_state->TestPrintBytes);
    user.record(
        {info ? SendKind::Info : SendKind::Label, m_state->CurrentPrinterType, QString(), writes.join()},
        result);
}

void TfrmMain::btnCalibrateClick()
{
    WindowsUser user(*this);
    const PortResult result = runCalibrate(user, user.channels());
    user.tellOnTerminal(result);
    user.record({SendKind::Calibrate, m_state->CurrentPrinterType, QString(), QByteArray(CalibrationCommand)},
                result);
}

void TfrmMain::btnAdvancedClick()
{
    if (!RibbonAndRewindCheck())
        return;
    showModal(*m_state->advanced);
    // The largest rolls the window leaves may have made the diameters inconsistent: say so now.
    RibbonAndRewindCheck();
}

void TfrmMain::mnuAboutClick() { showModal(*m_state->about); }

void TfrmMain::mnuHelpTopicsClick()
{
    setApplicationHelpFile(m_state->HelpFilePath);
    showHelpContents(m_state->HelpFilePath, this);
}
