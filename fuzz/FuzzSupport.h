#pragma once
// What the fuzz targets need around their checks: a loud stop that libFuzzer keeps the input of,
// a scratch folder for the files each run writes, and the input put into one of them.

#include <QString>

#include <cstddef>
#include <cstdint>

// Prints what failed and aborts, so that libFuzzer saves the input that led here.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

// Makes a new folder named prefix plus a unique ending, on a memory file system where there is
// one (every run saves, and a disk would make that slow). A normal end of the process removes it;
// after a crash it stays, with the file that caused the crash.
QString makeScratchFolder(const char *prefix);

// Puts the fuzzed bytes into the file at path, as the program would find them.
void writeInput(const QString &path, const uint8_t *data, size_t size);
