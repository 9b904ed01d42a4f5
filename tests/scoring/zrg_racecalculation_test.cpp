/*
 * Checks the entry points for single races, series and teams: which combinations of group, mode
 * and race list they accept, in what order they check them, and what they leave behind. Errors
 * come back in a text argument, not as exceptions, so the helpers Single and Series return that
 * text for comparison. The group with the unknown scoring type serves as a probe: when its E:632
 * appears, the arguments have passed the checks and the race evaluation was reached. Further tests
 * cover the reset of reused headers, the unchanged race file and the scoring type chosen for a
 * mode.
 */
#include "scoring/zrg_racecalculation.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace CalculationMode;

// Only the beginning of the message; the table below appends group ID and mode to it.
const QString kE698 = QStringLiteral("[E:698] Invalid parameters in call of SingleRaceCalculation.");
const QString kE699 = QStringLiteral("[E:699] PickUp results must be calculated using the SERIES result function.");
const QString kE700 = QStringLiteral("[E:700] Invalid race number");
const QString kE701 = QStringLiteral("[E:701] Invalid parameters in call of SeriesCalculation.");
const QString kE702 = QStringLiteral("[E:702] No races to calculate");
// A group whose scoring type the engine does not know: the arguments are fine and the race evaluation
// refuses the type.
const QString kE632Unknown = QStringLiteral("[E:632] Invalid scoring type: \"Bogus\"");

// Three races starting at 10:00, a one-design group G 1, a pick-up class G 2 and a group G 3 of an
// unknown scoring type with two entries, one of them in a team.
class RaceCalculationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "3");
        for (int race = 1; race <= 3; ++race)
            rf->Setkey("STAMMDATEN", "wettfahrtstart", race, 0, "10:00:00");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        rf->Setkey("G 2", "Wertungsart", 0, 0, "PickUp");
        rf->Setkey("G 3", "Wertungsart", 0, 0, "Bogus");
        // Only G 3 gets entries; G 1 and G 2 exist through their scoring type alone.
        for (const char* id : {"M 1", "M 2"}) {
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 3;");
            // Pointer arithmetic: id + 2 skips "M " and leaves "1" or "2" as the sail number.
            rf->Setkey(id, "Segelnr", 0, 0, id + 2);
        }
        rf->Setkey("M 1", "Mannschaftskennung", 0, 0, "Blue");
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    QString Single(const QString& group, const QString& mode, const QString& races)
    {
        wErgType rows;
        wDataType header;
        // Starts with a leftover text, so an empty result proves that the call cleared it and did
        // not merely leave it alone.
        QString errText = "old";
        SingleRaceCalculation(*rf, group, mode, races, false, rows, header, errText);
        return errText;
    }
    QString Series(const QString& group, const QString& mode, const QString& races, bool team = false)
    {
        gErgType rows;
        gDataType header;
        QString errText = "old";
        SeriesCalculation(*rf, group, mode, races, team, rows, header, errText);
        return errText;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// One row of the argument tables. In the single race test an empty error does not demand success,
// only that none of the argument errors appears.
struct ArgumentCase {
    const char* group;
    QString mode;
    const char* races;
    QString error;
};

} // namespace

