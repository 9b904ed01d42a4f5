#pragma once
// The tie-breaks of a series: the keys two yachts of equal totals are compared by (their counting
// scores best first, then their scores from the last race back), and the order of rows after the
// engine's quicksort. The slot type needs the fields wPunkte and gestrichen. Internal to the series
// calculation.

#include "scoring/calculationarithmetic.h"
#include "scoring/enginequicksort.h"
#include "scoring/resultrecords.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace SeriesRanking {

// A counting score slot that is still free: what a missing score counts as in the best-to-worst
// comparison, worse than any real score.
constexpr qint64 kNoScore = 2000000000;

// What the tie-breaks compare, worked out once per row and kept for all rows in one table: every key
// already multiplied by the sign, so smaller is better throughout. A row's part of the table holds its
// total, then its counting scores (free slots as kNoScore), then its scores race by race. The counting
// scores are put in order from best to worst only when a tie of totals first asks for them: few rows tie.
// A caller that compares the totals itself (TotalKey) may fill a row only once a tie asks for it.
class TieBreakTable {
public:
    TieBreakTable(int rowCount, int raceCount)
        : raceCount(std::max(raceCount, 0)),
          stride(1 + 2 * std::size_t(this->raceCount)),
          keys(std::make_unique_for_overwrite<qint64[]>(stride * std::size_t(rowCount))), // all filled by FillKeys
          countingScores(std::size_t(rowCount)),
          countingInOrder(std::size_t(rowCount), 0),
          filled(std::size_t(rowCount), 0)
    {
    }

    // The first key of a row, that of its total.
    static qint64 TotalKey(float total, int sign) { return qint64(PointsKey(total)) * sign; }
    bool Filled(int index) const { return filled[std::size_t(index)] != 0; }

    // The keys of row `index` from its total and its first raceCount slots.
    template <typename Slot>
    void FillKeys(int index, float total, const Slot* slots, int sign)
    {
        qint64* rowKeys = RowKeys(index);
        rowKeys[0] = TotalKey(total, sign);
        qint64* counting = rowKeys + 1;
        qint64* byRace = rowKeys + 1 + raceCount;
        int count = 0;
        for (int j = 0; j < raceCount; ++j) {
            byRace[j] = qint64(PointsKey(slots[j].wPunkte)) * sign;
            if (slots[j].gestrichen != _ja)
                counting[count++] = byRace[j];
        }
        std::fill(counting + count, counting + raceCount, kNoScore);
        countingScores[std::size_t(index)] = count;
        countingInOrder[std::size_t(index)] = 0;
        filled[std::size_t(index)] = 1;
    }

    // The tie-breaks between the rows at `a` and `b`: the counting scores are compared only between
    // rows of different IDs.
    int Compare(int a, int b, bool sameID)
    {
        if (a == b)
            return 0;
        const qint64* keysA = RowKeys(a);
        const qint64* keysB = RowKeys(b);
        if (keysA[0] != keysB[0])
            return keysA[0] < keysB[0] ? -1 : 1;
        if (raceCount <= 0)
            return 0;
        if (!sameID) {
            const qint64* countingA = CountingBestFirst(a);
            const qint64* countingB = CountingBestFirst(b);
            for (int j = 0; j < raceCount; ++j) {
                if (countingA[j] != countingB[j])
                    return countingA[j] < countingB[j] ? -1 : 1;
            }
        }
        for (int j = 2 * raceCount; j > raceCount; --j) {
            if (keysA[j] != keysB[j])
                return keysA[j] < keysB[j] ? -1 : 1;
        }
        return 0;
    }

private:
    qint64* RowKeys(int row) { return &keys[stride * std::size_t(row)]; }

    const qint64* CountingBestFirst(int row)
    {
        qint64* counting = RowKeys(row) + 1;
        if (!countingInOrder[std::size_t(row)]) {
            std::sort(counting, counting + countingScores[std::size_t(row)]);
            countingInOrder[std::size_t(row)] = 1;
        }
        return counting;
    }

    int raceCount;
    std::size_t stride;
    std::unique_ptr<qint64[]> keys;
    std::vector<int> countingScores;  // per row
    std::vector<char> countingInOrder; // per row
    std::vector<char> filled;          // per row
};

// The order of `count` rows after sorting rows first..last of them: the index of the row that goes to
// each position.
template <typename Before>
std::vector<int> SortedOrder(int count, const Before& before, int first, int last)
{
    std::vector<int> order(std::size_t(std::max(count, 0)));
    for (int i = 0; i < int(order.size()); ++i)
        order[std::size_t(i)] = i;
    if (first >= 0 && last < count && first < last)
        EngineQuickSort(order.data(), static_cast<int*>(nullptr), first, last, before); // the keys are the rows
    return order;
}

} // namespace SeriesRanking
