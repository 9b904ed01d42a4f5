/*
 * Checks who takes part in a race and when each yacht starts, using a small race file held in
 * memory. The fixture writes groups and entries as keys. BuildGroupStartLines turns them into one
 * line per group, and YachtStartTime searches those lines for the yacht and adds the group's
 * offset to the race start. Tests change single keys and ask again, so the lines are rebuilt on
 * each call. Times are seconds, and failures are compared by their complete message text.
 */
#include "scoring/participation.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kRace = 3;
constexpr int kTenOClock = 10 * 3600;

// Race 3 starts at 10:00:00 (single-day form). Group G 1 "Optimist" starts 00:05:00 after it with M 1 and
// M 11, group G 2 "Laser" 00:10:00 after it with M 2; M 3 is in both groups.
class ParticipationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey("STAMMDATEN", "wettfahrtstart", kRace, 0, "10:00:00");
        Group("G 1", "Optimist", "00:05:00");
        Group("G 2", "Laser", "00:10:00");
        Entry("M 1", "G 1;");
        Entry("M 2", "G 2;");
        Entry("M 3", "G 1;G 2;");
        Entry("M 11", "G 1;");
    }
    // A message shown to the user during a test fails it, so errors have to arrive as exceptions.
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // The offset is stored for race 3 alone, which leaves races 1 and 2 without a group start.
    void Group(const QString& id, const QString& name, const QString& start)
    {
        rf->Setkey(id, "Name", 0, 0, name);
        rf->Setkey(id, "Wertungsart", 0, 0, "Class");
        rf->Setkey(id, "RelStartzeit", kRace, 0, start);
    }
    void Entry(const QString& id, const QString& groups)
    {
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups);
        rf->Setkey(id, "Nation", 0, 0, "AUT");
        rf->Setkey(id, "Segelnr", 0, 0, id.mid(2));
    }
    // Builds the group lines afresh, so a key changed between two calls takes effect in the
    // second.
    int Start(const QString& id, bool singleDay = true, bool noStartNeeded = false)
    {
        return YachtStartTime(*rf, BuildGroupStartLines(*rf, kRace), id, kRace, singleDay, noStartNeeded);
    }
    // Returns an empty string when no calculation error is thrown; comparing with a message
    // therefore also fails if the call succeeds.
    QString StartError(const QString& id, bool singleDay = true, bool noStartNeeded = false)
    {
        try {
            Start(id, singleDay, noStartNeeded);
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
        return QString();
    }

    // Declared ahead of rf because members are destroyed in reverse order: the race file goes
    // first, then the ui and directory it was built with.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(ParticipationTest, ParticipationOfAnEntry)
{
    // Element 0 is the entry as a whole, elements 1, 2, ... one group each.
    rf->Setkey("M 3", "ParticipationsOfYacht", 1, 0, "G 1");
    // Index 0 of an element names its group and index r holds the mark for race r, so this takes M
    // 3 out of G 1 in race 2 only.
    rf->Setkey("M 3", "ParticipationsOfYacht", 1, 2, "N");
    rf->Setkey("M 3", "ParticipationsOfYacht", 2, 0, "G 2");
    rf->Setkey("M 3", "ParticipationsOfYacht", 2, 1, "N");
    struct Case {
        int race;
        const char* group;
        bool takesPart;
    };
    const Case groups[] = {
        {1, "G 1", true}, {2, "G 1", false}, {1, "G 2", false}, {2, "G 2", true},
        {1, "G 7", true}, // not listed under the group: nothing excludes it
        {2, "", true},    // no group: only element 0 counts
    };
    for (const Case& c : groups)
        EXPECT_EQ(ParticipatesInRace(*rf, "M 3", c.race, c.group), c.takesPart) << c.race << " " << c.group;

    // An "N" in element 0 overrides the group elements, but just for its own race: race 1 below is
    // unaffected.
    rf->Setkey("M 3", "ParticipationsOfYacht", 0, kRace, "N");
    for (const char* group : {"", "G 1", "G 2", "G 7"})
        EXPECT_FALSE(ParticipatesInRace(*rf, "M 3", kRace, group)) << group;
    EXPECT_TRUE(ParticipatesInRace(*rf, "M 3", 1, "G 1"));
    EXPECT_TRUE(ParticipatesInRace(*rf, "M 1", kRace, "G 1")); // no participation key at all
}

TEST_F(ParticipationTest, StartLinesListEveryGroupWithAValidStart)
{
    // An empty or unreadable offset drops the group from the list, while blanks around a valid one
    // are trimmed. M 4 is in all three groups and so appears under G 5 alone.
    Group("G 3", "Empty start", "");
    Group("G 4", "No time", "later");
    Group("G 5", "Padded", " 00:20:00 ");
    Entry("M 4", "G 3;G 4;G 5;");
    rf->Setkey("M 11", "ParticipationsOfYacht", 0, kRace, "N"); // does not sail race 3
    EXPECT_EQ(BuildGroupStartLines(*rf, kRace),
              QStringList({"G 1;00:05:00;M 1;M 3;", "G 2;00:10:00;M 2;M 3;", "G 5;00:20:00;M 4;"}));
    EXPECT_TRUE(BuildGroupStartLines(*rf, 1).isEmpty()); // no group starts in race 1

    // Switching groups off empties the list even though the offsets are still stored.
    rf->Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "N");
    EXPECT_TRUE(BuildGroupStartLines(*rf, kRace).isEmpty());
}

