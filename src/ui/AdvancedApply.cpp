// The advanced window's two command strings and its Apply buttons.

#include "commands/AdvancedStrings.h"
#include "commands/Sequences.h"
#include "storage/Messages.h"
#include "storage/ProfileFile.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SendCheck.h"
#include "ui/WindowsUser.h"

#include <QPushButton>

QByteArray TfrmAdvanced::GetOutputStringAdvanced(bool HeadOnly) const
{
    const ControlValues values = m_main->Ini().bindings().snapshot(SettingWindow::Advanced);
    // The profile is read afresh: it may have been edited since the program started.
    return HeadOnly ? printHeadString(values, ProfileFile(m_main->currentProfilePath()))
                    : advancedString(values);
}

void TfrmAdvanced::btnApplyClick(QObject *sender)
{
    const bool headOnly = sender == static_cast<QObject *>(btnApplyHead);
    // A value the printer must not take is put right before the user is asked to send it.
    if (!fieldsReadyToSend(*m_main, headOnly ? rules::SentString::Head : rules::SentString::Advanced))
        return;
    if (MessDialog(headOnly ? msg::ApplyHead : msg::ApplyAdvanced) != msg::LeftButton)
        return;
    WindowsUser user(*m_main);
    QByteArray built;
    const ApplyStrings strings{[this, headOnly, &built] { return built = GetOutputStringAdvanced(headOnly); },
                               true, [this] { return m_main->UserBaudIsDefault(); }};
    const ControlValues values = m_main->Ini().bindings().snapshot(SettingWindow::Advanced);
    const ApplyResult result = runApply(strings, user, user.channels());
    user.tellOnTerminal(result.port);
    const SettingsString string = headOnly ? SettingsString::Head : SettingsString::Advanced;
    user.record(
        {settingsKind(string, values), m_main->CurrentPrinterType(), carriedSettings(string, values), built},
        result.port);
    if (result.outcome == ApplyOutcome::Applied)
        AdvancedChanged = false;
}