TEST_F(RaceCalculationTest, SingleRaceRefusesArgumentsThatDoNotFit)
{
    // The rows show which modes need a group. No mode and HandicapsOnly are refused without one,
    // the two overall modes are refused with one, and FinishingTimes and CourseSpeed take either.
    // The race list must come down to exactly one valid number: "1-1" and " 2 " do, "1,2" and "0"
    // do not.
    const ArgumentCase cases[] = {
        // The message ends with the group ID and the mode, glued on without a separator.
        {"G 1", ClassOverall, "1", kE698 + "G 1" + ClassOverall},
        {"G 1", YardOverall, "1", kE698 + "G 1" + YardOverall},
        {"", "", "1", kE698},
        {"", HandicapsOnly, "1", kE698 + HandicapsOnly},
        {"G 1", "specialcalculation_unknown", "1", kE698 + "G 1specialcalculation_unknown"},
        {"", "Specialcalculation_classoverall", "1", kE698 + "Specialcalculation_classoverall"},
        // The mode check comes before the pick-up check, which comes before the race list.
        {"G 2", ClassOverall, "x", kE698 + "G 2" + ClassOverall},
        {"G 2", "", "1,2", kE699},
        {"G 2", FinishingTimes, "", kE699},
        {"G 1", "", "1,2", kE700},
        {"G 1", "", "1-2", kE700},
        {"G 1", "", "2;2", kE700}, // the same race twice is still two races
        {"G 1", "", "", kE700},
        {"G 1", "", "0", kE700},
        {"G 1", "", "33", kE700},
        {"G 1", HandicapsOnly, "abc", kE700},
        // Arguments that fit reach the race evaluation.
        {"G 3", "", "1-1", kE632Unknown},
        {"G 3", "", " 2 ", kE632Unknown},
        {"G 3", FinishingTimes, "3", QString()},
        {"G 3", HandicapsOnly, "3", QString()},
        {"G 3", CourseSpeed, "3", QString()},
        {"", FinishingTimes, "1", QString()},
        {"", CourseSpeed, "1", QString()},
        {"", ClassOverall, "1", QString()},
        {"", YardOverall, "1", QString()},
    };
    for (const ArgumentCase& c : cases) {
        const QString error = Single(c.group, c.mode, c.races);
        const std::string label = std::string(c.group) + "|" + c.mode.toStdString() + "|" + c.races;
        // The first seven characters are the number in its brackets, such as "[E:698]", so the
        // check also catches an E:698 with group and mode appended.
        if (c.error.isEmpty()) {
            // Past the frame's checks; what the evaluation makes of it is not this test's concern.
            for (const QString& frameError : {kE698, kE699, kE700})
                EXPECT_FALSE(error.startsWith(frameError.left(7))) << label << ": " << error.toStdString();
        } else {
            EXPECT_EQ(error, c.error) << label;
        }
    }
}

TEST_F(RaceCalculationTest, SeriesRefusesArgumentsThatDoNotFit)
{
    // A series accepts only an empty mode, or an overall mode with an empty group. The row with
    // ClassOverall and races "x" shows the latter: it gets past the mode check and fails on the
    // races. Numbers out of range and a backward range like 4-2 select nothing, so "0 33 4-2" ends
    // as an empty list.
    const ArgumentCase cases[] = {
        {"G 1", FinishingTimes, "1", kE701},
        {"", FinishingTimes, "1", kE701},
        {"", HandicapsOnly, "1", kE701},
        {"G 1", HandicapsOnly, "1", kE701},
        {"", CourseSpeed, "1", kE701},
        {"G 1", ClassOverall, "1", kE701},
        {"G 1", YardOverall, "1", kE701},
        {"G 2", YardOverall, "1", kE701},
        {"G 1", "specialcalculation_unknown", "1", kE701},
        {"G 1", FinishingTimes, "", kE701}, // the mode is checked before the races
        {"G 1", "", "", kE702},
        {"G 1", "", "0 33 4-2", kE702},
        {"", ClassOverall, "x", kE702},
        // An empty group without a mode reaches the race evaluation, which has no scoring type.
        {"", "", "1", "[E:632] Invalid scoring type: \"\""},
        {"G 3", "", "1-3", kE632Unknown},
        {"G 3", "", "3;1", kE632Unknown},
    };
    for (const ArgumentCase& c : cases) {
        const std::string label = std::string(c.group) + "|" + c.mode.toStdString() + "|" + c.races;
        EXPECT_EQ(Series(c.group, c.mode, c.races), c.error) << label;
        // Asking for teams must not change the error. For G 3 the scoring type is reported
        // although M 2 has no team, so the series error comes before any team check.
        EXPECT_EQ(Series(c.group, c.mode, c.races, true), c.error) << label << " (teams)";

        gErgType rows;
        gDataType header;
        QString errText;
        SeriesCalculationDefault(*rf, c.group, c.mode, c.races, rows, header, errText);
        EXPECT_EQ(errText, c.error) << label << " (default)";
        // Rows, header and error text still hold what the call before left in them; the team
        // calculation has to replace the text itself.
        TeamCalculation(*rf, c.group, c.mode, c.races, rows, header, errText);
        EXPECT_EQ(errText, c.error) << label << " (team calculation)";
    }
}

