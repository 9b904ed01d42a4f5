#include "core/typedinput.h"

#include "core/localesettings.h"
#include "core/zrg_datetime.h"
#include "support/localeguard.h"

#include <gtest/gtest.h>

namespace {

struct TypedTimeCase {
    const char* text;
    bool timeOfDay;
    bool outOfRange;
};

const TypedTimeCase kTypedTimes[] = {
    {"11:44:50", true, false},
    {"23:59:59", true, false},
    {"25:99:99", true, true},
    {"24:00:00", true, true},
    {"10:60:00", true, true},
    {"10:00:60", true, true},
    {"26:30:00", false, false}, // a group starting a day later
    {"00:70:00", false, true},
    {"01.06.2024 25:30:00", false, true}, // with a date it is always a time of day
    {"01.06.2024 23:30:00", true, false},
    {"11::", true, false},      // not a time yet: judged by the field's own rule
    {"", true, false},
};

} // namespace

TEST(TypedInput, ATypedTimeIsOutOfRangeWhenNoClockShowsIt)
{
    for (const TypedTimeCase& c : kTypedTimes)
        EXPECT_EQ(IsTypedTimeOutOfRange(QString::fromLatin1(c.text), c.timeOfDay), c.outOfRange) << c.text;
    // Reading a stored file keeps its rule: the same text still has its seconds there.
    int seconds = 0;
    EXPECT_EQ(TimeTextToSeconds("25:99:99", seconds), 0);
    EXPECT_EQ(seconds, 25 * 3600 + 99 * 60 + 99);
}

TEST(TypedInput, NumbersAndNumbersOnTheirWay)
{
    LocaleGuard locale(QChar(u','));
    // The race file stores "," as ".", so either separator gives the number.
    for (const char* number : {"1", "1,5", "1.5", "-2", " 3 ", "1,"})
        EXPECT_TRUE(IsTypedNumber(number)) << number;
    for (const char* incomplete : {"", "-", "+"})
        EXPECT_TRUE(IsTypedNumberIncomplete(incomplete)) << incomplete;
    for (const char* other : {"abc", "1,00a", "1..5", "1,5,"}) {
        EXPECT_FALSE(IsTypedNumber(other)) << other;
        EXPECT_FALSE(IsTypedNumberIncomplete(other)) << other;
    }
    for (const char* percentage : {"0", "20", "150"})
        EXPECT_TRUE(IsTypedPercentage(percentage)) << percentage;
    for (const char* other : {"", "12,5", "-5", "zwanzig"})
        EXPECT_FALSE(IsTypedPercentage(other)) << other;
    locale.SetDecimalSeparator(u'.');
    EXPECT_TRUE(IsTypedNumber("7,5"));
}

namespace {

struct TypedDateCase {
    const char* text;
    const char* stored; // nullptr: refused
};

const TypedDateCase kTypedDates[] = {
    {"01.06.2024", "2024-06-01"},
    {"29.02.2024", "2024-02-29"},
    {"2024-06-01", "2024-06-01"},
    {"31.02.2024", nullptr}, // the stored readers make it 2 March
    {"29.02.2023", nullptr},
    {"31.04.2024", nullptr},
    {"01.13.2024", nullptr},
    {"00.06.2024", nullptr},
    {"..", nullptr},
    {"", nullptr},
    {"Montag", nullptr},
};

} // namespace

TEST(TypedInput, ATypedDateIsReadOnlyWhenItsDayFitsItsMonth)
{
    for (const TypedDateCase& c : kTypedDates) {
        QString stored = QStringLiteral("left over");
        EXPECT_EQ(ReadTypedDate(QString::fromLatin1(c.text), stored), c.stored != nullptr) << c.text;
        EXPECT_EQ(stored, c.stored ? QString::fromLatin1(c.stored) : QString()) << c.text;
    }
    EXPECT_TRUE(IsTypedDateEmpty(" . . "));
    EXPECT_FALSE(IsTypedDateEmpty("3.."));
    EXPECT_EQ(NotADateMessage(" 31.02.2024"), "Kein gültiges Datum: 31.02.2024");
}

// A time that only lacks places is said to be incomplete, one no clock shows out of range.
TEST(TypedInput, ATypedTimeOfDayIsRefusedAsIncompleteOrAsOutOfRange)
{
    const struct {
        const char* typed;
        const char* refusal; // empty: taken
    } cases[] = {
        {"11:44:00", ""},
        {" : : ", ""},
        {"", ""},
        {"11:44:", "Unvollständige Uhrzeit: 11:44: (Stunden, Minuten und Sekunden: hh:mm:ss)"},
        {"11:44", "Unvollständige Uhrzeit: 11:44 (Stunden, Minuten und Sekunden: hh:mm:ss)"},
        {"9", "Unvollständige Uhrzeit: 9 (Stunden, Minuten und Sekunden: hh:mm:ss)"},
        {"25:00:00", "Keine gültige Uhrzeit: 25:00:00 (Stunden bis 23, Minuten und Sekunden bis 59)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedTimeOfDayRefusal(QString::fromUtf8(c.typed)), QString::fromUtf8(c.refusal)) << c.typed;
}
