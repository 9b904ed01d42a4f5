#pragma once
// The process-wide locale settings a test changes: the default QLocale and the decimal separator the
// program takes as the user's. The guard keeps both as they were when it was made and puts them back
// when it goes, also when a failed assertion ends the test early.

#include "core/localesettings.h"

#include <QChar>
#include <QLocale>

class LocaleGuard {
public:
    // Only keeps the settings; change them with SetLocale and SetDecimalSeparator.
    LocaleGuard() = default;
    explicit LocaleGuard(const QLocale& locale) { SetLocale(locale); }
    explicit LocaleGuard(QChar decimalSeparator) { SetDecimalSeparator(decimalSeparator); }
    LocaleGuard(const QLocale& locale, QChar decimalSeparator)
    {
        SetLocale(locale);
        SetDecimalSeparator(decimalSeparator);
    }
    ~LocaleGuard()
    {
        QLocale::setDefault(m_locale);
        SetLocaleDecimalSeparator(m_separator);
    }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    static void SetLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    static void SetDecimalSeparator(QChar separator) { SetLocaleDecimalSeparator(separator); }

private:
    QLocale m_locale;
    QChar m_separator = LocaleDecimalSeparator();
};
