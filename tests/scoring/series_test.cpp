#include "scoring/series.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "scoring/seriesranking.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// One yacht's race scores, the races (indices) it may not discard and its redress.
struct YachtScores {
    QString id;
    QList<float> points;
    QList<int> notDiscardable = {};
    QList<QPair<int, RDGModeType>> redress = {};
};

gDataType SeriesHeader(int races, int sign = 1)
{
    gDataType header;
    for (int r = 1; r <= races; ++r)
        header.wettfahrtnummern.append(r);
    header.wettfahrtanzahl = races;
    header.lastSeriesEffectiveWfIdx = races - 1;
    header.pktsystemSign = sign;
    header.gemeldet = header.gestartet = header.gezeitet = QList<std::int32_t>(races, 0);
    return header;
}

gErgType SeriesRows(const QList<YachtScores>& yachts)
{
    gErgType rows;
    for (const YachtScores& y : yachts) {
        gErgInhType row;
        row.ID = y.id;
        for (int j = 0; j < y.points.size(); ++j) {
            gErgWfErg slot;
            slot.wPunkte = y.points[j];
            slot.wPlatz = 1;
            slot.gestrichen = y.notDiscardable.contains(j) ? _NeinDarfNicht : _NeinDarf;
            row.gPunkte += y.points[j];
            row.wErgs.append(slot);
        }
        for (const auto& [race, mode] : y.redress)
            row.wErgs[race].RDGMode = mode;
        rows.append(row);
    }
    return rows;
}

void Discards(gDataType& header, int rule, int count, const Twettfahrtenliste& races = {})
{
    header.streicherDetail_anz[rule] = count;
    header.streicherDetail_wf[rule] = races;
    header.streicherDetail_wfanz[rule] = int(races.size());
}

const gErgInhType& Row(const gErgType& rows, const QString& id)
{
    for (const gErgInhType& row : rows)
        if (row.ID == id)
            return row;
    throw std::runtime_error("no row " + id.toStdString());
}

QList<gestrichenType> DiscardStates(const gErgInhType& row)
{
    QList<gestrichenType> states;
    for (const gErgWfErg& slot : row.wErgs)
        states.append(slot.gestrichen);
    return states;
}

QStringList Order(const gErgType& rows)
{
    QStringList ids;
    for (const gErgInhType& row : rows)
        ids << row.ID + ':' + QString::number(row.gPlatz);
    return ids;
}

} // namespace

TEST(RankSeries, DiscardsTheWorstCountingRaceAndTheEarlierOfTwoEqual)
{
    gDataType header = SeriesHeader(5);
    Discards(header, 0, 1);
    gErgType rows = SeriesRows({{"M 1", {1, 6, 2, 6, 3}}, {"M 2", {2, 2, 9, 1, 1}}});
    RankSeries(rows, header);
    EXPECT_EQ(DiscardStates(Row(rows, "M 1")), QList<gestrichenType>({_NeinDarf, _ja, _NeinDarf, _NeinDarf, _NeinDarf}));
    EXPECT_FLOAT_EQ(Row(rows, "M 1").gPunkte, 12);
    EXPECT_FLOAT_EQ(Row(rows, "M 2").gPunkte, 6);
    EXPECT_EQ(Order(rows), QStringList({"M 2:1", "M 1:2"}));
}

// One or two discards (chosen without jumps), and more discards than the ranking takes in one pass
// over the races, with many equal scores: the worst go first, of equal scores the earlier race, and a
// race that may not be discarded never.
TEST(RankSeries, ManyDiscardsTakeTheWorstAndOfEqualScoresTheEarlierRace)
{
    const QList<float> points = {5, 9, 5, 1, 9, 5, 2, 9, 5, 3, 7, 5};
    struct Case {
        int discards;
        QList<int> notDiscardable;
        QList<int> discarded; // race indices
        float total;
    };
    const Case cases[] = {
        {1, {}, {1}, 56},
        {2, {}, {1, 4}, 47},
        {2, {1}, {4, 7}, 47},
        {2, {1, 4, 7}, {0, 10}, 53},
        {1, {1, 4, 7, 10}, {0}, 60},
        {2, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}, {3}, 64},
        {8, {}, {0, 1, 2, 4, 5, 7, 8, 10}, 11},
        {9, {}, {0, 1, 2, 4, 5, 7, 8, 10, 11}, 6},
        {10, {}, {0, 1, 2, 4, 5, 7, 8, 9, 10, 11}, 3},
        {12, {3}, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}, 1},
        {3, {1, 10}, {0, 4, 7}, 42},
    };
    for (const Case& c : cases) {
        gDataType header = SeriesHeader(int(points.size()));
        Discards(header, 0, c.discards);
        gErgType rows = SeriesRows({{"M 1", points, c.notDiscardable}});
        RankSeries(rows, header);
        QList<gestrichenType> expected;
        for (int j = 0; j < points.size(); ++j)
            expected.append(c.discarded.contains(j) ? _ja : c.notDiscardable.contains(j) ? _NeinDarfNicht : _NeinDarf);
        EXPECT_EQ(DiscardStates(rows[0]), expected) << c.discards << " discards";
        EXPECT_FLOAT_EQ(rows[0].gPunkte, c.total) << c.discards << " discards";
    }
}

