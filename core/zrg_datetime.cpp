/*
 * Converts date and time texts to whole seconds and back. A text is cleaned, split into six parts
 * from its end to its start, checked for the parts the caller needs and turned into seconds:
 * counted from 1 January 2002 when it has a date, from midnight when it has none. The writers go
 * the other way, through a day number and a two-digit clock text. Readers returning int report
 * success as 0, those returning bool as true. The only outside state is the open race file, which
 * supplies the default date format.
 */
#include "core/zrg_datetime.h"

#include "core/globals.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Day number 0 is 1 January of this year. The offset 11688 in DateOfDayNumber encodes the same
// start, so both must change together; the last year keeps the seconds inside 32 bits.
constexpr int kFirstYear = 2002;
constexpr int kLastYear = 2050;
const QString kDayMonthYear = QStringLiteral("dd.mm.yyyy");
const QString kYearMonthDay = QStringLiteral("yyyy-mm-dd");

// Tab, CR, LF and the other control characters count as blanks too; a no-break space does not.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }
bool IsDateTimeSeparator(QChar c) { return c == u'.' || c == u':' || c == u'-'; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table unchecked; callers test it first.
int DaysInMonth(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Floor division, so that a negative number of seconds lies on the day before 1 January 2002.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division cuts toward zero: -1 / 86400 gives 0 with remainder -1, and the correction
    // makes it -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// -1 marks a part the text did not give, so 0 is a given value. HasDate and HasTime ask for
// complete sets, not for sensible values; the HasAny forms also catch fragments such as a lone
// month and year.
struct Parts {
    int day = -1, month = -1, year = -1, hour = -1, minute = -1, second = -1;
    bool HasDate() const { return day >= 0 && month >= 0 && year >= 0; }
    bool HasTime() const { return hour >= 0 && minute >= 0 && second >= 0; }
    bool HasAnyDatePart() const { return day >= 0 || month >= 0 || year >= 0; }
    bool HasAnyTimePart() const { return hour >= 0 || minute >= 0 || second >= 0; }
};

bool Parse(const QString& text, Parts& p)
{
    return ParseDateTimeParts(text, p.day, p.month, p.year, p.hour, p.minute, p.second) == 0;
}

// The day number of a parsed date, -1 when there is none or it lies outside 2002..2050.
int DayNumberOfParts(const Parts& p)
{
    return p.HasDate() ? DayNumberOfDate(p.day, p.month, p.year) : -1;
}

std::int64_t TimeOfParts(const Parts& p)
{
    // Needs HasTime, since a missing part would count as -1. Hours are not limited: "30:00:00"
    // gives 108000.
    return std::int64_t(p.hour) * 3600 + std::int64_t(p.minute) * 60 + p.second;
}

// The blank-delimited word of `cleaned` that holds position `pos`.
QString WordAt(const QString& cleaned, qsizetype pos)
{
    // Comparing with u' ' alone is enough because CleanDateTimeText has turned other blanks into
    // it.
    qsizetype b = pos, e = pos;
    while (b > 0 && cleaned[b - 1] != u' ')
        --b;
    while (e < cleaned.size() && cleaned[e] != u' ')
        ++e;
    return cleaned.mid(b, e - b);
}

QString DateText(int day, int month, int year, const QString& dateFormat)
{
    const QString d = IntToZeroPaddedText(day, 2), m = IntToZeroPaddedText(month, 2),
                  y = IntToZeroPaddedText(year, 4);
    // A format other than "dd.mm.yyyy", an unknown one included, falls back to year-month-day.
    return dateFormat == kDayMonthYear ? d + u'.' + m + u'.' + y : y + u'-' + m + u'-' + d;
}

} // namespace

// Reduces a text to digits, single blanks and separators that stand between digits, leaving other
// characters for the parser to refuse. " 1 . 3. 2005 -" becomes "1 . 3. 2005 -", then "1.3.2005-",
// then "1.3.2005".
QString CleanDateTimeText(const QString& Text)
{
    // A stored time ("11:05:30") or date is nothing but digits with separators between them: the
    // steps below would leave it as it is, and a series reads thousands of them.
    bool clean = !Text.isEmpty() && IsAsciiDigit(Text.front()) && IsAsciiDigit(Text.back());
    // The ends were tested above, so both neighbours exist for each index here. A blank ends the
    // shortcut, so a date with a time takes the full way.
    for (qsizetype i = 1; clean && i + 1 < Text.size(); ++i) {
        const QChar c = Text[i];
        clean = IsAsciiDigit(c) || (IsDateTimeSeparator(c) && IsAsciiDigit(Text[i - 1]) && IsAsciiDigit(Text[i + 1]));
    }
    if (clean)
        return Text;

    // Runs of blanks collapse to one blank.
    QString collapsed;
    collapsed.reserve(Text.size());
    for (const QChar c : Text) {
        if (IsBlank(c)) {
            if (!collapsed.isEmpty() && !collapsed.endsWith(u' '))
                collapsed.append(u' ');
        } else {
            collapsed.append(c);
        }
    }
    if (collapsed.endsWith(u' '))
        collapsed.chop(1);

    // No blanks around separators, so that "1. 3. 2005" reads as one date.
    QString tight;
    tight.reserve(collapsed.size());
    for (qsizetype i = 0; i < collapsed.size(); ++i) {
        const QChar c = collapsed[i];
        if (c == u' '
            && ((i > 0 && IsDateTimeSeparator(collapsed[i - 1]))
                || (i + 1 < collapsed.size() && IsDateTimeSeparator(collapsed[i + 1]))))
            continue;
        tight.append(c);
    }

    // A separator counts only between two digits; each is judged on the text as it stands here.
    QString result;
    result.reserve(tight.size());
    for (qsizetype i = 0; i < tight.size(); ++i) {
        const QChar c = tight[i];
        // Looking at `tight` rather than `result` matters for doubled separators: in "1..2" both
        // dots go, while against `result` the second would find a digit on each side and stay.
        if (IsDateTimeSeparator(c)
            && !(i > 0 && IsAsciiDigit(tight[i - 1]) && i + 1 < tight.size() && IsAsciiDigit(tight[i + 1])))
            continue;
        result.append(c);
    }
    return result;
}

// Reads backwards, because a separator tells what the number to its right is: in "11:05:30" the
// first colon met stores second 30, the next minute 5, and the start of the text stores hour 11.
// Returns 0 even for an empty text, with every part -1, and checks no ranges, so callers must test
// which parts are there. After a 1 the parts may be half filled.
int ParseDateTimeParts(const QString& Text, int& Day, int& Month, int& Year, int& Hour, int& Minute,
                       int& Second)
{
    Day = Month = Year = Hour = Minute = Second = -1;
    const QString t = CleanDateTimeText(Text);

    int value = 0, digits = 0, place = 1;
    QChar group; // the separator of the open group, null when none is open
    int groupCount = 0;

    auto store = [](int& part, int v) {
        if (part != -1)
            return false; // a part given twice
        part = v;
        return true;
    };
    auto resetNumber = [&] { value = 0, digits = 0, place = 1; };

    // Read from the last character to the first; position -1 stands for the beginning of the text.
    for (qsizetype i = t.size() - 1; i >= -1; --i) {
        // The test for -1 must come first, as it keeps t[-1] from being read.
        if (i == -1 || t[i] == u' ') {
            if (group.isNull()) {
                // A lone "2005" ends here, while in "11:05:3 0" the blank is skipped and the
                // seconds are 30.
                if (i == -1 && digits > 0)
                    return 1; // digits that belong to no date or time
                continue;     // a blank with no open group joins the digits on both sides
            }
            if (digits == 0)
                return 1;
            bool stored = false;
            // The number left of a group's last separator: after one separator it is the middle
            // part, after two the outer one. "5:30" is therefore minute 5, second 30, with no
            // hour.
            if (group == u':')
                stored = store(groupCount == 1 ? Minute : Hour, value);
            else if (group == u'.')
                stored = store(groupCount == 1 ? Month : Day, value);
            else
                stored = store(groupCount == 1 ? Month : Year, value);
            if (!stored)
                return 1;
            resetNumber();
            group = QChar();
            groupCount = 0;
            continue;
        }
        const QChar c = t[i];
        if (IsAsciiDigit(c)) {
            // Four digits at most, leading zeros included, keep `value` at 9999 or below, so it
            // cannot overflow.
            if (digits == 4)
                return 1;
            value += (c.unicode() - u'0') * place;
            place *= 10;
            ++digits;
            continue;
        }
        // Refuses foreign characters, mixed separators as in "1.3-2005" and a third separator in
        // one group.
        if (!IsDateTimeSeparator(c) || digits == 0 || (!group.isNull() && group != c) || groupCount == 2)
            return 1;
        // The separator names the order: after "." the rightmost number is the year, after "-" the
        // day.
        group = c;
        ++groupCount;
        bool stored = false;
        if (c == u':')
            stored = store(groupCount == 1 ? Second : Minute, value);
        else if (c == u'.')
            stored = store(groupCount == 1 ? Year : Month, value);
        else
            stored = store(groupCount == 1 ? Day : Month, value);
        if (!stored)
            return 1;
        resetNumber();
    }
    return 0;
}

// Counts whole years, then whole months, then days: 1 March 2004 is 730 + 31 + 29 + 0 = 790. The
// day is only held to 31, so 31 April gets the number of 1 May; callers that mind ask
// DayFitsItsMonth.
int DayNumberOfDate(int Day, int Month, int Year)
{
    if (Month < 1 || Month > 12 || Year < kFirstYear || Year > kLastYear || Day < 1 || Day > 31)
        return -1;
    int days = 0;
    for (int y = kFirstYear; y < Year; ++y)
        days += IsLeapYear(y) ? 366 : 365;
    for (int m = 1; m < Month; ++m)
        days += DaysInMonth(m, Year);
    return days + Day - 1;
}

void DateOfDayNumber(int DayNumber, int& Day, int& Month, int& Year)
{
    // Civil date from a day count (H. Hinnant's algorithm), counted from 1970-01-01; 2002-01-01 is day 11688.
    // Closed form, so no value of DayNumber can make it loop.
    const std::int64_t z = std::int64_t(DayNumber) + 11688 + 719468;
    // An era is 400 years of 146097 days. Years here begin in March, which puts the leap day last.
    // Day number 0 gives z 731156, era 5, doe 671, yoe 1 and doy 306.
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0: doy 306 gives mp 10, which is January, and day 306 - 306 + 1
    // = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    Day = int(doy - (153 * mp + 2) / 5 + 1);
    Month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began the March before, hence the 1: 1 + 2000 + 1 =
    // 2002.
    Year = int(yoe + era * 400 + (Month <= 2 ? 1 : 0));
}

// Must see the raw text, because CleanDateTimeText drops a leading minus. A "-" makes a number
// negative when a digit follows and none precedes, blanks skipped: "12:00:-5" does, "2005-03-01"
// does not.
bool HasNegativeNumber(const QString& Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'-')
            continue;
        qsizetype before = i - 1, after = i + 1;
        while (before >= 0 && IsBlank(Text[before]))
            --before;
        while (after < Text.size() && IsBlank(Text[after]))
            ++after;
        if (after < Text.size() && IsAsciiDigit(Text[after]) && (before < 0 || !IsAsciiDigit(Text[before])))
            return true;
    }
    return false;
}

