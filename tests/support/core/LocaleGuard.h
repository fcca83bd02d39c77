#pragma once
// Sets the default locale for one test and restores the decimal-point locale afterwards.

#include "storage/Numbers.h"

#include <QLocale>
#include <QString>

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
    static QLocale decimalComma() { return QLocale(QLocale::German, QLocale::Germany); }
    static QLocale decimalPoint() { return QLocale::c(); }
};

// A number written with "." as it reads in the current locale ("36.5" is "36,5" under a comma locale).
inline QString localDecimal(const char *text)
{
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1Char('.'), LocalDecimalSeparator());
    return s;
}
