#include "scoring/participation.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Four races: race 1 at 10:00:00, race 2 with a start that cannot be read, race 3 at 23:50:00 (past
// midnight with any offset of 00:10:01 or more), race 4 at 09:00:00 without a group start. "Optimist" G 1 takes in G 6 and starts at 00:05:00,
// "Laser" G 2 at 00:10:00 (00:05:00 in race 3), "Finn" G 5 has no start.
class GroupStartTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "4");
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, "10:00:00");
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 2, 0, "later");
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 3, 0, "23:50:00");
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 4, 0, "09:00:00"); // no group starts in race 4
        Group("G 1", "Optimist", {"00:05:00", "00:05:00", "00:05:00"});
        rf->Setkey("G 1", "includes", 0, 0, "1");
        rf->Setkey("G 1", "includes", 1, 0, "G 6");
        Group("G 2", "Laser", {"00:10:00", "00:10:00", "00:05:00"});
        Group("G 5", "Finn", {"", "", ""});
        Group("G 6", "Optimist B", {"", "", "00:20:00"});
        Entry("M 1", "G 1;");
        Entry("M 2", "G 2;");
        Entry("M 3", "G 1;G 2;"); // different offsets in races 1 and 2, the same in race 3
        Entry("M 4", "G 1;G 2;"); // as M 3, but does not sail race 1 in G 2
        rf->Setkey("M 4", "ParticipationsOfYacht", 1, 0, "G 2");
        rf->Setkey("M 4", "ParticipationsOfYacht", 1, 1, "N");
        Entry("M 5", "");
        Entry("M 6", "G 1;"); // does not sail race 1 at all
        rf->Setkey("M 6", "ParticipationsOfYacht", 0, 1, "N");
        Entry("M 7", "G 5;");
        Entry("M 8", "G 6;"); // in the line of G 1, which takes in G 6; in race 3 also in that of G 6
        Entry("M 9", "G 2;G 1;");
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    void Group(const QString& id, const QString& name, const QStringList& starts)
    {
        rf->Setkey(id, "Name", 0, 0, name);
        for (int r = 0; r < int(starts.size()); ++r)
            rf->Setkey(id, "RelStartzeit", r + 1, 0, starts[r]);
    }
    void Entry(const QString& id, const QString& groups)
    {
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups);
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, id.mid(2));
        ids.append(id);
    }

    // The start in seconds, or the error's text.
    static QString Outcome(const std::function<int()>& start)
    {
        try {
            return QString::number(start());
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
    }

    // The table's answer against the start lines' for every entry, race and setting.
    // `extraRaces` go into the table only.
    void ExpectTableAnswersAsTheStartLines(const QList<int>& races, const QList<int>& extraRaces = {})
    {
        const GroupStartTable table(*rf, ids, races + extraRaces);
        ui.shown.clear(); // what the store says of the extra races
        for (const int race : races) {
            ASSERT_TRUE(table.HoldsRace(race)) << race;
            const GroupStartLines lines = BuildGroupStartLines(*rf, race, ids);
            for (int e = 0; e < int(ids.size()); ++e) {
                for (const bool singleDay : {true, false}) {
                    for (const bool noStartNeeded : {false, true}) {
                        const QString expected = Outcome(
                            [&] { return YachtStartTime(*rf, lines, ids[e], race, singleDay, noStartNeeded); });
                        EXPECT_EQ(Outcome([&] { return table.YachtStartTime(*rf, e, ids[e], race, singleDay,
                                                                            noStartNeeded); }),
                                  expected)
                            << ids[e].toStdString() << " race " << race << " single day " << singleDay
                            << " no start needed " << noStartNeeded;
                        // The quick answer, where there is one, is the same start; a failure has none.
                        int start = 0;
                        if (table.PlainStartTime(e, race, singleDay, start)) {
                            EXPECT_EQ(QString::number(start), expected)
                                << ids[e].toStdString() << " race " << race << " single day " << singleDay;
                        }
                    }
                }
            }
        }
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList ids;
};

} // namespace

