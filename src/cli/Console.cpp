#include "cli/Console.h"

#include <cstdio>

namespace cli {

namespace {

void put(std::FILE *stream, QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void StandardConsole::out(QByteArrayView bytes)
{
    put(stdout, bytes);
}

void StandardConsole::err(QByteArrayView bytes)
{
    put(stderr, bytes);
}

} // namespace cli
