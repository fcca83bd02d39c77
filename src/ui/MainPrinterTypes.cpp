// The main window's printer types: the profile list and the current state.

#include "storage/CurrentState.h"
#include "storage/Messages.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "ui/MainState.h"
#include "ui/WidgetHelpers.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSignalBlocker>
#include <algorithm>

QString TfrmMain::currentProfilePath() const { return ProgramDir() + m_state->CurrentPrinterTypeFile; }

void TfrmMain::GetVLTFiles()
{
    std::vector<TDefault> found = findPrinterTypes(ProgramDir());
    // The table holds 21 entries; further profiles are not offered.
    auto &table = m_state->PrinterTypeTable;
    if (found.size() > table.size())
        found.resize(table.size());

    QComboBox *list = m_state->controls.list(Setting::PrinterType);
    // The blocker keeps the list's change signals quiet while it is cleared, refilled and
    // reselected; it lifts when the function returns.
    const QSignalBlocker quiet(list);
    list->clear();
    // With no profiles found, "None" is the list's only entry, and setCurrentIndex(0) below
    // selects it.
    if (found.empty()) {
        list->addItem(QStringLiteral("None"));
        MessDialog(msg::NoPrinterTypes);
    }
    QStringList names;
    for (std::size_t k = 0; k < table.size(); ++k) {
        // Slots past the found profiles are reset to an empty TDefault, so a shorter search leaves
        // no entries from an earlier one. With 3 profiles, slots 0–2 are filled and 3–20 are
        // cleared.
        table[k] = k < found.size() ? found[k] : TDefault{};
        if (k < found.size())
            names << found[k].TypeName;
    }
    // The list stays in alphabetical order, ignoring letter case, with its first entry selected.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Names equal apart from case are ordered case-sensitively. "abc" and "ABC" compare equal
        // here, and a < b then puts "ABC" first.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    list->addItems(names);
    list->setCurrentIndex(0);
}

void TfrmMain::matchPrinterType()
{
    const QString text = m_state->controls.list(Setting::PrinterType)->currentText();
    // The loop does not stop at a match, so the last entry with the name wins. If nothing matches,
    // the current type and its file keep their earlier values.
    for (const TDefault &entry : m_state->PrinterTypeTable)
        if (entry.TypeName == text) {
            m_state->CurrentPrinterType = entry.TypeName;
            m_state->CurrentPrinterTypeFile = entry.FileName;
        }
}

QString TfrmMain::storedSettingsOrProfile() const
{
    const QString statePath = prepareCurrentState();
    if (QFileInfo::exists(statePath)
        && ProfileFile::read(statePath, m_state->CurrentPrinterType, QStringLiteral("Baud"), QStringLiteral("9999"))
               != QLatin1String("9999"))
        return statePath;
    return currentProfilePath();
}

void TfrmMain::cboPrinterTypeChange()
{
    // The match must come first: storedSettingsOrProfile and the reads below use the newly picked
    // type's name and file.
    matchPrinterType();
    readSettingsGroups(storedSettingsOrProfile(), {"Main", "Advanced", "Warning"});
    Ini().LoadHeadList();
    RibbonAndRewindDoubleCheck();
    m_state->SettingsChanged = true;
}

void TfrmMain::SavePrinterType(ProfileFile &file)
{
    file.writeString(QStringLiteral("Current"), QStringLiteral("Printer Type"),
                     m_state->controls.list(Setting::PrinterType)->currentText());
}

void TfrmMain::OpenPrinterType(const QString &path)
{
    QString name = QStringLiteral("None");
    // A missing file, or one without the key, leaves the name "None".
    if (QFileInfo::exists(path))
        name = ProfileFile::read(path, QStringLiteral("Current"), QStringLiteral("Printer Type"), name);
    selectComboItem(m_state->controls.list(Setting::PrinterType), name);
    matchPrinterType();
}

void TfrmMain::OpenPrinterIni() { OpenPrinterType(prepareCurrentState()); }