// Without a date the hours are open-ended, so "30:15:00" passes; beside even a part of a date they
// must stay below 24.
bool IsClockReading(const QString& Text)
{
    Parts p;
    if (!Parse(Text, p) || !p.HasTime() || HasNegativeNumber(Text))
        return false;
    return p.minute < 60 && p.second < 60 && (!p.HasAnyDatePart() || p.hour < 24);
}

// Says no only to a complete date whose day is too high, such as 31.04.2005. Text that is no date,
// or has month 13, gives true and is left to the caller's other checks.
bool DayFitsItsMonth(const QString& Text)
{
    Parts p;
    if (!Parse(Text, p) || !p.HasDate() || p.month < 1 || p.month > 12)
        return true;
    return p.day <= DaysInMonth(p.month, p.year);
}

bool IsExactDateTime(const QString& Text)
{
    Parts p;
    // A day number of 0 or more also proves the month is 1 to 12, which DaysInMonth below relies
    // on.
    if (!IsClockReading(Text) || !Parse(Text, p) || !p.HasDate() || DayNumberOfParts(p) < 0)
        return false;
    return p.day <= DaysInMonth(p.month, p.year) && p.hour < 24;
}

bool RaceTimeToSeconds(const QString& Text, bool SingleDay, int& Seconds)
{
    Seconds = 0;
    // Tested on the whole text before the modes part, so an impossible day is refused for a single
    // day as well, and a minus is seen before the token is cut out and cleaned.
    if (HasNegativeNumber(Text) || !DayFitsItsMonth(Text))
        return false;
    if (!SingleDay) {
        int seconds = 0;
        if (!IsClockReading(Text) || DateTimeTextToSeconds(Text, seconds) != 0)
            return false;
        Seconds = seconds;
        return true;
    }
    // A dated time past midnight is a mistake, not the day after; the date itself is not read.
    const QString time = ExtractTimeToken(Text);
    if (!IsClockReading(time))
        return false;
    Parts p;
    // "01.03.2005 25:00:00" is refused, while "25:00:00" alone gives 90000.
    if (!ExtractDateToken(Text).isEmpty() && Parse(time, p) && p.hour >= 24)
        return false;
    int seconds = 0;
    if (TimeTextToSeconds(time, seconds) != 0)
        return false;
    Seconds = seconds;
    return true;
}

