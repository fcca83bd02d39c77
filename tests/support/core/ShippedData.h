#pragma once
// The data files shipped in the source tree's data/ folder (not the copies beside the program).

#include <QDir>
#include <QString>
#include <QStringList>

inline QString shippedDataDir()
{
    return QStringLiteral(VELTRANE_DATA_DIR);
}

// The printer-type profiles, by full path, in name order.
inline QStringList shippedProfiles()
{
    QDir dir(shippedDataDir());
    dir.setNameFilters({QStringLiteral("*.VLT")});
    dir.setFilter(QDir::Files | QDir::CaseSensitive);
    QStringList paths;
    for (const QString &name : dir.entryList())
        paths << dir.filePath(name);
    return paths;
}
