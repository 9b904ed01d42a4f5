/*
 * Checks the conversions between date and time texts and whole seconds, where second 0 is 1
 * January 2002, 00:00:00, and the last one a text may name is 31 December 2050, 23:59:59. Tables
 * pair each input with its result, and the readers that give seconds share one helper for flag and
 * value. Reading is bounded to that range, while writing seconds as text goes on beyond it. One
 * test points the global Racefile at a local object and has to set it back to nullptr.
 */
#include "core/zrg_datetime.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>

namespace {

// None of the cases expects negative seconds, so the mark cannot collide with a real result.
constexpr int kFail = -999; // marks a case that must be refused

struct TextCase {
    const char* text;
    int seconds; // kFail: the conversion must give a non-zero flag and 0 seconds
};

// Flag and value are checked together because 0 seconds is also a valid reading, that of
// "00:00:00": only the flag tells a refusal from midnight.
void ExpectConversion(int (*convert)(const QString&, int&), const TextCase& c)
{
    // Neither 0 nor an expected result, so a converter that leaves its output untouched fails in
    // both branches.
    int seconds = 12345;
    const int flag = convert(QString::fromUtf8(c.text), seconds);
    if (c.seconds == kFail) {
        EXPECT_NE(flag, 0) << c.text;
        EXPECT_EQ(seconds, 0) << c.text;
    } else {
        EXPECT_EQ(flag, 0) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
    }
}

} // namespace

TEST(DateTime, DateAndTimeTextsToSeconds)
{
    // Worked through for "5.3.2005 9:7:3": 1096 days of 2002 to 2004 and 63 days up to 5 March
    // make 1159 days or 100137600 seconds; 9:07:03 adds 32823, which gives 100170423.
    const TextCase cases[] = {
        {"1.1.2002 00:00:00", 0},
        {"00:00:00 1.1.2002", 0},
        {"2002-01-01 00:00:01", 1},
        {"31.12.2050 23:59:59", 1546300799},   // the last accepted instant
        {"2050-12-31 23:59:59", 1546300799},
        {"1. 3. 2005  10 : 05 : 00", 99828300}, // typed with blanks
        {"5.3.2005 9:7:3", 100170423},
        {"1.1.2002 25:70:99", 25 * 3600 + 70 * 60 + 99}, // no upper limit but four digits
        {"1.1.2051 00:00:00", kFail},
        {"1.1.01 00:00:00", kFail}, // two-digit years are not years of this program
        {"31.12.2001 23:59:59", kFail},
        {"1.13.2005 10:00:00", kFail},
        {"32.1.2005 10:00:00", kFail},
        {"1.1.2005", kFail},          // no time
        {"10:00:00", kFail},          // no date
        {"1.1.2005 10:00", kFail},    // no seconds
        {"1.1.2005 10:00:00 11:00:00", kFail}, // a part given twice
        {"1.1.2005 12345:00:00", kFail},
        {"1.1.2005 10:00:00x", kFail},
        {"", kFail},
    };
    for (const TextCase& c : cases)
        ExpectConversion(&DateTimeTextToSeconds, c);
}

TEST(DateTime, TimeTextsToSeconds)
{
    // Each group is limited by its four digits only, not by the clock. The largest text gives 9999
    // * 3661 = 36606339, which still fits an int easily.
    const TextCase cases[] = {
        {"10:05:00", 36300},
        {"1:2:3", 3723},
        {"30:00:00", 108000},
        {"  00:00:00 ", 0},
        {"9999:9999:9999", 9999 * 3600 + 9999 * 60 + 9999},
        {"10:5", kFail},       // a time needs its seconds
        {"12345:00:00", kFail}, // five digits
        {"1:2:3:4", kFail},
        {"1.1.2005 10:00:00", kFail}, // a date part is no time
        {"10:00:00 2005", kFail},
        {"abc", kFail},
        {"", kFail},
    };
    for (const TextCase& c : cases)
        ExpectConversion(&TimeTextToSeconds, c);
}

