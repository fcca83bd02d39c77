/*
 * Runs the apply, print-test and calibrate sequences. Each one asks the SequenceUser for an
 * output, gets a channel from the ChannelFactory inside a PortSession, sends its writes and closes
 * the channel, then reports any failure through the user. An apply sends one built string, and
 * adds the framing restore and restart command only on a port with the restart ticked. Print tests
 * and calibration send fixed lists of writes. A file output goes through writeFile, which stops at
 * the first failure and shows the file error box itself. runApply saves the settings only after an
 * apply that neither failed nor was cancelled.
 */
#include "commands/Sequences.h"

#include "commands/CommandStrings.h"
#include "link/FileChannel.h"
#include "link/PortChannels.h"
#include "link/PortSession.h"
#include "storage/Messages.h"

std::unique_ptr<PortChannel> outputChannel(const OutputRequest &output, const PortDeviceMap &devices)
{
    if (output.choice == OutputRequest::Choice::File)
        return std::make_unique<FileChannel>();
    return channelForPort(output.port, devices);
}

ChannelFactory outputChannels(PortDeviceMap devices)
{
    // The map is moved into the lambda, so every channel the factory makes later resolves port
    // names through the map as it was when the factory was built.
    return [devices = std::move(devices)](const OutputRequest &output) { return outputChannel(output, devices); };
}

namespace {

// The writes into the output file, one channel from open to close. A file that could not be
// written is, for the user, a file error like any other: the error box with the file's name.
PortResult writeFile(const QString &path, const QList<QByteArray> &writes, SequenceUser &user,
                     const OutputRequest &output, const ChannelFactory &channels)
{
    PortSession session(channels(output));
    PortResult result = session->OpenPort(path);
    // Once a step fails, the remaining writes and the close are skipped, and the failure that
    // stopped the file is the one shown and returned.
    for (const QByteArray &bytes : writes)
        if (result)
            result.also(session->SendString(bytes));
    if (result)
        result.also(session->ClosePort());
    if (!result)
        user.showFileProblem(result.failure());
    return result;
}

} // namespace

PortResult applyChanges(const OutputRequest &output, const ApplyStrings &strings, SequenceUser &user,
                        const ChannelFactory &channels)
{
    switch (output.choice) {
    case OutputRequest::Choice::Cancel:
        return {};
    case OutputRequest::Choice::File:
        // The file never carries the restart: it is not sent to a printer that could take it now.
        return writeFile(output.file, {strings.build()}, user, output, channels);
    case OutputRequest::Choice::Port:
        break;
    }
    PortSession session(channels(output));
    PortResult result = session->OpenPort(output.port);
    if (result)
        result.also(session->ConfigurePort());
    // This is set only after open and configure succeed, so a port that failed early never gets
    // the takes-effect-at-restart message. That message also needs the send and the close to
    // succeed.
    bool noRestart = false;
    if (result) {
        noRestart = !output.restart;
        // The string is built only now, with the port open and configured. A ConversionError
        // thrown here leaves the function with the channel still held by the session.
        QByteArray text = strings.build();
        if (!noRestart) {
            // Only the advanced apply sets restoreFraming. For example, a main apply with restart
            // sends the built text followed only by RestartCommand, even on a serial port.
            if (strings.restoreFraming && session->IsComPort() && strings.userBaudIsDefault())
                text += FramingRestore;
            text += RestartCommand;
        }
        result.also(session->SendString(text));
    }
    // The close runs even after a failed open, configure or send, so the channel is given back on
    // every path that returns normally.
    result.also(session->ClosePort());
    if (noRestart && result)
        user.message(msg::TakesEffectAtRestart);
    return result;
}

ApplyResult runApply(const ApplyStrings &strings, SequenceUser &user, const ChannelFactory &channels)
{
    const OutputRequest output = user.chooseOutput(true);
    const PortResult result = applyChanges(output, strings, user, channels);
    if (!result) {
        // An output file's failure has had its error box.
        if (output.choice == OutputRequest::Choice::Port) {
            user.message(msg::SendFailed);
            user.showCommunicationProblem(result.failure());
        }
        return {ApplyOutcome::Failed, result};
    }
    // A cancel comes back as an empty, successful result. It is therefore told apart from success
    // only here, before the save.
    if (output.choice == OutputRequest::Choice::Cancel)
        return {ApplyOutcome::Cancelled, result};
    user.saveAppliedSettings();
    return {ApplyOutcome::Applied, result};
}

QList<QByteArray> informationPageWrites()
{
    return {QByteArray("%%XCCS00"), QByteArray("\x1Bm070\x1Bh100\x1E%%XCST")};
}

QList<QByteArray> testLabelWrites(const QByteArray &text)
{
    QList<QByteArray> writes = {
        QByteArray("%%XCCS00"),
        QByteArray("\x1B" "A0020\x1Bm070\x1Bh100\x1BZM\x1BM0101\x1B" "F0W\x1BZB"),
        QByteArray("\x1BV1\x02\x1BN6221\x1B" "B00020001610ABCD1234567890q"),
    };
    const char *lines[] = {"\x1BY0001201201\x1BT00020018", "\x1BY0101201201\x1BT00020022",
                           "\x1BY0201201201\x1BT00020026", "\x1BY0301201201\x1BT00020030",
                           "\x1BY0401201200\x1BT00020034"};
    // Each of the five line prefixes is followed by the caller's text and a closing 0x04 byte, so
    // the text goes out five times.
    for (const char *line : lines)
        writes << QByteArray(line) + text + '\x04';
    writes << QByteArray("\x1BI0002003600130005B\x1B*50S\x1BI0015003600130005G")
           << QByteArray("\x1B*30S\x1BI0028003600130005G\x1B*10S\x1BI0041003600130005G")
           << QByteArray("\x1B*0S\x1Br0001");
    return writes;
}

namespace {

// Every step runs whatever the earlier ones returned, as the printer expects the whole sequence.
PortResult sendAll(const QList<QByteArray> &writes, SequenceUser &user, const OutputRequest &output,
                   const ChannelFactory &channels)
{
    switch (output.choice) {
    case OutputRequest::Choice::Cancel:
        return {};
    case OutputRequest::Choice::File:
        return writeFile(output.file, writes, user, output, channels);
    case OutputRequest::Choice::Port:
        break;
    }
    PortSession session(channels(output));
    PortResult result = session->OpenPort(output.port);
    // Unlike an apply, every later step still runs after a failure, so the printer receives as
    // much of the sequence as the port takes.
    result.also(session->ConfigurePort());
    for (const QByteArray &bytes : writes)
        result.also(session->SendString(bytes));
    result.also(session->ClosePort());
    if (!result)
        user.message(msg::SendFailed);
    return result;
}

} // namespace

PortResult runPrintTest(bool info, const QByteArray &testPrintText, SequenceUser &user,
                        const ChannelFactory &channels)
{
    const OutputRequest output = user.chooseOutput(false);
    // The info flag picks between the fixed information page and the test label that carries
    // testPrintText.
    return sendAll(info ? informationPageWrites() : testLabelWrites(testPrintText), user, output, channels);
}

PortResult runCalibrate(SequenceUser &user, const ChannelFactory &channels)
{
    const OutputRequest output = user.chooseOutput(false);
    // Calibration is a single write through the same path as a print test.
    return sendAll({QByteArray(CalibrationCommand)}, user, output, channels);
}