TEST_F(ParticipationTest, StartTimeIsTheRaceStartPlusTheGroupOffset)
{
    EXPECT_EQ(Start("M 1"), kTenOClock + 300);
    EXPECT_EQ(Start("M 11"), kTenOClock + 300); // "M 1;" is no match for "M 11;", nor the other way round
    EXPECT_EQ(Start("M 2"), kTenOClock + 600);

    // A dated race start counts from 1 January 2002 and keeps its date without the single-day option.
    rf->Setkey("STAMMDATEN", "wettfahrtstart", kRace, 0, "2002-01-02 10:00:00");
    // 2 January is one day after the base date: 86400 + 36000 + 300 = 122700. The single-day
    // option drops the 86400.
    EXPECT_EQ(Start("M 1", false), 86400 + kTenOClock + 300);
    EXPECT_EQ(Start("M 1", true), kTenOClock + 300);
}

TEST_F(ParticipationTest, YachtInGroupsWithDifferentStartsFails)
{
    EXPECT_EQ(StartError("M 3"), "[E:610] Various starting times assigned to yacht \"AUT      3\" in race 3: "
                                 "Optimist[00:05:00], Laser[00:10:00]");
    // Belonging to two groups is no error in itself; once both offsets are 00:05:00 the yacht has
    // a single start again.
    rf->Setkey("G 2", "RelStartzeit", kRace, 0, "00:05:00");
    EXPECT_EQ(Start("M 3"), kTenOClock + 300);
}

TEST_F(ParticipationTest, YachtWithoutAGroupStart)
{
    // Without an offset G 1 yields no line, so M 1 is found in no group.
    rf->Setkey("G 1", "RelStartzeit", kRace, 0, "");
    EXPECT_EQ(StartError("M 1"),
              "[E:611] Yacht \"AUT      1\" is not assigned a class with a valid starting time in race 3");
    EXPECT_EQ(Start("M 1", true, true), kTenOClock); // an overall mode needs no group start

    rf->Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "N");
    EXPECT_EQ(Start("M 1"), kTenOClock);
    EXPECT_EQ(Start("M 2"), kTenOClock); // the group's offset does not count either
}

TEST_F(ParticipationTest, SingleDayStartsEndAtMidnight)
{
    // 23:50:00 plus 00:15:00 is 86700 seconds, 300 past midnight, and the message quotes that
    // excess as 00:05:00.
    rf->Setkey("STAMMDATEN", "wettfahrtstart", kRace, 0, "23:50:00");
    rf->Setkey("G 1", "RelStartzeit", kRace, 0, "00:15:00");
    EXPECT_EQ(StartError("M 1"), "[E:609] Start time of yacht \"AUT      1\" is longer than one day. Time of global "
                                 "start+class time= \"00:05:00\" which is not allowed for \"one-day-race\" setting");
    // The limit is inclusive: 23:50:00 plus 00:10:00 gives exactly 86400, which is accepted.
    rf->Setkey("G 1", "RelStartzeit", kRace, 0, "00:10:00");
    EXPECT_EQ(Start("M 1"), 86400);
}

TEST_F(ParticipationTest, InvalidRaceStart)
{
    struct Case {
        const char* start;
        bool singleDay;
    };
    // A bare time is valid only with the single-day option. An impossible date fails even with
    // that option, although the date would not count towards the start.
    const Case cases[] = {{"10:00:00", false}, {"", true},
                          {"", false},         {"tomorrow", true},
                          {"2024-02-30 10:00:00", false}, {"31.04.2024 10:00:00", true}}; // no such day
    for (const Case& c : cases) {
        rf->Setkey("STAMMDATEN", "wettfahrtstart", kRace, 0, c.start);
        EXPECT_EQ(StartError("M 1", c.singleDay),
                  QStringLiteral("[E:608] Time of race start \"") + c.start + QStringLiteral("\" invalid in race 3"))
            << c.start;
    }
}