// No points are worth the same however they are signed: of two races without points the earlier is
// discarded, under either sign of the point system.
TEST(RankSeries, NoPointsNegativeOrNotAreOneScoreForTheDiscards)
{
    struct Case {
        int sign;
        QList<float> points;
        int discarded;
    };
    const Case cases[] = {
        {1, {-0.0f, 0.0f}, 0},
        {1, {0.0f, -0.0f}, 0},
        {-1, {4, 0.0f, -0.0f}, 1},
        {-1, {4, -0.0f, 0.0f}, 1},
    };
    for (const Case& c : cases) {
        gDataType header = SeriesHeader(int(c.points.size()), c.sign);
        Discards(header, 0, 1);
        gErgType rows = SeriesRows({{"M 1", c.points}});
        RankSeries(rows, header);
        for (int j = 0; j < c.points.size(); ++j)
            EXPECT_EQ(rows[0].wErgs[j].gestrichen, j == c.discarded ? _ja : _NeinDarf)
                << "sign " << c.sign << ", race " << j << " of " << testing::PrintToString(c.points);
    }
}

TEST(RankSeries, RestrictedRuleFirstThenAnyRaceAndNeverANonDiscardableRace)
{
    gDataType header = SeriesHeader(5);
    Discards(header, 0, 1, {1, 2, 3});
    Discards(header, 1, 1);
    // Race 5 is the worst but may not be discarded; rule 0 takes race 2, rule 1 then race 4.
    gErgType rows = SeriesRows({{"M 1", {3, 7, 1, 5, 9}, {4}}});
    RankSeries(rows, header);
    EXPECT_EQ(DiscardStates(rows[0]), QList<gestrichenType>({_NeinDarf, _ja, _NeinDarf, _ja, _NeinDarfNicht}));
    EXPECT_FLOAT_EQ(rows[0].gPunkte, 13);
}

TEST(RankSeries, ARuleWithoutDiscardableRaceDoesNothing)
{
    gDataType header = SeriesHeader(3);
    Discards(header, 0, 2, {2}); // one race allowed, two discards asked for
    Discards(header, 1, -1);
    gErgType rows = SeriesRows({{"M 1", {4, 8, 6}}, {"M 2", {4, 8, 6}, {1}}});
    RankSeries(rows, header);
    EXPECT_EQ(DiscardStates(Row(rows, "M 1")), QList<gestrichenType>({_NeinDarf, _ja, _NeinDarf}));
    EXPECT_EQ(DiscardStates(Row(rows, "M 2")), QList<gestrichenType>({_NeinDarf, _NeinDarfNicht, _NeinDarf}));
    EXPECT_FLOAT_EQ(Row(rows, "M 2").gPunkte, 18);
}

