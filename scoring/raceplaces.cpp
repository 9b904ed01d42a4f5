#include "scoring/raceplaces.h"

#include "scoring/calculationarithmetic.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/resultorderings.h"

#include "core/numberparsers.h"

#include <algorithm>
#include <vector>

namespace {

bool IsNotFinished(const wErgInhType& row)
{
    return row.status == RaceStatus::NochNichtDurchsZiel;
}

// Places of the rows before the status-only ones (sorted by corrected time, `keys` their sort keys):
// equal keys share the better place and the next place is skipped (1, 2, 2, 4); the not yet finished
// share one place.
void FirstPlaces(wErgType& rows, const std::vector<std::int64_t>& keys, int placedRows)
{
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int i = 0; i < int(rows.size()); ++i) {
        wErgInhType& row = data[i];
        if (i >= placedRows)
            row.platz = -1;
        else if (i == 0)
            row.platz = 1;
        else if (IsNotFinished(row))
            row.platz = IsNotFinished(data[i - 1]) ? data[i - 1].platz : i + 1;
        else
            row.platz = keys[std::size_t(i)] > keys[std::size_t(i) - 1] ? i + 1 : data[i - 1].platz;
    }
}

// Rows still without a place (sorted by points) follow the last placed row; equal points share a place
// and each new points value takes the next place.
// `keys` are the rows' points keys of the points sort (times the sign, which keeps them equal or not).
void FinalPlaces(wErgType& rows, const std::vector<std::int32_t>& keys)
{
    int running = 1;
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int i = 0; i < int(rows.size()); ++i) {
        wErgInhType& row = data[i];
        if (row.platz == -1) {
            if (i > 0 && keys[std::size_t(i)] != keys[std::size_t(i) - 1])
                running = CheckedAdd(running, 1, QStringLiteral("race place"));
            row.platz = running;
        } else {
            running = row.platz;
        }
    }
}

// Whether the order of rows with equal corrected times can show in the result. Their places and points
// come out the same in any order; only the points sort's order of rows with equal keys would differ,
// and those keys all differ when the entry numbers do. The penalties and the redress c) are read row
// by row, and a failure names the first row that has one: for those the order stays as it always was.
TieOrder TieOrderOfRace(const RaceEvaluationContext& c, const wErgType& rows)
{
    if (!c.inputs || !c.inputs->distinctEntryNumbers || c.inputs->rowCount != rows.size())
        return TieOrder::AsTheScheme;
    for (const wErgInhType& row : rows) {
        if (row.status.isEmpty())
            continue;
        if (row.status == QLatin1StringView("ZFP") || row.status == QLatin1StringView("SCP")
            || row.status == QLatin1StringView("DPI") || (row.status == RaceStatus::RDG && row.RDGMode == _RDGc))
            return TieOrder::AsTheScheme;
    }
    return TieOrder::Any;
}

// The rows' order of a sort, as row numbers, with the key each row was sorted by: the flat placing
// below sorts these small records and leaves the rows where they are.
template <typename Key>
struct SortedRow {
    Key key;
    int row;
};

// Sorts by key; rows with equal keys end in no fixed order, which the flat placing is only used where
// it cannot show. Insertion while the keys are nearly in order (the points after the places), else
// the library's sort.
template <typename Key, typename Less>
void SortRowNumbers(std::vector<SortedRow<Key>>& sorted, const Less& less)
{
    const auto before = [&](const SortedRow<Key>& a, const SortedRow<Key>& b) { return less(a.key, b.key); };
    std::int64_t budget = 2 * std::int64_t(sorted.size());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const SortedRow<Key> moving = sorted[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, sorted[j - 1]); --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = moving;
        budget -= std::int64_t(i - j);
        if (budget < 0) {
            std::sort(sorted.begin(), sorted.end(), before);
            return;
        }
    }
}

struct PointsOrderKey {
    std::int32_t points = 0; // PointsKey x sign
    qint64 status = 0;       // StatusSortKey
};

// StatusSortKey of the row, its entry number known: a row without status needs no look at its texts.
qint64 RowStatusSortKey(const wErgInhType& row, int entryNumber)
{
    if (row.status.isEmpty())
        return (qint64(entryNumber) * 32) << 32;
    return StatusSortKey(row.ID, row.status);
}

