// veltool listen as a real process, played to by a real veltool apply and by the window's Apply,
// on a TCP port and on a pseudo-terminal: what it shows, what its state file keeps, and a clean
// end on SIGTERM.

#include "CaseName.h"
#include "Controls.h"
#include "InsideRun.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "cli/BytesType.h"
#include "commands/PlayedPrinter.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"
#include "ui/Main.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using testcases::PrintTo;

const char kDesktop[] = "Veltrane VT-4 Desktop";

// A veltool listen of the test's own, until the test stops it as a user would.
class RunningListener {
public:
    RunningListener(const Veltool &veltool, const QStringList &arguments)
    {
        veltool.start(m_process, QStringList{"listen"} + arguments);
        started = waitUntil([](const QString &out) { return out.contains('\n'); });
        first = output().section('\n', 0, 0);
    }
    ~RunningListener()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits, twenty seconds at most, until its output holds what done looks for; whether it did.
    bool waitUntil(const std::function<bool(const QString &)> &done)
    {
        const QDeadlineTimer deadline(20000);
        while (!done(output())) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning ||
                !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return done(output());
            m_out += m_process.readAllStandardOutput();
        }
        return true;
    }
    bool waitForLines(const QString &text, int count)
    {
        return waitUntil([&](const QString &out) { return out.count(text) >= count; });
    }

    // The signal a user's Ctrl+C or a service manager sends, and the exit status once it has
    // ended (-2 when it did not end by itself).
    int stop(int signal)
    {
        ::kill(pid_t(m_process.processId()), signal);
        if (!m_process.waitForFinished(20000))
            return -2;
        m_out += m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

    QString output() const { return QString::fromUtf8(m_out); }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

    bool started = false;
    QString first; // the line that says where it listens

private:
    QProcess m_process;
    QByteArray m_out;
};

// The port a sender is given for the listener's first line: its TCP address, or its terminal.
QString portOf(const QString &listening)
{
    const QRegularExpressionMatch tcp =
        QRegularExpression("listening on (127\\.0\\.0\\.1:\\d+)").match(listening);
    if (tcp.hasMatch())
        return "tcp://" + tcp.captured(1);
    return QRegularExpression("listening on (/dev/pts/\\d+)").match(listening).captured(1);
}

// The keys the bytes carry, as the decoder reads them for the type.
QStringList carriedKeys(const QString &type, const QByteArray &bytes)
{
    PlayedPrinter printer(cli::bytesType(type, readCurrentState()).facts);
    printer.take(1, bytes);
    printer.finish(1);
    const QStringList notCarried = printer.settings()->notCarried;
    QStringList carried;
    for (const SettingRow &row : storedSettings())
        if (!notCarried.contains(QLatin1String(row.key)))
            carried << QLatin1String(row.key);
    return carried;
}

// Each carried key as the listener's state file holds it and as the sender recorded it.
void expectSameSettings(const QString &playedPath, const QString &recordedPath, const QString &type,
                        const QStringList &keys)
{
    const ProfileFile played(playedPath);
    const ProfileFile recorded(recordedPath);
    EXPECT_EQ(played.readString("Current", "Printer Type", QString()), type);
    for (const QString &key : keys) {
        const QString kept = played.readString(type, key, "<none>");
        const QString applied = recorded.readString(type, key, "<none>");
        // A number is the same number however many decimals a writer gave it ("36" and "36.0").
        bool keptNumber = false;
        bool appliedNumber = false;
        const double keptValue = kept.toDouble(&keptNumber);
        const double appliedValue = applied.toDouble(&appliedNumber);
        if (keptNumber && appliedNumber)
            EXPECT_EQ(keptValue, appliedValue) << key.toStdString();
        else
            EXPECT_EQ(kept.toStdString(), applied.toStdString()) << key.toStdString();
    }
}

struct PortCase {
    const char *name;
    QStringList listen; // the arguments that choose the port
};

const PortCase kPorts[] = {
    {"tcp", {"tcp://127.0.0.1:0"}},
    {"pseudo terminal", {"--pty", "printer-link"}},
};

