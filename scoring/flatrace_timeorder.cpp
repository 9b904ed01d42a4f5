// The order of a flat race's corrected time: the plain rows of the race's facts in their order, each
// row read one by one merged in, every position with its place (and under Low-Point its points).
#include "scoring/flatrace_steps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The place of the position `at` along the order of the corrected time, the position before it having
// `keyBefore`, `notFinishedBefore` and `placeBefore`: equal corrected times share the better place and
// the next is skipped, the not yet finished share one, and the positions from `placed` on (the
// status-only rows) have none yet.
inline std::int32_t PlaceAt(int at, int placed, std::int64_t key, bool notFinished, std::int64_t keyBefore,
                            bool notFinishedBefore, std::int32_t placeBefore)
{
    if (at >= placed)
        return -1;
    if (at == 0)
        return 1;
    if (notFinished)
        return notFinishedBefore ? placeBefore : at + 1;
    return key > keyBefore ? at + 1 : placeBefore;
}

// Where the order of the corrected time has come to, with what the next position's place needs.
struct TimeOrderCursor {
    int at = 0;
    std::int64_t keyBefore = 0;
    bool notFinishedBefore = false;
    std::int32_t placeBefore = -1;
    std::int32_t tiedPlace = 0; // Low-Point: the place of the last run of ties noted
};

// What the order of the corrected time is written into: by position the row and its place; by row
// (under Low-Point, for the placed positions) the place and the points of an untied place; and the
// first position of each run of ties with the position after its last.
struct TimeOrderArrays {
    std::int32_t* order;
    std::int32_t* placeAt;
    std::int32_t* place;
    float* points;
    std::vector<std::pair<std::int32_t, std::int32_t>>* tiedRuns;
};

// Notes a tie of the position at `cursor` with the one before: a place is its run's first position + 1,
// and a run takes the positions of its place one after the other.
inline void NoteTie(std::int32_t atPlace, const TimeOrderArrays& arrays, TimeOrderCursor& cursor)
{
    if (atPlace != cursor.placeBefore)
        return;
    if (atPlace != cursor.tiedPlace) {
        cursor.tiedPlace = atPlace;
        arrays.tiedRuns->push_back({atPlace - 1, cursor.at + 1});
    } else {
        arrays.tiedRuns->back().second = cursor.at + 1;
    }
}

// The row at the next position.
inline void TakeRow(std::int32_t row, std::int64_t key, bool notFinished, int placed, bool lowPoint,
                    const TimeOrderArrays& arrays, TimeOrderCursor& cursor)
{
    const int at = cursor.at;
    const std::int32_t atPlace =
        PlaceAt(at, placed, key, notFinished, cursor.keyBefore, cursor.notFinishedBefore, cursor.placeBefore);
    arrays.order[at] = row;
    arrays.placeAt[at] = atPlace;
    if (lowPoint && at < placed) {
        arrays.place[row] = atPlace;
        arrays.points[row] = float(atPlace);
        NoteTie(atPlace, arrays, cursor);
    }
    cursor.keyBefore = key;
    cursor.notFinishedBefore = notFinished;
    cursor.placeBefore = atPlace;
    cursor.at = at + 1;
}