TEST(RankSeries, RedressAveragesToOneDecimalWithHalvesUp)
{
    struct Case {
        QList<float> points;
        int race;
        RDGModeType mode;
        float average;
    };
    const Case cases[] = {
        {{3, 3, 0, 4, 3}, 2, _RDGa, 3.3f},   // 13 / 4 = 3.25
        {{2, 3, 0, 3, 3}, 2, _RDGa, 2.8f},   // 11 / 4 = 2.75
        {{6, 7, 0, 7, 7}, 2, _RDGa, 6.8f},   // 27 / 4 = 6.75
        {{2, 3, 0, 9, 9}, 2, _RDGb, 2.5f},   // only the races before
        {{5, 3, 4, 9, 9}, 0, _RDGb, 5.0f},   // no earlier race: unchanged
        // Halves of values that are not exact in binary: in double their averages lie just below.
        {{8, 0, 5.7f}, 1, _RDGa, 6.9f},       // 13.7 / 2 = 6.85
        {{4.35f, 0, 4.35f}, 1, _RDGa, 4.4f},   // 4.35 itself
        {{9.9f, 0, 3.0f}, 1, _RDGa, 6.5f},    // 12.9 / 2 = 6.45
        {{6.3f, 6.6f, 0}, 2, _RDGb, 6.5f},    // 12.9 / 2 = 6.45, races before
        {{2.1f, 0, 4.2f, 0.5f}, 1, _RDGa, 2.3f}, // 6.8 / 3 = 2.2667
        {{1.5f, 1.5f, 0, 1.2f}, 2, _RDGa, 1.4f}, // 4.2 / 3 = 1.4
    };
    for (const Case& c : cases) {
        gDataType header = SeriesHeader(int(c.points.size()));
        gErgType rows = SeriesRows({{"M 1", c.points, {}, {{c.race, c.mode}}}});
        float expectedTotal = 0;
        for (int j = 0; j < c.points.size(); ++j)
            expectedTotal += j == c.race ? c.average : c.points[j];
        RankSeries(rows, header);
        EXPECT_FLOAT_EQ(rows[0].wErgs[c.race].wPunkte, c.average) << c.race << " " << int(c.mode);
        EXPECT_FLOAT_EQ(rows[0].gPunkte, expectedTotal);
    }
}

TEST(RankSeries, RedressRacesAreLeftOutOfEachOthersAverage)
{
    gDataType header = SeriesHeader(4);
    gErgType rows = SeriesRows({{"M 1", {2, 0, 0, 4}, {}, {{1, _RDGa}, {2, _RDGb}}}});
    RankSeries(rows, header);
    EXPECT_FLOAT_EQ(rows[0].wErgs[1].wPunkte, 3); // races 1 and 4
    EXPECT_FLOAT_EQ(rows[0].wErgs[2].wPunkte, 2); // race 1 only
    EXPECT_FLOAT_EQ(rows[0].gPunkte, 11);
}

TEST(RankSeries, TiesBrokenByBestCountingScoresThenByTheLastRace)
{
    gDataType header = SeriesHeader(4);
    Discards(header, 0, 1);
    gErgType rows = SeriesRows({
        {"M 1", {2, 2, 2, 9}},  // counts 2, 2, 2 = 6
        {"M 2", {1, 3, 2, 8}},  // counts 1, 2, 3 = 6: the best score decides for M 2
        {"M 3", {3, 1, 2, 5}},  // counts 1, 2, 3 = 6: equal to M 2, the last race (discarded) decides
        {"M 4", {5, 1, 1, 1}},  // 3, clear first
        {"M 5", {2, 2, 2, 9}},  // equal to M 1 in every race: the tie stands
    });
    RankSeries(rows, header);
    EXPECT_EQ(Order(rows).mid(0, 3), QStringList({"M 4:1", "M 3:2", "M 2:3"}));
    // M 1 and M 5 share place 4 in whichever order the sort leaves them.
    EXPECT_EQ(rows[3].gPlatz, 4);
    EXPECT_EQ(rows[4].gPlatz, 4);
}

TEST(RankSeries, AYachtWithMoreCountingScoresWinsTheTie)
{
    // Both total 4: M 1 counts 1 and 3, M 2 only its 4 (its 0 is discarded). 1 beats 4.
    gErgType rows = SeriesRows({{"M 1", {1, 3}}, {"M 2", {4, 0}}});
    rows[1].wErgs[1].gestrichen = _ja;
    EXPECT_EQ(CompareSeriesRows(rows[0], rows[1], 2, 1), -1);
    EXPECT_EQ(CompareSeriesRows(rows[1], rows[0], 2, 1), 1);
    EXPECT_EQ(CompareSeriesRows(rows[0], rows[0], 2, 1), 0);

    // Equal counting scores (2) but M 1 has a second one where M 2 has none left: M 1 has 2 + 2 = 4,
    // M 2 a counting 4 and a discarded 0, so they differ at the best score already.
    gErgType padded = SeriesRows({{"M 1", {2, 2}}, {"M 2", {0, 4}}});
    padded[1].wErgs[0].gestrichen = _ja;
    EXPECT_EQ(CompareSeriesRows(padded[0], padded[1], 2, 1), -1);
    // With the counting scores equal the last race decides, discarded or not.
    gErgType last = SeriesRows({{"M 1", {2, 1}}, {"M 2", {1, 2}}});
    EXPECT_EQ(CompareSeriesRows(last[0], last[1], 2, 1), -1);
}

