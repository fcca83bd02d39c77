#include "commands/EachOutput.h"

#include "commands/CountingChannel.h"
#include "storage/Errors.h"
#include "storage/Messages.h"
#include "storage/ProgramDir.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace {

// The user of one run: its output, its messages answered and noted, its save noted.
class RunUser : public SequenceUser {
public:
    explicit RunUser(OutputRun &run) : m_run(run) {}
    int message(int number) override
    {
        m_run.messages << number;
        return msg::LeftButton;
    }
    OutputRequest chooseOutput(bool) override { return m_run.output; }
    void showCommunicationProblem(const PortFailure &) override {}
    void showFileProblem(const PortFailure &) override {}
    void saveAppliedSettings() override { m_run.applied = true; }

private:
    OutputRun &m_run;
};

PortFailure thrownFailure(const OutputRequest &output, const QString &words)
{
    PortFailure failure;
    const bool file = output.choice == OutputRequest::Choice::File;
    failure.channel = file ? PortFailure::Channel::File : PortFailure::Channel::Port;
    failure.port = file ? output.file : output.port;
    failure.step = PortStep::Write;
    failure.text = words;
    return failure;
}

void runOne(OutputRun &run, const OutputSequence &sequence, const ChannelFactory &channels)
{
    RunUser user(run);
    ChannelCount count;
    const ChannelFactory counted = [&](const OutputRequest &output) -> std::unique_ptr<PortChannel> {
        return std::make_unique<CountingChannel>(channels(output), count);
    };
    try {
        run.result = sequence(user, counted);
    } catch (const AppError &error) {
        run.result = thrownFailure(run.output, error.message());
    } catch (const std::exception &error) {
        run.result = thrownFailure(run.output, QString::fromLocal8Bit(error.what()));
    }
    run.bytesSent = count.taken;
    run.bytesHanded = count.handed;
}

// The descriptors one run may hold at once: its channel, a name look-up's socket, and a print
// system's second connection that cancels a job; and those the program itself keeps in reserve
// for the record and the files it reads meanwhile.
constexpr long FilesPerRun = 4;
constexpr long FilesInReserve = 16;

// How many runs the open-file limit leaves room for, with what the program holds already: past
// that, runs would fail for want of a descriptor, which is no fault of their printers.
std::size_t runsWithinOpenFiles()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return std::size_t(MaxParallelOutputs);
    const long open =
        long(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    const long room = long(std::min<rlim_t>(files.rlim_cur, 1 << 20)) - open - FilesInReserve;
    return std::size_t(std::max(1L, room / FilesPerRun));
}

} // namespace

std::vector<OutputRun> runForEachOutput(const std::vector<OutputRequest> &outputs, const OutputSequence &sequence,
                                        const ChannelFactory &channels, int parallel,
                                        const std::function<void(std::size_t, const OutputRun &)> &finished)
{
    std::vector<OutputRun> runs(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        runs[i].output = outputs[i];
    if (runs.empty())
        return runs;

    // What every run reads on the way: asked once here, so that no two threads race to look up the
    // program's folder first.
    (void)ProgramDir();

    std::mutex telling;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < runs.size(); i = next++) {
            runOne(runs[i], sequence, channels);
            if (finished) {
                const std::lock_guard<std::mutex> one(telling);
                finished(i, runs[i]);
            }
        }
    };
    const std::size_t wanted = std::min(
        {std::size_t(std::clamp(parallel, 1, MaxParallelOutputs)), runs.size(), runsWithinOpenFiles()});
    // The caller's thread is one of the workers. A thread the system will not start (too many
    // processes, no room for its stack) is no reason to give up: the runs are shared out among the
    // threads that did start, and the caller's thread alone carries them all if none did.
    std::vector<std::thread> workers;
    workers.reserve(wanted - 1);
    try {
        while (workers.size() + 1 < wanted)
            workers.emplace_back(work);
    } catch (const std::exception &) {
    }
    work();
    for (std::thread &worker : workers)
        worker.join();
    return runs;
}