TEST(DateTime, DateTextsToSeconds)
{
    // The table takes this value from the converter under test, so it must be read first, and the
    // sum at the end of the test checks it independently.
    int leapDay = 0;
    ASSERT_EQ(DateTextToSeconds("29.2.2004", leapDay), 0);
    // 29.2.2003 is day 365 + 31 + 28 = 424, the same as 1 March 2003, and 424 * 86400 is 36633600.
    const TextCase cases[] = {
        {"2002-01-02", 86400},
        {"1.1.2002", 0},
        {"29.2.2004", leapDay},
        {"2004-02-29", leapDay},
        {"29.2.2003", 36633600}, // counts on into 1 March 2003
        {"1.3.2003", 36633600},
        {"31.12.2050", 1546214400},
        {"1.1.2051", kFail},
        {"1.1.01", kFail},
        {"1.2005", kFail},         // no day
        {"1.1.2005 10:00:00", kFail}, // a time part is no date
        {"1.1.1.2005", kFail},
        {"2005-1-1-1", kFail},
        {"1.1-2005", kFail},
    };
    for (const TextCase& c : cases)
        ExpectConversion(&DateTextToSeconds, c);
    // A day beyond its month's length counts on into the next month.
    int feb31 = 0, mar3 = 0;
    EXPECT_EQ(DateTextToSeconds("31.2.2005", feb31), 0);
    EXPECT_EQ(DateTextToSeconds("3.3.2005", mar3), 0);
    EXPECT_EQ(feb31, mar3);
    EXPECT_EQ(leapDay, (365 * 2 + 31 + 28) * 86400); // 2002 and 2003, January, 28 February days
}

TEST(DateTime, DayNumbersRoundTripThroughEveryDayOfTheRange)
{
    // One below the first day number, so 1 January 2002 must get 0.
    int last = -1;
    for (int year = 2002; year <= 2050; ++year) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= lengths[month - 1]; ++day) {
                const int dayNumber = DayNumberOfDate(day, month, year);
                // Each day must follow the one before by exactly one, so a gap, a repeat or a
                // wrong leap year shows on the day it happens. ASSERT stops there, as one shift
                // would make the later days fail as well.
                ASSERT_EQ(dayNumber, last + 1) << day << "." << month << "." << year;
                int d = 0, m = 0, y = 0;
                DateOfDayNumber(dayNumber, d, m, y);
                ASSERT_EQ(d, day);
                ASSERT_EQ(m, month);
                ASSERT_EQ(y, year);
                last = dayNumber;
            }
        }
    }
    // 49 years of 365 days and 12 leap days make 17897 days, numbered from 0.
    EXPECT_EQ(last, 17896);
    // Valid numbers start at 0, so -1 is free to mean a date outside the range.
    EXPECT_EQ(DayNumberOfDate(0, 1, 2005), -1);
    EXPECT_EQ(DayNumberOfDate(32, 1, 2005), -1);
    EXPECT_EQ(DayNumberOfDate(1, 0, 2005), -1);
    EXPECT_EQ(DayNumberOfDate(1, 13, 2005), -1);
    EXPECT_EQ(DayNumberOfDate(1, 1, 2001), -1);
    EXPECT_EQ(DayNumberOfDate(1, 1, 2051), -1);
}

