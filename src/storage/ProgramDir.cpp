#include "storage/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(native.constData(), W_OK | X_OK) == 0;
}

bool programDirIsWritable()
{
    return isWritableFolder(ProgramDir());
}

QString fileDialogFolder()
{
    return programDirIsWritable() ? ProgramDir() : QDir::homePath();
}
