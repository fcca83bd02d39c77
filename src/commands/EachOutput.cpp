#include "commands/EachOutput.h"

#include "commands/CountingChannel.h"
#include "storage/Errors.h"
#include "storage/Messages.h"
#include "storage/ProgramDir.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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
    const std::size_t threads = std::min<std::size_t>(std::max(parallel, 1), runs.size());
    if (threads == 1) {
        work();
        return runs;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back(work);
    for (std::thread &worker : workers)
        worker.join();
    return runs;
}