TEST(DateTime, SecondsToTexts)
{
    struct Case {
        int seconds;
        const char* time;
        const char* duration;
    };
    // The time text drops whole days, the duration text puts them before a "|": 90061 is 86400 +
    // 3661, so "01:01:01" and "1|01:01:01". A negative value is split by its size and gets the
    // sign in front: -90000 is one day and one hour. The smallest int has the size 2147483648,
    // which no int holds; it is 24855 days and 11648 seconds, or 03:14:08.
    const Case cases[] = {
        {0, "00:00:00", "00:00:00"},
        {3723, "01:02:03", "01:02:03"},
        {86399, "23:59:59", "23:59:59"},
        {86400, "00:00:00", "1|00:00:00"},
        {90061, "01:01:01", "1|01:01:01"},
        {-61, "-00:01:01", "-00:01:01"},
        {-90000, "-01:00:00", "-1|01:00:00"},
        {108000, "06:00:00", "1|06:00:00"},
        {std::numeric_limits<int>::min(), "-03:14:08", "-24855|03:14:08"}, // no overflow of the absolute value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecondsToTimeText(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(SecondsToDisplayTime(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(SecondsToDurationText(c.seconds), c.duration) << c.seconds;
        EXPECT_EQ(SecondsToDisplayDuration(c.seconds), c.duration) << c.seconds;
    }

    EXPECT_EQ(SecondsToDateText(0, "dd.mm.yyyy"), "01.01.2002");
    EXPECT_EQ(SecondsToDateText(0, "yyyy-mm-dd"), "2002-01-01");
    EXPECT_EQ(SecondsToDateText(0, ""), "2002-01-01");
    EXPECT_EQ(SecondsToDateText(0, "DD.MM.YYYY"), "2002-01-01"); // only the exact text switches
    EXPECT_EQ(SecondsToDateText(1546300799, "dd.mm.yyyy"), "31.12.2050");
    EXPECT_EQ(SecondsToDisplayDateTime(100170423, "dd.mm.yyyy"), "05.03.2005 09:07:03");
    EXPECT_EQ(SecondsToDisplayDateTime(100170423, "yyyy-mm-dd"), "2005-03-05 09:07:03");
    // Outside the range the calendar simply goes on.
    EXPECT_EQ(SecondsToDateText(-1, "yyyy-mm-dd"), "2001-12-31");
    // One second past the last instant the readers accept: they refuse 2051, this writer does not.
    // For -1 above, a division that truncates towards zero would give 1 January 2002 instead of
    // the day before.
    EXPECT_EQ(SecondsToDateText(1546300800, "yyyy-mm-dd"), "2051-01-01");
}

