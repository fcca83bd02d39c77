#include "storage/PrinterTypes.h"

#include "storage/ProfileFile.h"

#include <QDir>

std::vector<TDefault> findPrinterTypes(const QString &directory)
{
    std::vector<TDefault> found;
    // Matching ignores letter case, as the directory search of the files' home platform does.
    const QDir dir(directory, QStringLiteral("*.VLT"), QDir::Unsorted, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : dir.entryInfoList()) {
        TDefault entry;
        entry.FileName = info.fileName();
        entry.TypeName = ProfileFile::read(info.filePath(), QStringLiteral("Printer"), QStringLiteral("Name"),
                                           QStringLiteral("None"));
        found.push_back(entry);
    }
    return found;
}
