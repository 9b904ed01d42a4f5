/*
 * Checks how finishers are entered, listed, corrected and removed, with a race file in a temporary
 * folder as the only store. Tests write keys directly to set a scene, call TRaceFinishing, and
 * read places, times and statuses back from the same file. Much depends on whether a race runs by
 * place or by time, which follows from the regatta's settings, so a test picks its mode first. The
 * last test hands the entered places to the scoring calculation.
 */
#include "races/finishing.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "scoring/zrg_racecalculation.h"
#include "support/testsupport.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Eight entries "M 1" to "M 8" (sail numbers 11 to 18, nation GER) in one one-design group "G 1",
// two races starting at 10:00.
class FinishingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        for (int race = 1; race <= 2; ++race)
            rf->Setkey(kStammdaten, "wettfahrtstart", race, 0, "10:00:00");
        rf->Setkey("G 1", "Name", 0, 0, "Laser");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        for (int i = 1; i <= 8; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(10 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
        // Built on *rf and declared after it, so it is also destroyed before the race file.
        finishing = std::make_unique<TRaceFinishing>(*rf);
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // Switches the whole regatta to place mode. Without it, and without a kangaroo start or High
    // Point, the races here run by time.
    void ClassOnly() { rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse"); }
    QString Place(int entry, int race = 1) { return rf->Getkey("M " + QString::number(entry), "Zielplatz", race, 0); }
    QString Time(int entry, int race = 1) { return rf->Getkey("M " + QString::number(entry), "Zielzeit", race, 0); }
    QString Id(int entry) { return "M " + QString::number(entry); }
    // Lists places by entry number, not in finishing order: "2" at the front means that M 1 came
    // second. An entry without a place gives an empty string.
    QStringList Places(int race = 1)
    {
        QStringList places;
        for (int i = 1; i <= 8; ++i)
            places << Place(i, race);
        return places;
    }
    // A non-empty filter works on the list built by the call before, so a test that filters has to
    // build the list unfiltered first.
    QStringList OpenIDs(int race = 1, OpenListSort sort = OpenListSort::NatSegelnr, const QString& filter = {})
    {
        QStringList ids;
        for (const OpenListItem& item : finishing->FillMeldungenOhneErgebnis(race, sort, filter))
            ids << item.ID;
        return ids;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TRaceFinishing> finishing;
};

} // namespace

TEST_F(FinishingTest, TheModeOfARaceFollowsRegattaTypeKangarooStartAndPointSystem)
{
    EXPECT_FALSE(finishing->IsPlaceMode(1));
    // Set for race 2 only, so race 1 has to stay in time mode.
    rf->Setkey(kStammdaten, "KanguruhStart", 2, 0, "Y");
    EXPECT_FALSE(finishing->IsPlaceMode(1));
    EXPECT_TRUE(finishing->IsPlaceMode(2));
    rf->Setkey(kStammdaten, "wertungssystem", 0, 0, "High Point");
    EXPECT_TRUE(finishing->IsPlaceMode(1));
    // Put back to Low-Point so that the regatta type alone accounts for the place mode checked
    // next.
    rf->Setkey(kStammdaten, "wertungssystem", 0, 0, "Low-Point");
    ClassOnly();
    EXPECT_TRUE(finishing->IsPlaceMode(1));
}

TEST_F(FinishingTest, FinishingFiveByPlaceAndDeletingOneClosesTheGapInAClassOnlyRegatta)
{
    ClassOnly();
    // The last argument stays 1, yet the places run from 1 to 5: in this mode the next free place
    // counts and not the number passed in. M 3 gets 1, M 1 gets 2, M 5 gets 3, M 2 gets 4 and M 7
    // gets 5.
    for (int entry : {3, 1, 5, 2, 7})
        finishing->FinishByPlace(Id(entry), 1, 1);
    EXPECT_EQ(Places(), QStringList({"2", "4", "1", "", "3", "", "5", ""}));
    EXPECT_EQ(finishing->NaechsterPlatz(1), 6);
    EXPECT_EQ(OpenIDs(), QStringList({"M 4", "M 6", "M 8"}));
    EXPECT_EQ(Places(2), QStringList(8, QString())); // the other race is untouched

    finishing->DeleteResult(Id(5), 1); // place 3
    // Places behind the deleted 3 move up by one: M 2 from 4 to 3 and M 7 from 5 to 4. Places 1
    // and 2 stay, and the next free place drops from 6 to 5.
    EXPECT_EQ(Places(), QStringList({"2", "3", "1", "", "", "", "4", ""}));
    EXPECT_EQ(finishing->NaechsterPlatz(1), 5);
    EXPECT_TRUE(OpenIDs().contains("M 5"));
}

TEST_F(FinishingTest, DeletingInATimeModeRaceRenumbersNothing)
{
    finishing->FinishByClock(Id(1), 1, QDateTime(QDate(2024, 6, 1), QTime(11, 0, 0)));
    // Places are planted by hand in a race that runs by time, so that any renumbering would show.
    // M 1 has both a time and a place, and deleting has to clear both.
    rf->Setkey(Id(1), "Zielplatz", 1, 0, "1");
    rf->Setkey(Id(2), "Zielplatz", 1, 0, "2");
    rf->Setkey(Id(3), "Zielplatz", 1, 0, "3");
    finishing->DeleteResult(Id(1), 1);
    EXPECT_EQ(Place(1), "");
    EXPECT_EQ(Time(1), "");
    EXPECT_EQ(Place(2), "2");
    EXPECT_EQ(Place(3), "3");
}

TEST_F(FinishingTest, AKangarooStartClosesTheGapOnlyBehindARealPlace)
{
    rf->Setkey(kStammdaten, "KanguruhStart", 1, 0, "Y");
    for (int entry : {1, 2, 3})
        finishing->FinishByPlace(Id(entry), 1, 1);
    finishing->SetzeStatus(Id(4), 1, "DNF"); // a result without a place
    // An empty place taken as 0 would lie before 1, 2 and 3, and all three would wrongly move up.
    finishing->DeleteResult(Id(4), 1);
    EXPECT_EQ(Places().mid(0, 3), QStringList({"1", "2", "3"}));
    // A real place 1 goes, so 2 and 3 become 1 and 2.
    finishing->DeleteResult(Id(1), 1);
    EXPECT_EQ(Places().mid(0, 3), QStringList({"", "1", "2"}));
}

TEST_F(FinishingTest, UnderHighPointThePlaceComesFromTheSpinFieldSoTwoEntriesMayTie)
{
    rf->Setkey(kStammdaten, "wertungssystem", 0, 0, "High Point");
    // The return value is the place stored. Nobody has finished yet, so a next free place would be
    // 1 and not the 4 passed in.
    EXPECT_EQ(finishing->FinishByPlace(Id(1), 1, 4), 4);
    EXPECT_EQ(finishing->FinishByPlace(Id(2), 1, 4), 4);
    EXPECT_EQ(finishing->FinishByPlace(Id(3), 1, 2), 2);
    EXPECT_EQ(Places().mid(0, 3), QStringList({"4", "4", "2"}));
    // Deleting a High Point place leaves the others as they are.
    finishing->DeleteResult(Id(3), 1);
    EXPECT_EQ(Places().mid(0, 3), QStringList({"4", "4", ""}));
}

TEST_F(FinishingTest, FinishingByClockStoresTheTimeOrTheCorrectedDateAndTime)
{
    const QDateTime clock(QDate(2024, 6, 1), QTime(14, 5, 9));
    EXPECT_EQ(finishing->FinishByClock(Id(1), 1, clock), "14:05:09");
    EXPECT_EQ(finishing->FinishByClock(Id(2), 1, clock.addSecs(1)), "14:05:10");
    // 65 seconds after 14:05:09 carries into the minutes and gives 14:06:14.
    EXPECT_EQ(finishing->FinishByClock(Id(3), 1, clock.addSecs(65)), "14:06:14");
    EXPECT_EQ(Time(1), "14:05:09");
    EXPECT_EQ(OpenIDs(), QStringList({"M 4", "M 5", "M 6", "M 7", "M 8"}));

    // A multi-day race takes the date from the same corrected date-time, also just after midnight.
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 2, 0, "N");
    EXPECT_EQ(finishing->FinishByClock(Id(1), 2, QDateTime(QDate(2024, 6, 2), QTime(0, 0, 3))),
              "2024-06-02 00:00:03");
    // A date the race file cannot hold leaves the time alone.
    EXPECT_EQ(finishing->FinishByClock(Id(2), 2, QDateTime(QDate(2099, 1, 1), QTime(8, 0, 0))), "08:00:00");
}

TEST_F(FinishingTest, ThePlaceLayoutShowsPlaceAndStatusWithItsPenaltyCount)
{
    ClassOnly();
    for (int entry : {1, 2, 3, 4})
        finishing->FinishByPlace(Id(entry), 1, 1);
    finishing->SetzeStatus(Id(4), 1, "DNF"); // keeps place 4
    finishing->SetzeStatus(Id(5), 1, "DSQ"); // a status alone
    // Status and count are separate keys, written directly here. The Status column joins them, so
    // "SCP" and "2" show as "SCP2".
    rf->Setkey(Id(2), "Status", 1, 0, "SCP");
    rf->Setkey(Id(2), "SCP-Count", 1, 0, "2");

    const ResultTable table = finishing->FillPlatzierteMeldungen(1, ResultListSort::Ergebnis, 400);
    QStringList captions;
    for (const ResultColumn& column : table.columns)
        captions << column.caption;
    EXPECT_EQ(captions, QStringList({"?", "ID", "Pl", "Status", "Sailno"}));
    ASSERT_EQ(table.rows.size(), 5);
    // The sail number is right-aligned behind the nation, ten characters in all, so "GER" and "11"
    // have five blanks between them.
    EXPECT_EQ(table.rows[0].cells, QStringList({"", "M 1", "1", "", "GER     11"}));
    EXPECT_EQ(table.rows[table.Row("M 2")].cells[3], "SCP2");
    EXPECT_EQ(table.rows[table.Row("M 4")].cells.mid(2, 2), QStringList({"4", "DNF"}));
    EXPECT_EQ(table.rows[table.Row("M 5")].cells.mid(2, 2), QStringList({"", "DSQ"}));
    EXPECT_EQ(table.rows.last().ID, "M 5"); // no place sorts last
    // M 4 keeps place 4 despite its DNF and so still counts, while M 5 with only a status takes no
    // place. The next one is therefore 5.
    EXPECT_EQ(finishing->NaechsterPlatz(1), 5);
}

TEST_F(FinishingTest, TheTimeCellShowsTimeStatusCorrectionOrError)
{
    rf->Setkey(Id(1), "Zielzeit", 1, 0, "11:00:00");
    rf->Setkey(Id(2), "Zielzeit", 1, 0, "11:01:00");
    rf->Setkey(Id(2), "Status", 1, 0, "ZFP");
    rf->Setkey(Id(2), "ZFP-Count", 1, 0, "1");
    rf->Setkey(Id(3), "Status", 1, 0, "DNF");
    // A place without a time or status in a race run by time: the cell shows "ERROR" rather than
    // staying blank.
    rf->Setkey(Id(4), "Zielplatz", 1, 0, "3");
    rf->Setkey(Id(5), "Zielzeit", 1, 0, "11:02:00");
    rf->Setkey(Id(5), "Zeitkorr", 1, 0, "30");
    EXPECT_EQ(finishing->TimeCellText(Id(1), 1), "11:00:00");
    EXPECT_EQ(finishing->TimeCellText(Id(2), 1), "11:01:00-ZFP1");
    EXPECT_EQ(finishing->TimeCellText(Id(3), 1), "DNF");
    EXPECT_EQ(finishing->TimeCellText(Id(4), 1), "ERROR");
    EXPECT_EQ(finishing->TimeCellText(Id(5), 1), "11:02:00 (30)");

    // Race 2 is set to run over several days, so its time is stored with the date in front, year
    // first, and shown day first. The number in brackets comes from TonnenBisZumZiel here and from
    // Zeitkorr in race 1.
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 2, 0, "N");
    rf->Setkey(kStammdaten, "Zentral_Tonnenwertung", 2, 0, "Y");
    rf->Setkey(Id(1), "Zielzeit", 2, 0, "2024-06-02 00:00:03");
    rf->Setkey(Id(1), "TonnenBisZumZiel", 2, 0, "2");
    EXPECT_EQ(finishing->TimeCellText(Id(1), 2), "02.06.2024 00:00:03 (2)");

    const ResultTable table = finishing->FillPlatzierteMeldungen(1, ResultListSort::Ergebnis, 400);
    QStringList ids;
    for (const ResultRow& row : table.rows)
        ids << row.ID;
    // 11:00, 11:01 and 11:02 put M 5 ahead of M 3 and M 4, which have no time.
    EXPECT_EQ(ids, QStringList({"M 1", "M 2", "M 5", "M 3", "M 4"})); // by time, then the others
    EXPECT_EQ(table.columns[2].caption, "Time");
}

