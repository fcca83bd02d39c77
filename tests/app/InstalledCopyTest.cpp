// An installed copy of the program, as a package puts it: installed with this build's install
// rules into a temporary root, made read-only, and started from its link in bin.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value of the build's CMakeCache.txt, which lies in the folder above the test programs.
QString cacheValue(const QString &name)
{
    QFile cache(QCoreApplication::applicationDirPath() + "/../CMakeCache.txt");
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    while (!cache.atEnd()) {
        const QString line = QString::fromUtf8(cache.readLine()).trimmed();
        if (line.startsWith(name + ':'))
            return line.section('=', 1);
    }
    return {};
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every folder and file below root without write bits, as an installed program's are for its users
// (and, with no write bit at all, for root too); put back when the object goes, so it can be removed.
class ReadOnlyTree {
public:
    explicit ReadOnlyTree(const QString &root) : m_root(root) { setWritable(false); }
    ~ReadOnlyTree() { setWritable(true); }

private:
    void setWritable(bool writable) const
    {
        QDirIterator it(m_root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths{m_root};
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths) {
            const QFileInfo info(path);
            if (info.isSymLink())
                continue;
            const mode_t mode = info.isDir() ? (writable ? 0755 : 0555) : (writable ? 0644 : 0444);
            ::chmod(QFile::encodeName(path).constData(),
                    info.isExecutable() && !info.isDir() ? mode | 0111 : mode);
        }
    }
    QString m_root;
};

// Runs the event loop until the file holds the text, the process ends, or a long guard passes.
bool waitForFileText(const QString &path, const QString &text, QProcess &process)
{
    auto has = [&] { return readText(path).contains(text); };
    QFileSystemWatcher watcher;
    QEventLoop loop;
    auto look = [&] {
        // The folder may be made while we wait; watch it once it is there.
        for (const QString &dir : {QFileInfo(path).path(), QFileInfo(QFileInfo(path).path()).path()})
            if (QFileInfo::exists(dir) && !watcher.directories().contains(dir))
                watcher.addPath(dir);
        if (has())
            loop.quit();
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, look);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(90'000);
    look();
    if (!has() && process.state() != QProcess::NotRunning)
        loop.exec();
    return has();
}

TEST(InstalledCopy, StartsFromItsLinkFindsItsDataAndKeepsItsStateInTheUsersFolder)
{
    const QString cmake = cacheValue("CMAKE_COMMAND");
    const QString build = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
    const QString source = cacheValue("CMAKE_HOME_DIRECTORY");
    ASSERT_FALSE(cmake.isEmpty());
    ASSERT_FALSE(source.isEmpty());

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + "/root";
    QProcess install;
    QProcessEnvironment installEnv = QProcessEnvironment::systemEnvironment();
    installEnv.insert("DESTDIR", root);
    install.setProcessEnvironment(installEnv);
    install.start(cmake, {"--install", build, "--prefix", "/usr"});
    ASSERT_TRUE(install.waitForFinished(-1));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    // One program directory with the program and its data; a relative link in bin.
    const QString programDir = root + "/usr/lib/veltrane/";
    QStringList expected{"/usr/lib/veltrane/veltool", "/usr/lib/veltrane/veltool-windows",
                         "/usr/lib/veltrane/VLTText.ini",
                         "/usr/lib/veltrane/Veltool.hlp", "/usr/share/applications/veltrane.desktop",
                         "/usr/share/icons/hicolor/scalable/apps/veltrane.svg"};
    const QStringList profiles = QDir(source + "/data").entryList({"*.VLT"}, QDir::Files);
    ASSERT_FALSE(profiles.isEmpty());
    for (const QString &profile : profiles)
        expected << "/usr/lib/veltrane/" + profile;
    for (int size : {16, 32, 48, 64, 128, 256})
        expected << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/veltrane.png").arg(size);
    for (const QString &file : expected)
        EXPECT_TRUE(QFileInfo(root + file).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(programDir + "veltool").isExecutable());
    EXPECT_TRUE(QFileInfo(programDir + "veltool-windows").isExecutable());
    const QFileInfo link(root + "/usr/bin/veltool");
    ASSERT_TRUE(link.isSymLink());
    char target[256] = {};
    ASSERT_GT(::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "../lib/veltrane/veltool");

    // A site's state file: the printer type to start with, and every port on a device that is not
    // there, so that this machine's own ports take no part.
    QByteArray shipped("[Current]\nPrinter Type=Veltrane VT-6 Wide\n[Port Devices]\n");
    for (const char *port : {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "LPT4"})
        shipped += QByteArray(port) + "=/nonexistent/" + port + "\n";
    {
        QFile state(programDir + "VLTCurr.ini");
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(shipped);
    }
    ReadOnlyTree readOnly(root);
    const qsizetype installedFiles = QDir(programDir).entryList(QDir::Files | QDir::Hidden).size();
    ASSERT_EQ(installedFiles, profiles.size() + 5) << "the program, its windows, the texts, the help, the state";
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/home"));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/elsewhere"));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/config"));
    const QString userState = tmp.path() + "/config/veltrane/VLTCurr.ini";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", tmp.path() + "/home");
    env.insert("XDG_CONFIG_HOME", tmp.path() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess veltool;
    veltool.setProcessEnvironment(env);
    veltool.setWorkingDirectory(tmp.path() + "/elsewhere");
    veltool.start(link.filePath(), {});
    ASSERT_TRUE(veltool.waitForStarted());
    // The ports are recorded while the main window is first shown; without its profiles the
    // program would stop before that at message 27, waiting for an answer.
    const bool recorded = waitForFileText(userState, "Enumerated=1", veltool);
    const bool wasRunning = veltool.state() == QProcess::Running;
    veltool.terminate();
    veltool.waitForFinished(-1);
    ASSERT_TRUE(recorded) << veltool.readAllStandardError().toStdString();
    EXPECT_TRUE(wasRunning) << "the window was up, not ended";

    const QString state = readText(userState);
    EXPECT_TRUE(state.startsWith(QString::fromUtf8(shipped))) << "seeded from the program directory:\n"
                                                              << state.toStdString();
    EXPECT_TRUE(state.contains("[Ports]\nEnumerated=1\n")) << state.toStdString();
    EXPECT_EQ(QDir(programDir).entryList(QDir::Files | QDir::Hidden).size(), installedFiles)
        << "nothing new in the program directory";
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/home/.config/veltrane")) << "XDG_CONFIG_HOME counts";
    EXPECT_TRUE(
        QDir(tmp.path() + "/elsewhere").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Looking for the ports again works without any display.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess findPorts;
    findPorts.setProcessEnvironment(env);
    findPorts.setWorkingDirectory(tmp.path() + "/elsewhere");
    findPorts.start(link.filePath(), {"--find-ports"});
    ASSERT_TRUE(findPorts.waitForFinished(-1));
    EXPECT_EQ(findPorts.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(findPorts.exitCode(), 0) << findPorts.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(findPorts.readAllStandardOutput())
                    .startsWith("Ports recorded in " + userState + ":\n  none\n"));
}

} // namespace