// TakeRow for the plain rows `from` to `from + count` of the facts (positions in their time order),
// whose positions all come before the status-only ones: the loop every yacht of every race goes
// through. No other row falls inside a run of equal times (each is merged in after every plain row of
// its time or less), so a plain row's place is its run's first position among the plain rows, moved
// by the rows merged in before it; under Low-Point the runs of ties are the facts' own.
// `nextTiedRun` is the first of the facts' runs not yet noted.
template <bool kLowPoint>
void TakePlacedPlainRows(const SeriesRaceInputs::PlainRaceFacts& facts, std::size_t from, std::size_t count,
                         const TimeOrderArrays& arrays, TimeOrderCursor& cursor, std::size_t& nextTiedRun)
{
    if (count == 0)
        return;
    const std::uint64_t* const plain = facts.byTime.data();
    const std::int32_t* const runStart = facts.runStart.data();
    const std::int32_t* const rows = facts.rowsByTime.data();
    // Held apart, as the stores through them might otherwise be taken to change them.
    std::int32_t* const order = arrays.order + (cursor.at - std::ptrdiff_t(from));
    std::int32_t* const placeAt = arrays.placeAt + (cursor.at - std::ptrdiff_t(from));
    std::int32_t* const place = arrays.place;
    float* const points = arrays.points;
    const std::int32_t placeShift = std::int32_t(cursor.at - std::ptrdiff_t(from)) + 1;
    const std::size_t to = from + count;
    // The positions' rows and places in loops of their own, which the compiler makes vector loops;
    // then the places and points by row.
    std::copy(rows + from, rows + to, order + from);
    for (std::size_t k = from; k < to; ++k)
        placeAt[k] = runStart[k] + placeShift;
    if constexpr (kLowPoint) {
#pragma GCC unroll 4
        for (std::size_t k = from; k < to; ++k) {
            const std::int32_t row = rows[k];
            const std::int32_t atPlace = placeAt[k];
            place[row] = atPlace;
            points[row] = float(atPlace);
        }
    }
    if constexpr (kLowPoint) {
        // A run is noted once its second position is taken, as NoteTie notes it, up to the last
        // position taken here.
        const auto& runs = facts.tiedRuns;
        while (nextTiedRun < runs.size() && std::size_t(runs[nextTiedRun].first) < from)
            ++nextTiedRun;
        std::size_t last = nextTiedRun;
        while (last < runs.size() && std::size_t(runs[last].first) + 1 < to)
            ++last;
        if (last > nextTiedRun) {
            const std::int32_t shift = placeShift - 1;
            auto& noted = *arrays.tiedRuns;
            const std::size_t before = noted.size();
            noted.resize(before + (last - nextTiedRun));
            for (std::size_t r = nextTiedRun; r < last; ++r)
                noted[before + (r - nextTiedRun)] = {runs[r].first + shift, std::min(runs[r].second, std::int32_t(to)) + shift};
            cursor.tiedPlace = runs[last - 1].first + shift + 1;
            nextTiedRun = last;
        }
    }
    cursor.keyBefore = std::int64_t(plain[to - 1] >> 32);
    cursor.placeBefore = runStart[to - 1] + placeShift;
    cursor.notFinishedBefore = false;
    cursor.at += int(count);
}

} // namespace

namespace FlatRaceSteps {

void MergeIntoPlainRows(const SeriesRaceInputs::PlainRaceFacts* facts, int placed, bool lowPoint, FlatRaceWork& work)
{
    const std::vector<FlatRaceOrder::TimeOrderRow>& others = work.others;
    const std::size_t plainCount = facts ? facts->byTime.size() : 0;
    TimeOrderCursor cursor;
    const TimeOrderArrays arrays{work.order.data(), work.positionPlace.data(), work.place.data(), work.points.data(),
                                 &work.tiedRuns};
    const auto take = [&](std::int32_t row, std::int64_t key, bool notFinished) {
        TakeRow(row, key, notFinished, placed, lowPoint, arrays, cursor);
    };
    // The plain rows from `from` to `to`, those that come before the status-only positions at once.
    const std::uint64_t* plain = facts ? facts->byTime.data() : nullptr;
    std::size_t nextTiedRun = 0;
    const auto takePlain = [&](std::size_t from, std::size_t to) {
        if (from == to)
            return; // always so without facts
        const std::size_t placedTo = std::min(to, from + std::size_t(std::max(placed - cursor.at, 0)));
        if (lowPoint)
            TakePlacedPlainRows<true>(*facts, from, placedTo - from, arrays, cursor, nextTiedRun);
        else
            TakePlacedPlainRows<false>(*facts, from, placedTo - from, arrays, cursor, nextTiedRun);
        for (std::size_t k = placedTo; k < to; ++k)
            take(std::int32_t(plain[k] & 0xFFFFFFFFu), std::int64_t(plain[k] >> 32), false);
    };
    // Each other row after the plain rows of a time up to its own.
    std::size_t taken = 0;
    // A status comes after every time: most other rows follow the last plain one.
    const std::int64_t lastPlainKey = plainCount > 0 ? std::int64_t(plain[plainCount - 1] >> 32) : 0;
    for (const FlatRaceOrder::TimeOrderRow& other : others) {
        const std::size_t before =
            taken == plainCount || other.key >= lastPlainKey
                ? plainCount
                : std::size_t(std::upper_bound(plain + taken, plain + plainCount, other.key,
                                               [](std::int64_t key, std::uint64_t timeAndRow) {
                                                   return key < std::int64_t(timeAndRow >> 32);
                                               })
                              - plain);
        takePlain(taken, before);
        taken = before;
        take(other.row, other.key, other.notFinished);
    }
    takePlain(taken, plainCount);
}

} // namespace FlatRaceSteps
