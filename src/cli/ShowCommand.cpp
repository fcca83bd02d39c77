// veltool show: the settings of a printer type as a settings file holds them.

#include "cli/ChosenSettings.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/UsableFiles.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsSection.h"

#include <QJsonObject>

namespace cli {

namespace {

class ShowCommand : public Command {
public:
    ShowCommand()
    {
        name = QStringLiteral("show");
        synopsis =
            QStringLiteral("veltool show [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--json]");
        summary = QStringLiteral(
            "Show the 43 settings of a printer type as the program would send them, as a settings file.");
        options = SettingsSet | HeadChoice | Json;
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        // The settings come from the type, file and --set options laid over the current state,
        // which must be readable.
        const ChosenSettings chosen = chooseSettings(settingsOptions(given), usableCurrentState());
        // The settings as a settings file holds them, written by the same writer, so the output can be
        // saved as one.
        ProfileFile file(QString(), ProfileFile::Start::Empty);
        writeSettings(file, chosen.type, chosen.values);
        // The Current section names the type under Printer Type, so the saved output records which
        // type its section belongs to.
        file.writeString(QStringLiteral("Current"), QStringLiteral("Printer Type"), chosen.type);
        if (out.json()) {
            QJsonObject settings;
            // The JSON values are read back from the written file, so they are the same texts the
            // text form shows; a key the writer left out comes back empty.
            for (const SettingRow &row : storedSettings())
                settings.insert(QLatin1String(row.key),
                                file.readString(chosen.type, QLatin1String(row.key), QString()));
            out.object({{QStringLiteral("type"), chosen.type},
                        {QStringLiteral("profile"), chosen.profilePath},
                        {QStringLiteral("source"), chosen.sourcePath},
                        {QStringLiteral("settings"), settings}});
        } else {
            // A leading semicolon line names the type and the file the values came from, followed
            // by the file's bytes decoded from the local 8-bit encoding.
            out.text(QStringLiteral("; %1, from %2\n").arg(chosen.type, chosen.sourcePath) +
                     QString::fromLocal8Bit(file.contents()));
        }
        return ExitDone;
    }
};

} // namespace

std::unique_ptr<Command> showCommand()
{
    return std::make_unique<ShowCommand>();
}

} // namespace cli
