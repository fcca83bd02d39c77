#pragma once
// The printer-type profiles (*.VLT) found beside the program.

#include <QString>
#include <vector>

struct TDefault {
    QString TypeName = QStringLiteral("None");
    QString FileName = QStringLiteral("None");
};

// Ordinary *.VLT files of the directory (no folders, hidden or special files), in the order the
// directory search returns them, each with its "Printer"/"Name" ("None" when missing or unreadable).
std::vector<TDefault> findPrinterTypes(const QString &directory);
