#include "scoring/teams.h"

#include "core/racefile.h"
#include "scoring/raceevaluation.h"
#include "scoring/zrg_racecalculation.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TeamTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui); }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    void Entry(const QString& id, const QString& team)
    {
        rf->Setkey(id, "Nation", 0, 0, "AUT");
        rf->Setkey(id, "Segelnr", 0, 0, id.mid(2));
        rf->Setkey(id, "Mannschaftskennung", 0, 0, team);
    }
    // Series rows in series order: entry ID and series points.
    static gErgType SeriesRows(const QList<QPair<QString, float>>& yachts)
    {
        gErgType rows;
        for (const auto& [id, points] : yachts) {
            gErgInhType row;
            row.ID = id;
            row.gPunkte = points;
            rows.append(row);
        }
        return rows;
    }
    QString Ranking(gErgType& rows, int sign = 1)
    {
        gDataType header;
        header.pktsystemSign = sign;
        try {
            TeamRanking(*rf, rows, header);
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
        return QString();
    }
    static QStringList Result(const gErgType& rows)
    {
        QStringList out;
        for (const gErgInhType& row : rows)
            out << QStringLiteral("%1 %2/%3").arg(row.ID).arg(double(row.tPunkte)).arg(row.tPlatz);
        return out;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(TeamTest, TeamPointsAreThoseOfTheFirstYachtsInSeriesOrder)
{
    rf->Setkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0, "2");
    Entry("M 1", "red");
    Entry("M 2", "Red ");
    Entry("M 3", " RED");
    Entry("M 4", "Blue");
    Entry("M 5", "blue");
    gErgType rows = SeriesRows({{"M 1", 4}, {"M 4", 5}, {"M 2", 9}, {"M 5", 10}, {"M 3", 12}});
    ASSERT_EQ(Ranking(rows), "");
    // RED 4 + 9 (the third yacht does not count), BLUE 5 + 10; within a team by series points.
    EXPECT_EQ(Result(rows), QStringList({"M 1 13/1", "M 2 13/1", "M 3 13/1", "M 4 15/2", "M 5 15/2"}));
    EXPECT_EQ(TeamText(*rf, "M 5"), "BLUE");
}

TEST_F(TeamTest, MoreSeriesPointsComeFirstUnderZurichLc)
{
    rf->Setkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0, "1");
    Entry("M 1", "A");
    Entry("M 2", "B");
    Entry("M 3", "A");
    gErgType rows = SeriesRows({{"M 2", 90}, {"M 1", 80}, {"M 3", 70}});
    ASSERT_EQ(Ranking(rows, -1), "");
    EXPECT_EQ(Result(rows), QStringList({"M 2 90/1", "M 1 80/2", "M 3 80/2"}));
}

TEST_F(TeamTest, BadSettingsAndTeamsAreReported)
{
    Entry("M 1", "BLUE");
    Entry("M 2", "blue");
    Entry("M 3", "");
    struct Case {
        const char* yachtsPerResult;
        QList<QPair<QString, float>> rows;
        QString error;
    };
    const Case cases[] = {
        // The text keeps the original's wording and has no closing quote.
        {"x", {{"M 1", 1}}, "[E:711] Invalid setting for number of minumum yachts per team: \"x"},
        {"2.5", {{"M 1", 1}}, "[E:711] Invalid setting for number of minumum yachts per team: \"2.5"},
        {"3", {{"M 1", 1}, {"M 2", 2}}, "[E:713] Too few yachts in team BLUE (2/3)"},
        {"1", {{"M 1", 1}, {"M 3", 2}}, "[E:712] No team assigned to yacht \"AUT      3\""},
    };
    for (const Case& c : cases) {
        rf->Setkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0, c.yachtsPerResult);
        gErgType rows = SeriesRows(c.rows);
        EXPECT_EQ(Ranking(rows), c.error) << c.yachtsPerResult;
    }
}

// The team window shows 1 for an empty count and writes nothing until the user changes it: an empty
// count is scored as that 1, the first yacht of each team alone.
TEST_F(TeamTest, AnEmptyCountIsScoredAsTheOneTheTeamWindowShows)
{
    Entry("M 1", "Red");
    Entry("M 2", "Blue");
    Entry("M 3", "red");
    const QStringList one = {"M 1 3/1", "M 3 3/1", "M 2 5/2"};
    for (const char* count : {"1", "", " "}) {
        rf->Setkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0, count);
        gErgType rows = SeriesRows({{"M 1", 3}, {"M 2", 5}, {"M 3", 7}});
        ASSERT_EQ(Ranking(rows), "") << '"' << count << '"';
        EXPECT_EQ(Result(rows), one) << '"' << count << '"';
    }
}

// A class-only race of seven yachts, six of them in three teams; M 7 (first to finish) is in none.
TEST_F(TeamTest, ThreeTeamsTwoOfThemTiedFromTheRaceFile)
{
    rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0, "2");
    rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
    struct Yacht {
        const char* id;
        const char* team;
        int finish;
    };
    for (const Yacht& y : {Yacht{"M 1", "Red", 2}, {"M 2", "blue", 3}, {"M 3", " Blue ", 4}, {"M 4", "RED", 5},
                           {"M 5", "Green", 6}, {"M 6", "green", 7}, {"M 7", "", 1}}) {
        Entry(y.id, y.team);
        rf->Setkey(y.id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        rf->Setkey(y.id, "Zielplatz", 1, 0, QString::number(y.finish));
    }
    gErgType rows;
    gDataType header;
    QString errText = "old";
    TeamCalculation(*rf, "G 1", QString(), "1", rows, header, errText);
    ASSERT_EQ(errText, "");
    // Places among the team yachts only (M 7 left out): RED 1 + 4 and BLUE 2 + 3 share place 1 and
    // follow each other by their team texts; GREEN takes the next place.
    EXPECT_EQ(Result(rows), QStringList({"M 2 5/1", "M 3 5/1", "M 1 5/1", "M 4 5/1", "M 5 11/2", "M 6 11/2"}));
    EXPECT_EQ(header.gesamtzahl, 6);

    // An error of the series is the result as it stands.
    rf->Setkey("G 1", "Wertungsart", 0, 0, "Bogus");
    TeamCalculation(*rf, "G 1", QString(), "1", rows, header, errText);
    EXPECT_EQ(errText, "[E:632] Invalid scoring type: \"Bogus\"");
}
