#pragma once
// A settings file from bytes read back: what a printer stores, completed with its printer type's
// own settings, written as the windows' Save writes a settings file (the type's section with its
// 43 keys, then "Current"/"Printer Type"). Opened in the window or given to `apply --settings`, it
// builds the same bytes again, unless the type decides something otherwise than the bytes say.

#include "commands/PrinterStore.h"
#include "commands/PrinterTypeFacts.h"
#include "storage/ControlValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SettingsFromBytes {
    QString type;         // the printer type, which names the settings section
    ControlValues values; // the controls' values as the windows would hold them
    // The keys the bytes did not carry, which keep the type's own values.
    QStringList notCarried;
    // What the type decides otherwise than the bytes say; building again then gives other bytes.
    QStringList conflicts;
};

SettingsFromBytes settingsFromStore(const PrinterStore &store, const PrinterTypeFacts &type);

// The settings file's bytes, and the same written to a file (replacing it whole). Writing throws
// FileWriteError naming the file.
QByteArray settingsFileContents(const SettingsFromBytes &settings);
void writeSettingsFile(const QString &path, const SettingsFromBytes &settings);
