/*
 * Finds the current-state file and, when it lives in the user's folder, seeds that folder with the
 * program directory's copy before the file is first read or changed. readCurrentState and
 * changeCurrentState both go through prepareCurrentState, so whichever runs first creates the
 * file. currentStatePath only works out the path.
 */
#include "storage/CurrentState.h"

#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString userStateFolder()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules ask.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // Example: XDG_CONFIG_HOME set to "/srv/cfg/" gives "/srv/cfg/veltrane/", because cleanPath
    // drops the doubled slash before the trailing one is added.
    return QDir::cleanPath(base + QStringLiteral("/veltrane")) + QLatin1Char('/');
}

QString currentStatePath()
{
    const QString name = QLatin1String(CurrentStateFileName);
    return programDirKeepsState() ? ProgramDir() + name : userStateFolder() + name;
}

QString prepareCurrentState()
{
    if (programDirKeepsState())
        return ProgramDir() + QLatin1String(CurrentStateFileName);
    const QString path = userStateFolder() + QLatin1String(CurrentStateFileName);
    // The copy is made only when no file is there yet, so a user's own file is never overwritten.
    // When the folder or the copy cannot be made, the path is still returned.
    if (!QFileInfo::exists(path) && QDir().mkpath(userStateFolder())) {
        const QString shipped = ProgramDir() + QLatin1String(CurrentStateFileName);
        if (QFileInfo(shipped).isFile() && QFile::copy(shipped, path))
            // The copy keeps the shipped file's mode, which in a read-only install has no write bit.
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    }
    return path;
}

ProfileFile readCurrentState() { return ProfileFile(prepareCurrentState()); }

void changeCurrentState(const std::function<void(ProfileFile &)> &change)
{
    ProfileFile::change(prepareCurrentState(), change);
}
