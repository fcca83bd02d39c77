#include "ui/Ini.h"

#include "link/PortList.h"
#include "storage/CurrentState.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsSection.h"
#include "storage/TextCatalogue.h"
#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace {

// The control of that name in the window itself: the main window also parents the other windows,
// whose controls may share a name with its own ("lblmm1").
QWidget *controlOfWindow(const QWidget *window, const QString &name)
{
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
            QWidget *w = window ? controlOfWindow(window, name) : nullptr;
            if (!w)
                qFatal("The control %s that a display rule governs is missing", qPrintable(name));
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

void TIni::WriteSettings(const QString &path, const QString &section) const
{
    ProfileFile file(path);
    WriteSettings(file, section);
    file.save();
}

void TIni::ReadSettings(const ProfileFile &file, const QString &section, const QString &group) const
{
    const auto window = settingsGroupNamed(group);
    if (!window)
        return;
    for (const SettingReading &reading : readSettingsGroup(file, section, *window))
        m_bindings.write(QLatin1String(reading.key->control), reading.value);
}

void TIni::ReadSettings(const QString &path, const QString &section, const QString &group) const
{
    ReadSettings(ProfileFile(path), section, group);
}

void TIni::ReadHeadSettings(const QString &path, const QString &section) const
{
    const ProfileFile file(path);
    auto *list = static_cast<QComboBox *>(m_bindings.widget(QStringLiteral("cboPrintHeadType")));
    list->setEditText(file.readString(section, QStringLiteral("Print head type"), QStringLiteral("None")));
    m_bindings.write(QStringLiteral("edtResistance"),
                     {file.readString(section, QStringLiteral("Resistance"), QStringLiteral("800"))});
    LoadHeadList();
}

std::optional<QString> TIni::LoadPortList() const
{
    const PortListLoad load = loadPortListing(currentStatePath());
    auto *list = static_cast<QComboBox *>(m_bindings.widget(QStringLiteral("cboPort")));
    {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(load.listing.ports);
        list->setCurrentIndex(load.listing.selected);
    }
    static_cast<QCheckBox *>(m_bindings.widget(QStringLiteral("cbxReboot")))
        ->setChecked(restartWantedFor(list->currentText()));
    return load.saveError;
}

void TIni::SaveCurrentPort() const
{
    saveCurrentPort(currentStatePath(), m_bindings.read(QStringLiteral("cboPort")).text);
}

bool TIni::HasSettingsSection(const QString &path, const QString &section)
{
    return ::HasSettingsSection(ProfileFile(path), section);
}

QString TIni::NormaliseDecimal(const QString &text) { return ::NormaliseDecimal(text); }

QChar TIni::LocalDecimalSeparator() { return ::LocalDecimalSeparator(); }

void TIni::SelectComboItem(QComboBox *list, const QString &value) { selectComboItem(list, value); }

QString TIni::GetMessageText(int messageNumber) { return ::GetMessageText(messageNumber); }
