#pragma once
// One apply or print sequence run for several printers at once: each output on its own thread with
// its own channel, a bound on how many run together, and each outcome told as it ends. Which kind
// of channel an output gets (a port, a device, a file, a network printer) is the channel factory's
// business alone.

#include "commands/Sequences.h"

#include <QList>
#include <functional>
#include <vector>

// What one output's sequence came to.
struct OutputRun {
    OutputRequest output;
    PortResult result;         // success, or the first step that failed
    qsizetype bytesSent = 0;   // what went out: the writes taken, or what a failure says reached the printer
    qsizetype bytesHanded = 0; // what the sequence asked the channel to write
    bool applied = false;      // the sequence would have recorded its settings (saveAppliedSettings)
    QList<int> messages;       // the messages it gave, in order (storage/Messages.h)
};

// A sequence for one output, as the windows run it: it learns its output from the user's
// chooseOutput and makes its channels with the factory it is given.
using OutputSequence = std::function<PortResult(SequenceUser &user, const ChannelFactory &channels)>;

// How many outputs are sent to at once unless the caller says otherwise, and the most ever: more
// threads than that only wait on one another and on the printers.
inline constexpr int DefaultParallelOutputs = 16;
inline constexpr int MaxParallelOutputs = 64;

// Runs the sequence once for each output, at most `parallel` (from 1 to MaxParallelOutputs) at a
// time, and never more than the process's open-file limit leaves room for, each on a thread of its
// own with its own channels from `channels`. When the system gives fewer threads than asked for,
// the runs go on with those it gave, or one at a time on the caller's thread; none is left out. Each run's
// user answers the output-port window with that run's output and each message with its one button (a run's
// messages, 22 and 34, only inform), and takes note of the save instead of saving: the caller records once,
// after all runs, what it decides from them. `finished` is called for each run as it ends, with the output's
// index, on the thread that ran it, never two calls at once, so the caller can tell each result
// whole. A run that throws (a value that does not convert, a thread's own failure) ends as a
// failure with the error's words; the other runs go on. Returns the runs in the order of the
// outputs.
std::vector<OutputRun> runForEachOutput(const std::vector<OutputRequest> &outputs, const OutputSequence &sequence,
                                        const ChannelFactory &channels, int parallel,
                                        const std::function<void(std::size_t, const OutputRun &)> &finished = {});
