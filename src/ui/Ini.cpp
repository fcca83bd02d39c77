/*
 * Moves settings between INI files and the windows' controls through the binding table. The
 * constructor looks up, once, every control that each window's display rules name, and stops the
 * program if any is missing. ReadSettings reads one named group from a single reading of the file
 * and writes each value through the bindings; WriteSettings writes a snapshot of them.
 * LoadPortList refills the port list from the current-state file and sets the restart box. It also
 * passes the devices found to the warning window and returns a failed save as text.
 */
#include "ui/Ini.h"

#include "link/PortList.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsSection.h"
#include "storage/TextCatalogue.h"
#include "ui/AccessibleList.h"
#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/Warning.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace {

// The control of that name in the window itself: the main window also parents the other windows,
// whose controls may share a name with its own ("lblmm1").
QWidget *controlOfWindow(const QWidget *window, const QString &name)
{
    // findChildren also searches the child windows, so only a control whose own window is this one
    // counts.
    for (QWidget *w : window->findChildren<QWidget *>(name))
        if (w->window() == window)
            return w;
    return nullptr;
}

QHash<QString, QWidget *> governedControls(const QWidget *window, const std::vector<rules::DisplayRule> &rules)
{
    QHash<QString, QWidget *> controls;
    for (const rules::DisplayRule &rule : rules)
        for (const QString &name : rule.controls) {
            // A null window counts as lacking every control the rules name, which stops the
            // program.
            QWidget *w = window ? controlOfWindow(window, name) : nullptr;
            if (!w)
                qFatal("The control %s that a display rule governs is missing", qPrintable(name));
            // A name that appears in more than one rule is stored once.
            controls.insert(name, w);
        }
    return controls;
}

} // namespace

TIni::TIni(const ControlBindings &bindings, TfrmMain &main)
    : m_bindings(bindings), m_main(main),
      m_mainGoverned(governedControls(&main, rules::mainWindowDisplayRules())),
      m_advancedGoverned(governedControls(main.advancedWindow(), rules::advancedWindowDisplayRules()))
{
}

void TIni::WriteSettings(ProfileFile &file, const QString &section) const
{
    writeSettings(file, section, m_bindings.snapshot());
}

void TIni::ReadSettings(const ProfileFile &file, const QString &section, const QString &group) const
{
    // A group name that is not known gives no window, and nothing is read.
    const auto window = settingsGroupNamed(group);
    if (!window)
        return;
    for (const SettingReading &reading : readSettingsGroup(file, section, *window))
        m_bindings.write(reading.setting, reading.value);
}

void TIni::ReadSettings(const QString &path, const QString &section, const QString &group) const
{
    ReadSettings(ProfileFile(path), section, group);
}

void TIni::ReadHeadSettings(const QString &path, const QString &section) const
{
    const ProfileFile file(path);
    // The stored head text is shown as edit text even when it is not among the list's entries.
    // "None" and "800" are used when the keys are missing.
    headList()->setEditText(
        file.readString(section, QStringLiteral("Print head type"), QStringLiteral("None")));
    m_bindings.write(Setting::Resistance,
                     {file.readString(section, QStringLiteral("Resistance"), QStringLiteral("800"))});
    LoadHeadList();
}

std::optional<QString> TIni::LoadPortList() const
{
    const PortListLoad load = loadPortListing(prepareCurrentState());
    QComboBox *list = m_bindings.of(Setting::Port).list(Setting::Port);
    {
        // The blocker keeps the clear, refill and selection from emitting change signals;
        // accessibility is told of the change once, afterwards.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(load.listing.ports);
        list->setCurrentIndex(load.listing.selected);
    }
    accessibility::listChanged(list);
    // The restart box follows the port now selected, as it would after the user picked that port.
    m_bindings.of(Setting::Reboot)
        .tickBox(Setting::Reboot)
        ->setChecked(restartWantedFor(list->currentText(), load.devices));
    if (TfrmWarning *warning = m_main.warningWindow())
        warning->setPortDevices(load.devices);
    // The list is filled even when recording the ports failed; only the message comes back.
    if (load.saveError)
        return load.saveError->message();
    return std::nullopt;
}

void TIni::SaveCurrentPort() const
{
    saveCurrentPort(prepareCurrentState(), m_bindings.read(Setting::Port).text);
}