// Needs all six parts. Hours from 24 on run into later days: "2002-01-01 25:00:00" is the same
// second as 01:00:00 on 2 January.
int DateTimeTextToSeconds(const QString& Text, int& Seconds)
{
    Seconds = 0;
    Parts p;
    if (!Parse(Text, p) || !p.HasTime())
        return 1;
    const int dayNumber = DayNumberOfParts(p);
    if (dayNumber < 0)
        return 1;
    // At most 17896 days and 9999:9999:9999, well inside 32 bits.
    Seconds = int(std::int64_t(dayNumber) * kSecondsPerDay + TimeOfParts(p));
    return 0;
}

int TimeTextToSeconds(const QString& Text, int& Seconds)
{
    Seconds = 0;
    Parts p;
    // A date, even a fragment of one, is refused here rather than ignored.
    if (!Parse(Text, p) || !p.HasTime() || p.HasAnyDatePart())
        return 1;
    Seconds = int(TimeOfParts(p));
    return 0;
}

// A quick reader for exactly "hh:mm:ss" that makes no string. False does not mean unreadable:
// "9:05:00" fails here but TimeTextToSeconds takes it. Unlike the other readers it leaves
// `Seconds` untouched on failure.
bool PlainClockTimeToSeconds(QStringView Text, int& Seconds)
{
    if (Text.size() != 8 || Text[2] != u':' || Text[5] != u':')
        return false;
    int parts[3];
    for (int p = 0; p < 3; ++p) {
        const char16_t tens = Text[p * 3].unicode();
        const char16_t ones = Text[p * 3 + 1].unicode();
        if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
            return false;
        parts[p] = (tens - u'0') * 10 + (ones - u'0');
    }
    if (parts[0] >= 24 || parts[1] >= 60 || parts[2] >= 60)
        return false;
    Seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
}