TEST(DateTime, TextsToFileFormat)
{
    struct Case {
        int (*convert)(const QString&, QString&);
        const char* text;
        const char* normalized; // empty: refused
    };
    // Only the parts the text holds are written. Hours past 24 move the date if there is one;
    // without a date the whole days are lost, so "30:00:00" becomes "06:00:00" and a duration does
    // not survive this conversion.
    const Case cases[] = {
        {&DateTimeTextToFileFormat, "5.3.2005 9:7:3", "2005-03-05 09:07:03"},
        {&DateTimeTextToFileFormat, "9:7:3 2005-3-5", "2005-03-05 09:07:03"},
        {&DateTimeTextToFileFormat, "5.3.2005", "2005-03-05"},
        {&DateTimeTextToFileFormat, "9:7:3", "09:07:03"},
        {&DateTimeTextToFileFormat, "5.3.2005 25:00:00", "2005-03-06 01:00:00"}, // the hours run into the next day
        {&DateTimeTextToFileFormat, "abc", ""},
        {&DateTimeTextToFileFormat, "5.3.2005 9:7", ""},
        {&TimeTextToFileFormat, "30:00:00", "06:00:00"},
        {&TimeTextToFileFormat, "1:2:3", "01:02:03"},
        {&TimeTextToFileFormat, "5.3.2005", ""},
        {&DateTextToFileFormat, "5.3.2005", "2005-03-05"},
        {&DateTextToFileFormat, "29.2.2003", "2003-03-01"},
        {&DateTextToFileFormat, "5.3.2005 9:7:3", ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a refusal empties the output.
        QString normalized = "old";
        const int flag = c.convert(QString::fromUtf8(c.text), normalized);
        EXPECT_EQ(normalized, c.normalized) << c.text;
        EXPECT_EQ(flag == 0, *c.normalized != '\0') << c.text;
    }
}

TEST(DateTime, TextsToDisplay)
{
    // The format decides only how the date is written; the input may be in either notation. These
    // functions return no flag: a text they refuse gives an empty result.
    EXPECT_EQ(DateTimeTextToDisplay("2005-03-05 09:07:03", "dd.mm.yyyy"), "05.03.2005 09:07:03");
    EXPECT_EQ(DateTimeTextToDisplay("5.3.2005 9:7:3", "yyyy-mm-dd"), "2005-03-05 09:07:03");
    EXPECT_EQ(DateTimeTextToDisplay("9:7:3", "dd.mm.yyyy"), "09:07:03");
    EXPECT_EQ(DateTimeTextToDisplay("2005-03-05", "dd.mm.yyyy"), "05.03.2005");
    EXPECT_EQ(DateTimeTextToDisplay("x", "dd.mm.yyyy"), "");
    EXPECT_EQ(TimeTextToDisplay("30:00:00"), "06:00:00");
    EXPECT_EQ(TimeTextToDisplay("2005-03-05"), "");
    EXPECT_EQ(DateTextToDisplay("2005-03-05", "dd.mm.yyyy"), "05.03.2005");
    EXPECT_EQ(DateTextToDisplay("9:7:3", "dd.mm.yyyy"), "");
}

TEST(DateTime, DisplayFollowsTheOpenRegattasDateFormat)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile raceFile(dir.path(), {}, ui);
    // The calls without a race file argument read this global, so a pointer left by another test
    // would spoil the default checked next.
    ASSERT_EQ(Racefile, nullptr);
    EXPECT_EQ(RegattaDateFormat(), "dd.mm.yyyy"); // no regatta open: the key's default
    EXPECT_EQ(RegattaDateFormat(raceFile), "dd.mm.yyyy");

    // From here to the reset only EXPECT is used: a failing ASSERT would leave the test with the
    // global still set.
    Racefile = &raceFile;
    EXPECT_EQ(SecondsToDisplayDateTime(86400), "02.01.2002 00:00:00");
    raceFile.Setkey("STAMMDATEN", "DateFormat", 0, 0, "yyyy-mm-dd");
    // The new format counts from the next call on, so it must not be kept from the calls before.
    EXPECT_EQ(RegattaDateFormat(raceFile), "yyyy-mm-dd");
    EXPECT_EQ(SecondsToDisplayDateTime(86400), "2002-01-02 00:00:00");
    EXPECT_EQ(DateTimeTextToDisplay("2.1.2002 10:00:00"), "2002-01-02 10:00:00");
    EXPECT_EQ(DateTextToDisplay("2.1.2002"), "2002-01-02");
    // raceFile dies with this test; without the reset later tests would reach a destroyed object
    // through the global.
    Racefile = nullptr;
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST(DateTime, CleaningAndTokens)
{
    struct Case {
        const char* text;
        const char* cleaned;
        const char* date;
        const char* time;
    };
    // In "10:.5" neither mark stands between two digits, so both go, and the "105" left over is
    // neither a date nor a time.
    const Case cases[] = {
        {"1. 3. 2005  10 : 05 : 00", "1.3.2005 10:05:00", "1.3.2005", "10:05:00"},
        {"-1.3.2005", "1.3.2005", "1.3.2005", ""},           // a leading "-" disappears
        {"10:05:00 2005-03-01", "10:05:00 2005-03-01", "2005-03-01", "10:05:00"},
        {"1.3.2005 x-1", "1.3.2005 x1", "1.3.2005", ""},     // a "-" needs digits on both sides
        {"2005-03-01 1.3.2005", "2005-03-01 1.3.2005", "2005-03-01", ""}, // the "-" word wins
        {"  10:.5  ", "105", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanDateTimeText(c.text), c.cleaned) << c.text;
        EXPECT_EQ(ExtractDateToken(c.text), c.date) << c.text;
        EXPECT_EQ(ExtractTimeToken(c.text), c.time) << c.text;
    }
    // The width is a minimum: longer numbers are not cut, and 0 keeps its digit even at width 0.
    EXPECT_EQ(IntToZeroPaddedText(7, 3), "007");
    EXPECT_EQ(IntToZeroPaddedText(1234, 2), "1234");
    EXPECT_EQ(IntToZeroPaddedText(0, 0), "0");
}

TEST(DateTime, ParseGivesOnlyThePartsTheTextHolds)
{
    // Left without values on purpose of the checks below: every call has to set all six, with -1
    // for a part the text lacks.
    int d, m, y, h, mi, s;
    // Groups are counted from the right, so two of them are minutes and seconds, not hours and
    // minutes. Flag 0 says the text could be read, not that it is complete; a caller has to look
    // for -1.
    EXPECT_EQ(ParseDateTimeParts("10:5", d, m, y, h, mi, s), 0);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(mi, 10);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(d, -1);

    EXPECT_EQ(ParseDateTimeParts("3.2005", d, m, y, h, mi, s), 0);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 2005);

    EXPECT_EQ(ParseDateTimeParts("2005-03-01 10:05:07", d, m, y, h, mi, s), 0);
    EXPECT_EQ((std::array{d, m, y, h, mi, s}), (std::array{1, 3, 2005, 10, 5, 7}));

    // A blank outside any group joins the digits on both sides.
    EXPECT_EQ(ParseDateTimeParts("1.1.20 05", d, m, y, h, mi, s), 0);
    EXPECT_EQ(y, 2005);

    EXPECT_NE(ParseDateTimeParts("2005", d, m, y, h, mi, s), 0); // a number that is no part
    EXPECT_NE(ParseDateTimeParts("1.1.2005 10/00/00", d, m, y, h, mi, s), 0);
    EXPECT_EQ(ParseDateTimeParts("", d, m, y, h, mi, s), 0);
    // All six parts are -1: an empty text is read without a fault and holds nothing.
    EXPECT_EQ(d + m + y + h + mi + s, -6);
}

