/*
 * Holds the helpers shared by the fuzz targets. fail prints the check and its detail, then aborts.
 * makeScratchFolder creates one unique folder and registers its removal at exit. writeInput stores
 * the fuzzed bytes at a path and fails on any short or refused write.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\nCHECK FAILED: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

namespace {
QString g_scratch;
}

QString makeScratchFolder(const char *prefix)
{
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QByteArray folder = QFile::encodeName(base + QLatin1Char('/') + QLatin1String(prefix) + QStringLiteral("XXXXXX"));
    // mkdtemp replaces the trailing XXXXXX inside the buffer itself, so folder holds the real name
    // afterwards.
    if (!::mkdtemp(folder.data()))
        fail("cannot make a temporary folder");
    g_scratch = QFile::decodeName(folder);
    // A lambda passed to atexit cannot capture, so the path is kept in the global g_scratch.
    std::atexit([] { QDir(g_scratch).removeRecursively(); });
    return g_scratch;
}

void writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fail("cannot write the input", path);
}
