#include "scoring/resultorderings.h"

#include "core/numberparsers.h"
#include "scoring/racecalculationerror.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace {

wErgInhType Timed(const QString& id, int berZeit, int tonne = 0, int gesZeit = -1)
{
    wErgInhType row;
    row.ID = id;
    row.berZeit = berZeit;
    row.gesZeit = gesZeit;
    row.tonne = tonne;
    return row;
}

wErgInhType WithStatus(const QString& id, const QString& status)
{
    wErgInhType row;
    row.ID = id;
    row.status = status;
    row.flag_StatusOnlyNoTimes = status != u"NochNichtDurchsZiel";
    return row;
}

wErgInhType ScoredRow(const QString& id, float points, const QString& status = QString())
{
    wErgInhType row;
    row.ID = id;
    row.punkte = points;
    row.status = status;
    return row;
}

QStringList Ids(const wErgType& rows)
{
    QStringList ids;
    for (const wErgInhType& row : rows)
        ids << row.ID;
    return ids;
}

} // namespace

TEST(ResultOrderings, CorrectedTimeOrderFinishersMarksNotFinishedStatuses)
{
    wErgType rows = {
        WithStatus("M 1", "DNS"),         Timed("M 2", 100, 1), WithStatus("M 3", "DSQ"),
        Timed("M 4", 5000),               WithStatus("M 5", "NochNichtDurchsZiel"),
        WithStatus("M 6", "DNF"),         Timed("M 7", 5000),   Timed("M 8", 50, 2),
        WithStatus("M 9", "DNF"),
    };
    SortByCorrectedTime(rows, 0, rows.size() - 1);
    // Equal finishers before a yacht scored one mark early, whatever its time; DNF by entry number.
    const QStringList expected = {"M 7", "M 4", "M 2", "M 8", "M 5", "M 6", "M 9", "M 3", "M 1"};
    EXPECT_EQ(Ids(rows).mid(2), expected.mid(2));
    EXPECT_EQ(Ids(rows).mid(0, 2).size(), 2);
    EXPECT_TRUE(Ids(rows).mid(0, 2).contains("M 4") && Ids(rows).mid(0, 2).contains("M 7"));
}

TEST(ResultOrderings, TimeKeys)
{
    EXPECT_EQ(CorrectedTimeSortKey(Timed("M 1", 3600)), 3600);
    EXPECT_EQ(CorrectedTimeSortKey(Timed("M 1", 3600, 2)), (std::int64_t(2) << 32) + 3600);
    EXPECT_EQ(ElapsedTimeSortKey(Timed("M 1", 3600, 1, 4000)), (std::int64_t(1) << 32) + 4000);
    EXPECT_EQ(CorrectedTimeSortKey(WithStatus("M 3", "DNF")), StatusSortKey("M 3", "DNF"));
    EXPECT_EQ(ElapsedTimeSortKey(WithStatus("M 3", "NochNichtDurchsZiel")), StatusSortKey("M 3", "NochNichtDurchsZiel"));
    // A time key beyond 64 bits is refused, not wrapped round.
    EXPECT_THROW(CorrectedTimeSortKey(Timed("M 1", -1, std::numeric_limits<std::int32_t>::min())),
                 EInternalCalculationError);
    EXPECT_EQ(CorrectedTimeSortKey(Timed("M 1", std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::max())),
              (std::int64_t(std::numeric_limits<std::int32_t>::max()) << 32) + std::numeric_limits<std::int32_t>::max());
}

TEST(ResultOrderings, ElapsedTimeSortUsesTheElapsedTime)
{
    wErgType rows = {Timed("M 1", 10, 0, 300), Timed("M 2", 20, 0, 100), Timed("M 3", 30, 0, 200)};
    SortByElapsedTime(rows, 0, 2);
    EXPECT_EQ(Ids(rows), QStringList({"M 2", "M 3", "M 1"}));
}

