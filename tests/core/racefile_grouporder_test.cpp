/*
 * Exercises the race file's work on groups and on whole races: swapping a group with its
 * neighbour, working out its start time and start number, and clearing or copying the results of a
 * race. Values go in through Setkey, one operation runs, and the outcome is read back through
 * Getkey or a freshly built group list. The fixture lends that list its start time function for
 * the length of a test and ends by requiring that no message was shown.
 */
#include "core/racefile.h"

#include "core/meldeliste.h"
#include "core/zrg_datetime.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class GroupOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "3");
        // The group list orders groups by their start through the race file, as the program wires it.
        SetGroupStartTimeFunction([](TData_RaceFile& file, const QString& id, int race) {
            return file.GetWertungsgruppenStartzeit(id, race);
        });
    }
    // The start time function is set through a free function, not on `rf`, so it would stay in
    // force for later tests if it were not cleared here. The check on `ui.shown` makes silence
    // part of each test: an empty group or race -1 has to be turned away without a message.
    void TearDown() override
    {
        SetGroupStartTimeFunction({});
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }

    // Gives the groups names but no "GruppenSortierkriterium", so their places read as empty text
    // until a first move writes them.
    void AddGroups(int n)
    {
        for (int i = 1; i <= n; ++i)
            rf->Setkey(Group(i), "Name", 0, 0, QString("Gruppe %1").arg(i));
    }
    static QString Group(int i) { return QString("G %1").arg(i); }
    // Builds a new list on each call, so the order reflects what the race file holds now and not
    // an earlier sort.
    QStringList Order()
    {
        TData_Wertungsgruppenliste list(*rf);
        list.GetWertungsgruppenListe("", "", false, "", 0, 0);
        QStringList ids;
        for (int i = 0; i < list.anzahl(); ++i)
            ids << list.id(i);
        return ids;
    }
    // Listed by group number, not by position: the order G 1, G 4, G 3, G 2 reads here as 0, 3, 2,
    // 1.
    QStringList Places(int n)
    {
        QStringList places;
        for (int i = 1; i <= n; ++i)
            places << rf->Getkey(Group(i), "GruppenSortierkriterium", 0, 0);
        return places;
    }

    // `rf` is declared last and so destroyed first, while the folder and the `ui` it was made with
    // still exist.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// Deleting a race has to clear all thirteen keys; copying takes all but "TonnenBisZumZiel".
const char* const kResultKeys[] = {"Zielzeit", "Status", "SCP-PlacesPercentage", "ZFP-PlacesPercentage",
                                   "SCP-Count", "ZFP-Count", "RDG-Type", "RDGc-Points", "DPI-Points",
                                   "Zielplatz", "StreichenErlaubt", "Zeitkorr", "TonnenBisZumZiel"};

// A value for each result key and race that differs from the key's default.
QString ResultValue(const QString& key, int race)
{
    if (key == "StreichenErlaubt")
        return "N";
    if (key == "Status")
        return race == 1 ? "" : "DNF"; // race 1 keeps the default, so a copy has to carry the empty text
    // The number depends on the race, so a value taken from the wrong one shows: race 1 gives "2",
    // race 3 gives "4".
    return QString::number(race + 1);
}

} // namespace

TEST_F(GroupOrderTest, MovingAGroupSwapsItWithItsNeighbour)
{
    struct Case {
        int moved;
        TData_RaceFile::wertungsgruppenplatzierungAufgabe task;
        QStringList places; // "GruppenSortierkriterium" of G 1 to G 3 afterwards
        QStringList order;
    };
    // A move numbers the groups from 0 and exchanges two places: G 3 moved up takes 1 and G 2 gets
    // 2. At either end there is no neighbour to swap with, so the moved group alone gets a place
    // outside the range, -1 or 3. The sorted order stays the same, hence places need not start at
    // 0 or be without gaps.
    const Case cases[] = {
        {3, TData_RaceFile::_gruppenachoben, {"0", "2", "1"}, {"G 1", "G 3", "G 2"}},
        {2, TData_RaceFile::_gruppenachoben, {"1", "0", "2"}, {"G 2", "G 1", "G 3"}},
        {1, TData_RaceFile::_gruppenachunten, {"1", "0", "2"}, {"G 2", "G 1", "G 3"}},
        {2, TData_RaceFile::_gruppenachunten, {"0", "2", "1"}, {"G 1", "G 3", "G 2"}},
        // The first group up and the last one down keep their places.
        {1, TData_RaceFile::_gruppenachoben, {"-1", "1", "2"}, {"G 1", "G 2", "G 3"}},
        {3, TData_RaceFile::_gruppenachunten, {"0", "1", "3"}, {"G 1", "G 2", "G 3"}},
    };
    for (const Case& c : cases) {
        rf.reset(); // a fresh unnamed file per case
        // The old object has to be gone before this line, since make_unique builds the new one
        // before the assignment would destroy the old. The race count from SetUp is gone with it;
        // moving groups does not need it.
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        AddGroups(3);
        rf->WertungsgruppeUmPlatzieren(Group(c.moved), c.task);
        EXPECT_EQ(Places(3), c.places) << c.moved << " " << c.task;
        EXPECT_EQ(Order(), c.order) << c.moved << " " << c.task;
    }
}

