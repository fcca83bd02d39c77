/*
 * Turns send outcomes and front ends into the words the history stores and back, builds a new row
 * from the bytes of a send, and writes and reads a row's time as fixed-width UTC text. The time
 * text is made and parsed by hand with day-count arithmetic. Any time or text outside the plain
 * four-digit-year form goes to Qt's ISO 8601 handling instead, so both directions agree with Qt
 * for what they do not cover themselves.
 */
#include "storage/HistoryRow.h"

#include "storage/ProgramVersion.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// One entry of a two-way lookup between an enum value and the word stored for it; both directions
// scan the table in order, and the first matching entry wins.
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

// A value missing from the table gives a null QString rather than a word.
template <typename Enum, std::size_t N> QString nameOf(const Named<Enum> (&table)[N], Enum value)
{
    for (const auto &entry : table)
        if (entry.value == value)
            return QLatin1String(entry.name);
    return {};
}

// Matching is exact and case-sensitive, so a word in other case or with extra spaces gives
// nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> valueNamed(const Named<Enum> (&table)[N], const QString &name)
{
    for (const auto &entry : table)
        if (name == QLatin1String(entry.name))
            return entry.value;
    return std::nullopt;
}

// The account's name, not $USER: a variable anyone may set is no record of who sent.
QString lookUpUserName()
{
    // A fixed 16 KiB buffer for the entry's strings. If the look-up fails, finds no entry or needs
    // more room, the numeric effective user id is returned instead, so a row always gets some
    // user.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::geteuid());
}

// Looked up once: the account database is a file read through for each look-up, and the program
// never changes whose it runs as.
QString userName()
{
    // A function-local static is set once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const QString name = lookUpUserName();
    return name;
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
    // Failed and Unchanged do not count, matching the outcomes the schema's trigger puts into the
    // latest table.
    return outcome == SendOutcome::Sent || outcome == SendOutcome::Written;
}

QString bytesSha256(const QByteArray &bytes)
{
    // toHex gives lower-case hex, 64 characters for the 32-byte digest.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

HistoryRow historyRowForBytes(const QByteArray &bytes, FrontEnd frontEnd)
{
    HistoryRow row;
    // Printer, port, kind, settings, reason and bytesOut stay at their defaults, and outcome stays
    // Failed, until the caller sets them.
    row.time = QDateTime::currentDateTimeUtc();
    row.sha256 = bytesSha256(bytes);
    row.length = bytes.size();
    row.user = userName();
    row.host = QSysInfo::machineHostName();
    row.programVersion = programVersion();
    row.frontEnd = frontEnd;
    return row;
}

namespace {

// Digits written by hand: a send to a thousand printers writes and reads a thousand times, and
// Qt's own date formatting and parsing cost more than the rest of a row.
void putDigits(char16_t *&out, int value, int count)
{
    // Fills count characters from the right, so a shorter value is zero-padded (7 with count 2
    // writes "07") and a longer one loses its high digits. The pointer is left just past the
    // field.
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
    out += count;
}

// The number of count digits at text[from], or -1.
int digitsAt(const QString &text, qsizetype from, int count)
{
    // No bounds check: text must hold from + count characters, which historyTimeFromText ensures
    // by calling hasTimeForm first.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.constData()[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-ddTHH:mm:ss.zzzZ", as historyTimeText writes it.
constexpr char TimePattern[] = "dddd-dd-ddTdd:dd:dd.dddZ";
// 24, the pattern without its terminating null.
constexpr qsizetype TimeTextSize = sizeof TimePattern - 1;

int daysInMonth(int year, int month)
{
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Month must be 1 to 12; historyTimeFromText checks that before calling, through the
    // short-circuit in its condition.
    return Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar, which is Qt's.
qint64 daysSinceEpoch(int year, int month, int day)
{
    // Counts years from March, so February's leap day is the last day of a year. An era is 400
    // years of 146097 days, and the final subtraction makes 1970-01-01 come out as 0.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    qint64 year;
    int month;
    int day;
};

// The date so many days after 1970-01-01, the inverse of daysSinceEpoch.
CivilDate civilDate(qint64 days)
{
    // Example: days 0 gives z 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306
    // (counted from 1 March), shiftedMonth 10, hence day 1, month 1 and year 369 + 1600 + 1 =
    // 1970.
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool hasTimeForm(const QString &text)
{
    if (text.size() != TimeTextSize)
        return false;
    for (qsizetype i = 0; i < TimeTextSize; ++i) {
        const char16_t c = text.constData()[i].unicode();
        // A 'd' accepts any ASCII digit; every other position must be exactly the pattern's
        // character. So a lower-case "t" or "z", an offset or a missing millisecond field all
        // fail, and Qt reads the text.
        if (TimePattern[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(TimePattern[i]))
            return false;
    }
    return true;
}

} // namespace

QString historyTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return time.toString(Qt::ISODateWithMs);
    constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;
    // Only the instant is used, so a time in any zone is written as UTC.
    const qint64 msecs = time.toMSecsSinceEpoch();
    // Floors for times before 1970: msecs -1 gives days -1 and ofDay 86399999, that is
    // 1969-12-31T23:59:59.999.
    const qint64 days = msecs >= 0 ? msecs / MsPerDay : (msecs + 1) / MsPerDay - 1;
    const int ofDay = int(msecs - days * MsPerDay);
    const CivilDate date = civilDate(days);
    // Years outside four digits are left to Qt, which knows how ISO 8601 writes them.
    if (date.year < 1 || date.year > 9999)
        return time.toUTC().toString(Qt::ISODateWithMs);
    // Filled in place through its UTF-16 buffer; the writes below cover all 24 characters.
    QString text(TimeTextSize, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    putDigits(out, int(date.year), 4);
    *out++ = u'-';
    putDigits(out, date.month, 2);
    *out++ = u'-';
    putDigits(out, date.day, 2);
    *out++ = u'T';
    putDigits(out, ofDay / 3'600'000, 2);
    *out++ = u':';
    putDigits(out, ofDay / 60'000 % 60, 2);
    *out++ = u':';
    putDigits(out, ofDay / 1000 % 60, 2);
    *out++ = u'.';
    putDigits(out, ofDay % 1000, 3);
    *out = u'Z';
    return text;
}

QDateTime historyTimeFromText(const QString &text)
{
    // Any text not in exactly the form written here, such as one Qt wrote for another year or for
    // an invalid time, is read by Qt and turned to UTC.
    if (!hasTimeForm(text))
        return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const int msec = digitsAt(text, 20, 3);
    // Whatever else ISO 8601 allows there (such as 24:00) is Qt's to read.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
    // Example: "1970-01-02T00:00:01.500Z" is day 1, so ((1 * 24 * 60 * 60) + 1) * 1000 + 500 =
    // 86401500 ms.
    return QDateTime::fromMSecsSinceEpoch(
        (((daysSinceEpoch(year, month, day) * 24 + hour) * 60 + minute) * 60 + second) * 1000 + msec,
        Qt::UTC);
}
