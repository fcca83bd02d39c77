// The advanced window's two command strings and its Apply buttons.

#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "storage/ProgramDir.h"
#include "ui/Advanced.h"
#include "ui/Bindings.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/WindowsUser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QByteArray TfrmAdvanced::GetOutputStringAdvanced(bool HeadOnly) const
{
    if (HeadOnly) {
        // The profile is read afresh: it may have been edited since the program started.
        const PrintHeadData head = readPrintHeadData(ProgramDir() + m_main->CurrentPrinterTypeFile(),
                                                     cboPrintHeadType->currentIndex() + 1);
        return buildPrintHeadString(head, edtResistance->text());
    }
    return buildAdvancedString(advancedSnapshot(m_main->Ini().bindings().snapshot(SettingWindow::Advanced)));
}

PortResult TfrmAdvanced::ApplyChangesAdvanced(bool HeadOnly, const OutputRequest &output)
{
    WindowsUser user(*m_main);
    ApplyStrings strings{[this, HeadOnly] { return GetOutputStringAdvanced(HeadOnly); }, true,
                         [this] { return m_main->UserBaudIsDefault(); }};
    return applyChanges(output, strings, user);
}

void TfrmAdvanced::btnApplyClick(QObject *sender)
{
    const bool headOnly = sender == static_cast<QObject *>(btnApplyHead);
    if (MessDialog(headOnly ? 122 : 121) != 1)
        return;
    WindowsUser user(*m_main);
    if (runApply(user, [this, headOnly](const OutputRequest &output) { return ApplyChangesAdvanced(headOnly, output); })
            .outcome
        == ApplyOutcome::Applied)
        AdvancedChanged = false;
}
