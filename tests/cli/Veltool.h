#pragma once
// The real veltool binary in a program folder of the test's own, run as a child process with no
// display at all: the command line must need none.

#include "ShippedData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <unistd.h>

// The shipped profiles and text file, put into a program folder.
inline void copyShippedData(const QString &folder)
{
    QStringList files = shippedProfiles();
    files << QDir(shippedDataDir()).filePath(QStringLiteral("VLTText.ini"));
    for (const QString &file : files)
        QFile::copy(file, QDir(folder).filePath(QFileInfo(file).fileName()));
}

struct VeltoolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

class Veltool {
public:
    // Puts the program into folder (whose files it then reads as its program folder): a hard link
    // where the build is on the same file system, else a copy. With shippedData, the shipped
    // profiles and text file beside it.
    explicit Veltool(const QString &folder, bool shippedData = true) : m_folder(folder)
    {
        m_program = QDir(folder).filePath(QStringLiteral("veltool"));
        const QByteArray target = QFile::encodeName(m_program);
        if (::link(VELTOOL_BINARY, target.constData()) != 0 &&
            !(QFile::copy(QStringLiteral(VELTOOL_BINARY), m_program) &&
              QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
            throw std::runtime_error("cannot put veltool into the test's program folder");
        if (shippedData)
            copyShippedData(folder);
    }

    // Starts the program in process, which the caller waits for; with more, further variables of
    // the run's environment (NAME=VALUE); with inChild, a step the child process takes before it
    // becomes veltool (such as lowering its limits).
    void start(QProcess &process, const QStringList &arguments, const QStringList &more = {},
               const std::function<void()> &inChild = {}) const
    {
        if (inChild)
            process.setChildProcessModifier(inChild);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &variable : more)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        // A port the user named for their own sends must not steer the test's.
        for (const char *name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "VELTRANE_PORT"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(m_folder).filePath(QStringLiteral("config")));
        // An installed copy keeps its printer history in the user's state folder: the test's own.
        environment.insert(QStringLiteral("XDG_STATE_HOME"), QDir(m_folder).filePath(QStringLiteral("state")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_folder);
        process.start(m_program, arguments);
    }

    // With more, further variables of the run's environment (NAME=VALUE); with input, what the
    // program reads on its standard input.
    VeltoolRun run(const QStringList &arguments, const QStringList &more = {},
                   const QByteArray &input = QByteArray()) const
    {
        return runWith(arguments, more, input, {});
    }

    // The same, with a step the child process takes before it becomes veltool.
    VeltoolRun run(const QStringList &arguments, const QStringList &more,
                   const std::function<void()> &inChild) const
    {
        return runWith(arguments, more, QByteArray(), inChild);
    }

    // With standard output on the descriptor instead of a pipe the test reads, and a closed pipe's
    // signal as a shell leaves it: it ends a program that does not ignore it.
    VeltoolRun runWithOutputOn(int output, const QStringList &arguments) const
    {
        return runWith(arguments, {}, QByteArray(), [output] {
            ::signal(SIGPIPE, SIG_DFL);
            ::dup2(output, STDOUT_FILENO);
        });
    }

private:
    VeltoolRun runWith(const QStringList &arguments, const QStringList &more, const QByteArray &input,
                       const std::function<void()> &inChild) const
    {
        QProcess process;
        start(process, arguments, more, inChild);
        process.write(input);
        process.closeWriteChannel();
        VeltoolRun result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    QString m_folder;
    QString m_program;
};
