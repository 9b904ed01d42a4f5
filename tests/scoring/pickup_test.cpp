#include "scoring/pickup.h"

#include "core/racefile.h"
#include "scoring/zrg_racecalculation.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A class-only regatta of two races. Groups G 1 (Laser: M 1, M 2, M 3) and G 2 (Opti: M 4, M 5) sail;
// the pick-up class G 3 holds M 1, M 2, M 4 and M 5 and picks G 1 and G 2 in both races. M 3 sails in
// G 1 only, so it counts in G 1's places but is no yacht of G 3.
class PickUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        rf->Setkey("G 2", "Wertungsart", 0, 0, "Class");
        for (const char* pickUp : {"G 3", "G 4", "G 5"})
            rf->Setkey(pickUp, "Wertungsart", 0, 0, "PickUp");
        Pick("G 3", 1, "G 1;G 2;");
        Pick("G 3", 2, "G 1;G 2;");
        // Race 1 and race 2 finishing places within each group.
        Entry("M 1", "G 1;G 3;", 1, 3);
        Entry("M 2", "G 1;G 3;", 2, 2);
        Entry("M 3", "G 1;", 3, 1);
        Entry("M 4", "G 2;G 3;", 1, 2);
        Entry("M 5", "G 2;G 3;", 2, 1);
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    void Pick(const QString& pickUp, int race, const QString& groups)
    {
        rf->Setkey(pickUp, "PickUp_Spez_GroupsToPick", race, 0, groups);
    }
    void Entry(const QString& id, const QString& groups, int place1, int place2)
    {
        rf->Setkey(id, "Nation", 0, 0, "AUT");
        rf->Setkey(id, "Segelnr", 0, 0, QString::number(10 + id.mid(2).toInt()));
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups);
        rf->Setkey(id, "Zielplatz", 1, 0, QString::number(place1));
        rf->Setkey(id, "Zielplatz", 2, 0, QString::number(place2));
    }
    QString Series(const QString& group = "G 3", const QString& races = "1-2")
    {
        QString errText = "old";
        SeriesCalculation(*rf, group, QString(), races, false, rows, header, errText);
        return errText;
    }
    QString Collected(const QString& list, int race)
    {
        QString collected;
        CollectPickUpGroups(*rf, list, collected, race);
        return collected;
    }
    const gErgInhType& Row(const QString& id) const
    {
        for (const gErgInhType& row : rows)
            if (row.ID == id)
                return row;
        throw std::runtime_error("no row " + id.toStdString());
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    gErgType rows;
    gDataType header;
};

} // namespace

TEST_F(PickUpTest, SeriesOfTwoPickedGroupsTakesEachYachtsResultFromItsOwnGroup)
{
    ASSERT_EQ(Series(), "");
    EXPECT_EQ(header.wertungsart, "PickUp");
    EXPECT_EQ(header.pktsystem, "Low-Point");
    EXPECT_EQ(header.gesamtzahl, 4);
    // The counts of every picked group, M 3 included although it is no yacht of the pick-up class.
    EXPECT_EQ(header.gemeldet, QList<std::int32_t>({5, 5}));
    EXPECT_EQ(header.gezeitet, QList<std::int32_t>({5, 5}));

    struct Expected {
        const char* id;
        int place1;
        int place2;
        float points;
    };
    // Places and points as scored within the own group; the series total is their sum.
    for (const Expected& e : {Expected{"M 1", 1, 3, 4}, {"M 2", 2, 2, 4}, {"M 4", 1, 2, 3}, {"M 5", 2, 1, 3}}) {
        const gErgInhType& row = Row(e.id);
        EXPECT_EQ(row.wErgs[0].wPlatz, e.place1) << e.id;
        EXPECT_EQ(row.wErgs[1].wPlatz, e.place2) << e.id;
        EXPECT_FLOAT_EQ(row.gPunkte, e.points) << e.id;
    }
    // Ranked like any series: M 5 wins the tie with M 4 on the last race.
    EXPECT_EQ(Row("M 5").gPlatz, 1);
    EXPECT_EQ(Row("M 4").gPlatz, 2);
}

