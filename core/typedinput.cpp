/*
 * Sets the limits for times, dates, numbers and percentages typed by a user, on top of readers
 * that accept more. The checks hand the text to those readers, which report success as 0, and then
 * refuse values the readers let through, such as minute 75. The messages quote the trimmed text.
 * TypedTimeOfDayRefusal chains the time checks into one answer, and nothing typed is kept between
 * calls.
 */
#include "core/typedinput.h"

#include "core/numberparsers.h"
#include "core/zrg_datetime.h"

#include <QRegularExpression>

bool IsTypedTimeOutOfRange(const QString& Text, bool TimeOfDay)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (ParseDateTimeParts(Text, day, month, year, hour, minute, second) != 0)
        return false;
    // Absent parts are -1, so a given 0 still counts and the comparisons below pass over missing
    // places. Without a date and outside a time-of-day field, "25:10:00" passes as a length of
    // time.
    const bool withDate = day >= 0 || month >= 0 || year >= 0;
    return minute > 59 || second > 59 || ((TimeOfDay || withDate) && hour > 23);
}

QString OutOfRangeTimeMessage(const QString& Text, bool TimeOfDay)
{
    return (TimeOfDay ? QStringLiteral("Keine gültige Uhrzeit: ") : QStringLiteral("Keine gültige Zeit: "))
           + Text.trimmed()
           + (TimeOfDay ? QStringLiteral(" (Stunden bis 23, Minuten und Sekunden bis 59)")
                        : QStringLiteral(" (Minuten und Sekunden bis 59)"));
}

QString IncompleteTimeMessage(const QString& Text)
{
    return QStringLiteral("Unvollständige Uhrzeit: ") + Text.trimmed()
           + QStringLiteral(" (Stunden, Minuten und Sekunden: hh:mm:ss)");
}

bool IsTypedNumber(const QString& Text)
{
    // Numeric keys store "," and "'" as ".", so the engine reads what is stored with a decimal point.
    QString stored = Text.trimmed();
    stored.replace(u',', u'.').replace(u'\'', u'.');
    float value = 0;
    return TextToSingle(stored, value) == 0;
}

bool IsTypedNumberIncomplete(const QString& Text)
{
    // A sign or a decimal separator still waits for its digits.
    const QString text = Text.trimmed();
    // The appended 0 stands in for the next keystroke: "1," is tried as "1,0".
    return !IsTypedNumber(text) && (text.isEmpty() || IsTypedNumber(text + u'0'));
}

QString NotANumberMessage(const QString& Text)
{
    return QStringLiteral("Keine gültige Zahl: ") + Text.trimmed();
}

bool IsTypedPercentage(const QString& Text)
{
    int value = 0;
    return TextToInteger(Text.trimmed(), value) == 0 && value >= 0;
}

QString NotAPercentageMessage(const QString& Text)
{
    return QStringLiteral("Der Prozentsatz muss eine ganze Zahl ab 0 sein: \"") + Text.trimmed() + u'"';
}

bool ReadTypedDate(const QString& Text, QString& FileDate)
{
    FileDate.clear();
    const QString text = Text.trimmed();
    // DayFitsItsMonth also passes text that is no full date, so the parts are checked again below;
    // the years 2002 to 2050 and the refusal of an added time come from DateTextToFileFormat.
    if (IsTypedDateEmpty(text) || !DayFitsItsMonth(text))
        return false;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (ParseDateTimeParts(text, day, month, year, hour, minute, second) != 0 || day < 1 || month < 1 || month > 12)
        return false;
    QString normalized;
    if (DateTextToFileFormat(text, normalized) != 0)
        return false;
    FileDate = normalized;
    return true;
}

bool IsTypedDateEmpty(const QString& Text)
{
    for (const QChar c : Text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

QString NotADateMessage(const QString& Text)
{
    return QStringLiteral("Kein gültiges Datum: ") + Text.trimmed();
}

bool IsTypedTimeEmpty(const QString& Text)
{
    return IsTypedDateEmpty(Text);
}

bool IsTypedTimeWhole(const QString& Text)
{
    // Only the shape is tested: "99:99:99" matches, so the range needs IsTypedTimeOutOfRange as
    // well.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$"));
    return whole.match(Text.trimmed()).hasMatch();
}

QString TypedTimeOfDayRefusal(const QString& Text)
{
    if (IsTypedTimeEmpty(Text))
        return QString();
    // Range comes before completeness: "11:75:" reads as minute 11, second 75 and gets the range
    // message, "11:44:" the incomplete one.
    if (IsTypedTimeOutOfRange(Text, true))
        return OutOfRangeTimeMessage(Text, true);
    return IsTypedTimeWhole(Text) ? QString() : IncompleteTimeMessage(Text);
}