TEST_F(FinishingTest, TheCombinedColumnAppearsForBoatNameStartNumberAndHelmSorts)
{
    // Place and time are both stored, but the race runs by time, so the tables below have a Time
    // column and no place column.
    rf->Setkey(Id(1), "Zielplatz", 1, 0, "1");
    rf->Setkey(Id(1), "Zielzeit", 1, 0, "11:00:00");
    rf->Setkey(Id(1), "Bootsname", 0, 0, "Wind");
    rf->Setkey(Id(1), "StartNr", 0, 0, "7");
    rf->Setkey(Id(1), "Steuermann", 0, 0, "Huber");
    // The helm's name is kept in two parts, at index 0 and 1, and shown joined as "Huber, Eva".
    rf->Setkey(Id(1), "Steuermann", 1, 0, "Eva");
    struct Case {
        ResultListSort sort;
        QStringList captions;
        QStringList cells;
    };
    // Sorting by sail number adds no combined column. Sorting by start number has one but drops
    // the separate Sailno column, so the cells have to be matched to the captions case by case.
    const Case cases[] = {
        {ResultListSort::Bootsname, {"?", "ID", "Bootname/Sailno", "Time", "Sailno"},
         {"", "M 1", "Wind/GER     11", "11:00:00", "GER     11"}},
        {ResultListSort::StartNr, {"?", "ID", "Startnr/Sailno", "Time"}, {"", "M 1", "7/GER     11", "11:00:00"}},
        {ResultListSort::Steuermann, {"?", "ID", "Steuermann/Sailno", "Time", "Sailno"},
         {"", "M 1", "7/Huber, Eva", "11:00:00", "GER     11"}},
        {ResultListSort::Segelnr, {"?", "ID", "Time", "Sailno"}, {"", "M 1", "11:00:00", "GER     11"}},
    };
    for (const Case& c : cases) {
        const ResultTable table = finishing->FillPlatzierteMeldungen(1, c.sort, 400);
        QStringList captions;
        for (const ResultColumn& column : table.columns)
            captions << column.caption;
        EXPECT_EQ(captions, c.captions);
        ASSERT_EQ(table.rows.size(), 1);
        EXPECT_EQ(table.rows[0].cells, c.cells);
    }
}

