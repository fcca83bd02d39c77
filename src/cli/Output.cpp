#include "cli/Output.h"

#include <QJsonDocument>
#include <QStringList>

#include <cstdio>

namespace cli {

namespace {

void put(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void Output::text(const QString &lines) const { put(stdout, lines.toLocal8Bit()); }

void Output::bytes(const QByteArray &raw) const { put(stdout, raw); }

void Output::object(const QJsonObject &object) const
{
    put(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void Output::problem(const QString &lines) const
{
    QByteArray out;
    for (const QString &line : lines.split(QLatin1Char('\n')))
        out += "veltool: " + line.toLocal8Bit() + '\n';
    put(stderr, out);
}

} // namespace cli
