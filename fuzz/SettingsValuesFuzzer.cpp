// Arbitrary bytes as a settings file that the command line reads (--settings FILE): the values of
// every settings control for each shipped printer type, with its profile, as rules::settingsValues
// gives them. Every list must select one of its entries, every radio group at most one button,
// and a second reading must give the same values.

#include "FuzzSupport.h"
#include "rules/PrintHeads.h"
#include "rules/SettingsValues.h"
#include "storage/ProfileFile.h"

#include <QDir>

#include <vector>

namespace {

// Holds in.CFG, rewritten for each input.
QString g_folder;

// A printer type read once from a shipped *.VLT profile: the name from its [Printer] Name, the
// profile itself, and its head list from rules::readHeadList.
struct ShippedType {
    QString name;
    ProfileFile profile;
    QStringList heads;
};
std::vector<ShippedType> g_types;

// Two states match only when text, index, checked and enabled all agree.
bool same(const ControlState &a, const ControlState &b)
{
    return a.text == b.text && a.index == b.index && a.checked == b.checked && a.enabled == b.enabled;
}

// Holds values against a second reading, row by row. For list rows, the entries come from
// listEntries for fixed lists, or from the type's heads for PrintHeadType; a list with no entries
// is not checked. The index must be in range, and the entry there must equal the text. Each of the
// two radio groups may have zero or one checked row.
void check(const ControlValues &values, const ShippedType &type, const ControlValues &again)
{
    for (const SettingRow &row : settingRows()) {
        const ControlState &state = values[row.id];
        if (!same(state, again[row.id]))
            fail("a second reading gave another value", QLatin1String(row.control));
        if (row.kind != ControlKind::ClosedList && row.kind != ControlKind::OpenList)
            continue;
        const QStringList entries = row.fixedEntries                   ? listEntries(row)
                                    : row.id == Setting::PrintHeadType ? type.heads
                                                                       : QStringList();
        if (entries.isEmpty())
            continue;
        if (state.index < 0 || state.index >= entries.size() || entries.at(state.index) != state.text)
            fail("a list selected no entry of its own",
                 QLatin1String(row.control) + QStringLiteral(": ") + state.text);
    }
    for (const RadioGroup group : {RadioGroup::LabelSensor, RadioGroup::LabelMeasurement}) {
        int checked = 0;
        for (const SettingRow &row : settingRows())
            checked += row.radioGroup == group && values[row.id].checked ? 1 : 0;
        if (checked > 1)
            fail("a radio group has more than one button selected");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_folder = makeScratchFolder("values-fuzz-");
    const QDir data(QStringLiteral(VELTRANE_DATA_DIR));
    // Profiles are taken in name order, so types are always checked in the same order.
    for (const QString &name : data.entryList({QStringLiteral("*.VLT")}, QDir::Files, QDir::Name)) {
        ProfileFile profile(data.filePath(name));
        const QString type = profile.readString(QStringLiteral("Printer"), QStringLiteral("Name"), QString());
        if (type.isEmpty())
            fail("a shipped profile names no printer type", name);
        QStringList heads = rules::readHeadList(profile);
        g_types.push_back({type, std::move(profile), std::move(heads)});
    }
    if (g_types.empty())
        fail("no shipped profiles", data.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.size() > ProfileFile::MaxFileSize)
        return 0;
    const QString path = g_folder + QStringLiteral("/in.CFG");
    writeInput(path, data, size);

    const ProfileFile settings(path);
    for (const ShippedType &type : g_types)
        check(rules::settingsValues(settings, type.name, type.profile), type,
              rules::settingsValues(ProfileFile(path), type.name, type.profile));
    return 0;
}