// Gives midnight at the start of the date; a text with any time part is refused.
int DateTextToSeconds(const QString& Text, int& Seconds)
{
    Seconds = 0;
    Parts p;
    if (!Parse(Text, p) || p.HasAnyTimePart())
        return 1;
    const int dayNumber = DayNumberOfParts(p);
    if (dayNumber < 0)
        return 1;
    Seconds = dayNumber * kSecondsPerDay;
    return 0;
}

// Whole days are dropped: 90000 gives "01:00:00". A negative value shows its size behind a minus,
// -90 as "-00:01:30"; widening to 64 bits first lets the lowest int be negated.
QString SecondsToTimeText(int Seconds)
{
    // Every part has two digits: the text is made in place, as lists show many of them.
    const std::int64_t a = std::llabs(std::int64_t(Seconds));
    const int parts[3] = {int(a / 3600 % 24), int(a / 60 % 60), int(a % 60)};
    // The buffer starts uninitialized, so its length must match what is written below: eight
    // characters, plus one for the minus.
    QString time(Seconds < 0 ? 9 : 8, Qt::Uninitialized);
    QChar* out = time.data();
    if (Seconds < 0)
        *out++ = u'-';
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            *out++ = u':';
        *out++ = QChar(char16_t(u'0' + parts[i] / 10));
        *out++ = QChar(char16_t(u'0' + parts[i] % 10));
    }
    return time;
}

QString SecondsToDurationText(int Seconds)
{
    const std::int64_t a = std::llabs(std::int64_t(Seconds));
    if (a < kSecondsPerDay)
        return SecondsToTimeText(Seconds);
    // Built from the absolute value, so the clock part carries no sign of its own and the minus
    // goes before the days: 90061 gives "1|01:01:01".
    const QString text = QString::number(a / kSecondsPerDay) + u'|' + SecondsToTimeText(int(a % kSecondsPerDay));
    return Seconds < 0 ? u'-' + text : text;
}

QString SecondsToDateText(int Seconds, const QString& DateFormat)
{
    int day = 0, month = 0, year = 0;
    // Rounding down puts -1 on 31 December 2001; plain division would give 1 January 2002.
    DateOfDayNumber(int(FloorDiv(Seconds, kSecondsPerDay)), day, month, year);
    return DateText(day, month, year, DateFormat);
}

QString SecondsToDisplayDateTime(int Seconds, const QString& DateFormat)
{
    return SecondsToDateText(Seconds, DateFormat) + u' ' + SecondsToTimeText(Seconds);
}