TEST(ResultOrderings, EqualKeysEndAsTheSchemeLeavesThem)
{
    // The middle row is the pivot; the outer two are exchanged across it.
    wErgType rows = {Timed("A", 60), Timed("B", 60), Timed("C", 60)};
    SortByCorrectedTime(rows, 0, 2);
    EXPECT_EQ(Ids(rows), QStringList({"C", "B", "A"}));

    wErgType four = {Timed("A", 60), Timed("B", 60), Timed("C", 60), Timed("D", 60)};
    SortByCorrectedTime(four, 0, 3);
    // D B C A, then D C B A, then each half exchanged.
    EXPECT_EQ(Ids(four), QStringList({"C", "D", "A", "B"}));

    // IDs without an entry number share one status key, so the points sort sees equal keys too.
    wErgType points = {ScoredRow("A", 3), ScoredRow("B", 3), ScoredRow("C", 3)};
    SortByPoints(points, wDataType(), 0, 2);
    EXPECT_EQ(Ids(points), QStringList({"C", "B", "A"}));
}

TEST(ResultOrderings, RangesOfOneRowOrNoneAreLeftAlone)
{
    wErgType rows = {Timed("M 1", 300), Timed("M 2", 100), Timed("M 3", 200)};
    SortByCorrectedTime(rows, 1, 1);
    SortByCorrectedTime(rows, 2, 0);
    SortByHandicap(rows, 0, 0);
    EXPECT_EQ(Ids(rows), QStringList({"M 1", "M 2", "M 3"}));
    SortByCorrectedTime(rows, 1, 2); // only the rows asked for
    EXPECT_EQ(Ids(rows), QStringList({"M 1", "M 2", "M 3"}));
    SortByCorrectedTime(rows, 0, 1);
    EXPECT_EQ(Ids(rows), QStringList({"M 2", "M 1", "M 3"}));
    EXPECT_THROW(SortByCorrectedTime(rows, 0, 3), EInternalCalculationError);
}

TEST(ResultOrderings, PointsSortBySignThenStatusRankThenEntryNumber)
{
    wDataType zurich;
    zurich.pktsystemSign = -1;
    wErgType rows = {ScoredRow("M 1", 50), ScoredRow("M 2", 5, "DNF"), ScoredRow("M 3", 86), ScoredRow("M 4", 5),
                     ScoredRow("M 5", 5, "DNS"), ScoredRow("M 6", 5, "DNF"), ScoredRow("M 7", 78)};
    SortByPoints(rows, zurich, 0, rows.size() - 1);
    EXPECT_EQ(Ids(rows), QStringList({"M 3", "M 7", "M 1", "M 4", "M 2", "M 6", "M 5"}));

    wDataType lowPoint;
    SortByPoints(rows, lowPoint, 0, rows.size() - 1);
    EXPECT_EQ(Ids(rows), QStringList({"M 4", "M 2", "M 6", "M 5", "M 1", "M 7", "M 3"}));

    // Points within 0.00005 share one key and fall to the status order.
    wErgType near = {ScoredRow("M 1", 2.00004f, "DNF"), ScoredRow("M 2", 2.0f)};
    SortByPoints(near, lowPoint, 0, 1);
    EXPECT_EQ(Ids(near), QStringList({"M 2", "M 1"}));
}

TEST(ResultOrderings, HandicapSortByTheFirstColumn)
{
    wErgType rows;
    for (float h : {1.05f, 0.98f, 1.2f, 0.98f}) {
        wErgInhType row;
        row.ID = QStringLiteral("M %1").arg(rows.size() + 1);
        row.handicaps[0] = h;
        row.handicaps[1] = -h; // other columns do not count
        rows.append(row);
    }
    SortByHandicap(rows, 0, rows.size() - 1);
    EXPECT_FLOAT_EQ(rows[0].handicaps[0], 0.98f);
    EXPECT_FLOAT_EQ(rows[1].handicaps[0], 0.98f);
    EXPECT_EQ(Ids(rows).mid(2), QStringList({"M 1", "M 3"}));
}

