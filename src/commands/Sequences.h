#pragma once
// The apply and print sequences: which strings go out, in which writes, and which outcome leads to
// which message and which save. They talk to the user and the output-port window only through
// SequenceUser, and to the printer through a channel, so they need no window of their own.

#include "link/PortChannel.h"
#include "link/PortNames.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Where the output-port window said the bytes should go.
struct OutputRequest {
    enum class Choice { Cancel, Port, File };
    Choice choice = Choice::Cancel;
    QString port;         // the port's name, for Port
    bool restart = false; // the restart was offered and ticked, for Port
    QString file;         // the file's path, for File
};

// What a sequence asks of the program around it.
class SequenceUser {
public:
    virtual ~SequenceUser() = default;
    // A message by number (storage/Messages.h); msg::LeftButton for its left button.
    virtual int message(int number) = 0;
    // Shows the output-port window, with the restart offered or not, and returns its choice.
    virtual OutputRequest chooseOutput(bool offerRestart) = 0;
    // The communication-problem window, after message 22 of a failed apply, with what failed.
    virtual void showCommunicationProblem(const PortFailure &failure) = 0;
    // The error box, for an output file that could not be written ("Unable to write to PATH
    // (reason)"), as for any file the program cannot write.
    virtual void showFileProblem(const PortFailure &failure) = 0;
    // Records the settings of all three windows as the printer's current state, and the printer type.
    virtual void saveAppliedSettings() = 0;
};

// Makes the channel for an output: a port by name, or a file. Tests may count or replace them.
using ChannelFactory = std::function<std::unique_ptr<PortChannel>(const OutputRequest &)>;

// The channel the windows and the command line give an output: a file's, or the one the port's
// device calls for, which the device map the action read at its start leads to.
std::unique_ptr<PortChannel> outputChannel(const OutputRequest &output, const PortDeviceMap &devices);
ChannelFactory outputChannels(PortDeviceMap devices);

// The string an apply sends, built only when the sequence needs it (after the port is open).
// Throws ConversionError for a value that does not convert.
using StringBuilder = std::function<QByteArray()>;

struct ApplyStrings {
    StringBuilder build;
    // The advanced apply restores the link's framing before the restart when the printer's own is
    // the link's (9600, "No", "8", "1") and the port is serial; the main apply does not.
    bool restoreFraming = false;
    std::function<bool()> userBaudIsDefault = [] { return false; };
};

// ApplyChangesMain and ApplyChangesAdvanced: sends (Port) or writes (File) the string, exactly one
// write, and shows message 34 after a port apply without restart. Gives back what failed when
// sending to the port or writing the file failed. A value that does not convert throws
// ConversionError: like every conversion error, it ends the user's action in the error box. The
// channel is closed on every way out.
PortResult applyChanges(const OutputRequest &output, const ApplyStrings &strings, SequenceUser &user,
                        const ChannelFactory &channels);

enum class ApplyOutcome { Cancelled, Applied, Failed };

struct ApplyResult {
    ApplyOutcome outcome = ApplyOutcome::Cancelled;
    PortResult port; // what failed, for Failed
};

// An apply after its own checks: the output-port window, applyChanges for the chosen output, then
// the save on success; message 22 and the communication-problem window with the failure when
// sending to the port failed, the error box when the file could not be written.
ApplyResult runApply(const ApplyStrings &strings, SequenceUser &user, const ChannelFactory &channels);

// The restart command, and the framing restore that may precede it.
inline constexpr const char *FramingRestore = "\x1B#2C\x1B#8B";

// The information page's and the test label's writes (the test label's lines carry the text).
QList<QByteArray> informationPageWrites();
QList<QByteArray> testLabelWrites(const QByteArray &testPrintText);
inline constexpr const char *CalibrationCommand = "%%XCCS00\x1B" "g";

// Print Label or Print Info (PrintTest), and Calibrate: the output-port window without the restart,
// then the writes to the port, or into the file when one was chosen. Any failed step of a port
// gives one message 22, so a label that was never printed does not pass for one that was, and the
// first failure comes back. A file that cannot be written gives the error box, as for an apply.
PortResult runPrintTest(bool info, const QByteArray &testPrintText, SequenceUser &user,
                        const ChannelFactory &channels);
PortResult runCalibrate(SequenceUser &user, const ChannelFactory &channels);
