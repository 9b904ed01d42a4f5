#include "scoring/resultorderings.h"

#include "core/numberparsers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/racecalculationerror.h"

#include <utility>

namespace {

std::int64_t TimeSortKey(const wErgInhType& row, std::int32_t time, const char* which)
{
    if (row.flag_StatusOnlyNoTimes || row.status == u"NochNichtDurchsZiel")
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

// The one scheme of every sort. `Pivot` is what the comparison needs of the middle row, taken before
// any exchange; `before(row, pivot)` and `after(row, pivot)` say whether a row sorts before or after it.
template <typename Pivot, typename MakePivot, typename Before, typename After>
void QuickSort(wErgType& rows, int Lo, int Hi, const MakePivot& makePivot, const Before& before,
               const After& after)
{
    if (Lo >= Hi)
        return;
    if (Lo < 0 || Hi >= rows.size())
        throw EInternalCalculationError(
            QStringLiteral("rows %1 to %2 of a result of %3 rows").arg(Lo).arg(Hi).arg(rows.size()));
    int I = Lo;
    int J = Hi;
    const Pivot pivot = makePivot(rows[Lo + (Hi - Lo) / 2]);
    do {
        while (before(rows[I], pivot))
            ++I;
        while (after(rows[J], pivot))
            --J;
        if (I <= J) {
            if (I != J)
                std::swap(rows[I], rows[J]);
            ++I;
            --J;
        }
    } while (I <= J);
    if (Lo < J)
        QuickSort<Pivot>(rows, Lo, J, makePivot, before, after);
    if (I < Hi)
        QuickSort<Pivot>(rows, I, Hi, makePivot, before, after);
}

template <typename KeyOf>
void SortByKey(wErgType& rows, int Lo, int Hi, const KeyOf& keyOf)
{
    QuickSort<std::int64_t>(
        rows, Lo, Hi, keyOf, [&](const wErgInhType& row, std::int64_t pivot) { return keyOf(row) < pivot; },
        [&](const wErgInhType& row, std::int64_t pivot) { return pivot < keyOf(row); });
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

void SortByElapsedTime(wErgType& rows, int Lo, int Hi)
{
    SortByKey(rows, Lo, Hi, ElapsedTimeSortKey);
}

void SortByPoints(wErgType& rows, const wDataType& header, int Lo, int Hi)
{
    const std::int32_t sign = header.pktsystemSign;
    const auto pivotOf = [sign](const wErgInhType& row) {
        return PointsPivot{CheckedMultiply(PointsKey(row.punkte), sign, QStringLiteral("points sort key")),
                           StatusSortKey(row.ID, row.status)};
    };
    const auto less = [](const PointsPivot& a, const PointsPivot& b) {
        return a.points < b.points || (a.points == b.points && a.status < b.status);
    };
    QuickSort<PointsPivot>(
        rows, Lo, Hi, pivotOf,
        [&](const wErgInhType& row, const PointsPivot& pivot) { return less(pivotOf(row), pivot); },
        [&](const wErgInhType& row, const PointsPivot& pivot) { return less(pivot, pivotOf(row)); });
}

void SortByHandicap(wErgType& rows, int Lo, int Hi)
{
    QuickSort<float>(
        rows, Lo, Hi, [](const wErgInhType& row) { return row.handicaps[0]; },
        [](const wErgInhType& row, float pivot) { return row.handicaps[0] < pivot; },
        [](const wErgInhType& row, float pivot) { return pivot < row.handicaps[0]; });
}