class ListenCommand : public ::testing::TestWithParam<PortCase> {
protected:
    ListenCommand() : veltool(dir.dir()) {}
    TempProgramDir dir;
    Veltool veltool;
};

TEST_P(ListenCommand, KeepsWhatThreeAppliesSentAsTheirSettingsAndEndsCleanlyOnSigterm)
{
    RunningListener listener(veltool,
                             GetParam().listen + QStringList{"--type", kDesktop, "--state", "played.CFG"});
    ASSERT_TRUE(listener.started) << listener.errors().toStdString();
    const QString port = portOf(listener.first);
    ASSERT_FALSE(port.isEmpty()) << listener.first.toStdString();

    // Values off the type's own, on the steps their codes take exactly; then the advanced string and
    // a head other than the first, which each read the values the one before recorded.
    const QList<QStringList> applies{
        {"--type", kDesktop, "--set", "Heat Setting=87", "--set", "Ribbon low=36.375", "--set", "Baud=19200"},
        {"--advanced", "--set", "Sensor offset=11.25", "--set", "Default cache=32"},
        {"--head", "2"}};
    QByteArray sent;
    int count = 0;
    for (const QStringList &apply : applies) {
        const VeltoolRun run = veltool.run(QStringList{"apply", "--port", port} + apply);
        ASSERT_EQ(run.status, 0) << run.errText().toStdString();
        ASSERT_TRUE(listener.waitForLines(" closed", ++count)) << listener.output().toStdString();
        sent += veltool.run(QStringList{"preview", "--raw"} + apply).out;
    }
    EXPECT_EQ(listener.stop(SIGTERM), 0) << listener.errors().toStdString();

    const QString out = listener.output();
    EXPECT_EQ(out.count(" opened\n"), 3) << out.toStdString();
    for (const char *line : {"main string at 0", "general string at 0", "head string at 0"})
        EXPECT_TRUE(out.contains(line)) << line << '\n' << out.toStdString();
    EXPECT_FALSE(out.contains("problem")) << out.toStdString();
    EXPECT_TRUE(out.contains("Heat Setting = 87%")) << out.toStdString();

    const QStringList keys = carriedKeys(kDesktop, sent);
    ASSERT_GT(keys.size(), 30);
    expectSameSettings(dir.path("played.CFG"), dir.path("VLTCurr.ini"), kDesktop, keys);
    if (GetParam().listen.contains("--pty")) {
        EXPECT_FALSE(QFileInfo(dir.path("printer-link")).isSymLink()) << "the link outlives the listener";
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, ListenCommand, ::testing::ValuesIn(kPorts), ByCaseName());

TEST(ListenCommandLine, RefusesAddressesItCannotListenOnAndBadOptions)
{
    TempProgramDir dir;
    copyShippedData(dir.dir());
    const struct {
        QStringList arguments;
        int status;
        const char *says;
    } cases[] = {
        {{"listen", "http://127.0.0.1:9100"}, 1, "listen takes tcp://HOST:PORT"},
        {{"listen", "tcp://127.0.0.1:70000"}, 1, "listen takes tcp://HOST:PORT"},
        {{"listen", "tcp://192.0.2.1:0"}, 3, "192.0.2.1"},
        {{"listen", "--pty", "--connections", "2"}, 1, "--connections goes with tcp://"},
        {{"listen", "--connections", "0"}, 1, "--connections takes a number from 1"},
        {{"listen", "--type", "Nonesuch"}, 1, "unknown printer type"},
    };
    for (const auto &c : cases) {
        const VeltoolRun run = runInside(dir.dir(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errText().contains(c.says)) << run.errText().toStdString();
    }
}

TEST(ListenCommandLine, ShowsEachSequenceAsJsonWithItsWriterAndEndsOnSigint)
{
    TempProgramDir dir;
    const Veltool veltool(dir.dir());
    RunningListener listener(veltool, {"tcp://127.0.0.1:0", "--json", "--type", kDesktop});
    ASSERT_TRUE(listener.started);
    const QJsonObject listening = QJsonDocument::fromJson(listener.first.toUtf8()).object();
    ASSERT_EQ(listening["listening"].toArray().size(), 1) << listener.first.toStdString();
    const QString address = listening["listening"][0].toString();
    EXPECT_TRUE(address.startsWith("127.0.0.1:")) << address.toStdString();
    EXPECT_EQ(listening["type"].toString(), kDesktop);

    const VeltoolRun label = veltool.run({"print", "label", "--port", "tcp://" + address});
    ASSERT_EQ(label.status, 0) << label.errText().toStdString();
    ASSERT_TRUE(listener.waitForLines("\"closed\"", 1)) << listener.output().toStdString();
    const QList<QJsonObject> objects = jsonObjects(listener.output().toUtf8());
    QStringList sequences;
    for (const QJsonObject &object : objects) {
        if (object.contains("sequence")) {
            sequences << object["sequence"].toString();
            EXPECT_EQ(object["writer"].toInt(), objects[1]["writer"].toInt());
            EXPECT_TRUE(object["peer"].toString().startsWith("127.0.0.1:"));
        }
    }
    EXPECT_EQ(sequences, QStringList{"test-label"});
    EXPECT_EQ(objects[1]["event"].toString(), "opened");
    EXPECT_EQ(objects.last()["event"].toString(), "closed");

    EXPECT_EQ(listener.stop(SIGINT), 0);
}

// The window's Apply to a played printer that COM1 leads to, over TCP and over a terminal: the
// listener keeps what the window recorded as applied.
class WindowApplyToListener : public ::testing::TestWithParam<PortCase> {};

TEST_P(WindowApplyToListener, KeepsWhatTheWindowRecorded)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha",
                         "[Alpha]\nHeat Setting=110\nRibbon out=30.25\nGap sensor=1\nMeasure at power on=1\n"
                         "Print head type=104mm, 8 dots/mm, C1S/GC\n"
                         "[NUMBER]\nHEAD=1\n[HEAD NAME]\nHead1=104mm, 8 dots/mm, C1S/GC\n");
    const Veltool veltool(program.dir.dir(), false);
    RunningListener listener(veltool,
                             GetParam().listen + QStringList{"--type", "Alpha", "--state", "played.CFG"});
    ASSERT_TRUE(listener.started) << listener.errors().toStdString();
    const QString port = portOf(listener.first);
    ASSERT_FALSE(port.isEmpty()) << listener.first.toStdString();
    program.dir.write("VLTCurr.ini", "[Port Devices]\nCOM1=" + QFile::encodeName(port) +
                                         "\nCOM2=\nCOM3=\nCOM4=\nLPT1=\nLPT2=\nLPT3=\nLPT4=\n"
                                         "[Ports]\nPort1=COM1\nPort2=FILE\nEnumerated=1\n");
    program.createWindows();
    program.showMain();

    ModalScript script;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmWarning &>(d);
        cbo(&w, "cboPort")->setCurrentIndex(cbo(&w, "cboPort")->findText("COM1"));
        cbx(&w, "cbxReboot")->setChecked(true);
        w.btnOk->click();
    });
    program.main->btnApply->click();
    ASSERT_TRUE(listener.waitForLines("restart at", 1)) << listener.output().toStdString();
    ASSERT_TRUE(listener.waitForLines(" closed", 1)) << listener.output().toStdString();
    EXPECT_EQ(listener.stop(SIGTERM), 0) << listener.errors().toStdString();
    EXPECT_FALSE(listener.output().contains("problem")) << listener.output().toStdString();

    const VeltoolRun preview = veltool.run({"preview", "--raw"});
    ASSERT_EQ(preview.status, 0) << preview.errText().toStdString();
    const QStringList keys = carriedKeys("Alpha", preview.out);
    ASSERT_GT(keys.size(), 15);
    EXPECT_TRUE(keys.contains("Heat Setting"));
    expectSameSettings(program.dir.path("played.CFG"), program.dir.path("VLTCurr.ini"), "Alpha", keys);
}

INSTANTIATE_TEST_SUITE_P(Ports, WindowApplyToListener, ::testing::ValuesIn(kPorts), ByCaseName());

} // namespace