// Stricter than TimeTextToSeconds, which takes 99 minutes. The sign must be judged on the text as
// typed, since CleanDateTimeText drops a leading "-".
TEST(DateTime, ClockReadingsKeepMinutesAndSecondsBelowSixtyAndNoSign)
{
    const struct {
        const char* text;
        bool reading;
    } cases[] = {
        {"10:41:00", true},   {"23:59:59", true},  {"25:41:00", true}, // a time of day alone may pass midnight
        {"10:99:00", false},  {"10:41:60", false}, {"10:41:99", false}, {"-10:41:00", false},
        {"10:- 41:00", false}, {"- 10:41:00", false},
        {"2024-02-01 23:59:59", true}, {"2024-02-01 24:00:00", false}, {"2024-02-01 25:41:00", false},
        {"1.2.2024 10:41:00", true}, {"1.2.2024 10:41", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsClockReading(QString::fromLatin1(c.text)), c.reading) << c.text;
}

// "24:00:00" is no clock reading beside a date, in a race on one day as on several: a dated start or
// finish is refused. A one-day race's time of day alone counts on past midnight, 24:00:00 included.
TEST(DateTime, ARaceTimeOf24HoursCountsOnlyAsATimeOfDayAlone)
{
    // With singleDay the result counts from midnight and a date adds nothing: "01.06.2024
    // 23:59:59" gives 86399. "25:30:00" alone gives 90000 + 1800 = 91800, but is not taken once a
    // date stands beside it.
    const struct {
        const char* text;
        bool singleDay;
        int seconds; // kFail: refused
    } cases[] = {
        {"24:00:00", true, 86400},          {"25:30:00", true, 91800},
        {"01.06.2024 24:00:00", true, kFail}, {"2024-06-01 24:00:00", true, kFail},
        {"01.06.2024 23:59:59", true, 86399}, {"01.06.2024 24:00:00", false, kFail},
        {"2024-06-01 24:00:00", false, kFail}, {"24:00:00", false, kFail},
    };
    for (const auto& c : cases) {
        // Neither 0 nor an expected result, so the check below proves that a refusal sets the
        // output to 0.
        int seconds = -1;
        const bool read = RaceTimeToSeconds(QString::fromLatin1(c.text), c.singleDay, seconds);
        EXPECT_EQ(read, c.seconds != kFail) << c.text << (c.singleDay ? " (one day)" : "");
        EXPECT_EQ(seconds, c.seconds == kFail ? 0 : c.seconds) << c.text << (c.singleDay ? " (one day)" : "");
    }
}
