/*
 * Finds the program directory, from a test's override or else the executable's folder, always
 * ending in "/", and judges whether that folder may hold what the program writes: not under /usr
 * or /opt, not owned by another user, and writable by the user. Function-local statics hold both
 * overrides and are read on every call, so a test sets them before the code under test asks.
 */
#include "storage/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The two places a test points the program at a folder of its own; the program itself never
// changes them.
QString &overrideDir()
{
    static QString dir;
    return dir;
}

QString &deviceRootDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString ProgramDir()
{
    // On Linux applicationDirPath comes from /proc/self/exe, which names the file a link leads to.
    QString dir = overrideDir().isEmpty() ? QCoreApplication::applicationDirPath() : overrideDir();
    // The slash lets callers append a file name: "/opt/vel" becomes "/opt/vel/", and a path
    // already ending in one is kept.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void setProgramDirOverride(const QString &directory)
{
    overrideDir() = directory;
}

QString deviceRoot() { return deviceRootDir(); }

void setDeviceRootOverride(const QString &root) { deviceRootDir() = root; }

bool isWritableFolder(const QString &directory)
{
    const QByteArray native = QFile::encodeName(directory);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Checked before access(), which would let root write anyway.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(native.constData(), W_OK | X_OK) == 0;
}

bool isInstalledFolder(const QString &directory)
{
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(directory) : canonical;
    for (const char *prefix : {"/usr", "/opt"}) {
        const QLatin1String top(prefix);
        // Whole path components only: "/usr/local" matches, "/usrdata" does not.
        if (path == top || path.startsWith(top + QLatin1Char('/')))
            return true;
    }
    struct stat st {};
    // A path that cannot be stat'ed counts as not installed.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != ::geteuid();
}

bool programDirKeepsState()
{
    const QString dir = ProgramDir();
    return !isInstalledFolder(dir) && isWritableFolder(dir);
}

QString fileDialogFolder()
{
    return programDirKeepsState() ? ProgramDir() : QDir::homePath();
}
