#include "view/fleets.h"

#include "core/racefile.h"
#include "support/testsupport.h"
#include "view/entrylists.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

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

    const QList<int> gold = DealFleets(45, 2, FleetsGoldSilver, FleetsZigzag, 30);
    EXPECT_EQ(gold.count(1), 30);
    EXPECT_EQ(gold.mid(0, 30), QList<int>(30, 1));
    EXPECT_EQ(gold.mid(30), QList<int>(15, 2));
}

TEST(JoinFleetTest, AppendsRemovesWholeEntriesAndCleans)
{
    const QStringList fleets = {"G 1", "G 2"};
    struct Case {
        const char* before;
        const char* fleet;
        bool remove;
        const char* after;
    };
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

class ZeroBoatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("zero.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
    }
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
    EXPECT_EQ(HighestYardstick(*rf), 0);
    AddEntry("M 1", "100", "95");
    AddEntry("M 2", "130", "");
    AddEntry("M 3", "101", "112");
    AddEntry("M 4", "99", "n/a");
    AddEntry("M 5", "102", "104");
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

} // namespace
