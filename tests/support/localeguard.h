#pragma once
// The process-wide locale settings a test changes: the default QLocale and the decimal and digit-group
// separators the program takes as the user's. The guard keeps them as they were when it was made and
// puts them back when it goes, also when a failed assertion ends the test early.
//
// Setting the decimal separator pins the group separator to the other of "," and ".", as a German or an
// English desktop has them: a test of "," as the decimal separator then reads and shows the same digits
// on every machine, not the narrow no-break space a French desktop groups with. A test of such a desktop
// sets both with SetSeparators.

#include "core/localesettings.h"

#include <QChar>
#include <QLocale>

class LocaleGuard {
public:
    // Only keeps the settings; change them with SetLocale, SetDecimalSeparator and SetSeparators.
    LocaleGuard() = default;
    explicit LocaleGuard(const QLocale& locale) { SetLocale(locale); }
    explicit LocaleGuard(QChar decimalSeparator) { SetDecimalSeparator(decimalSeparator); }
    LocaleGuard(const QLocale& locale, QChar decimalSeparator)
    {
        SetLocale(locale);
        SetDecimalSeparator(decimalSeparator);
    }
    LocaleGuard(QChar decimalSeparator, QChar groupSeparator) { SetSeparators(decimalSeparator, groupSeparator); }
    ~LocaleGuard()
    {
        QLocale::setDefault(m_locale);
        SetLocaleDecimalSeparator(m_separator);
        SetLocaleGroupSeparator(m_groupSeparator);
    }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    static void SetLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    static void SetDecimalSeparator(QChar separator)
    {
        SetSeparators(separator, separator == u',' ? QChar(u'.') : QChar(u','));
    }
    static void SetSeparators(QChar decimalSeparator, QChar groupSeparator)
    {
        SetLocaleDecimalSeparator(decimalSeparator);
        SetLocaleGroupSeparator(groupSeparator);
    }

private:
    QLocale m_locale;
    QChar m_separator = LocaleDecimalSeparator();
    QChar m_groupSeparator = LocaleGroupSeparator();
};
