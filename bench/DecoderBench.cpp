// Reading back a megabyte of the printer's language, each once whole and once in the pieces a
// listener reads from a connection. The goal is 50 ms for each.
// - Applies: the main, general and print-head strings, restarts with and without the framing
//   restore, as a capture of many applies of one printer's settings holds them: nearly all of it
//   items, the densest megabyte the program writes.
// - A fleet's capture: for each of sixteen printers set up differently, its main string (some with
//   the restart), its general string with the framing restore and the restart, its print head's
//   string and a test label with a text of its own; an information page every fourth printer, a
//   calibration every eighth. Built by the program's own builders, so the reader meets as many
//   different items and print sequences as a real line gives it.

#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/Decoder.h"
#include "commands/Sequences.h"
#include "storage/SettingsModel.h"

#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kMegabyte = 1 << 20;
constexpr int kFleet = 16;

// A length in the locale's form, as its field holds it.
QString millimetres(double mm)
{
    return QLocale().toString(mm, 'f', 3);
}

// The printer's radio codes of a group, from the settings model.
std::vector<int> radioCodes(RadioGroup group)
{
    std::vector<int> codes;
    for (const SettingRow &row : settingRows())
        if (row.radioGroup == group)
            codes.push_back(row.radioCode);
    return codes;
}

QByteArray mainApply(int printer)
{
    static const std::vector<int> sensors = radioCodes(RadioGroup::LabelSensor);
    static const std::vector<int> measurements = radioCodes(RadioGroup::LabelMeasurement);
    MainSettingsSnapshot s;
    s.sensorCode = sensors[std::size_t(printer) % sensors.size()];
    s.baud = printer % 3 == 0 ? QStringLiteral("19200") : QStringLiteral("9600");
    s.parityIndex = printer % 3 == 0 ? 2 : 0;
    s.dataBitsIndex = 1;
    s.stopBitsIndex = printer % 5 == 0 ? 1 : 0;
    s.softDipEnabled = printer % 2 == 0;
    s.thermalTransfer = s.labelMode = printer % 4 != 0;
    s.labelPresentSensor = printer % 3 == 1;
    s.cutterEnabled = true;
    s.cutterTicked = printer % 2 == 1;
    s.rewindHigh = millimetres(150 + printer * 1.25);
    s.rewindFull = millimetres(160 + printer * 1.25);
    s.heatSetting = QString::number(90 + printer * 2);
    s.ribbonLow = millimetres(30 + printer * 0.5);
    s.ribbonOut = millimetres(20.1875 + printer * 0.5);
    s.alignLeadingEdge = printer % 2 == 0;
    s.printSpeed = QString::number(50 + printer * 5);
    s.measurementCode = measurements[std::size_t(printer) % measurements.size()];
    s.lpsThreshold = QString::number(40 + printer * 3);
    QByteArray bytes = buildMainString(s);
    if (printer % 2 == 0)
        bytes += RestartCommand;
    return bytes;
}

QByteArray generalApply(int printer)
{
    AdvancedSettingsSnapshot s;
    s.rewindMax = millimetres(200 + printer * 2.5);
    s.rewindMaxEnabled = s.rewinderFitted = printer % 4 != 3;
    s.ribbonMax = millimetres(90 + printer);
    s.ribbonMaxEnabled = s.transferFitted = true;
    s.measurement = QString::number(60 + printer);
    s.noPrintOverRun = printer % 2 == 0;
    s.headAlignment = millimetres(-1.5 + printer * 0.25);
    s.autoAdvanceDistance = millimetres(2 + printer % 3);
    s.standardAdvance = QStringLiteral("0");
    s.defaultCache = QString::number(20 + printer % 4 * 4);
    s.extraCache = QString::number(printer % 2 * 8);
    s.sensorOffset = millimetres(64 + printer * 0.125);
    s.cutterOffset = millimetres(20.1875 + printer * 0.0625);
    s.motorCurrent = QString::number(70 + printer);
    s.tearbarOffset = millimetres(18 + printer * 0.5);
    s.maxSpeed = QStringLiteral("150");
    // The link's own framing goes back before the restart when the printer uses it.
    return buildAdvancedString(s) + (printer % 3 == 0 ? QByteArray() : QByteArray(FramingRestore)) +
           RestartCommand;
}

QByteArray headApply(int printer)
{
    PrintHeadData head;
    head.type = printer % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2");
    return buildPrintHeadString(head, millimetres(780 + printer * 3.5));
}

QByteArray joined(const QList<QByteArray> &writes)
{
    QByteArray bytes;
    for (const QByteArray &write : writes)
        bytes += write;
    return bytes;
}

QByteArray megabyteOf(const std::vector<QByteArray> &parts)
{
    QByteArray bytes;
    while (bytes.size() < kMegabyte)
        for (const QByteArray &part : parts)
            bytes += part;
    return bytes;
}

QByteArray megabyteOfApplies()
{
    return megabyteOf({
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
    });
}

QByteArray megabyteOfAFleet()
{
    std::vector<QByteArray> fleet;
    for (int printer = 0; printer < kFleet; ++printer) {
        QByteArray visit = mainApply(printer) + generalApply(printer) + headApply(printer) +
                           joined(testLabelWrites("Line " + QByteArray::number(printer % 4 + 1) +
                                                  ", printer " + QByteArray::number(printer + 1)));
        if (printer % 4 == 0)
            visit += joined(informationPageWrites());
        if (printer % 8 == 0)
            visit += CalibrationCommand;
        fleet.push_back(visit);
    }
    return megabyteOf(fleet);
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

void decodeWhole(benchmark::State &state, const QByteArray &bytes)
{
    const auto type = typeFacts();
    std::size_t sequences = 0;
    bool whole = true;
    for (auto _ : state) {
        const auto decoded = decode(bytes, type);
        sequences = decoded.size();
        whole = decodedWhole(decoded);
        benchmark::DoNotOptimize(decoded.data());
    }
    // Bytes the program writes read back without a problem; anything else would time another path.
    if (!whole)
        state.SkipWithError("the megabyte did not decode whole");
    state.counters["sequences"] = double(sequences);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void decodeInPieces(benchmark::State &state, const QByteArray &bytes)
{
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

void BM_DecodeMegabyte(benchmark::State &state)
{
    decodeWhole(state, megabyteOfApplies());
}
BENCHMARK(BM_DecodeMegabyte)->Unit(benchmark::kMillisecond);

void BM_DecodeMegabyteInPieces(benchmark::State &state)
{
    decodeInPieces(state, megabyteOfApplies());
}
BENCHMARK(BM_DecodeMegabyteInPieces)->Unit(benchmark::kMillisecond);

void BM_DecodeFleetMegabyte(benchmark::State &state)
{
    decodeWhole(state, megabyteOfAFleet());
}
BENCHMARK(BM_DecodeFleetMegabyte)->Unit(benchmark::kMillisecond);

void BM_DecodeFleetMegabyteInPieces(benchmark::State &state)
{
    decodeInPieces(state, megabyteOfAFleet());
}
BENCHMARK(BM_DecodeFleetMegabyteInPieces)->Unit(benchmark::kMillisecond);

} // namespace
