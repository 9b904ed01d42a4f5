// A finishing time the clock cannot show is refused with the engine's numbered time error, never scored
// as some other time.
#include "scoring/zrg_racecalculation.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class FinishingTimeTest : public ::testing::Test {
protected:
    // Two one-design yachts started at `start`; the race is a one-day race when `singleDay`.
    void Build(const QString& start, bool singleDay)
    {
        rf.reset(); // its working copy goes with it
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, start);
        rf->Setkey("STAMMDATEN", "Zentral_EintaegigeWf", 1, 0, singleDay ? "Y" : "N");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        rf->Setkey("G 1", "RelStartzeit", 1, 0, "00:00:00");
        for (const char* id : {"M 1", "M 2"}) {
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
            rf->Setkey(id, "Segelnr", 0, 0, QStringLiteral("GER %1").arg(id + 2));
        }
    }
    QString Race(const QString& finishOfSecond, wErgType& rows)
    {
        rf->Setkey("M 1", "Zielzeit", 1, 0, rf->Getkey("STAMMDATEN", "wettfahrtstart", 1, 0).replace("10:00:00", "10:30:00"));
        rf->Setkey("M 2", "Zielzeit", 1, 0, finishOfSecond);
        wDataType header;
        QString errText = "old";
        SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, errText);
        return errText;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

struct TimeCase {
    const char* start;
    bool singleDay;
    const char* finish;
    int elapsed; // seconds of the second yacht, or -1 for the time error
};

} // namespace

TEST_F(FinishingTimeTest, ATimeOutOfTheClocksRangeIsATimeErrorNamingTheYacht)
{
    const TimeCase cases[] = {
        {"10:00:00", true, "10:41:00", 41 * 60},
        {"10:00:00", true, "10:99:00", -1},
        {"10:00:00", true, "10:41:60", -1},
        {"10:00:00", true, "10:41:99", -1},
        {"10:00:00", true, "-10:41:00", -1},
        {"10:00:00", true, "10:-41:00", -1},
        {"10:00:00", true, "2024-02-01 25:41:00", -1},
        {"10:00:00", true, "2024-02-01 10:41:00", 41 * 60}, // the date of a one-day race is ignored
        // A time of day alone past 24 hours: a one-day race takes it modulo 24 hours.
        {"10:00:00", true, "34:41:00", 41 * 60},
        {"2024-02-01 10:00:00", false, "2024-02-01 10:41:00", 41 * 60},
        {"2024-02-01 10:00:00", false, "2024-02-02 09:00:00", 23 * 3600},
        {"2024-02-01 10:00:00", false, "2024-02-01 25:41:00", -1},
        {"2024-02-01 10:00:00", false, "2024-02-01 10:41:60", -1},
        {"2024-02-01 10:00:00", false, "2024-02-01 10:60:00", -1},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.finish);
        Build(QString::fromLatin1(c.start), c.singleDay);
        wErgType rows;
        const QString error = Race(QString::fromLatin1(c.finish), rows);
        if (c.elapsed < 0) {
            EXPECT_TRUE(error.startsWith("[E:661] Invalid finishing time")) << error.toStdString();
            EXPECT_TRUE(error.contains("GER 2")) << error.toStdString();
        } else {
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            bool found = false;
            for (const wErgInhType& row : rows)
                if (row.ID == u"M 2") {
                    found = true;
                    EXPECT_EQ(row.gesZeit, c.elapsed);
                }
            EXPECT_TRUE(found);
        }
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    }
}