TEST_F(GroupOrderTest, MovingFollowsTheCurrentOrderNotTheGroupNumbers)
{
    // G 4 climbs past G 3 and then past G 2. Moving G 2 down must then swap it with G 3, its
    // neighbour in the list by now, and leave G 4 alone.
    AddGroups(4);
    rf->WertungsgruppeUmPlatzieren("G 4", TData_RaceFile::_gruppenachoben);
    rf->WertungsgruppeUmPlatzieren("G 4", TData_RaceFile::_gruppenachoben);
    EXPECT_EQ(Order(), (QStringList{"G 1", "G 4", "G 2", "G 3"}));
    rf->WertungsgruppeUmPlatzieren("G 2", TData_RaceFile::_gruppenachunten);
    EXPECT_EQ(Order(), (QStringList{"G 1", "G 4", "G 3", "G 2"}));
    EXPECT_EQ(Places(4), (QStringList{"0", "3", "2", "1"}));
}

TEST_F(GroupOrderTest, MovingWithoutAGroupChangesNothing)
{
    AddGroups(2);
    // Adding the groups has changed the file already; the flush resets that mark, so that any
    // change seen below could only come from the move.
    rf->flushfile();
    rf->WertungsgruppeUmPlatzieren("", TData_RaceFile::_gruppenachoben);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_EQ(Places(2), (QStringList{"", ""}));
}

TEST_F(GroupOrderTest, GroupStartIsTheRaceStartPlusTheRelativeStart)
{
    int dated = 0;
    // The expected seconds of the dated start come from the program's own conversion, which
    // returns 0 on success. The rows without a date are plain seconds of the day: 11:00:00 is
    // 39600, and ten minutes more make 40200.
    ASSERT_EQ(DateTimeTextToSeconds("5.3.2005 11:00:00", dated), 0);
    struct Case {
        const char* raceStart;
        const char* relative;
        int start;
    };
    // The two texts are treated differently when unreadable: a bad race start counts as 0 and the
    // relative start still applies, while a bad relative start gives -1. An empty relative start
    // is no error and adds nothing; "00:10" without seconds is one.
    const Case cases[] = {
        {"5.3.2005 11:00:00", "00:10:00", dated + 600},
        {"2005-03-05 11:00:00", "00:10:00", dated + 600},
        {"11:00:00", "00:10:00", 40200},
        {"25:00:00", "00:10:00", 3600 + 600}, // a time alone is taken within its day
        {"", "00:10:00", 600},
        {"tomorrow", "00:10:00", 600},       // an unreadable race start counts as none
        {"5.3.2005", "00:10:00", 600},       // so does a date without time
        {"11:00:00", "", 39600},
        {"", "", 0},
        {"11:00:00", "10 min", -1},
        {"11:00:00", "00:10", -1},
    };
    for (const Case& c : cases) {
        rf->Setkey("STAMMDATEN", "wettfahrtstart", 2, 0, c.raceStart);
        rf->Setkey("G 1", "RelStartzeit", 2, 0, c.relative);
        EXPECT_EQ(rf->GetWertungsgruppenStartzeit("G 1", 2), c.start) << c.raceStart << " + " << c.relative;
    }
    // -1 marks arguments that cannot be used. Race 40 is merely without values, so it gives 0 like
    // the row above with both texts empty.
    EXPECT_EQ(rf->GetWertungsgruppenStartzeit("", 2), -1);
    EXPECT_EQ(rf->GetWertungsgruppenStartzeit("G 1", -1), -1);
    EXPECT_EQ(rf->GetWertungsgruppenStartzeit("G 1", 40), 0); // beyond the races: no values there
}

TEST_F(GroupOrderTest, StartNumbersCountTheDistinctEarlierStartTimes)
{
    rf->Setkey("STAMMDATEN", "wettfahrtstart", 1, 0, "11:00:00");
    // In file order on purpose: the walk follows the start times.
    const struct {
        // The distinct starts 0, 5, 10 and 60 minutes get the numbers 1 to 4, and equal times
        // share one even when written differently, as G 2 and G 4 do. An empty relative start gets
        // 0 here, though as a start time it would equal that of G 2.
        int group;
        const char* relative;
        int startNumber;
    } groups[] = {
        {1, "00:10:00", 3}, {2, "00:00:00", 1}, {3, "00:05:00", 2}, {4, "0:0:0", 1},
        {5, "", 0},         {6, "later", 0},    {7, "00:10:00", 3}, {8, "01:00:00", 4},
    };
    for (const auto& g : groups)
        rf->Setkey(Group(g.group), "RelStartzeit", 1, 0, g.relative);
    for (const auto& g : groups)
        EXPECT_EQ(rf->GetStartGruppe(Group(g.group), 1), g.startNumber) << g.group;
    EXPECT_EQ(rf->GetStartGruppe("G 2", 2), 0); // no start in race 2
    EXPECT_EQ(rf->GetStartGruppe("", 1), 0);
    EXPECT_EQ(rf->GetStartGruppe("G 1", -1), 0);
}

