#include "storage/HistoryPath.h"

#include "storage/ProgramDir.h"

#include <QDir>

QString userHistoryFolder()
{
    // A relative XDG_STATE_HOME is invalid and ignored, as the base-directory rules ask.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/veltrane")) + QLatin1Char('/');
}

QString historyPath()
{
    const QString name = QLatin1String(HistoryFileName);
    return programDirKeepsState() ? ProgramDir() + name : userHistoryFolder() + name;
}
