// A played printer's serial port: a pseudo-terminal that writers open one after another, every
// byte passed as it is, a link to it where asked, and a clean end on request.

#include "link/PtyListener.h"
#include "ChannelRun.h"
#include "FakeDeviceTree.h"
#include "ListenRecorder.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program that opens the port, writes and closes it again, as a terminal program would.
void writeOnce(const QString &port, const QByteArray &bytes)
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal. A failed open
    // or a short write throws, so the test stops at once and does not wait for bytes that never
    // came.
    const int fd = ::open(QFile::encodeName(port).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
        throw std::runtime_error("cannot write to the port");
    ::close(fd);
}

// Whether this process has the file open: a program finds a port busy that another one holds.
bool heldHere(const QString &path)
{
    // Each entry in /proc/self/fd is a link to what that descriptor holds, so a target equal to
    // path means this process has it open.
    for (const QFileInfo &fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
        if (fd.symLinkTarget() == path)
            return true;
    return false;
}

TEST(PtyListener, WritersComeAndGoAndEveryBytePassesAsItIs)
{
    PtyListener listener;
    ASSERT_EQ(listener.open(), std::nullopt);
    struct stat node {};
    ASSERT_EQ(::stat(QFile::encodeName(listener.portPath()).constData(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode));
    // The listener is expected not to hold the port's path open in this process, while the
    // descriptor opened just below must show, proving heldHere can see one.
    EXPECT_FALSE(heldHere(listener.portPath()));
    const int mine =
        ::open(QFile::encodeName(listener.portPath()).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    EXPECT_TRUE(heldHere(listener.portPath()));
    ::close(mine);
    ListenRecorder recorder;
    const ListenEvents events = recorder.events();

    writeOnce(listener.portPath(), everyByte());
    // serveUntil keeps serving until the recorder has seen the first writer close.
    ASSERT_TRUE(serveUntil(listener, events, [&] { return recorder.closedCount() == 1; }));
    // Nobody holds the port now: nothing comes, and the terminal stays.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(listener.serveOnce(events, 0));
    writeOnce(listener.portPath(), "%%XCCS00\x1B#w\r\n");
    ASSERT_TRUE(serveUntil(listener, events, [&] { return recorder.closedCount() == 2; }));

    const auto writers = recorder.writers();
    // Writers are keyed from 1 in the order they came. The first carries every byte value
    // unchanged, and its peer is the port path.
    ASSERT_EQ(writers.size(), 2u);
    EXPECT_EQ(writers.at(1).bytes, everyByte());
    EXPECT_EQ(writers.at(2).bytes, "%%XCCS00\x1B#w\r\n");
    EXPECT_EQ(writers.at(1).peer, listener.portPath());
}

TEST(PtyListener, ALinkLeadsToThePortAndGoesWithIt)
{
    TempProgramDir dir;
    const QString link = dir.path("printer");
    ASSERT_EQ(::symlink("/nowhere", QFile::encodeName(link).constData()), 0);
    PtyListener listener;
    // A link that points nowhere is already at the place asked for; open must make it lead to the
    // new terminal.
    ASSERT_EQ(listener.open(link), std::nullopt);
    EXPECT_EQ(listener.linkPath(), link);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), listener.portPath());

    ListenRecorder recorder;
    const ListenEvents events = recorder.events();
    writeOnce(link, "through the link");
    ASSERT_TRUE(serveUntil(listener, events, [&] { return recorder.closedCount() == 1; }));
    EXPECT_EQ(recorder.writers().at(1).bytes, "through the link");

    // close removes the link and reports no second writer closing: the count stays at one.
    listener.close(events);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_EQ(recorder.closedCount(), 1);
}

TEST(PtyListener, AFileWhereTheLinkShouldBeIsLeftAlone)
{
    TempProgramDir dir;
    dir.write("settings.CFG", "[Alpha]\nBaud=9600\n");
    PtyListener listener;
    const auto problem = listener.open(dir.path("settings.CFG"));
    ASSERT_TRUE(problem);
    // A regular file at the link's place makes open fail with EEXIST and this exact text, leaves
    // the file as it was and gives no port path.
    EXPECT_EQ(problem->error, EEXIST);
    EXPECT_EQ(problem->text, dir.path("settings.CFG") + " is there and is not a link: it is left as it is");
    EXPECT_EQ(dir.read("settings.CFG"), "[Alpha]\nBaud=9600\n");
    EXPECT_TRUE(listener.portPath().isEmpty());
}

// What the program's own serial channel sends, one apply after another, arrives whole, and the
// channel finds the port free every time.
TEST(PtyListener, TakesAppliesFromTheProgramsSerialChannel)
{
    TempProgramDir dir;
    FakeDeviceTree tree;
    tree.link("/dev/pts", "/dev/pts");
    PtyListener listener;
    ASSERT_EQ(listener.open(), std::nullopt);
    // COM1 maps to the listener's terminal, so TCommPort writes into it.
    dir.write("VLTCurr.ini", "[Port Devices]\nCOM1=" + QFile::encodeName(listener.portPath()) + "\n");
    ListenRecorder recorder;
    StopSignal stop;
    // serve runs on another thread until stop is requested; its result is read only after the wait
    // below.
    auto served = std::async(std::launch::async, [&] { return listener.serve(recorder.events(), stop); });

    const QByteArray first = QByteArray("%%XCCS00\x1B#8B\x1B#w\x1B#!!") + everyByte();
    const QByteArray second("%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w");
    for (const QByteArray &apply : {first, second}) {
        TCommPort port(PortDeviceMap::load());
        EXPECT_TRUE(sendThrough(port, "COM1", {apply}));
        // Waits for the running total: the first apply's length, then both applies together.
        ASSERT_TRUE(recorder.waitForBytes(first.size() + (apply == second ? second.size() : 0)));
    }
    // After the stop, serve must end within ten seconds with no problem. Every writer must be
    // closed, the bytes must arrive whole and in order, and the port path must be cleared.
    stop.request();
    ASSERT_EQ(served.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(served.get(), std::nullopt);
    QByteArray all;
    for (const auto &[id, writer] : recorder.writers()) {
        all += writer.bytes;
        EXPECT_TRUE(writer.closed);
    }
    EXPECT_EQ(all, first + second);
    EXPECT_TRUE(listener.portPath().isEmpty());
}

TEST(PtyListener, StopsWhileNobodyHoldsThePort)
{
    PtyListener listener;
    ASSERT_EQ(listener.open(), std::nullopt);
    ListenRecorder recorder;
    StopSignal stop;
    // The stop comes before any writer opens the port, and serve must still end with no problem
    // and no writers recorded.
    auto served = std::async(std::launch::async, [&] { return listener.serve(recorder.events(), stop); });
    stop.request();
    ASSERT_EQ(served.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(served.get(), std::nullopt);
    EXPECT_TRUE(recorder.writers().empty());
}

} // namespace
