/*
 * Makes history rows and the text around them. outputIdentity picks the printer an output reaches;
 * settingsKind and carriedSettings describe a settings string, and settingsPairs reads its lines
 * back. contentRow builds the part every printer's row shares once per send, and sendRow or
 * unchangedRow copy it and fill in one printer's port, identity and outcome. The two notice texts
 * turn a history notice into a message, or "" when there is nothing to tell.
 */
#include "commands/SendHistory.h"

#include "link/PrinterIdentity.h"
#include "storage/SettingsModel.h"

#include <QFileInfo>

QString outputIdentity(const OutputRequest &output, const PortDeviceMap &devices)
{
    // An output file goes by its absolute path with a "file:" prefix, so two relative names for
    // the same file give the same identity.
    if (output.choice == OutputRequest::Choice::File)
        return printerIdentity(QStringLiteral("file:") + QFileInfo(output.file).absoluteFilePath());
    // A port starting with "/" is taken as a device path and skips the map.
    if (output.port.startsWith(QLatin1Char('/')))
        return printerIdentity(output.port);
    const QString device = devices.devicePath(output.port);
    // A port the map hides reaches no device; its name is all there is to go by.
    return device.isEmpty() ? output.port : printerIdentity(device);
}

QString settingsKind(SettingsString string, const ControlValues &values)
{
    switch (string) {
    case SettingsString::Main:
        return SendKind::Main;
    case SettingsString::Advanced:
        return SendKind::Advanced;
    case SettingsString::Head:
        break;
    }
    // The head kind numbers heads from 1 while the list index counts from 0, so the first entry
    // gives "head 1".
    return SendKind::head(values.index(Setting::PrintHeadType) + 1);
}

namespace {

PrinterString printerString(SettingsString string)
{
    switch (string) {
    case SettingsString::Main:
        return PrinterString::Main;
    case SettingsString::Advanced:
        // The advanced settings go out in the general printer string.
        return PrinterString::General;
    case SettingsString::Head:
        break;
    }
    return PrinterString::Head;
}

bool carries(SettingsString string, Setting setting)
{
    // The head string carries the head choice, whatever string that setting's own item names.
    if (string == SettingsString::Head && setting == Setting::PrintHeadType)
        return true;
    const PrinterString wanted = printerString(string);
    if (printerItem(setting).string == wanted)
        return true;
    // A setting also counts when an item of this string goes out only while it is ticked, so the
    // box deciding whether a size goes out travels with that size.
    for (const SettingRow &row : storedSettings()) {
        const PrinterItem &item = printerItem(row.id);
        if (item.string == wanted && item.onlyWhenTicked == setting)
            return true;
    }
    return false;
}

} // namespace

QString carriedSettings(SettingsString string, const ControlValues &values)
{
    QString text;
    for (const SettingRow &row : storedSettings()) {
        if (!carries(string, row.id))
            continue;
        // As writeSettings writes it.
        const ControlState &state = values[row.id];
        // A flag is written "1" or "0" from its checked state, any other setting as its text; a
        // ticked box gives "Key=1".
        const QString value = row.storedKind() == StoredKind::Flag
                                  ? (state.checked ? QStringLiteral("1") : QStringLiteral("0"))
                                  : state.text;
        text += QLatin1String(row.key) + QLatin1Char('=') + value + QLatin1Char('\n');
    }
    return text;
}

QList<QPair<QString, QString>> settingsPairs(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no "=", or with "=" first and so no key, is dropped; the value is everything
        // after the first "=", so "A=b=c" reads as key "A" and value "b=c".
        if (equals > 0)
            pairs.append({line.left(equals), line.mid(equals + 1)});
    }
    return pairs;
}

HistoryRow contentRow(const SendContent &content, FrontEnd frontEnd)
{
    HistoryRow row = historyRowForBytes(content.held, frontEnd);
    row.printerType = content.printerType;
    row.kind = content.kind;
    row.settings = content.settings;
    return row;
}

HistoryRow sendRow(const HistoryRow &shared, const PrinterSend &send)
{
    HistoryRow row = shared;
    row.port = send.port;
    row.printer = send.printer;
    const bool file = send.output.choice == OutputRequest::Choice::File;
    // When nothing was handed to the channel, the length stays that of the held bytes from
    // contentRow.
    if (send.handed > 0)
        row.length = send.handed;
    row.bytesOut = send.taken;
    // Only a port gets the restart, and only after the settings string.
    row.restart = !file && send.output.restart && !row.settings.isEmpty();
    if (send.result.ok()) {
        row.outcome = file ? SendOutcome::Written : SendOutcome::Sent;
    } else {
        row.outcome = SendOutcome::Failed;
        // A failure text over several lines is joined with spaces so the reason fits one row
        // field.
        row.reason = send.result.failure().text.split(QLatin1Char('\n')).join(QLatin1Char(' '));
    }
    return row;
}

HistoryRow sendRow(const SendContent &content, const PrinterSend &send, FrontEnd frontEnd)
{
    return sendRow(contentRow(content, frontEnd), send);
}

HistoryRow unchangedRow(const HistoryRow &shared, const QString &port, const QString &printer)
{
    HistoryRow row = shared;
    row.port = port;
    row.printer = printer;
    // Length, byte counts and reason stay as the shared row has them; only where the row points
    // and its outcome change.
    row.outcome = SendOutcome::Unchanged;
    return row;
}

QString notRecordedText(const HistoryNotice &notice)
{
    // A notice that went well gives "", so callers can show the text only when it is not empty.
    if (notice.ok())
        return {};
    return QStringLiteral("not recorded in the printer history (%1): %2").arg(notice.path, notice.problem);
}

QString movedAsideText(const HistoryNotice &notice)
{
    if (notice.movedAside.isEmpty())
        return {};
    // The notice's path goes first and the name it was moved to second, matching the two
    // placeholders.
    return QStringLiteral(
               "The printer history %1 was damaged: it was moved to %2, and a new one was started.")
        .arg(notice.path, notice.movedAside);
}