QString SecondsToDisplayDateTime(int Seconds)
{
    return SecondsToDisplayDateTime(Seconds, RegattaDateFormat());
}

QString SecondsToDisplayTime(int Seconds) { return SecondsToTimeText(Seconds); }

QString SecondsToDisplayDuration(int Seconds) { return SecondsToDurationText(Seconds); }

// At most one of the three readers accepts a given text, as each refuses the others' parts. A date
// with an incomplete time, "1.3.2005 10:30", fails all three and leaves `Normalized` empty.
int DateTimeTextToFileFormat(const QString& Text, QString& Normalized)
{
    Normalized.clear();
    int seconds = 0;
    if (DateTimeTextToSeconds(Text, seconds) == 0)
        Normalized = SecondsToDateText(seconds, kYearMonthDay) + u' ' + SecondsToTimeText(seconds);
    else if (DateTextToSeconds(Text, seconds) == 0)
        Normalized = SecondsToDateText(seconds, kYearMonthDay);
    else if (TimeTextToSeconds(Text, seconds) == 0)
        Normalized = SecondsToTimeText(seconds);
    else
        return 1;
    return 0;
}

int TimeTextToFileFormat(const QString& Text, QString& Normalized)
{
    Normalized.clear();
    int seconds = 0;
    if (TimeTextToSeconds(Text, seconds) != 0)
        return 1;
    Normalized = SecondsToTimeText(seconds);
    return 0;
}

// An impossible day is carried on, "31.04.2005" to "2005-05-01", which is why ReadTypedDate asks
// DayFitsItsMonth first.
int DateTextToFileFormat(const QString& Text, QString& Normalized)
{
    Normalized.clear();
    int seconds = 0;
    if (DateTextToSeconds(Text, seconds) != 0)
        return 1;
    Normalized = SecondsToDateText(seconds, kYearMonthDay);
    return 0;
}

// Unreadable text gives an empty string, not the text itself, so a caller that wants to show the
// original must keep it.
QString DateTimeTextToDisplay(const QString& Text, const QString& DateFormat)
{
    int seconds = 0;
    if (DateTimeTextToSeconds(Text, seconds) == 0)
        return SecondsToDisplayDateTime(seconds, DateFormat);
    if (TimeTextToSeconds(Text, seconds) == 0)
        return SecondsToTimeText(seconds);
    if (DateTextToSeconds(Text, seconds) == 0)
        return SecondsToDateText(seconds, DateFormat);
    return QString();
}

QString DateTimeTextToDisplay(const QString& Text) { return DateTimeTextToDisplay(Text, RegattaDateFormat()); }

QString TimeTextToDisplay(const QString& Text)
{
    int seconds = 0;
    return TimeTextToSeconds(Text, seconds) == 0 ? SecondsToTimeText(seconds) : QString();
}

QString DateTextToDisplay(const QString& Text, const QString& DateFormat)
{
    int seconds = 0;
    return DateTextToSeconds(Text, seconds) == 0 ? SecondsToDateText(seconds, DateFormat) : QString();
}

QString DateTextToDisplay(const QString& Text) { return DateTextToDisplay(Text, RegattaDateFormat()); }

QString RegattaDateFormat(TData_RaceFile& raceFile)
{
    return raceFile.Getkey(kStammdaten, QStringLiteral("DateFormat"), 0, 0);
}

QString RegattaDateFormat()
{
    // With no race file open, dates are shown as dd.mm.yyyy.
    return Racefile ? RegattaDateFormat(*Racefile) : kDayMonthYear;
}

// Returns the word around the first "-", or else the first ".", without checking that it is a
// date. Cleaning first makes "1. 3. 2005 10:00:00" yield "1.3.2005" as one word.
QString ExtractDateToken(const QString& Text)
{
    const QString cleaned = CleanDateTimeText(Text);
    qsizetype pos = cleaned.indexOf(u'-');
    if (pos < 0)
        pos = cleaned.indexOf(u'.');
    return pos < 0 ? QString() : WordAt(cleaned, pos);
}

QString ExtractTimeToken(const QString& Text)
{
    const QString cleaned = CleanDateTimeText(Text);
    const qsizetype pos = cleaned.indexOf(u':');
    return pos < 0 ? QString() : WordAt(cleaned, pos);
}

// `Width` is a minimum: a longer number is kept whole, not cut.
QString IntToZeroPaddedText(int Value, int Width)
{
    QString text = QString::number(Value);
    if (text.size() < Width)
        text.prepend(QString(Width - text.size(), u'0'));
    return text;
}
