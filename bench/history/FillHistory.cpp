// Fills a printer history for the benchmark scripts: ROWS rows spread over PRINTERS printers on the
// network (tcp://127.0.0.1:10000 and up), each kind in turn, every printer's last main send
// carrying the settings string whose SHA-256 is given, as if it had taken exactly those bytes.
//
//   history_fill HISTORY_FILE ROWS PRINTERS SHA256

#include "storage/History.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: history_fill HISTORY_FILE ROWS PRINTERS SHA256\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = std::atoi(argv[2]);
    const int printers = std::atoi(argv[3]);
    const QString sha256 = QString::fromLatin1(argv[4]);
    if (rows < printers || printers < 1) {
        std::fprintf(stderr, "history_fill: ROWS must be at least PRINTERS, and PRINTERS at least 1\n");
        return 2;
    }
    const QString kinds[] = {SendKind::head(1), SendKind::Label, SendKind::Advanced, SendKind::Main};
    History history(path);
    constexpr int Batch = 10'000;
    for (int first = 0; first < rows; first += Batch) {
        QList<HistoryRow> batch;
        for (int i = first; i < std::min(rows, first + Batch); ++i) {
            HistoryRow row = historyRowForBytes(QByteArray::number(i), FrontEnd::CommandLine);
            // The last round of rows is every printer's main send of these very settings.
            const int round = i / printers;
            const int lastRound = rows / printers - 1;
            row.kind = round >= lastRound ? SendKind::Main : kinds[round % 4];
            if (row.kind == SendKind::Main)
                row.sha256 = sha256;
            row.printer = QStringLiteral("tcp://127.0.0.1:%1").arg(10000 + i % printers);
            row.port = row.printer;
            row.printerType = QStringLiteral("Veltrane VT-2 Compact");
            row.settings = QStringLiteral("Heat Setting=%1\nPrint Speed=75\n").arg(i % 150 + 50);
            row.outcome = SendOutcome::Sent;
            row.bytesOut = row.length;
            batch << row;
        }
        const HistoryNotice notice = history.record(batch);
        if (!notice.ok()) {
            std::fprintf(stderr, "history_fill: %s\n", qPrintable(notice.problem));
            return 1;
        }
    }
    return 0;
}
