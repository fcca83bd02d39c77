// The printer history's costs: recording one send (in an open history, and as a whole command
// that opens, records and lets go), and the look-ups the commands make in a history of a million
// rows: one printer's status, its last successful send of one kind, the same for 1,000 printers at
// once, each with the opening and closing a command pays. The million rows are recorded once, in a
// temporary folder, the first time a benchmark needs them.

#include "storage/History.h"
#include "storage/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int BigHistoryRows = 1'000'000;
constexpr int BigHistoryPrinters = 1'000;

QString printerNumber(int n)
{
    return QStringLiteral("tcp://10.20.%1.%2:9100").arg(n / 250).arg(n % 250 + 1);
}

// A main string's settings, as a row carries them.
QString settingsText(int variant)
{
    QString text;
    for (int key = 1; key <= 43; ++key)
        text += QStringLiteral("Key%1=%2\n").arg(key).arg((key * 7 + variant) % 1000);
    return text;
}

HistoryRow benchRow(int printer, const QString &kind, SendOutcome outcome, int variant)
{
    HistoryRow row = historyRowForBytes(QByteArray::number(variant), FrontEnd::CommandLine);
    row.printer = printerNumber(printer);
    row.port = row.printer;
    row.printerType = QStringLiteral("Veltrane VT-4 Desktop");
    row.kind = kind;
    row.settings = settingsText(variant);
    row.outcome = outcome;
    row.bytesOut = outcome == SendOutcome::Sent ? 85 : 0;
    return row;
}

// One history of a million rows for the whole run: every printer has had each kind many times,
// some of them failed.
class BigHistory {
public:
    static BigHistory &get()
    {
        static BigHistory history;
        return history;
    }
    QString path() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }
    bool ready() const { return m_ready; }

private:
    BigHistory()
    {
        const QString kinds[] = {SendKind::Main, SendKind::Advanced, SendKind::head(1), SendKind::Label};
        History history(path());
        constexpr int Batch = 10'000;
        for (int first = 0; first < BigHistoryRows; first += Batch) {
            QList<HistoryRow> rows;
            rows.reserve(Batch);
            for (int i = first; i < first + Batch; ++i)
                rows << benchRow(i % BigHistoryPrinters, kinds[(i / BigHistoryPrinters) % 4],
                                 i % 7 == 6 ? SendOutcome::Failed : SendOutcome::Sent, i);
            if (!history.record(rows).ok())
                return;
        }
        m_ready = true;
    }

    QTemporaryDir m_dir;
    bool m_ready = false;
};

// The big history's file, or an empty path after telling the benchmark why not.
QString bigHistoryPath(benchmark::State &state)
{
    const BigHistory &big = BigHistory::get();
    if (big.ready())
        return big.path();
    state.SkipWithError("the big history could not be made");
    return QString();
}