TEST(RankSeries, ZurichLcRanksTheHighestTotalFirstAndDiscardsTheLowestScore)
{
    gDataType header = SeriesHeader(3, -1);
    Discards(header, 0, 1);
    gErgType rows = SeriesRows({{"M 1", {50, 20, 70}}, {"M 2", {80, 60, 10}}});
    RankSeries(rows, header);
    EXPECT_EQ(Order(rows), QStringList({"M 2:1", "M 1:2"}));
    EXPECT_EQ(Row(rows, "M 1").wErgs[1].gestrichen, _ja);
    EXPECT_FLOAT_EQ(Row(rows, "M 2").gPunkte, 140);
}

TEST(RankSeries, EqualTotalsOnTheSamePointsKeyShareAPlace)
{
    gDataType header = SeriesHeader(1);
    gErgType rows = SeriesRows({{"M 1", {3.00004f}}, {"M 2", {3.0f}}, {"M 3", {1.0f}}, {"M 4", {4.0f}}});
    RankSeries(rows, header);
    EXPECT_EQ(rows[0].ID, "M 3");
    EXPECT_EQ(rows[1].gPlatz, 2);
    EXPECT_EQ(rows[2].gPlatz, 2);
    EXPECT_EQ(Order(rows).last(), "M 4:4");
}

TEST(RankSeries, TheSameScoresInAnotherOrderGiveTheSameTotal)
{
    // Added up race by race in single precision these come to 915.0 one way and 914.99994 the other.
    const QList<float> scores = {101.0f, 63.3f, 63.3f, 88.1f, 47.8f, 88.1f, 88.1f, 125.5f, 126.0f, 63.3f, 12.7f, 47.8f};
    QList<float> reversed(scores.rbegin(), scores.rend());
    gDataType header = SeriesHeader(int(scores.size()));
    gErgType rows = SeriesRows({{"M 1", scores}, {"M 2", reversed}});
    RankSeries(rows, header);
    EXPECT_EQ(PointsKey(rows[0].gPunkte), PointsKey(rows[1].gPunkte));
    // So the last race decides: M 1 scored 47.8 there, M 2 101.
    EXPECT_EQ(Order(rows), QStringList({"M 1:1", "M 2:2"}));
}

TEST(SortSeriesRows, SortsOnlyTheGivenRange)
{
    gErgType rows = SeriesRows({{"M 1", {9}}, {"M 2", {5}}, {"M 3", {1}}, {"M 4", {0}}});
    SortSeriesRows(rows, 1, 2, 1, 1);
    EXPECT_EQ(rows[0].ID, "M 1");
    EXPECT_EQ(rows[1].ID, "M 3");
    EXPECT_EQ(rows[2].ID, "M 2");
    EXPECT_EQ(rows[3].ID, "M 4");
}

