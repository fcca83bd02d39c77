/*
 * Keeps a send's record in two places: recordSend writes the applied settings to the current-state
 * file, with the port chosen by recordedPort, and HistoryRecord writes one history row per
 * printer. HistoryRecord opens the history only when recording or when it must read what printers
 * hold first; without it, heldSince answers nothing for every target. Its shared row is built once
 * from the content and restamped on each record call, and tell shows only the notices that carry
 * text.
 */
#include "cli/SendRecord.h"

#include "storage/CurrentState.h"

#include <algorithm>

namespace cli {

QString recordedPort(const SendResult &result, const QString &before)
{
    for (const PrinterResult &printer : result.printers) {
        // This skips printers that failed, those that already held the settings, and those outside
        // the port list; the first remaining printer in result order decides.
        if (!printer.took() || printer.unchanged() || printer.outsideThePortList())
            continue;
        return printer.isFile() ? QStringLiteral("FILE") : printer.target.request.port;
    }
    // When no printer qualifies, the port already in the settings is kept.
    return before;
}

RecordOutcome recordSend(const SendResult &result, const ChosenSettings &settings)
{
    RecordOutcome outcome;
    // asked is set before any return, so an outcome with recorded false is either a skip or a
    // failure, told apart by failure.
    outcome.asked = true;
    outcome.path = currentStatePath();
    // A printer that already held the settings counts as taking nothing, so a send where every
    // printer was unchanged records nothing.
    if (std::none_of(result.printers.begin(), result.printers.end(),
                     [](const PrinterResult &printer) { return printer.took() && !printer.unchanged(); }))
        return outcome;
    ChosenSettings recorded = settings;
    ControlState port = recorded.values[Setting::Port];
    port.text = recordedPort(result, port.text);
    recorded.values.set(Setting::Port, port);
    try {
        recordApplied(recorded);
        outcome.recorded = true;
    } catch (const FileWriteError &error) {
        outcome.failure = error;
    }
    return outcome;
}

HistoryRecord::HistoryRecord(SendContent content, bool recording, bool readsFirst, const Output &out)
    : m_content(std::move(content)), m_recording(recording), m_out(out)
{
    // When neither recording nor reading first, m_history stays null and record and heldSince do
    // nothing.
    if (!recording && !readsFirst)
        return;
    // With readsFirst alone the shared row stays default, which is harmless because record returns
    // early when not recording.
    if (recording)
        m_shared = contentRow(m_content, FrontEnd::CommandLine);
    m_history = std::make_unique<History>();
    tell(m_history->openNotice());
}

HistoryRecord::~HistoryRecord() = default;

void HistoryRecord::tell(const HistoryNotice &notice)
{
    if (const QString text = movedAsideText(notice); !text.isEmpty())
        m_out.problem(text);
}

std::vector<std::optional<QDateTime>> HistoryRecord::heldSince(const std::vector<Target> &targets)
{
    std::vector<std::optional<QDateTime>> since(targets.size());
    if (!m_history)
        return since;
    QStringList printers;
    for (const Target &target : targets)
        printers << target.printer;
    // Held content is matched by its SHA-256 digest, not by the bytes themselves.
    const auto held = m_history->heldSince(printers, m_content.kind, bytesSha256(m_content.held));
    tell(held.notice);
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (const QDateTime time = held.value.value(qsizetype(i)); time.isValid())
            since[i] = time;
    return since;
}

void HistoryRecord::record(const std::vector<PrinterResult *> &printers)
{
    if (!m_recording || printers.empty())
        return;
    // The rows recorded together are recorded at one time: that of the record.
    m_shared.time = QDateTime::currentDateTimeUtc();
    QList<HistoryRow> rows;
    rows.reserve(qsizetype(printers.size()));
    for (const PrinterResult *printer : printers) {
        const Target &target = printer->target;
        // An unchanged printer gets its own row kind, carrying no send details.
        if (printer->unchanged()) {
            rows << unchangedRow(m_shared, target.given, target.printer);
            continue;
        }
        PrinterSend send;
        send.port = target.given;
        send.printer = target.printer;
        send.output = target.request;
        send.result = printer->outcome;
        send.handed = printer->bytesHanded;
        send.taken = printer->bytesSent;
        rows << sendRow(m_shared, send);
    }
    const HistoryNotice notice = m_history->record(rows);
    tell(notice);
    // Every printer is marked with the same notice problem, since all the rows go in one write.
    for (PrinterResult *printer : printers)
        printer->history = {true, notice.problem};
}

} // namespace cli