TEST_F(FinishingTest, TheOpenListShowsTheSortsTextAndFiltersTheListBuiltLast)
{
    rf->Setkey(Id(2), "Segelnr", 0, 0, "123");
    rf->Setkey(Id(2), "Bootsname", 0, 0, "Wind");
    rf->Setkey(Id(2), "Steuermann", 0, 0, "Huber");
    rf->Setkey(Id(2), "Steuermann", 1, 0, "Eva");
    const auto textOf = [this](OpenListSort sort) {
        for (const OpenListItem& item : finishing->FillMeldungenOhneErgebnis(1, sort, {}))
            if (item.ID == "M 2")
                return item.text;
        // If M 2 is not in the list the text is empty, so the comparison fails instead of passing
        // by accident.
        return QString();
    };
    EXPECT_EQ(textOf(OpenListSort::NatSegelnr), "GER    123");
    // "123" gets seven blanks to reach the ten characters of "GER    123".
    EXPECT_EQ(textOf(OpenListSort::Segelnr), "123       "); // padded to the widest "Nat+Segelnr"
    EXPECT_EQ(textOf(OpenListSort::Bootsname), "Wind ( GER    123)");
    EXPECT_EQ(textOf(OpenListSort::Steuermann), "Huber, Eva ( GER    123)");

    // The filter looks for "12" inside the sail numbers, case-sensitively.
    finishing->FillMeldungenOhneErgebnis(1, OpenListSort::Segelnr, {});
    // M 2 now has 123, and none of the other numbers, 11 and 13 to 18, contains "12".
    EXPECT_EQ(OpenIDs(1, OpenListSort::Segelnr, "12"), QStringList({"M 2"}));
    rf->Setkey(Id(5), "Segelnr", 0, 0, "a12");
    // Built again without a filter, because the list from before does not know the new number of M
    // 5.
    finishing->FillMeldungenOhneErgebnis(1, OpenListSort::Segelnr, {});
    EXPECT_EQ(OpenIDs(1, OpenListSort::Segelnr, "12"), QStringList({"M 2", "M 5"}));
    EXPECT_EQ(OpenIDs(1, OpenListSort::Segelnr, "A12"), QStringList());
}

