#include "cli/Output.h"

#include <QJsonDocument>
#include <QStringList>

namespace cli {

void Output::text(const QString &lines) const { m_console.out(lines.toLocal8Bit()); }

void Output::bytes(const QByteArray &raw) const { m_console.out(raw); }

void Output::object(const QJsonObject &object) const
{
    m_console.out(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void Output::problem(const QString &lines) const
{
    QByteArray out;
    for (const QString &line : lines.split(QLatin1Char('\n')))
        out += "veltool: " + line.toLocal8Bit() + '\n';
    m_console.err(out);
}

} // namespace cli