TEST(AddRaceToSeries, CopiesTheRaceRowsAndAddsTheCounts)
{
    gDataType header = SeriesHeader(2);
    gErgType rows = SeriesRows({{"M 1", {}}, {"M 2", {}}});
    for (gErgInhType& row : rows)
        row.wErgs = QList<gErgWfErg>(2);

    wDataType race;
    race.gemeldet = 2;
    race.gestartet = 1;
    race.gezeitet = 1;
    race.pktsystem = "Zurich-LC";
    race.pktsystemSign = -1;
    race.wertungsart = "Class";
    wErgInhType a;
    a.ID = "M 2";
    a.gesZeit = a.berZeit = 1;
    a.punkte = 1;
    a.platz = 1;
    wErgInhType b;
    b.ID = "M 1";
    b.status = "NimmtNichtTeil";
    b.flag_StatusOnlyNoTimes = true;
    b.flag_discardable = false;
    b.punkte = 3;
    b.platz = 2;
    AddRaceToSeries(1, wErgType({a, b}), race, false, rows, header);
    AddRaceToSeries(1, wErgType({a, b}), race, false, rows, header);

    EXPECT_EQ(header.gemeldet, QList<std::int32_t>({0, 4}));
    EXPECT_EQ(header.gestartet, QList<std::int32_t>({0, 2}));
    EXPECT_EQ(header.pktsystemSign, -1);
    EXPECT_EQ(header.wertungsart, "Class");
    const gErgWfErg& m1 = Row(rows, "M 1").wErgs[1];
    EXPECT_FALSE(m1.teilgenommen);
    EXPECT_EQ(m1.gestrichen, _NeinDarfNicht);
    EXPECT_EQ(m1.wStatus, "NimmtNichtTeil");
    EXPECT_EQ(m1.wPlatz, 2);
    EXPECT_FLOAT_EQ(Row(rows, "M 1").gPunkte, 6);
    const gErgWfErg& m2 = Row(rows, "M 2").wErgs[1];
    EXPECT_TRUE(m2.teilgenommen);
    EXPECT_EQ(m2.gestrichen, _NeinDarf);
    EXPECT_EQ(m2.wBerZeit, 1);

    wErgType missing({a});
    EXPECT_THROW(
        {
            try {
                AddRaceToSeries(0, missing, race, false, rows, header);
            } catch (const ERaceCalculationError& e) {
                EXPECT_EQ(e.message(), "[E:694] Unexpected error: yachts race result required for series result not found.");
                throw;
            }
        },
        ERaceCalculationError);
    // A pick-up class passes over the yachts a picked group does not have.
    EXPECT_NO_THROW(AddRaceToSeries(0, missing, race, true, rows, header));
    EXPECT_EQ(header.wertungsart, "PickUp");
}

namespace {

class DiscardRulesTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui); }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    QString Read(const Twettfahrtenliste& races, gDataType& header)
    {
        try {
            ReadDiscardRules(*rf, races, header);
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
        return QString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(DiscardRulesTest, CountsEachRuleAtMostForItsRacesInTheSeries)
{
    rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "2");
    rf->Setkey("STAMMDATEN", "DiscardsRacesRestrictions", 0, 0, "1-3");
    rf->Setkey("STAMMDATEN", "NumDiscards", 1, 0, "1");
    rf->Setkey("STAMMDATEN", "NumDiscards", 2, 0, "-1");
    rf->Setkey("STAMMDATEN", "DiscardsRacesRestrictions", 2, 0, "4");
    gDataType header;
    ASSERT_EQ(Read({3, 4, 5}, header), "");
    EXPECT_EQ(header.anzstreicher, 2); // rule 0 only race 3 of 1-3, rule 1 one
    EXPECT_EQ(header.streicherDetail_anz[0], 2);
    EXPECT_EQ(header.streicherDetail_wf[0], Twettfahrtenliste({1, 2, 3}));
    EXPECT_EQ(header.streicherDetail_wfanz[0], 3);
    EXPECT_EQ(header.streicherDetail_wfanz[1], 0);
    EXPECT_EQ(header.streicherDetail_anz[2], -1);
    EXPECT_EQ(header.streicherDetail_wfanz[2], 0); // a rule that is off has no restriction

    ASSERT_EQ(Read({1, 2, 3, 4}, header), "");
    EXPECT_EQ(header.anzstreicher, 3);
}

TEST_F(DiscardRulesTest, BadCountsAndRestrictionsNamingNoRaceAreReported)
{
    rf->Setkey("STAMMDATEN", "NumDiscards", 1, 0, "1");
    rf->Setkey("STAMMDATEN", "DiscardsRacesRestrictions", 1, 0, "40");
    gDataType header;
    EXPECT_EQ(Read({1, 2}, header), "[E:703] Error in definition of discards \"40\" for series result.");
    // A rule that is off does not look at its restriction.
    rf->Setkey("STAMMDATEN", "NumDiscards", 1, 0, "0");
    EXPECT_EQ(Read({1, 2}, header), "");

    rf->MemIniFile.WriteString("STAMMDATEN", "NumDiscards", "1.5");
    EXPECT_EQ(Read({1, 2}, header), "[E:703] Error in definition of discards \"1.5\" for series result.");
}