TEST_F(FinishingTest, ARaceWithoutEntriesGivesEmptyLists)
{
    // Takes the entries out of race 1, so they are missing from the open list and the results
    // alike, and the next place starts at 1.
    for (int i = 1; i <= 8; ++i)
        rf->Setkey(Id(i), "ParticipationsOfYacht", 0, 1, "N");
    EXPECT_TRUE(OpenIDs().isEmpty());
    EXPECT_EQ(finishing->Meldeliste.anzahl(), 0);
    EXPECT_TRUE(finishing->FillPlatzierteMeldungen(1, ResultListSort::Ergebnis, 400).rows.isEmpty());
    EXPECT_EQ(finishing->NaechsterPlatz(1), 1);
}

TEST_F(FinishingTest, TheNudgeMovesOnlyAPlainTimeOfDayAroundTheClock)
{
    struct Case {
        const char* stored;
        int seconds;
        const char* expected;
        bool moved;
    };
    // The time wraps at midnight in both directions: one second after 23:59:59 is 00:00:00. A
    // value with a date and an empty one stay as they are, and the return value says that nothing
    // moved.
    const Case cases[] = {
        {"11:00:00", 1, "11:00:01", true},   {"11:00:00", -1, "10:59:59", true},
        {"23:59:59", 1, "00:00:00", true},   {"00:00:00", -1, "23:59:59", true},
        {"2024-06-01 11:00:00", 1, "2024-06-01 11:00:00", false},
        {"", 1, "", false},
    };
    for (const Case& c : cases) {
        rf->Setkey(Id(1), "Zielzeit", 1, 0, c.stored);
        EXPECT_EQ(finishing->NudgeTime(Id(1), 1, c.seconds), c.moved) << c.stored;
        EXPECT_EQ(Time(1), c.expected) << c.stored;
    }
    // In place mode even a plain time of day is left alone.
    ClassOnly();
    rf->Setkey(Id(1), "Zielzeit", 1, 0, "11:00:00");
    EXPECT_FALSE(finishing->NudgeTime(Id(1), 1, 1));
}