TEST_F(PickUpTest, CollectsEveryReleasedGroupOnceAndEndsCycles)
{
    Pick("G 4", 1, " G 2 ;G 3;G 1;"); // G 4 picks G 3, which picks G 1 and G 2 again
    Pick("G 5", 1, "G 5;G 1;");       // picks itself
    rf->Setkey("G 2", "freigabe", 2, 0, "N");
    Pick("G 4", 2, "G 3;");
    Pick("G 3", 2, "G 4;G 1;G 2;"); // G 3 and G 4 pick each other in race 2

    struct Case {
        const char* list;
        int race;
        const char* collected;
    };
    const Case cases[] = {
        {"G 3", 1, "G 1;G 2;"},
        {"G 1;G 1;;G 2", 1, "G 1;G 2;"},      // named twice, an empty item in between, no final ";"
        {"G 4", 1, "G 2;G 1;"},               // reached directly and through G 3
        {"G 5", 1, "G 1;"},                   // a pick-up class that picks itself
        {"G 3;G 4;G 5;", 1, "G 1;G 2;"},
        {"G 3", 2, "G 1;"},                   // G 2 is not released in race 2
        {"G 4", 2, "G 1;"},                   // G 4 -> G 3 -> G 4 again: passed over
        {"G 2;G 3", 2, "G 1;"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collected(c.list, c.race), c.collected) << c.list << " in race " << c.race;

    // Added to what was collected before, without repeating it.
    QString collected = "G 2;";
    CollectPickUpGroups(*rf, "G 3", collected, 1);
    EXPECT_EQ(collected, "G 2;G 1;");
}

TEST_F(PickUpTest, PickUpClassesPickingEachOtherAreScoredLikeOneClass)
{
    gErgType direct;
    ASSERT_EQ(Series(), "");
    direct = rows;
    Pick("G 3", 1, "G 4;G 1;");
    Pick("G 4", 1, "G 3;G 2;G 1;");
    ASSERT_EQ(Series(), "");
    ASSERT_EQ(rows.size(), direct.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].ID, direct[i].ID);
        EXPECT_FLOAT_EQ(rows[i].gPunkte, direct[i].gPunkte) << rows[i].ID.toStdString();
    }
    EXPECT_EQ(header.gemeldet, QList<std::int32_t>({5, 5})); // each group counted once
}

TEST_F(PickUpTest, AYachtWithoutAResultOrWithTwoResultsInARaceFails)
{
    // The pick-up class itself not released in race 2: nothing is collected there.
    rf->Setkey("G 3", "freigabe", 2, 0, "N");
    EXPECT_EQ(Series(), "[E:696] Yacht \"AUT     11\" did not receive any result in race 2.");
    EXPECT_EQ(Series("G 3", "1"), "");
    rf->Setkey("G 3", "freigabe", 2, 0, "");

    // A picked group not released: its yachts get no result, the others still do.
    rf->Setkey("G 2", "freigabe", 1, 0, "N");
    EXPECT_EQ(Series("G 3", "2;1"), "[E:696] Yacht \"AUT     14\" did not receive any result in race 1.");
    rf->Setkey("G 2", "freigabe", 1, 0, "");

    // A yacht in two picked groups, whatever its status in the second.
    rf->Setkey("M 4", "ClassesAssignedToYacht", 0, 0, "G 2;G 1;G 3;");
    rf->Setkey("M 4", "Status", 1, 0, "DNC");
    EXPECT_EQ(Series(), "[E:695] Yacht \"AUT     14\" should not receive results from more than 1 pick-up class.");
}

TEST_F(PickUpTest, AnErrorOfAPickedGroupEndsTheSeries)
{
    rf->Setkey("G 2", "Wertungsart", 0, 0, "Bogus");
    EXPECT_EQ(Series(), "[E:632] Invalid scoring type: \"Bogus\"");
}
