#pragma once
// Dates and times of a regatta as whole seconds. A point in time counts the seconds since
// 1 January 2002 00:00:00 (that instant is 0); a time of day or a duration is a plain number of seconds.
// There are no time zones and no daylight saving: values are wall-clock readings, so QDateTime is
// deliberately not used. Only the years 2002 to 2050 have day numbers.
//
// Stored form (race file): "yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss". Display form: the date as the
// regatta's "DateFormat" says ("dd.mm.yyyy" exactly gives day.month.year, anything else the stored order),
// the time always "hh:mm:ss".
//
// Functions returning an int "error flag" give 0 for success and another number for failure; on failure
// the seconds are 0 and the normalized text is empty. Nothing here raises or shows anything.

#include <QString>
#include <QStringView>

// A time of day counts from midnight; a start or finish of a race over several days counts on past it,
// one day being this many seconds.
inline constexpr int kSecondsPerDay = 86400;

class TData_RaceFile;

// Text to seconds.
int DateTimeTextToSeconds(const QString& Text, int& Seconds);
int TimeTextToSeconds(const QString& Text, int& Seconds);
// The plain clock time "hh:mm:ss" (two digits each, hours below 24, minutes and seconds below 60) in
// seconds; false for every other text. A quick path for the form the race window stores: every text
// it accepts is a clock reading with neither date nor sign, and TimeTextToSeconds gives the same.
bool PlainClockTimeToSeconds(QStringView Text, int& Seconds);
int DateTextToSeconds(const QString& Text, int& Seconds);

// Seconds to text.
// "hh:mm:ss" of the absolute value, hours modulo 24, "-" in front of a negative value.
QString SecondsToTimeText(int Seconds);
// As SecondsToTimeText, with the whole days and "|" after the sign from one day on ("-1|01:00:00").
QString SecondsToDurationText(int Seconds);
QString SecondsToDateText(int Seconds, const QString& DateFormat);
// The display forms. The one-argument forms read the date format of the open regatta (global Racefile).
QString SecondsToDisplayDateTime(int Seconds, const QString& DateFormat);
QString SecondsToDisplayDateTime(int Seconds);
QString SecondsToDisplayTime(int Seconds);
QString SecondsToDisplayDuration(int Seconds);

// Text to text.
int DateTimeTextToFileFormat(const QString& Text, QString& Normalized);
int TimeTextToFileFormat(const QString& Text, QString& Normalized);
int DateTextToFileFormat(const QString& Text, QString& Normalized);
QString DateTimeTextToDisplay(const QString& Text, const QString& DateFormat);
QString DateTimeTextToDisplay(const QString& Text);
QString TimeTextToDisplay(const QString& Text);
QString DateTextToDisplay(const QString& Text, const QString& DateFormat);
QString DateTextToDisplay(const QString& Text);

// The regatta's STAMMDATEN "DateFormat"; its default "dd.mm.yyyy" when no race file is open.
QString RegattaDateFormat(TData_RaceFile& raceFile);
QString RegattaDateFormat();

// Whether a time as a clock shows it: minutes and seconds below 60, no minus sign, and below 24 hours
// when the text also holds a date. A time of day alone may pass 24 hours: a one-day regatta's race that
// ends after midnight is read modulo 24 hours. The conversions above accept more (their parts have no
// upper limit), so readers of finishing times ask this first.
bool IsClockReading(const QString& Text);
// False when the text holds a date whose day its month does not have ("31.02.2024"): the conversions
// above count such a day on into the next month, which no date typed or stored as a race start means.
// True for a text without a date and for one that cannot be read (the conversions judge those).
bool DayFitsItsMonth(const QString& Text);
// Whether a text names a real instant: a date whose day exists in its month (no counting on into the next
// month) and a clock reading with hours below 24. DateTimeTextToSeconds reads more, for typed input.
bool IsExactDateTime(const QString& Text);
// The one reading of a race's start and of a yacht's finish, as stored and as typed, so that no start is
// refused that a finish would be read as, nor the other way round. A date, where the text holds one, is
// a day of its month from 2002 to 2050, never counted on into the next month ("29.02.2023", "31.06.2024"
// are no dates), and the time is a clock reading (IsClockReading: minutes and seconds below 60, "10:61:00"
// is no time, and below 24 hours beside a date). A race on several days needs the date; a one-day race
// reads its time of day alone, which may pass 24 hours for a finish after midnight. False, with 0
// seconds, for every other text.
bool RaceTimeToSeconds(const QString& Text, bool SingleDay, int& Seconds);

// Helpers.
// Whether a "-" stands in front of a number rather than between two numbers ("-10:41:00", "10:-5:00");
// the cleaning below drops such a sign, so the time functions ask first.
bool HasNegativeNumber(const QString& Text);
QString CleanDateTimeText(const QString& Text);
QString ExtractDateToken(const QString& Text);
QString ExtractTimeToken(const QString& Text);
QString IntToZeroPaddedText(int Value, int Width);
// -1 when Month is not 1..12, Year not 2002..2050 or Day not 1..31; a Day beyond its month's length
// counts on into the next month.
int DayNumberOfDate(int Day, int Month, int Year);
// The calendar date of a day number (proleptic Gregorian, so also outside 2002..2050).
void DateOfDayNumber(int DayNumber, int& Day, int& Month, int& Year);
// Splits a text into its parts, -1 for a part the text does not give.
int ParseDateTimeParts(const QString& Text, int& Day, int& Month, int& Year, int& Hour, int& Minute,
                       int& Second);
