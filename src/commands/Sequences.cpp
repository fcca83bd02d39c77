#include "commands/Sequences.h"

#include "commands/CommandStrings.h"
#include "link/CommPort.h"
#include "link/FileChannel.h"
#include "link/PortSession.h"
#include "storage/Messages.h"

std::unique_ptr<PortChannel> defaultChannel(const OutputRequest &output)
{
    if (output.choice == OutputRequest::Choice::File)
        return std::make_unique<FileChannel>();
    return std::make_unique<TCommPort>();
}

bool applyChanges(const OutputRequest &output, const ApplyStrings &strings, SequenceUser &user,
                  const ChannelFactory &channels)
{
    bool result = true;
    bool noRestart = false;
    switch (output.choice) {
    case OutputRequest::Choice::Cancel:
        return true;
    case OutputRequest::Choice::Port: {
        PortSession session(channels(output));
        if (!session->OpenPort(output.port)) {
            result = false;
        } else if (!session->ConfigurePort()) {
            result = false;
        } else {
            noRestart = !output.restart;
            QByteArray text = strings.build();
            if (!noRestart) {
                if (strings.restoreFraming && session->IsComPort() && strings.userBaudIsDefault())
                    text += FramingRestore;
                text += RestartCommand;
            }
            if (!session->SendString(text))
                result = false;
        }
        if (!session->ClosePort())
            result = false;
        break;
    }
    case OutputRequest::Choice::File: {
        // The file never carries the restart: it is not sent to a printer that could take it now.
        const QByteArray text = strings.build();
        PortSession session(channels(output));
        session->OpenPort(output.file);
        session->SendString(text);
        session->ClosePort();
        break;
    }
    }
    if (noRestart && result)
        user.message(msg::TakesEffectAtRestart);
    return result;
}

ApplyOutcome runApply(const ApplyStrings &strings, SequenceUser &user, const ChannelFactory &channels)
{
    const OutputRequest output = user.chooseOutput(true);
    if (!applyChanges(output, strings, user, channels)) {
        user.message(msg::SendFailed);
        user.showCommunicationProblem();
        return ApplyOutcome::Failed;
    }
    if (output.choice == OutputRequest::Choice::Cancel)
        return ApplyOutcome::Cancelled;
    user.saveAppliedSettings();
    return ApplyOutcome::Applied;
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
    for (const char *line : lines)
        writes << QByteArray(line) + text + '\x04';
    writes << QByteArray("\x1BI0002003600130005B\x1B*50S\x1BI0015003600130005G")
           << QByteArray("\x1B*30S\x1BI0028003600130005G\x1B*10S\x1BI0041003600130005G")
           << QByteArray("\x1B*0S\x1Br0001");
    return writes;
}

namespace {

// Every step runs whatever the earlier ones returned, as the printer expects the whole sequence.
void sendAll(const QList<QByteArray> &writes, SequenceUser &user, const OutputRequest &output,
             const ChannelFactory &channels)
{
    if (output.choice == OutputRequest::Choice::Cancel)
        return;
    PortSession session(channels(output));
    if (output.choice == OutputRequest::Choice::File) {
        session->OpenPort(output.file);
        for (const QByteArray &bytes : writes)
            session->SendString(bytes);
        session->ClosePort();
        return;
    }
    bool ok = session->OpenPort(output.port);
    ok = session->ConfigurePort() && ok;
    for (const QByteArray &bytes : writes)
        ok = session->SendString(bytes) && ok;
    ok = session->ClosePort() && ok;
    if (!ok)
        user.message(msg::SendFailed);
}

} // namespace

void runPrintTest(bool info, const QByteArray &testPrintText, SequenceUser &user, const ChannelFactory &channels)
{
    const OutputRequest output = user.chooseOutput(false);
    sendAll(info ? informationPageWrites() : testLabelWrites(testPrintText), user, output, channels);
}

void runCalibrate(SequenceUser &user, const ChannelFactory &channels)
{
    const OutputRequest output = user.chooseOutput(false);
    sendAll({QByteArray(CalibrationCommand)}, user, output, channels);
}
