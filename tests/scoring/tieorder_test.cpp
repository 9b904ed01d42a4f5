#include "scoring/resultorderings.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <set>
#include <vector>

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

QStringList Ids(const wErgType& rows)
{
    QStringList ids;
    for (const wErgInhType& row : rows)
        ids << row.ID;
    return ids;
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