void BM_RecordOneSend(benchmark::State &state)
{
    QTemporaryDir dir;
    History history(dir.filePath(QStringLiteral("history.sqlite")));
    int n = 0;
    for (auto _ : state) {
        if (!history.record({benchRow(n % 50, SendKind::Main, SendOutcome::Sent, n)}).ok())
            state.SkipWithError("not recorded");
        ++n;
    }
}
BENCHMARK(BM_RecordOneSend)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// What a command that sends to one printer pays for its history: open, record, and the disk
// synchronisation that makes a successful send last before the history is let go.
void BM_OpenRecordOneSendAndLetGo(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    History(path).record({benchRow(0, SendKind::Main, SendOutcome::Sent, 0)});
    int n = 0;
    for (auto _ : state) {
        History history(path);
        if (!history.record({benchRow(n % 50, SendKind::Main, SendOutcome::Sent, n)}).ok())
            state.SkipWithError("not recorded");
        ++n;
    }
}
BENCHMARK(BM_OpenRecordOneSendAndLetGo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Opens the big history once per iteration, as a command does, and makes the look-up: n counts the
// iterations; the look-up answers why it failed, or nothing.
template <typename LookUp> void lookUpInBigHistory(benchmark::State &state, LookUp &&lookUp)
{
    const QString path = bigHistoryPath(state);
    if (path.isEmpty())
        return;
    int n = 0;
    for (auto _ : state) {
        History history(path);
        if (const char *failed = lookUp(history, n++))
            state.SkipWithError(failed);
    }
}

// `status` for one printer: each kind's last successful send, opening and closing included.
void BM_StatusOfOnePrinterInAMillionRows(benchmark::State &state)
{
    lookUpInBigHistory(state, [](History &history, int n) -> const char * {
        const auto answer = history.lastSuccessfulSends(QStringList{printerNumber(n % BigHistoryPrinters)});
        return answer.value.size() == 4 ? nullptr : "not every kind was found";
    });
}
BENCHMARK(BM_StatusOfOnePrinterInAMillionRows)->Unit(benchmark::kMillisecond);

// `diff` or `apply --if-changed` for one printer.
void BM_LastSuccessfulSendInAMillionRows(benchmark::State &state)
{
    lookUpInBigHistory(state, [](History &history, int n) -> const char * {
        return history.lastSuccessfulSend(printerNumber(n % BigHistoryPrinters), SendKind::Main).value
                   ? nullptr
                   : "no send found";
    });
}
BENCHMARK(BM_LastSuccessfulSendInAMillionRows)->Unit(benchmark::kMillisecond);

// `apply --if-changed` to 1,000 printers: the look-up for all of them at once.
void BM_LastSuccessfulSendsOfAThousandPrinters(benchmark::State &state)
{
    QStringList printers;
    for (int n = 0; n < BigHistoryPrinters; ++n)
        printers << printerNumber(n);
    lookUpInBigHistory(state, [&](History &history, int) -> const char * {
        return history.lastSuccessfulSends(printers, SendKind::Main).value.size() == BigHistoryPrinters
                   ? nullptr
                   : "not every printer was found";
    });
}
BENCHMARK(BM_LastSuccessfulSendsOfAThousandPrinters)->Unit(benchmark::kMillisecond);

// What `apply --if-changed` to 1,000 printers reads: whether each holds the bytes, and since when.
// The printers of the big history each took other bytes last, so every row is read and compared.
void BM_HeldSinceOfAThousandPrinters(benchmark::State &state)
{
    QStringList printers;
    for (int n = 0; n < BigHistoryPrinters; ++n)
        printers << printerNumber(n);
    const QString sha256 = bytesSha256("held by none");
    lookUpInBigHistory(state, [&](History &history, int) -> const char * {
        return history.heldSince(printers, SendKind::Main, sha256).value.size() == BigHistoryPrinters
                   ? nullptr
                   : "not every printer was answered";
    });
}
BENCHMARK(BM_HeldSinceOfAThousandPrinters)->Unit(benchmark::kMillisecond);

// The same run's record: 1,000 rows "unchanged" in one transaction, and letting go (no disk
// synchronisation: none of them changes what a printer holds).
void BM_RecordAThousandUnchangedAndLetGo(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    QList<HistoryRow> rows;
    for (int n = 0; n < BigHistoryPrinters; ++n)
        rows << benchRow(n, SendKind::Main, SendOutcome::Unchanged, 0);
    History(path).record(rows);
    for (auto _ : state) {
        History history(path);
        if (!history.record(rows).ok())
            state.SkipWithError("not recorded");
    }
}
BENCHMARK(BM_RecordAThousandUnchangedAndLetGo)->Unit(benchmark::kMillisecond);

// What a full check of the file at every opening would cost: the reason the history trusts
// SQLite's own findings of damage instead.
void BM_QuickCheckOfAMillionRows(benchmark::State &state)
{
    const QString path = bigHistoryPath(state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        SqliteConnection db(QFile::encodeName(path), SqliteConnection::Access::ReadOnly,
                            std::chrono::milliseconds(5000));
        if (db.text("PRAGMA quick_check") != QLatin1String("ok"))
            state.SkipWithError("the big history is damaged");
    }
}
BENCHMARK(BM_QuickCheckOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
