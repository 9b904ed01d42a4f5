#include "scoring/resultorderings.h"

#include "core/numberparsers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/enginequicksort.h"
#include "scoring/racecalculationerror.h"

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

std::int64_t TimeSortKey(const wErgInhType& row, std::int32_t time, const char* which)
{
    if (row.flag_StatusOnlyNoTimes || row.status == QLatin1StringView("NochNichtDurchsZiel"))
        return StatusSortKey(row.ID, row.status);
    // Marks to go in the high half: a yacht scored at a mark sorts after every finisher.
    std::int64_t key = 0;
    if (__builtin_mul_overflow(std::int64_t(row.tonne), std::int64_t(1) << 32, &key)
        || __builtin_add_overflow(key, std::int64_t(time), &key))
        throw EInternalCalculationError(QStringLiteral("%1 sort key out of range (marks to go %2, time %3)")
                                            .arg(QLatin1String(which))
                                            .arg(row.tonne)
                                            .arg(time),
                                        QStringLiteral("yacht ") + row.ID);
    return key;
}

// Sorts keys[Lo..Hi] by insertion, exchanging order[] alongside: false, with the keys only partly
// sorted, once more than `budget` keys have been moved.
template <typename Key, typename Less>
bool InsertKeys(std::vector<int>& order, std::vector<Key>& keys, int Lo, int Hi, const Less& less,
                std::int64_t budget)
{
    for (int i = Lo + 1; i <= Hi; ++i) {
        const Key key = keys[i];
        const int row = order[i];
        int j = i - 1;
        for (; j >= Lo && less(key, keys[j]); --j) {
            keys[j + 1] = keys[j];
            order[j + 1] = order[j];
        }
        keys[j + 1] = key;
        order[j + 1] = row;
        budget -= i - 1 - j;
        if (budget < 0)
            return false;
    }
    return true;
}

// Insertion while the keys are nearly in order, as the points of a race mostly follow its places:
// false once the keys moved exceed twice their number.
template <typename Key, typename Less>
bool SortNearlyOrderedKeys(std::vector<int>& order, std::vector<Key>& keys, int Lo, int Hi, const Less& less)
{
    return InsertKeys(order, keys, Lo, Hi, less, 2 * std::int64_t(Hi - Lo + 1));
}

// Sorts keys[Lo..Hi], exchanging order[] alongside, with equal keys left in no fixed order. The
// comparisons decide no branch: the random times of a race would mispredict every second one of the
// engine's scheme (EngineQuickSort). Partitions as Lomuto's scheme (each key exchanged with the first
// not below the pivot, the boundary advanced by the comparison's result); many equal keys would make
// that quadratic, so past a depth it hands over to the engine's scheme.
template <typename Key, typename Less>
void SortKeyedInAnyTieOrder(std::vector<int>& order, std::vector<Key>& keys, int Lo, int Hi, const Less& less,
                            int depth = 0)
{
    while (Hi - Lo >= 16) {
        if (depth++ > 40) {
            EngineQuickSort(keys.data(), order.data(), Lo, Hi, less);
            return;
        }
        // The median of the first, middle and last key as the pivot, moved to the end.
        const int mid = Lo + (Hi - Lo) / 2;
        if (less(keys[mid], keys[Lo])) {
            std::swap(keys[mid], keys[Lo]);
            std::swap(order[mid], order[Lo]);
        }
        if (less(keys[Hi], keys[Lo])) {
            std::swap(keys[Hi], keys[Lo]);
            std::swap(order[Hi], order[Lo]);
        }
        if (less(keys[mid], keys[Hi])) {
            std::swap(keys[mid], keys[Hi]);
            std::swap(order[mid], order[Hi]);
        }
        const Key pivot = keys[Hi];
        int boundary = Lo;
        for (int j = Lo; j < Hi; ++j) {
            const Key key = keys[j];
            const int row = order[j];
            const bool below = less(key, pivot);
            keys[j] = keys[boundary];
            order[j] = order[boundary];
            keys[boundary] = key;
            order[boundary] = row;
            boundary += below;
        }
        std::swap(keys[boundary], keys[Hi]);
        std::swap(order[boundary], order[Hi]);
        // The smaller part by recursion, the larger one in this loop.
        if (boundary - Lo < Hi - boundary) {
            SortKeyedInAnyTieOrder(order, keys, Lo, boundary - 1, less, depth);
            Lo = boundary + 1;
        } else {
            SortKeyedInAnyTieOrder(order, keys, boundary + 1, Hi, less, depth);
            Hi = boundary - 1;
        }
    }
    // A few keys: insertion, with a budget no range of them can use up.
    InsertKeys(order, keys, Lo, Hi, less, std::numeric_limits<std::int64_t>::max());
}

