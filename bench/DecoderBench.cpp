// Reading back a megabyte of the printer's language: the main, general and print-head strings,
// restarts with and without the framing restore, as a capture of many applies holds them. Once
// whole, and once in the pieces a listener reads from a connection. The goal is 50 ms.

#include "commands/CommandStrings.h"
#include "commands/Decoder.h"
#include "commands/Sequences.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

QByteArray megabyteOfSequences()
{
    const QByteArray applies[] = {
        "%%XCCS00\x1B#0A\x1B#8B\x1B#2C\x1B#20D\x1B#1360F\x1B#1440G\x1B#100H\x1B#288J\x1B#260K\x1B#0L\x1B#70S"
        "\x1B#42f\x1B#255s\x1B#w" +
            QByteArray(RestartCommand),
        "%%XCCS00\x1B#6A\x1B#16B\x1B#13C\x1B#135D\x1B#1201F\x1B#1280G\x1B#120H\x1B#240J\x1B#162K\x1B#1L\x1B#"
        "100S"
        "\x1B#0f\x1B#127s\x1B#w",
        "%%XCCS00\x1B#1760E\x1B#800I\x1B#70M\x1B#1O\x1B#0X\x1B#16a\x1B#0b\x1B#20c\x1B#0e\x1B#512d\x1B#160k"
        "\x1B#204m\x1B#144t\x1B#30v\x1B#1200x\x1B#16g\x1B#w" +
            QByteArray(FramingRestore) + RestartCommand,
        "%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w",
    };
    QByteArray bytes;
    while (bytes.size() < kMegabyte)
        for (const QByteArray &apply : applies)
            bytes += apply;
    return bytes;
}

std::shared_ptr<const PrinterTypeFacts> typeFacts()
{
    auto facts = std::make_shared<PrinterTypeFacts>();
    facts->name = "Veltrane VT-4 Industrial";
    facts->heads = {"104 mm, 8 dots/mm, near edge", "104 mm, 8 dots/mm, flat"};
    facts->headCodes = {PrinterTypeFacts::HeadCodes{832, 1}, PrinterTypeFacts::HeadCodes{832, 2},
                        PrinterTypeFacts::HeadCodes{832, 1}};
    facts->defaults.set(Setting::MaxSpeed, {"150", -1, false, false});
    return facts;
}

void BM_DecodeMegabyte(benchmark::State &state)
{
    const QByteArray bytes = megabyteOfSequences();
    const auto type = typeFacts();
    std::size_t sequences = 0;
    for (auto _ : state) {
        const auto decoded = decode(bytes, type);
        sequences = decoded.size();
        benchmark::DoNotOptimize(decoded.data());
    }
    state.counters["sequences"] = double(sequences);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeMegabyte)->Unit(benchmark::kMillisecond);

void BM_DecodeMegabyteInPieces(benchmark::State &state)
{
    const QByteArray bytes = megabyteOfSequences();
    const auto type = typeFacts();
    constexpr qsizetype piece = 4096;
    for (auto _ : state) {
        SequenceReader reader(type);
        std::size_t sequences = 0;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            sequences +=
                reader.read(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))).size();
        sequences += reader.finish().size();
        benchmark::DoNotOptimize(sequences);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeMegabyteInPieces)->Unit(benchmark::kMillisecond);

} // namespace