TEST_F(GroupOrderTest, DeletingARaceClearsEveryResultKeyOfThatRaceOnly)
{
    for (const char* id : {"M 1", "M 2"})
        for (int race = 1; race <= 3; ++race)
            for (const char* key : kResultKeys)
                rf->Setkey(id, key, race, 0, ResultValue(key, race));
    // An entry without any results has to pass through the deletion unharmed and still read the
    // defaults.
    rf->Setkey("M 3", "Bootsname", 0, 0, "Ohne Ergebnis");

    rf->DeleteWettfahrtErgebnisse(2);

    for (const char* id : {"M 1", "M 2", "M 3"}) {
        EXPECT_EQ(rf->Getkey(id, "StreichenErlaubt", 2, 0), "Y") << id;
        EXPECT_EQ(rf->Getkey(id, "Zielplatz", 2, 0), "") << id;
        EXPECT_EQ(rf->Getkey(id, "TonnenBisZumZiel", 2, 0), "0") << id;
    }
    // Getkey gives the default whether it is stored or absent, so the raw text is examined too.
    // Its elements are separated by character 0xFF and counted from 0, which puts race 2 at
    // position 2; a text too short to reach it also yields "".
    for (const char* id : {"M 1", "M 2"}) {
        for (const char* key : kResultKeys) {
            // Nothing is stored for race 2.
            EXPECT_EQ(rf->MemIniFile.ReadString(id, key).split(QChar(0xFF)).value(2), "") << id << " " << key;
            EXPECT_EQ(rf->Getkey(id, key, 1, 0), ResultValue(key, 1)) << id << " " << key;
            EXPECT_EQ(rf->Getkey(id, key, 3, 0), ResultValue(key, 3)) << id << " " << key;
        }
    }
    EXPECT_EQ(rf->Getkey("M 3", "Bootsname", 0, 0), "Ohne Ergebnis");
}

TEST_F(GroupOrderTest, CopyingARaceTakesTwelveKeysAndKeepsTheMarksToGo)
{
    for (int race = 1; race <= 3; ++race)
        for (const char* key : kResultKeys)
            rf->Setkey("M 1", key, race, 0, ResultValue(key, race));
    // The copy must overwrite with nothing as well: race 1 of M 2 has no status, so "DSQ" has to
    // vanish from race 3.
    rf->Setkey("M 2", "Status", 3, 0, "DSQ"); // an entry without results in race 1

    rf->CopyWettfahrtErgebnisse(1, 3);

    for (const char* key : kResultKeys) {
        // "TonnenBisZumZiel" keeps the "4" of race 3, whereas "Zielplatz" goes from "4" to the "2"
        // of race 1.
        const QString k = key;
        if (k == "TonnenBisZumZiel")
            EXPECT_EQ(rf->Getkey("M 1", key, 3, 0), ResultValue(key, 3));
        else
            EXPECT_EQ(rf->Getkey("M 1", key, 3, 0), rf->Getkey("M 1", key, 1, 0)) << key;
        EXPECT_EQ(rf->Getkey("M 1", key, 2, 0), ResultValue(key, 2)) << key;
    }
    EXPECT_EQ(rf->Getkey("M 1", "Status", 3, 0), ""); // the empty status of race 1 is copied too
    EXPECT_EQ(rf->Getkey("M 2", "Status", 3, 0), "");
    EXPECT_EQ(rf->Getkey("M 2", "StreichenErlaubt", 3, 0), "Y");
}

TEST_F(GroupOrderTest, RaceNumbersBelowOneChangeNothing)
{
    rf->Setkey("M 1", "Zielplatz", 1, 0, "4");
    // Flushed first, so that the mark checked below tells whether one of the four calls wrote
    // anything. A bad number is refused both as source and as target of a copy.
    rf->flushfile();
    rf->DeleteWettfahrtErgebnisse(0);
    rf->DeleteWettfahrtErgebnisse(-1);
    rf->CopyWettfahrtErgebnisse(-1, 1);
    rf->CopyWettfahrtErgebnisse(1, -3);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_EQ(rf->Getkey("M 1", "Zielplatz", 1, 0), "4");
}