// With `sortedKeys`, hands back the keys of rows `Lo` to `Hi` at their rows' new places.
template <typename Key, typename KeyOf, typename Less>
void QuickSort(wErgType& rows, int Lo, int Hi, const KeyOf& keyOf, const Less& less,
               std::vector<Key>* sortedKeys = nullptr, TieOrder tieOrder = TieOrder::AsTheScheme,
               bool nearlyOrdered = false)
{
    if (sortedKeys)
        sortedKeys->clear();
    if (Lo > Hi || (Lo == Hi && !sortedKeys))
        return;
    if (Lo < 0 || Hi >= rows.size())
        throw EInternalCalculationError(
            QStringLiteral("rows %1 to %2 of a result of %3 rows").arg(Lo).arg(Hi).arg(rows.size()));
    std::vector<Key> keys(static_cast<size_t>(rows.size()));
    std::vector<int> order(static_cast<size_t>(rows.size()));
    bool ascending = true; // every key before the next: the sort would keep the rows where they are
    for (int i = Lo; i <= Hi; ++i) {
        keys[i] = keyOf(std::as_const(rows)[i]);
        order[i] = i;
        ascending = ascending && (i == Lo || less(keys[i - 1], keys[i]));
    }
    // Only for strictly ascending keys: among equal keys the exchanges may change the order.
    if (!ascending && tieOrder == TieOrder::Any) {
        if (!nearlyOrdered || !SortNearlyOrderedKeys(order, keys, Lo, Hi, less))
            SortKeyedInAnyTieOrder(order, keys, Lo, Hi, less);
    }
    else if (!ascending)
        EngineQuickSort(keys.data(), order.data(), Lo, Hi, less);
    if (sortedKeys)
        *sortedKeys = std::move(keys); // exchanged along with the rows' numbers
    if (ascending)
        return;
    // Row order[i] goes to place i. Along each cycle of the permutation every row is moved once; rows
    // already in place are not touched, as most are when the points follow the places.
    wErgInhType* data = rows.data();
    for (int i = Lo; i <= Hi; ++i) {
        if (order[i] == i)
            continue;
        wErgInhType first = std::move(data[i]);
        int j = i;
        while (order[j] != i) {
            const int from = order[j];
            data[j] = std::move(data[from]);
            order[j] = j;
            j = from;
        }
        data[j] = std::move(first);
        order[j] = j;
    }
}

template <typename KeyOf>
void SortByKey(wErgType& rows, int Lo, int Hi, const KeyOf& keyOf)
{
    QuickSort<std::int64_t>(rows, Lo, Hi, keyOf, std::less<std::int64_t>());
}

struct PointsPivot {
    std::int32_t points = 0; // PointsKey x sign
    qint64 status = 0;
};

} // namespace

std::int64_t CorrectedTimeSortKey(const wErgInhType& row)
{
    return TimeSortKey(row, row.berZeit, "corrected time");
}

std::int64_t ElapsedTimeSortKey(const wErgInhType& row)
{
    return TimeSortKey(row, row.gesZeit, "elapsed time");
}

void SortByCorrectedTime(wErgType& rows, int Lo, int Hi)
{
    SortByKey(rows, Lo, Hi, CorrectedTimeSortKey);
}

void SortByCorrectedTime(wErgType& rows, std::vector<std::int64_t>& sortedKeys, TieOrder tieOrder)
{
    QuickSort<std::int64_t>(rows, 0, int(rows.size()) - 1, CorrectedTimeSortKey, std::less<std::int64_t>(),
                            &sortedKeys, tieOrder);
}

void SortByElapsedTime(wErgType& rows, int Lo, int Hi)
{
    SortByKey(rows, Lo, Hi, ElapsedTimeSortKey);
}

namespace {

void SortByPointsKeyed(wErgType& rows, const wDataType& header, int Lo, int Hi, TieOrder tieOrder,
                       std::vector<PointsPivot>* sortedKeys)
{
    const std::int32_t sign = header.pktsystemSign;
    const auto pivotOf = [sign](const wErgInhType& row) {
        return PointsPivot{CheckedMultiply(PointsKey(row.punkte), sign, QStringLiteral("points sort key")),
                           StatusSortKey(row.ID, row.status)};
    };
    const auto less = [](const PointsPivot& a, const PointsPivot& b) {
        // Without && and ||, so that the comparison decides no branch.
        return (a.points < b.points) | ((a.points == b.points) & (a.status < b.status));
    };
    // After a race's places the points are nearly in order already.
    QuickSort<PointsPivot>(rows, Lo, Hi, pivotOf, less, sortedKeys, tieOrder, true);
}

} // namespace

void SortByPoints(wErgType& rows, const wDataType& header, int Lo, int Hi, TieOrder tieOrder)
{
    SortByPointsKeyed(rows, header, Lo, Hi, tieOrder, nullptr);
}

void SortByPoints(wErgType& rows, const wDataType& header, std::vector<std::int32_t>& sortedPointsKeys,
                  TieOrder tieOrder)
{
    std::vector<PointsPivot> keys;
    SortByPointsKeyed(rows, header, 0, int(rows.size()) - 1, tieOrder, &keys);
    sortedPointsKeys.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        sortedPointsKeys[i] = keys[i].points;
}

void SortByHandicap(wErgType& rows, int Lo, int Hi)
{
    QuickSort<float>(
        rows, Lo, Hi, [](const wErgInhType& row) { return row.handicaps[0]; }, std::less<float>());
}
