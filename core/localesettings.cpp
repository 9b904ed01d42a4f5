/*
 * Keeps each separator in a function-local static that getter and setter reach through one
 * reference-returning function.
 */
#include "core/localesettings.h"

#include <QLocale>

namespace {

QChar& Separator()
{
    static QChar separator = [] {
        // The locale may give a string; only its first UTF-16 unit is kept.
        const QString point = QLocale::system().decimalPoint();
        return point.isEmpty() ? QChar('.') : point.at(0);
    }();
    return separator;
}

QChar& GroupSeparator()
{
    static QChar separator = [] {
        const QString group = QLocale::system().groupSeparator();
        return group.isEmpty() ? QChar(',') : group.at(0);
    }();
    return separator;
}

} // namespace

QChar LocaleDecimalSeparator()
{
    return Separator();
}

void SetLocaleDecimalSeparator(QChar separator)
{
    Separator() = separator;
}

QChar LocaleGroupSeparator()
{
    return GroupSeparator();
}

void SetLocaleGroupSeparator(QChar separator)
{
    // Later reads see this value, since the static's initialiser runs only once.
    GroupSeparator() = separator;
}