// Places and points of a race whose order of equal keys cannot show (TieOrder::Any), the rows left in
// list order: each step reads the rows through the order of its sort. The places, points and counts
// are the ones the sorting path gives, as every sort key of the points differs and the places of equal
// corrected times do not depend on their order.
void PlaceAndScoreInListOrder(TData_RaceFile& rf, const RaceEvaluationContext& c, wErgType& rows, wDataType& header)
{
    const int n = int(rows.size());
    wErgInhType* data = rows.data();
    std::vector<SortedRow<std::int64_t>> byTime(std::size_t(n), SortedRow<std::int64_t>{0, 0});
    for (int i = 0; i < n; ++i)
        byTime[std::size_t(i)] = {CorrectedTimeSortKey(data[i]), i};
    std::sort(byTime.begin(), byTime.end(),
              [](const SortedRow<std::int64_t>& a, const SortedRow<std::int64_t>& b) { return a.key < b.key; });

    // FirstPlaces through the order.
    const int placedRows = n - c.statusOnlyRows;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[std::size_t(i)] = byTime[std::size_t(i)].row;
        wErgInhType& row = data[byTime[std::size_t(i)].row];
        if (i >= placedRows)
            row.platz = -1;
        else if (i == 0)
            row.platz = 1;
        else {
            const wErgInhType& before = data[byTime[std::size_t(i) - 1].row];
            if (IsNotFinished(row))
                row.platz = IsNotFinished(before) ? before.platz : i + 1;
            else
                row.platz = byTime[std::size_t(i)].key > byTime[std::size_t(i) - 1].key ? i + 1 : before.platz;
        }
    }
    StatusPointsInOrder(rf, c.race, header, rows, order, n, c.statusOnlyRows, c.notTakingPart, c.dncRows);

    // The points order, its keys made in the order of the corrected time as the sorting path makes them.
    const std::int32_t sign = header.pktsystemSign;
    const std::vector<int>& entryNumbers = c.inputs->entryNumbers;
    std::vector<SortedRow<PointsOrderKey>> byPoints(std::size_t(n), SortedRow<PointsOrderKey>{{}, 0});
    for (int i = 0; i < n; ++i) {
        const int r = order[std::size_t(i)];
        const wErgInhType& row = data[r];
        byPoints[std::size_t(i)] = {
            {CheckedMultiply(PointsKey(row.punkte), sign, QStringLiteral("points sort key")),
             RowStatusSortKey(row, entryNumbers[std::size_t(r)])},
            r};
    }
    SortRowNumbers(byPoints, [](const PointsOrderKey& a, const PointsOrderKey& b) {
        return (a.points < b.points) | ((a.points == b.points) & (a.status < b.status));
    });

    // FinalPlaces through the points order.
    int running = 1;
    for (int i = 0; i < n; ++i) {
        wErgInhType& row = data[byPoints[std::size_t(i)].row];
        if (row.platz == -1) {
            if (i > 0 && byPoints[std::size_t(i)].key.points != byPoints[std::size_t(i) - 1].key.points)
                running = CheckedAdd(running, 1, QStringLiteral("race place"));
            row.platz = running;
        } else {
            running = row.platz;
        }
    }
    for (int i = 0; i < n; ++i)
        data[i].punkte = CheckedSingle(double(data[i].punkte) * double(c.pointsFactor), QStringLiteral("race points"));
}

} // namespace

void CountRaceRows(const RaceEvaluationContext& c, const wErgType& rows, wDataType& header)
{
    header.gesamtzahl = int(rows.size());
    if (c.mode == CalculationMode::HandicapsOnly) {
        header.gemeldet = header.gesamtzahl;
        header.gestartet = 0;
        header.gezeitet = 0;
        return;
    }
    header.gemeldet = header.gesamtzahl - c.notTakingPart;
    header.gestartet = header.gemeldet - c.dnsRows - c.dncRows;
    header.gezeitet = header.gesamtzahl - c.statusOnlyRows - c.notFinishedRows;
}

void PlaceAndScoreRace(TData_RaceFile& rf, const RaceEvaluationContext& c, wErgType& rows, wDataType& header,
                       bool* keptListOrder)
{
    if (keptListOrder)
        *keptListOrder = false;
    using namespace CalculationMode;
    CountRaceRows(c, rows, header);
    const int last = int(rows.size()) - 1;
    if (c.mode == FinishingTimes) {
        SortByElapsedTime(rows, 0, last);
        return;
    }
    if (c.mode == HandicapsOnly) {
        SortByHandicap(rows, 0, last);
        return;
    }
    if (!c.plainMode())
        return; // the course speed takes the rows in list order

    if (rows.isEmpty())
        return;
    const TieOrder tieOrder = TieOrderOfRace(c, rows);
    if (keptListOrder && tieOrder == TieOrder::Any && c.inputs->entryNumbers.size() == std::size_t(rows.size())) {
        PlaceAndScoreInListOrder(rf, c, rows, header);
        *keptListOrder = true;
        return;
    }
    std::vector<std::int64_t> keys;
    SortByCorrectedTime(rows, keys, tieOrder);
    const int statusOnly = c.statusOnlyRows;
    FirstPlaces(rows, keys, int(rows.size()) - statusOnly);
    StatusPoints(rf, c.race, header, rows, int(rows.size()), statusOnly, c.notTakingPart, c.dncRows);
    std::vector<std::int32_t> pointsKeys;
    SortByPoints(rows, header, pointsKeys, tieOrder);
    FinalPlaces(rows, pointsKeys);
    for (wErgInhType& row : rows)
        row.punkte = CheckedSingle(double(row.punkte) * double(c.pointsFactor), QStringLiteral("race points"));
}
