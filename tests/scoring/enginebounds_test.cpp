// Values from the race file that would make the engine score wrongly or run away: places of 0 and
// below, a race named twice in a series, a zero time on the performance curve, a huge leg count.
#include "scoring/orcintcurve.h"
#include "scoring/zrg_racecalculation.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Three one-design yachts of group G 1 in three races started at 10:00, finishing 10:30, 10:40, 10:50
// in race 1 and in reverse order in races 2 and 3.
class EngineBoundsTest : public ::testing::Test {
protected:
    // The relative start of 00:00:00 puts the group's start at the race start. The sail numbers
    // are 101 to 103, which the check of an error text relies on.
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        for (int race = 1; race <= 3; ++race) {
            rf->Setkey("STAMMDATEN", "wettfahrtstart", race, 0, "10:00:00");
            rf->Setkey("G 1", "RelStartzeit", race, 0, "00:00:00");
        }
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("M %1").arg(i);
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            for (int race = 1; race <= 3; ++race) {
                // M 1 has order 1 in race 1 and finishes at 20 + 10 * 1, or 10:30; in races 2 and
                // 3 its order is 4 - 1 = 3, which gives 10:50. M 2 finishes at 10:40 in all three.
                const int order = race == 1 ? i : 4 - i;
                rf->Setkey(id, "Zielzeit", race, 0, QStringLiteral("10:%1:00").arg(20 + 10 * order));
            }
        }
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // Scores race 1 of the group and returns the error text. That text starts as "old", so a call
    // that leaves it untouched does not look like success.
    QString Race(wErgType& rows)
    {
        wDataType header;
        QString errText = "old";
        SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, errText);
        return errText;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

// "1-3,3,1" names races 1 and 3 twice. Counted double, M 1 with the places 1, 3, 3 would add up to
// 11 instead of 7, and five races would appear in the header. Rows are compared by index, so the
// ranking order must match as well.
TEST_F(EngineBoundsTest, ARaceNamedTwiceInASeriesCountsOnce)
{
    gErgType once, twice;
    gDataType onceHeader, twiceHeader;
    QString error;
    SeriesCalculation(*rf, "G 1", QString(), "1-3", false, once, onceHeader, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    SeriesCalculation(*rf, "G 1", QString(), "1-3,3,1", false, twice, twiceHeader, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(twiceHeader.wettfahrtnummern, (QList<int>{1, 2, 3}));
    EXPECT_EQ(twiceHeader.wettfahrtanzahl, 3);
    ASSERT_EQ(twice.size(), once.size());
    for (int i = 0; i < once.size(); ++i) {
        EXPECT_EQ(twice[i].ID, once[i].ID);
        EXPECT_FLOAT_EQ(twice[i].gPunkte, once[i].gPunkte) << once[i].ID.toStdString();
        EXPECT_EQ(twice[i].wErgs.size(), 3);
    }
}

TEST_F(EngineBoundsTest, APlaceOfZeroIsNoPlaceAndBelowZeroIsRefused)
{
    // A class-only regatta scores by the places typed in.
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("M 1", "Zielplatz", 1, 0, "1");
    rf->Setkey("M 2", "Zielplatz", 1, 0, "2");
    wErgType rows;
    rf->Setkey("M 3", "Zielplatz", 1, 0, "");
    // The result with an empty place is the yardstick for the place of 0 below.
    const QString missing = Race(rows);
    rf->Setkey("M 3", "Zielplatz", 1, 0, "0");
    // Writes past Setkey straight into MemIniFile, with the character 0xFF in front of the digit.
    rf->MemIniFile.WriteString("M 3", "Zielplatz", QString(QChar(0xFF)) + "0"); // "0" as an older file holds it
    // A message may quote the place it found, so "0" is turned into "" before the comparison;
    // apart from that both texts must be equal.
    EXPECT_EQ(Race(rows).replace("\"0\"", "\"\""), missing);
    rf->Setkey("M 3", "Zielplatz", 1, 0, "-1");
    const QString error = Race(rows);
    EXPECT_TRUE(error.startsWith("[E:660] Invalid finishing rank \"-1\"")) << error.toStdString();
    // The message must also name the yacht: M 3 has the sail number 100 + 3.
    EXPECT_TRUE(error.contains("103")) << error.toStdString();
}

// Needs no race file, as the curve function is called directly with a handicap line of its own and
// a scratch curve splined from the standard scratch line.
TEST(PerformanceCurveTime, AZeroElapsedTimeIsANumberedError)
{
    const IMSHandicapLineType line = {600, 500, 450, 400, 360, 330, 300};
    const PerformanceCurveType scratch = PerformanceCurveSpline(ORCintStandardScratchLine);
    float wind = 0;
    // Stays empty if nothing is thrown, so the check at the end fails in that case too.
    QString message;
    try {
        ORCintCorrectedTime(line, scratch, ORCintMethod::PerformanceCurve, 0, 10, 0, wind, "GER 7");
    } catch (const ERaceCalculationError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.startsWith("[E:662-1] Elapsed time is zero for yacht \"GER 7\"")) << message.toStdString();
}