TEST_F(RaceCalculationTest, EntryPointsResetTheirHeadersEvenWhenTheyFail)
{
    // The headers are filled with values that differ from their defaults, as if left over from an
    // earlier calculation. Without the reset, a failed call would hand these back to a caller that
    // reuses its header.
    wErgType rows;
    wDataType raceHeader;
    raceHeader.pktsystem = "Zurich-LC";
    raceHeader.pktsystemSign = -1;
    raceHeader.wettfahrtnummer = 7;
    raceHeader.Courselength = {1.0f, 2.0f};
    QString errText;
    SingleRaceCalculation(*rf, "G 1", "", "1,2", true, rows, raceHeader, errText);
    EXPECT_EQ(errText, kE700);
    EXPECT_EQ(raceHeader.pktsystem, "");
    // The neutral sign is 1, not 0; a reset that merely zeroed the fields would fail here.
    EXPECT_EQ(raceHeader.pktsystemSign, 1);
    EXPECT_EQ(raceHeader.wettfahrtnummer, 0);
    EXPECT_TRUE(raceHeader.Courselength.isEmpty());

    gErgType seriesRows;
    gDataType seriesHeader;
    seriesHeader.wertungsart = "PickUp";
    seriesHeader.anzstreicher = 3;
    seriesHeader.lastSeriesEffectiveWfIdx = 4;
    SeriesCalculation(*rf, "G 1", "", "", false, seriesRows, seriesHeader, errText);
    // The text still held E:700 from the call above, so this also shows that it is replaced.
    EXPECT_EQ(errText, kE702);
    EXPECT_EQ(seriesHeader.wertungsart, "");
    EXPECT_EQ(seriesHeader.anzstreicher, 0);
    // The reset value is -1, since 0 could be taken for the first index.
    EXPECT_EQ(seriesHeader.lastSeriesEffectiveWfIdx, -1);
}

TEST_F(RaceCalculationTest, CalculationsLeaveTheRaceFileUntouched)
{
    // SetUp has just written keys, so the file counts as changed until it is flushed; without this
    // step the flag could say nothing about the calculations.
    rf->flushfile();
    ASSERT_FALSE(rf->IsChangedSinceLastFlush());
    const QByteArray before = dir.read("noname.~zrg");
    // The returned errors are dropped on purpose, as only side effects on the file count here.
    Single("G 3", "", "1");
    Series("G 3", "", "1-3", true);
    Series("", "", "1");
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    // The flag alone could miss a write, so the working copy is flushed again and compared byte
    // for byte with the earlier one.
    rf->flushfile();
    EXPECT_EQ(dir.read("noname.~zrg"), before);
}

TEST_F(RaceCalculationTest, ScoringTypeOfTheOverallModes)
{
    EXPECT_EQ(ScoringTypeOfCalculation(*rf, "G 3", ""), "Bogus");
    // The overall modes bring their own scoring type and need no group, whereas the line above
    // reads it from the group's settings.
    EXPECT_EQ(ScoringTypeOfCalculation(*rf, "", ClassOverall), "Class");
    EXPECT_EQ(ScoringTypeOfCalculation(*rf, "", YardOverall), "Yardstick");
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "club");
    EXPECT_EQ(ScoringTypeOfCalculation(*rf, "", YardOverall), "Yardstick"); // both are needed
    rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "secret");
    // Once account and password are both set, the overall yardstick mode switches to the
    // federation's type.
    EXPECT_EQ(ScoringTypeOfCalculation(*rf, "", YardOverall), QString::fromUtf8("Yardstick ÖSV"));
    // This mode names no scoring type of its own and there is no group to take one from, so the
    // result is empty.
    EXPECT_EQ(ScoringTypeOfCalculation(*rf, "", FinishingTimes), "");
}
