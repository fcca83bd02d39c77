#include "storage/HistoryRow.h"

#include "storage/ProgramVersion.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

template <typename Enum> struct Named {
    Enum value;
    const char *name;
};

constexpr Named<SendOutcome> Outcomes[] = {
    {SendOutcome::Sent, "sent"},
    {SendOutcome::Written, "written"},
    {SendOutcome::Failed, "failed"},
    {SendOutcome::Unchanged, "unchanged"},
};

constexpr Named<FrontEnd> FrontEnds[] = {
    {FrontEnd::Window, "window"},
    {FrontEnd::CommandLine, "command line"},
};

template <typename Enum, std::size_t N> QString nameOf(const Named<Enum> (&table)[N], Enum value)
{
    for (const auto &entry : table)
        if (entry.value == value)
            return QLatin1String(entry.name);
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueNamed(const Named<Enum> (&table)[N], const QString &name)
{
    for (const auto &entry : table)
        if (name == QLatin1String(entry.name))
            return entry.value;
    return std::nullopt;
}

// The account's name, not $USER: a variable anyone may set is no record of who sent.
QString userName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::geteuid());
}

} // namespace

QString outcomeName(SendOutcome outcome)
{
    return nameOf(Outcomes, outcome);
}

std::optional<SendOutcome> outcomeNamed(const QString &name)
{
    return valueNamed(Outcomes, name);
}

QString frontEndName(FrontEnd frontEnd)
{
    return nameOf(FrontEnds, frontEnd);
}

std::optional<FrontEnd> frontEndNamed(const QString &name)
{
    return valueNamed(FrontEnds, name);
}

bool isSuccessful(SendOutcome outcome)
{
    return outcome == SendOutcome::Sent || outcome == SendOutcome::Written;
}

QString bytesSha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

HistoryRow historyRowForBytes(const QByteArray &bytes, FrontEnd frontEnd)
{
    HistoryRow row;
    row.time = QDateTime::currentDateTimeUtc();
    row.sha256 = bytesSha256(bytes);
    row.length = bytes.size();
    row.user = userName();
    row.host = QSysInfo::machineHostName();
    row.programVersion = programVersion();
    row.frontEnd = frontEnd;
    return row;
}

QString historyTimeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime historyTimeFromText(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}