// Whole rows travel: every field stays with its row, and any mix of keys ends ascending.
TEST(ResultOrderings, LargeMixedListsEndInKeyOrderWithWholeRows)
{
    QRandomGenerator random(42);
    const char* statuses[] = {"DNF", "DNS", "DSQ", "NochNichtDurchsZiel", "RET"};
    wErgType rows;
    for (int i = 0; i < 300; ++i) {
        wErgInhType row = random.bounded(4) == 0 ? WithStatus(QStringLiteral("M %1").arg(i + 1), statuses[random.bounded(5)])
                                                 : Timed(QStringLiteral("M %1").arg(i + 1), random.bounded(50), random.bounded(3));
        row.timecorrectionLetter = row.ID; // a marker of the row
        row.punkte = float(i);
        rows.append(row);
    }
    SortByCorrectedTime(rows, 0, rows.size() - 1);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].timecorrectionLetter, rows[i].ID);
        EXPECT_EQ(rows[i].ID, QStringLiteral("M %1").arg(int(rows[i].punkte) + 1));
        if (i > 0) {
            EXPECT_LE(CorrectedTimeSortKey(rows[i - 1]), CorrectedTimeSortKey(rows[i])) << i;
        }
    }
}

namespace {

// Rows with random corrected times from a narrow range, so that many share one, some marks to go, and a
// few statuses; `count` rows "M 1" to "M count".
wErgType RandomRace(QRandomGenerator& random, int count)
{
    static const QString statuses[] = {"DNF", "DNS", "DSQ", "NochNichtDurchsZiel"};
    wErgType rows;
    for (int i = 1; i <= count; ++i) {
        wErgInhType row;
        row.ID = QStringLiteral("M %1").arg(i);
        if (random.bounded(10) == 0) {
            row.status = statuses[random.bounded(4)];
            row.flag_StatusOnlyNoTimes = row.status != u"NochNichtDurchsZiel";
        } else {
            row.berZeit = 3600 + int(random.bounded(count / 3 + 1)) * 10;
            row.tonne = random.bounded(8) == 0 ? int(random.bounded(3)) : 0;
        }
        row.punkte = float(random.bounded(count / 2 + 1)) + (random.bounded(4) == 0 ? 0.5f : 0.0f);
        rows.append(row);
    }
    return rows;
}

} // namespace

// The quicker scheme for races whose tie order cannot show: every row once, the keys ascending, and rows
// of equal keys together; with keys that all differ the very order of the fixed scheme.
TEST(TieOrder, AnyTieOrderSortsAsTheSchemeUpToTheOrderOfEqualKeys)
{
    QRandomGenerator random(20261215);
    wDataType lowPoint;
    lowPoint.pktsystemSign = 1;
    for (const int count : {0, 1, 2, 15, 16, 17, 40, 125, 500}) {
        for (int round = 0; round < 20; ++round) {
            const wErgType race = RandomRace(random, count);

            wErgType fixed = race, quick = race;
            std::vector<std::int64_t> fixedKeys, quickKeys;
            SortByCorrectedTime(fixed, fixedKeys);
            SortByCorrectedTime(quick, quickKeys, TieOrder::Any);
            ASSERT_EQ(quickKeys, fixedKeys) << count; // the same keys in the same order, ties or not
            ASSERT_EQ(quick.size(), race.size());
            for (int i = 0; i < int(quick.size()); ++i)
                EXPECT_EQ(CorrectedTimeSortKey(quick[i]), quickKeys[std::size_t(i)]) << count << " row " << i;
            const QStringList ids = Ids(quick);
            EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), std::size_t(count));

            // Points with the entry number behind them: keys that all differ.
            wErgType fixedPoints = race, quickPoints = race;
            SortByPoints(fixedPoints, lowPoint, 0, int(race.size()) - 1);
            SortByPoints(quickPoints, lowPoint, 0, int(race.size()) - 1, TieOrder::Any);
            EXPECT_EQ(Ids(quickPoints), Ids(fixedPoints)) << count;
        }
    }
}

// Every key equal: the quicker scheme hands over before its partitions grow quadratic, and still sorts.
TEST(TieOrder, ManyEqualKeysStaySorted)
{
    wErgType rows;
    for (int i = 1; i <= 3000; ++i) {
        wErgInhType row;
        row.ID = QStringLiteral("M %1").arg(i);
        row.berZeit = i % 3 == 0 ? 4000 : 3600;
        rows.append(row);
    }
    std::vector<std::int64_t> keys;
    SortByCorrectedTime(rows, keys, TieOrder::Any);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 3600), 2000);
}