TEST_F(FinishingTest, AStatusReplacesTheOldCodeAndKeepsPlaceTimeAndPenaltyDetails)
{
    rf->Setkey(Id(1), "Zielplatz", 1, 0, "4");
    rf->Setkey(Id(1), "Zielzeit", 1, 0, "11:00:00");
    rf->Setkey(Id(1), "Status", 1, 0, "SCP");
    rf->Setkey(Id(1), "SCP-Count", 1, 0, "2");
    finishing->SetzeStatus(Id(1), 1, "DSQ");
    EXPECT_EQ(rf->Getkey(Id(1), "Status", 1, 0), "DSQ");
    EXPECT_EQ(Place(1), "4");
    EXPECT_EQ(Time(1), "11:00:00");
    // The count of the old code stays stored, but the status text is "DSQ" and not "DSQ2", because
    // the count belongs to SCP.
    EXPECT_EQ(rf->Getkey(Id(1), "SCP-Count", 1, 0), "2");
    EXPECT_EQ(finishing->StatusText(Id(1), 1), "DSQ");
}

TEST_F(FinishingTest, TheHintListsTheNonEmptyValuesOneALine)
{
    rf->Setkey(Id(1), "Bootsname", 0, 0, "Wind");
    rf->Setkey(Id(1), "Steuermann", 0, 0, "Huber");
    rf->Setkey(Id(1), "ClubKz", 0, 0, "UYCWo");
    // Only the first part of the helm's name is set, so its line ends with the comma and blank
    // that would precede the second.
    EXPECT_EQ(finishing->HintText(Id(1)), "GER     11\nWind\nHuber, \nUYCWo");
}

// The road from the race window to the engine: places entered here are what the one-design evaluation
// scores.
TEST_F(FinishingTest, TheEngineScoresThePlacesEnteredHere)
{
    ClassOnly();
    for (int entry : {3, 1, 5, 2, 7, 8, 4, 6})
        finishing->FinishByPlace(Id(entry), 1, 1);
    // M 6 came in eighth. It is deleted first and then given DNF, because a status set on a
    // finisher would keep the place, and the engine would see both.
    finishing->DeleteResult(Id(6), 1); // the last place, so nothing moves up
    finishing->SetzeStatus(Id(6), 1, "DNF");

    wErgType rows;
    wDataType header;
    QString errText;
    SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, errText);
    ASSERT_TRUE(errText.isEmpty()) << errText.toStdString();
    // Looked up by ID, so the test does not depend on the order of the engine's rows.
    QMap<QString, int> places;
    for (const wErgInhType& row : rows)
        places[row.ID] = row.platz;
    EXPECT_EQ(places["M 3"], 1);
    EXPECT_EQ(places["M 1"], 2);
    EXPECT_EQ(places["M 5"], 3);
    EXPECT_EQ(places["M 2"], 4);
    EXPECT_EQ(places["M 7"], 5);
    EXPECT_EQ(places["M 8"], 6);
    EXPECT_EQ(places["M 4"], 7);
}
