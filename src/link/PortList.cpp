// TIni's operations on the output-port list: building it from the ports found, and storing the
// port in use.

#include "commands/PrinterSettings.h"
#include "link/CommPort.h"
#include "storage/Errors.h"
#include "storage/Ini.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "storage/SettingsKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <optional>

namespace {
QString currentStatePath() { return ProgramDir() + QLatin1String(CurrentStateFileName); }
} // namespace

void TIni::LoadPortList() const
{
    auto *list = qobject_cast<QComboBox *>(control("cboPort", int(SettingWindow::Warning)));
    auto *reboot = qobject_cast<QCheckBox *>(control("cbxReboot", int(SettingWindow::Warning)));
    if (!list || !reboot)
        return;

    std::optional<FileWriteError> enumerationFailed;
    try {
        TCommPort().EnumeratePorts(currentStatePath());
    } catch (const FileWriteError &error) {
        enumerationFailed = error;
    }

    const ProfileFile state(currentStatePath());
    const QString remembered = state.readString(QStringLiteral("Current"), QStringLiteral("Port"), QString());
    {
        const QSignalBlocker quiet(list);
        list->clear();
        for (int n = 1; n <= 8; ++n) {
            const QString port = state.readString(QStringLiteral("Ports"), QStringLiteral("Port%1").arg(n), QString());
            if (port.isEmpty())
                continue;
            list->addItem(port);
            if (port == remembered)
                list->setCurrentIndex(list->count() - 1);
        }
        if (list->currentIndex() < 0 && list->count() > 0)
            list->setCurrentIndex(0);
    }
    // As on a change of port: a serial port starts without restart, anything else with it.
    reboot->setChecked(!list->currentText().startsWith(QLatin1String("COM")));

    if (enumerationFailed)
        throw *enumerationFailed;
}

void TIni::SaveCurrentPort() const
{
    auto *list = qobject_cast<QComboBox *>(control("cboPort", int(SettingWindow::Warning)));
    if (!list)
        return;
    ProfileFile::write(currentStatePath(), QStringLiteral("Current"), QStringLiteral("Port"), selectedText(list));
}
