// Reading and writing one printer type's settings section in a current-state file the size the
// program keeps, each as one whole operation: open and parse, then read or write all 43 keys (and
// save); and a file at the size limit, to show that no file the program reads is slow.

#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char *const kPrinterTypes[] = {"Veltrane VT-2 Compact", "Veltrane VT-4 Desktop",
                                     "Veltrane VT-4 Industrial", "Veltrane VT-6 Wide"};
const char *const kReadType = "Veltrane VT-4 Industrial";

QByteArray currentStateFile()
{
    QByteArray text("[Current]\r\nPrinter Type=Veltrane VT-4 Industrial\r\nPort=COM1\r\n\r\n"
                    "[Ports]\r\nEnumerated=1\r\nPort1=COM1\r\nPort2=COM2\r\nPort3=LPT1\r\nPort4=FILE\r\n\r\n"
                    "[Port Devices]\r\nCOM1=/dev/ttyUSB0\r\nLPT1=/dev/usb/lp0\r\n");
    for (const char *type : kPrinterTypes) {
        text += QByteArray("\r\n[") + type + "]\r\n";
        for (const SettingRow &key : storedSettings())
            text += QByteArray(key.key) + '=' + key.readDefault + "\r\n";
    }
    return text;
}

// The file in the temporary folder, or an empty path after telling the benchmark why not.
QString placeFile(benchmark::State &state, const QTemporaryDir &dir, const QString &name,
                  const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data) != data.size()) {
        state.SkipWithError("cannot write the profile file");
        return QString();
    }
    return path;
}

void BM_ReadSettingsSection(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = placeFile(state, dir, "VLTCurr.ini", currentStateFile());
    if (path.isEmpty())
        return;
    const QString section = QString::fromLatin1(kReadType);
    for (auto _ : state) {
        const ProfileFile file(path);
        for (const SettingRow &key : storedSettings())
            benchmark::DoNotOptimize(file.readString(section, QString::fromLatin1(key.readKey),
                                                     QString::fromLatin1(key.readDefault)));
    }
}

void BM_WriteSettingsSection(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = placeFile(state, dir, "VLTCurr.ini", currentStateFile());
    if (path.isEmpty())
        return;
    const QString section = QString::fromLatin1(kReadType);
    int round = 0;
    for (auto _ : state) {
        // Every other round writes other values, so the file's bytes change as in a real apply.
        const QString mark = QString::number(round++ % 2);
        ProfileFile file(path);
        for (const SettingRow &key : storedSettings())
            file.writeString(section, QString::fromLatin1(key.key),
                             QString::fromLatin1(key.readDefault) + mark);
        file.save();
    }
}

void BM_ReadFileAtTheSizeLimit(benchmark::State &state)
{
    QByteArray text;
    for (int n = 0; text.size() < ProfileFile::MaxFileSize - 64; ++n)
        text += (n % 20 == 0 ? "[S" + QByteArray::number(n) + "]\n" : "K" + QByteArray::number(n) + "=v\n");
    text += "[Last]\nKey=1\n";
    QTemporaryDir dir;
    const QString path = placeFile(state, dir, "big.ini", text);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        const ProfileFile file(path);
        for (const SettingRow &key : storedSettings())
            benchmark::DoNotOptimize(file.readString(QStringLiteral("Last"), QString::fromLatin1(key.readKey),
                                                     QString::fromLatin1(key.readDefault)));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK(BM_ReadSettingsSection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSettingsSection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFileAtTheSizeLimit)->Unit(benchmark::kMillisecond);

} // namespace
