// Arbitrary bytes as a settings file: read every settings group of a section from it, as Open and
// start-up do, write the values back as a save does, and read them again. Every group must give
// one value per key, every value must be writable, and what is read back must be what was written.

#include "FuzzSupport.h"
#include "ReferenceProfile.h"
#include "storage/ControlValues.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsSection.h"

namespace {

QString g_folder;

// What reading a written value gives: blanks trimmed, one pair of matching quotes removed.
QString asRead(const QString &value)
{
    QString v = trimmedOfBlanks(value);
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

ControlValues readAll(const ProfileFile &file, const QString &section)
{
    ControlValues values;
    for (SettingWindow group : {SettingWindow::Main, SettingWindow::Advanced, SettingWindow::Warning}) {
        const std::vector<SettingReading> readings = readSettingsGroup(file, section, group);
        const std::size_t expected = group == SettingWindow::Main ? 25 : group == SettingWindow::Advanced ? 17 : 1;
        if (readings.size() != expected)
            fail("a group did not give one value per key");
        for (const SettingReading &r : readings)
            values.set(r.setting, r.value);
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_folder = makeScratchFolder("settings-fuzz-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.size() > ProfileFile::MaxFileSize)
        return 0;
    const QString path = g_folder + QStringLiteral("/in.CFG");
    writeInput(path, data, size);

    const ProfileFile file(path);
    // The first section the file names, as a printer type would, and one it surely lacks.
    QString section = QStringLiteral("Alpha");
    for (const QString &name : ReferenceProfile(bytes).sectionNames()) {
        section = name;
        break;
    }
    for (const QString &name : {section, QStringLiteral("No such type")}) {
        const ControlValues first = readAll(file, name);

        ProfileFile saved(g_folder + QStringLiteral("/out.CFG"), ProfileFile::Start::Empty);
        const QString target = trimmedOfBlanks(name).isEmpty() || name.contains(QLatin1Char(']'))
                                   ? QStringLiteral("Alpha")
                                   : name;
        try {
            writeSettings(saved, target, first);
            saved.save();
        } catch (const std::exception &error) {
            fail("a value read from a file could not be written", QString::fromLocal8Bit(error.what()));
        }
        const ControlValues again = readAll(ProfileFile(saved.path()), target);
        for (const SettingRow &row : storedSettings()) {
            const ControlState &a = first[row.id];
            const ControlState &b = again[row.id];
            if (row.storedKind() == StoredKind::Flag ? a.checked != b.checked : asRead(a.text) != b.text)
                fail("a value did not read back as written",
                     QLatin1String(row.control) + QStringLiteral(": ") + a.text);
        }
    }
    return 0;
}
