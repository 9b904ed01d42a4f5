/*
 * Checks how yachts are shared out among fleets and how the zero boat's yardstick is found and
 * used. The table tests take the steps apart: which yachts take part and in what order, which
 * fleet number each position gets, which group stands for each fleet, and how a group joins a
 * yacht's stored list. The AssignFleets test then runs dealing and joining together on a race file
 * and reads the stored keys back. Fleet numbers count from 1, while the lists of groups and yachts
 * are indexed from 0.
 */
#include "view/fleets.h"

#include "core/racefile.h"
#include "support/testsupport.h"
#include "view/entrylists.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Zigzag starts again at fleet 1 after the last one: 1, 2, 3, 1, 2, 3. Loop turns round at each
// end, so the fleet at the turn gets two yachts in a row: 1, 2, 3, 3, 2, 1, 1, 2. With more fleets
// than yachts the last fleets stay empty.
TEST(DealFleetsTest, PatternsBySourceAndDirection)
{
    struct Case {
        int count, fleets, source, direction, gold;
        QList<int> expected;
    };
    const Case cases[] = {
        {8, 3, FleetsFromEntryList, FleetsZigzag, 30, {1, 2, 3, 1, 2, 3, 1, 2}},
        {8, 3, FleetsFromResult, FleetsLoop, 30, {1, 2, 3, 3, 2, 1, 1, 2}},
        {10, 2, FleetsFromEntryList, FleetsLoop, 30, {1, 2, 2, 1, 1, 2, 2, 1, 1, 2}},
        {4, 6, FleetsFromEntryList, FleetsZigzag, 30, {1, 2, 3, 4}},
        // The gold fleet ignores the direction; 0 and 1 both leave only the leader in gold.
        {3, 2, FleetsGoldSilver, FleetsLoop, 0, {1, 2, 2}},
        {3, 2, FleetsGoldSilver, FleetsZigzag, 1, {1, 2, 2}},
        {0, 3, FleetsFromEntryList, FleetsZigzag, 30, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DealFleets(c.count, c.fleets, c.source, c.direction, c.gold), c.expected)
            << c.count << " " << c.fleets << " " << c.source << " " << c.direction << " " << c.gold;

    // Of 45 yachts the first 30 are gold and the remaining 15 silver. The three checks together
    // also fix the length of the result and rule out a gold yacht further down.
    const QList<int> gold = DealFleets(45, 2, FleetsGoldSilver, FleetsZigzag, 30);
    EXPECT_EQ(gold.count(1), 30);
    EXPECT_EQ(gold.mid(0, 30), QList<int>(30, 1));
    EXPECT_EQ(gold.mid(30), QList<int>(15, 2));
}

TEST(JoinFleetTest, AppendsRemovesWholeEntriesAndCleans)
{
    // Only these two groups count as fleets. Others in a yacht's list, such as G 5, are kept even
    // when the old fleets are removed.
    const QStringList fleets = {"G 1", "G 2"};
    struct Case {
        const char* before;
        const char* fleet;
        bool remove;
        const char* after;
    };
    // Every result closes each group with ";" and has no empty parts, whether or not fleets are
    // removed. In the fourth case G 1 and G 2 are both dropped, G 5 stays, and the new G 2 goes to
    // the end.
    const Case cases[] = {
        {"", "G 1", false, "G 1;"},
        {"G 5;", "G 2", false, "G 5;G 2;"},
        {"G 5;G 1;", "G 1", false, "G 5;G 1;G 1;"},      // No appends again
        {"G 1;G 5;G 2;", "G 2", true, "G 5;G 2;"},       // Yes drops the old fleets first
        {"G 11;G 1;", "G 2", true, "G 11;G 2;"},         // G 11 is not G 1
        {";G 5;;G 6", "G 1", false, "G 5;G 6;G 1;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinFleet(c.before, fleets, c.fleet, c.remove), c.after) << c.before;
}

TEST(FleetYachtsTest, TheSourceGivesTheYachtsInItsOrder)
{
    const QStringList shown = {"M 3", "M 1"};
    const QStringList all = {"M 1", "M 2", "M 3"};
    const QStringList ranked = {"M 2", "M 3", "M 1"};
    struct Case {
        int source;
        QStringList shown, all, ranked;
        int rankedCount;
        QStringList expected;
    };
    // Only the entry list source falls back to all entries. The two result sources take the first
    // rankedCount rows of the ranking: 2 gives M 2 and M 3, 9 is cut to the three rows there are,
    // and -1 gives none. An empty ranking gives no yachts even when entries are shown.
    const Case cases[] = {
        {FleetsFromEntryList, shown, all, ranked, 3, {"M 3", "M 1"}},
        {FleetsFromEntryList, {}, all, ranked, 3, all},           // nothing shown yet: every entry
        {FleetsFromEntryList, {}, {}, ranked, 3, {}},
        {FleetsFromResult, shown, all, ranked, 2, {"M 2", "M 3"}}, // only the ranked rows
        {FleetsGoldSilver, shown, all, ranked, 9, ranked},         // never past the rows there are
        {FleetsFromResult, shown, all, ranked, -1, {}},
        {FleetsFromResult, shown, all, {}, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FleetYachts(c.source, c.shown, c.all, c.ranked, c.rankedCount), c.expected)
            << c.source << " " << c.rankedCount;
    // The message names the list that has to be generated first, so both sources that use the
    // ranking share one text.
    EXPECT_EQ(FleetYachtsMissingMessage(FleetsFromEntryList), "Bitte zuerste eine Meldeliste erzeugen!");
    EXPECT_EQ(FleetYachtsMissingMessage(FleetsFromResult), "Bitte zuerste eine Ergebnisliste erzeugen!");
    EXPECT_EQ(FleetYachtsMissingMessage(FleetsGoldSilver), "Bitte zuerste eine Ergebnisliste erzeugen!");
}

TEST(FleetGroupIDsTest, EveryFleetNeedsAGroup)
{
    struct Case {
        QStringList lines;
        QStringList ids;
        int unchosen;
    };
    // A group's ID is the text before the first ";", so "G 12;Blau;x" gives G 12. One empty line
    // is enough to return no IDs at all, and unchosen is then the position of the first empty line
    // counted from 1; 0 means every fleet has a group.
    const Case cases[] = {
        {{"G 1;Gelb", "G 12;Blau;x"}, {"G 1", "G 12"}, 0},
        {{"G 1;Gelb", "", "G 3;Rot"}, {}, 2},
        {{"", ""}, {}, 1},
    };
    for (const Case& c : cases) {
        const FleetGroupChoice choice = FleetGroupIDs(c.lines);
        EXPECT_EQ(choice.groupIDs, c.ids) << c.lines.join('|').toStdString();
        EXPECT_EQ(choice.unchosenFleet, c.unchosen) << c.lines.join('|').toStdString();
    }
    EXPECT_EQ(FleetUnchosenMessage(3), "Gruppe3 ist nicht belegt");
}

class ZeroBoatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("zero.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
    }
    // Index 0 of the yardstick key holds the entry's own value and index 1 the federation's. The
    // sail number is the ID without its first two characters, so "M 3" sails as 3.
    void AddEntry(const QString& id, const QString& yardstick, const QString& federation)
    {
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, id.mid(2));
        rf->Setkey(id, "Yardstick", 0, 0, yardstick);
        rf->Setkey(id, "Yardstick", 0, 1, federation);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(ZeroBoatTest, HighestFederationYardstickPassesOverEntriesWithout)
{
    // A file without entries gives 0.
    EXPECT_EQ(HighestYardstick(*rf), 0);
    AddEntry("M 1", "100", "95");
    AddEntry("M 2", "130", "");
    AddEntry("M 3", "101", "112");
    AddEntry("M 4", "99", "n/a");
    AddEntry("M 5", "102", "104");
    // Only the federation values 95, 112 and 104 count. The own yardstick 130 of M 2 is higher but
    // does not stand in for its empty federation value, and "n/a" is passed over without a
    // message.
    EXPECT_EQ(HighestYardstick(*rf), 112);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ZeroBoatTest, ZeroBoatYardstickOfZeroStartsEveryoneAtTheStartTime)
{
    AddEntry("M 1", "120", "");
    AddEntry("M 2", "110", "");
    ViewOptions options;
    options.kaenguruh = true;
    options.wfDauer = "60";
    options.startzeitKaenguruh = "10:00:00";
    options.formatTimeKanguruh = 1;
    // Yardsticks 120 and 110 would normally start apart. A zero boat at or below zero gives
    // neither boat an offset, so both rows show the start time itself.
    for (const char* zero : {"0", "-5"}) {
        options.ystNullboot = zero;
        const QStringList lines =
            CreateEntryList(options, *rf, ListOutput::Csv, QDateTime(QDate(2024, 5, 1), QTime(9, 0))).csvLines;
        QStringList starts;
        for (const QString& line : lines.mid(2))
            if (line.count(u';') == 2)
                starts << line.section(u';', 1, 1);
        EXPECT_EQ(starts, QStringList({"10:00:00", "10:00:00"})) << zero;
    }
}

// The same small race file of entries serves the fleet assignment.
using AssignFleetsTest = ZeroBoatTest;

TEST_F(AssignFleetsTest, WritesEachYachtsFleetAndTellsIt)
{
    for (const char* id : {"M 1", "M 2", "M 3"}) {
        AddEntry(id, "100", "");
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;G 9;");
        rf->Setkey(id, "Steuermann", 0, 0, QString("Helm ") + id);
    }
    const QStringList fleets = {"G 1", "G 2"};
    // The fleets follow the order of the yachts passed in, not their IDs: M 2 gets G 1, M 3 gets G
    // 2 and M 1 gets G 1 again. As old fleets are removed, "G 1;G 9;" first shrinks to "G 9;" and
    // the new group is added behind it.
    const QStringList info =
        AssignFleets(*rf, {"M 2", "M 3", "M 1"}, fleets, FleetsFromEntryList, FleetsZigzag, 30, true);
    EXPECT_EQ(rf->Getkey("M 2", "ClassesAssignedToYacht", 0, 0), "G 9;G 1;");
    EXPECT_EQ(rf->Getkey("M 3", "ClassesAssignedToYacht", 0, 0), "G 9;G 2;");
    EXPECT_EQ(rf->Getkey("M 1", "ClassesAssignedToYacht", 0, 0), "G 9;G 1;");
    ASSERT_EQ(info.size(), 3);
    // The report lines keep the order passed in. The stored list ends in ";" and the text adds its
    // own, hence the two in a row.
    EXPECT_EQ(info.at(0), "ID:M 2 Segelnr: 2 Name: Helm M 2; helpstr:G 9;G 1;; g:1/2; IDgr:G 1");
    EXPECT_EQ(info.at(2), "ID:M 1 Segelnr: 1 Name: Helm M 1; helpstr:G 9;G 1;; g:1/2; IDgr:G 1");

    // Kept fleets stay; the new one is added after them.
    AssignFleets(*rf, {"M 3"}, fleets, FleetsFromEntryList, FleetsZigzag, 30, false);
    // Dealing starts afresh with each call, so M 3 alone gets the first fleet, G 1, this time.
    EXPECT_EQ(rf->Getkey("M 3", "ClassesAssignedToYacht", 0, 0), "G 9;G 2;G 1;");
    // Without fleets there is nothing to deal, and the report is empty.
    EXPECT_TRUE(AssignFleets(*rf, {"M 1"}, {}, FleetsFromEntryList, FleetsZigzag, 30, false).isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