TEST_F(GroupStartTableTest, AnswersAsTheStartLinesOfEachRace)
{
    ExpectTableAnswersAsTheStartLines({1, 2, 3, 4});
    ExpectTableAnswersAsTheStartLines({3, 1, 3}); // a race named twice
    // Beyond the last race number the entry list's race filter lets everyone in.
    rf->Setkey("STAMMDATEN", "wettfahrtstart", 33, 0, "10:00:00");
    rf->Setkey("G 1", "RelStartzeit", 33, 0, "00:05:00");
    rf->Setkey("M 1", "ParticipationsOfYacht", 0, 33, "N");
    ExpectTableAnswersAsTheStartLines({33});
    // With a race the store refuses, every entry's participation is read from the store race by race.
    ExpectTableAnswersAsTheStartLines({1, 2, 3, 4}, {-1});
    rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, "2002-01-02 10:00:00");
    ExpectTableAnswersAsTheStartLines({1, 3});
    rf->Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "N");
    ExpectTableAnswersAsTheStartLines({1, 2, 3});
}

TEST_F(GroupStartTableTest, StartsAndErrorsOfTheEntries)
{
    const GroupStartTable table(*rf, ids, {1, 2, 3});
    const auto outcome = [&](const char* id, int race, bool noStartNeeded = false) {
        return Outcome([&] { return table.YachtStartTime(*rf, int(ids.indexOf(id)), id, race, true, noStartNeeded); });
    };
    const int tenOClock = 10 * 3600;
    EXPECT_EQ(outcome("M 1", 1), QString::number(tenOClock + 300));
    // A yacht with one group start in a race with a start that can be read gets it without the long way.
    int start = 0;
    EXPECT_TRUE(table.PlainStartTime(int(ids.indexOf("M 8")), 1, true, start));
    EXPECT_EQ(start, tenOClock + 300);
    EXPECT_FALSE(table.PlainStartTime(int(ids.indexOf("M 3")), 1, true, start)); // starts that differ
    EXPECT_FALSE(table.PlainStartTime(int(ids.indexOf("M 1")), 2, true, start)); // the race start cannot be read
    EXPECT_EQ(outcome("M 2", 1), QString::number(tenOClock + 600));
    EXPECT_EQ(outcome("M 3", 1), "[E:610] Various starting times assigned to yacht \"GER      3\" in race 1: "
                                 "Optimist[00:05:00], Laser[00:10:00]");
    // The lines in group order, whatever the order of the assignment.
    EXPECT_EQ(outcome("M 9", 1), "[E:610] Various starting times assigned to yacht \"GER      9\" in race 1: "
                                 "Optimist[00:05:00], Laser[00:10:00]");
    EXPECT_EQ(outcome("M 4", 1), QString::number(tenOClock + 300));
    EXPECT_EQ(outcome("M 6", 1),
              "[E:611] Yacht \"GER      6\" is not assigned a class with a valid starting time in race 1");
    EXPECT_EQ(outcome("M 6", 1, true), QString::number(tenOClock));
    EXPECT_EQ(outcome("M 7", 1, true), QString::number(tenOClock));
    EXPECT_EQ(outcome("M 8", 1), QString::number(tenOClock + 300));
    // The race start is read after the groups: a yacht without a group start fails for that first.
    EXPECT_EQ(outcome("M 1", 2), "[E:608] Time of race start \"later\" invalid in race 2");
    EXPECT_EQ(outcome("M 5", 2), "[E:611] Yacht \"GER      5\" is not assigned a class with a valid starting time in race 2");
    EXPECT_EQ(outcome("M 3", 3), QString::number(23 * 3600 + 55 * 60));
    EXPECT_EQ(outcome("M 8", 3), "[E:610] Various starting times assigned to yacht \"GER      8\" in race 3: "
                                 "Optimist[00:05:00], Optimist B[00:20:00]");
    rf->Setkey("G 6", "RelStartzeit", 3, 0, "");
    rf->Setkey("G 1", "RelStartzeit", 3, 0, "00:10:01");
    const GroupStartTable late(*rf, ids, {3});
    EXPECT_EQ(Outcome([&] { return late.YachtStartTime(*rf, 0, "M 1", 3, true, false); }),
              "[E:609] Start time of yacht \"GER      1\" is longer than one day. Time of global start+class time= "
              "\"00:00:01\" which is not allowed for \"one-day-race\" setting");
    EXPECT_EQ(Outcome([&] { return late.YachtStartTime(*rf, 0, "M 1", 3, false, false); }),
              "[E:608] Time of race start \"23:50:00\" invalid in race 3"); // a time of day needs the single-day setting
}
