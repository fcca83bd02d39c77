#include "storage/PrinterTypes.h"

#include "storage/ProfileFile.h"

#include <QDir>

std::vector<TDefault> findPrinterTypes(const QString &directory)
{
    std::vector<TDefault> found;
    // Matching ignores letter case, as the directory search of the files' home platform does. The
    // name is matched here rather than by a name filter, which Qt turns into a regular expression:
    // compiling one at every start costs the windows time and memory for nothing.
    const QFileInfoList files = QDir(directory).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : files) {
        if (!info.fileName().endsWith(QLatin1String(".VLT"), Qt::CaseInsensitive))
            continue;
        TDefault entry;
        entry.FileName = info.fileName();
        entry.TypeName = ProfileFile::read(info.filePath(), QStringLiteral("Printer"), QStringLiteral("Name"),
                                           QStringLiteral("None"));
        found.push_back(entry);
    }
    return found;
}
