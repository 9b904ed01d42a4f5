/*
 * Checks a clock that adds a stored number of seconds to the computer's time. The correction is
 * loaded from the ini file on first use, by asking for the time or by pressing a button, and
 * button presses after that change it and save it. Each test puts a value in the file, drives a
 * clock with a fixed time and compares both the corrected time and what the file then holds. A
 * second clock on the same file stands for the next program run.
 */
#include "races/correctedclock.h"

#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Time stands still in these tests, so corrected times can be compared exactly.
const QDateTime kNow(QDate(2024, 6, 1), QTime(10, 0, 0));

class ClockCorrectionTest : public ::testing::Test {
protected:
    // The clock gets callbacks for the file path and the current time. The first captures the
    // fixture, so a clock must not outlive its test.
    ClockCorrection NewClock(QDateTime now = kNow)
    {
        return ClockCorrection([this] { return dir.file("zrg.ini"); }, [now] { return now; });
    }
    // Replaces the whole file, so each call starts from a single known entry.
    void Store(const QByteArray& value) { dir.write("zrg.ini", "[Time]\r\nCorrection=" + value + "\r\n"); }
    // Opens the file anew and so sees what was really saved, not what a clock holds in memory. The
    // fallback text tells a missing entry from a stored 0.
    QString Stored() { return ZrgSettings(dir.file("zrg.ini")).ReadString("Time", "Correction", "<missing>"); }

    TempProgramDir dir;
};

} // namespace

TEST_F(ClockCorrectionTest, WithoutATimeSectionTheClockIsTheComputersAndNothingIsWritten)
{
    ClockCorrection clock = NewClock();
    // Construction reads nothing; the first request for the time does.
    EXPECT_FALSE(clock.IsLoaded());
    EXPECT_EQ(clock.KorrigierteUhrzeit(), kNow);
    EXPECT_TRUE(clock.IsLoaded());
    EXPECT_EQ(clock.CorrectionSeconds(), 0);
    EXPECT_FALSE(dir.exists("zrg.ini"));
}

TEST_F(ClockCorrectionTest, FivePlusPressesAreKeptForTheNextRun)
{
    ClockCorrection clock = NewClock();
    clock.KorrigierteUhrzeit(); // the first timer tick loads the correction
    for (int i = 0; i < 5; ++i)
        clock.UhrKorrekturPlus();
    EXPECT_EQ(Stored(), "5");

    ClockCorrection nextRun = NewClock();
    EXPECT_EQ(nextRun.KorrigierteUhrzeit(), kNow.addSecs(5));
}

TEST_F(ClockCorrectionTest, AButtonPressedBeforeTheCorrectionIsLoadedOnlyLoadsIt)
{
    Store("7");
    ClockCorrection clock = NewClock();
    // The first press only loads the 7 and does not make it 8. The second press counts: 7 - 1 = 6.
    clock.UhrKorrekturPlus();
    EXPECT_EQ(clock.CorrectionSeconds(), 7);
    EXPECT_EQ(Stored(), "7");
    clock.UhrKorrekturMinus();
    EXPECT_EQ(Stored(), "6");
}

TEST_F(ClockCorrectionTest, ResetStoresZero)
{
    Store("-42");
    ClockCorrection clock = NewClock();
    clock.KorrigierteUhrzeit();
    clock.UhrKorrekturReset();
    EXPECT_EQ(Stored(), "0");
    EXPECT_EQ(clock.KorrigierteUhrzeit(), kNow);
}

TEST_F(ClockCorrectionTest, AStoredValueMoreThanADayBackLoadsAsZero)
{
    // 90000 seconds are 25 hours, past the limit of 86400. The value is dropped altogether, not
    // cut down to the limit.
    Store("-90000");
    ClockCorrection clock = NewClock();
    EXPECT_EQ(clock.KorrigierteUhrzeit(), kNow);
    EXPECT_EQ(clock.CorrectionSeconds(), 0);
}

TEST_F(ClockCorrectionTest, ThePlusOneSecondBeyondADayBackHasNoLastingEffect)
{
    // Exactly one day back is still accepted.
    Store("-86400");
    ClockCorrection clock = NewClock();
    EXPECT_EQ(clock.KorrigierteUhrzeit(), kNow.addSecs(-86400));
    // The step to -86401 leaves the permitted range, so it is not saved and the clock falls back
    // to its unloaded state.
    clock.UhrKorrekturMinus();
    EXPECT_FALSE(clock.IsLoaded());
    EXPECT_EQ(Stored(), "-86400");
    // The next use reloads the last saved value.
    EXPECT_EQ(clock.KorrigierteUhrzeit(), kNow.addSecs(-86400));
}

TEST_F(ClockCorrectionTest, ACorrectionAcrossMidnightMovesTheDateWithTheTime)
{
    Store("5");
    ClockCorrection clock = NewClock(QDateTime(QDate(2024, 6, 1), QTime(23, 59, 58)));
    const QDateTime corrected = clock.KorrigierteUhrzeit();
    // 23:59:58 plus 5 seconds is 00:00:03 on the following day, so the date has to move as well.
    EXPECT_EQ(corrected, QDateTime(QDate(2024, 6, 2), QTime(0, 0, 3)));
    EXPECT_EQ(ClockTimeText(corrected), "00:00:03");

    Store("-10");
    ClockCorrection back = NewClock(QDateTime(QDate(2024, 6, 2), QTime(0, 0, 4)));
    // The same in the other direction: 00:00:04 less 10 seconds is 23:59:54 on the day before.
    EXPECT_EQ(back.KorrigierteUhrzeit(), QDateTime(QDate(2024, 6, 1), QTime(23, 59, 54)));
}
