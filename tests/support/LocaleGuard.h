#pragma once
// Sets the default locale for one test and restores the decimal-point locale afterwards.

#include <QLocale>

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
    static QLocale decimalComma() { return QLocale(QLocale::German, QLocale::Germany); }
    static QLocale decimalPoint() { return QLocale::c(); }
};
