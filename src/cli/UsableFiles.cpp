/*
 * Checks the files a command needs before anything is built or sent: the current-state file must
 * load, and each file a send will write must let its replacement be prepared. Each failure becomes
 * a CliError with ExitRefused whose message ends by saying that nothing was sent or built.
 */
#include "cli/UsableFiles.h"

#include "cli/CliError.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/SafeReplace.h"

namespace cli {

namespace {

// The same preparation the write will make, so that what it refuses is refused now.
void tryWriting(const QString &path, const QString &what)
{
    try {
        SafeReplace probe(path);
        // The prepared replacement is dropped at once; only its preparation is tested here.
        probe.drop();
    } catch (const FileWriteError &error) {
        throw CliError{ExitRefused, error.message() + QStringLiteral("\n%1; nothing was sent.").arg(what)};
    }
}

} // namespace

ProfileFile usableCurrentState()
{
    ProfileFile state = readCurrentState();
    if (state.loadProblem() != ProfileFile::LoadProblem::None)
        throw CliError{ExitRefused, state.loadProblemMessage() +
                                        QStringLiteral("\nThe current-state file holds the printer type, the "
                                                       "values last sent and the ports; nothing was built or "
                                                       "sent without it.")};
    return state;
}

void requireWritable(const std::vector<Target> &targets, bool recording)
{
    // Only targets that write to a file are checked; a printer reached another way needs no file.
    for (const Target &target : targets)
        if (target.request.choice == OutputRequest::Choice::File)
            tryWriting(target.request.file,
                       QStringLiteral("The output file %1 cannot be written").arg(target.given));
    if (recording)
        tryWriting(
            prepareCurrentState(),
            QStringLiteral("The send could not be recorded (give --no-record to send without recording)"));
}

} // namespace cli
