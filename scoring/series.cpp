#include "scoring/series.h"

#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/racecalculationerror.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kStammdaten = QStringLiteral("STAMMDATEN");
const QString kNumDiscards = QStringLiteral("NumDiscards");
const QString kDiscardsRacesRestrictions = QStringLiteral("DiscardsRacesRestrictions");
const QString kNatSegelnr = QStringLiteral("Nat+Segelnr");
const QString kNimmtNichtTeil = QStringLiteral("NimmtNichtTeil");
const QString kPickUp = QStringLiteral("PickUp");

// A counting score slot that is still free: what a missing score counts as in the best-to-worst
// comparison, worse than any real score.
constexpr qint64 kNoScore = 2000000000;

[[noreturn]] void BadDiscardDefinition(const QString& value)
{
    throw ERaceCalculationError(QStringLiteral("[E:703] Error in definition of discards \"") + value
                                + QStringLiteral("\" for series result."));
}

// CheckedSingle for the sums made once per yacht and race: the failure text names the yacht, so it
// is made only for the value that fails.
template <typename MakeWhat>
float SeriesSingle(double value, MakeWhat what)
{
    if (std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max()))
        return float(value);
    return CheckedSingle(value, what());
}

float PointsAfterRace(float seriesPoints, float racePoints)
{
    return SeriesSingle(double(seriesPoints) + double(racePoints), [] { return QStringLiteral("series points"); });
}

void CopyRaceRow(const wErgInhType& raceRow, gErgWfErg& slot)
{
    slot.wGesZeit = raceRow.gesZeit;
    slot.wBerZeit = raceRow.berZeit;
    slot.wflag_StatusOnlyNoTimes = raceRow.flag_StatusOnlyNoTimes;
    slot.wPunkte = raceRow.punkte;
    slot.wPlatz = raceRow.platz;
    slot.wStatus = raceRow.status;
    slot.teilgenommen = raceRow.status != kNimmtNichtTeil;
    slot.gestrichen = raceRow.flag_discardable ? _NeinDarf : _NeinDarfNicht;
    slot.RDGMode = raceRow.RDGMode;
}

void AddRace(TData_RaceFile* rf, int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
             bool pickUp, gErgType& rows, gDataType& header, const QHash<QString, int>* seriesRowOfID = nullptr)
{
    if (raceIndex < 0 || raceIndex >= header.gemeldet.size())
        throw EInternalCalculationError(QStringLiteral("race index %1 outside the series").arg(raceIndex));
    const QString what = QStringLiteral("race counts of the series");
    header.gemeldet[raceIndex] = CheckedAdd(header.gemeldet[raceIndex], raceHeader.gemeldet, what);
    header.gestartet[raceIndex] = CheckedAdd(header.gestartet[raceIndex], raceHeader.gestartet, what);
    header.gezeitet[raceIndex] = CheckedAdd(header.gezeitet[raceIndex], raceHeader.gezeitet, what);
    header.pktsystem = raceHeader.pktsystem;
    header.pktsystemSign = raceHeader.pktsystemSign;
    header.wertungsart = pickUp ? kPickUp : raceHeader.wertungsart;

    if (seriesRowOfID && !pickUp) {
        // The series' own table: each race row finds its series row, the first race row of an ID
        // being the one used, and every series row must get one.
        std::vector<char> filled(std::size_t(rows.size()), 0);
        qsizetype filledCount = 0;
        for (const wErgInhType& raceRow : raceRows) {
            const auto found = seriesRowOfID->constFind(raceRow.ID);
            if (found == seriesRowOfID->constEnd() || found.value() < 0 || found.value() >= rows.size()
                || filled[std::size_t(found.value())])
                continue;
            gErgInhType& row = rows[found.value()];
            if (raceIndex >= row.wErgs.size())
                throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
            filled[std::size_t(found.value())] = 1;
            ++filledCount;
            row.gPunkte = PointsAfterRace(row.gPunkte, raceRow.punkte);
            CopyRaceRow(raceRow, row.wErgs[raceIndex]);
        }
        if (filledCount != rows.size())
            throw ERaceCalculationError(
                QStringLiteral("[E:694] Unexpected error: yachts race result required for series result not found."));
        return;
    }

    // One look-up table per race instead of a search per yacht; the first row of an ID is the one used.
    QHash<QString, int> rowOfID;
    rowOfID.reserve(raceRows.size());
    for (int i = int(raceRows.size()) - 1; i >= 0; --i)
        rowOfID[raceRows[i].ID] = i;

    for (gErgInhType& row : rows) {
        const auto found = rowOfID.constFind(row.ID);
        if (found == rowOfID.constEnd()) {
            if (!pickUp)
                throw ERaceCalculationError(
                    QStringLiteral("[E:694] Unexpected error: yachts race result required for series result not found."));
            continue;
        }
        if (raceIndex >= row.wErgs.size())
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        gErgWfErg& slot = row.wErgs[raceIndex];
        if (pickUp && slot.wPlatz >= 0) {
            if (!rf)
                throw EInternalCalculationError(QStringLiteral("pick-up race added without the race file"));
            throw ERaceCalculationError(QStringLiteral("[E:695] Yacht \"") + rf->Getkey(row.ID, kNatSegelnr, 0, 0)
                                        + QStringLiteral("\" should not receive results from more than 1 pick-up class."));
        }
        const wErgInhType& raceRow = raceRows[found.value()];
        row.gPunkte = PointsAfterRace(row.gPunkte, raceRow.punkte);
        CopyRaceRow(raceRow, slot);
    }
}

// Redress a) and b): the yacht's average of the series' races (a) or of the races before (b), races
// with such redress themselves left out, to one decimal with exact halves up. The total follows in
// CountingTotal.
void ApplyRedressAverages(gErgInhType& row, int raceCount)
{
    for (int k = 0; k < raceCount; ++k) {
        gErgWfErg& slot = row.wErgs[k];
        if (slot.RDGMode != _RDGa && slot.RDGMode != _RDGb)
            continue;
        const int end = slot.RDGMode == _RDGa ? raceCount : k;
        double sum = 0;
        int count = 0;
        for (int j = 0; j < end; ++j) {
            const gErgWfErg& other = row.wErgs[j];
            if (other.RDGMode == _RDGa || other.RDGMode == _RDGb)
                continue;
            sum += double(other.wPunkte);
            ++count;
        }
        if (count == 0)
            continue;
        // Double precision on purpose: in single precision 3.25 and 6.75 would not be exact halves.
        const QString what = QStringLiteral("redress average of %1").arg(row.ID);
        const double average = RoundHalvesUp(sum / count * 10.0, what) / 10.0;
        slot.wPunkte = CheckedSingle(average, what);
    }
}

bool RuleAllowsRace(const gDataType& header, int rule, int race)
{
    return header.streicherDetail_wfanz[rule] <= 0 || header.streicherDetail_wf[rule].contains(race);
}

void ApplyDiscards(gErgInhType& row, const gDataType& header, int raceCount, int sign)
{
    for (int rule = 0; rule < DiscardRules; ++rule) {
        for (int n = 0; n < header.streicherDetail_anz[rule]; ++n) {
            int worst = -1;
            float worstValue = 0;
            for (int j = 0; j < raceCount; ++j) {
                const gErgWfErg& slot = row.wErgs[j];
                if (slot.gestrichen != _NeinDarf || !RuleAllowsRace(header, rule, header.wettfahrtnummern[j]))
                    continue;
                const float value = slot.wPunkte * float(sign);
                if (worst < 0 || value > worstValue) { // on equal values the earlier race stays
                    worst = j;
                    worstValue = value;
                }
            }
            if (worst < 0)
                break; // nothing left this rule may discard
            row.wErgs[worst].gestrichen = _ja;
        }
    }
}

// The series total from the counting races, added up in double precision. A running single-precision
// sum depends on the order of the races: beyond a few hundred points it is off by more than the
// 0.0001 that PointsKey tells apart, so two yachts with the same scores in another order would not tie
// and the tie-breaks would never be asked.
float CountingTotal(const gErgInhType& row, int raceCount)
{
    double total = 0;
    for (int j = 0; j < raceCount; ++j) {
        if (row.wErgs[j].gestrichen != _ja)
            total += double(row.wErgs[j].wPunkte);
    }
    return SeriesSingle(total, [&] { return QStringLiteral("series points of %1").arg(row.ID); });
}

// What the tie-breaks compare, worked out once per row and kept for all rows in one table: every key
// already multiplied by the sign, so smaller is better throughout. A row's part of the table holds its
// total, then its counting scores from best to worst (free slots as kNoScore), then its scores race by race.
class TieBreakTable {
public:
    TieBreakTable(const gErgType& rows, int raceCount, int sign)
        : raceCount(raceCount), stride(1 + 2 * std::size_t(raceCount)), keys(stride * std::size_t(rows.size()))
    {
        for (int i = 0; i < int(rows.size()); ++i)
            FillKeys(rows[i], sign, &keys[stride * std::size_t(i)]);
    }

    // The tie-breaks between the rows at `a` and `b` of the rows the table was made of, whose IDs are
    // `idA` and `idB`.
    int Compare(int a, const QString& idA, int b, const QString& idB) const
    {
        const qint64* keysA = &keys[stride * std::size_t(a)];
        const qint64* keysB = &keys[stride * std::size_t(b)];
        if (keysA[0] != keysB[0])
            return keysA[0] < keysB[0] ? -1 : 1;
        if (raceCount <= 0)
            return 0;
        if (idA != idB) {
            for (int j = 1; j <= raceCount; ++j) {
                if (keysA[j] != keysB[j])
                    return keysA[j] < keysB[j] ? -1 : 1;
            }
        }
        for (int j = 2 * raceCount; j > raceCount; --j) {
            if (keysA[j] != keysB[j])
                return keysA[j] < keysB[j] ? -1 : 1;
        }
        return 0;
    }

private:
    void FillKeys(const gErgInhType& row, int sign, qint64* rowKeys) const
    {
        rowKeys[0] = qint64(PointsKey(row.gPunkte)) * sign;
        qint64* counting = rowKeys + 1;
        qint64* byRace = rowKeys + 1 + raceCount;
        int countingScores = 0;
        for (int j = 0; j < raceCount; ++j) {
            const gErgWfErg& slot = row.wErgs.at(j);
            byRace[j] = qint64(PointsKey(slot.wPunkte)) * sign;
            if (slot.gestrichen != _ja)
                counting[countingScores++] = byRace[j];
        }
        std::sort(counting, counting + countingScores);
        std::fill(counting + countingScores, counting + raceCount, kNoScore);
    }

    int raceCount;
    std::size_t stride;
    std::vector<qint64> keys;
};

// The engine's quicksort over an index permutation, so that the rows themselves move only once.
void QuickSort(std::vector<int>& order, const gErgType& rows, const TieBreakTable& table, int lo, int hi)
{
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const int pivot = order[(lo + hi) / 2];
        auto before = [&](int x, int y) { return table.Compare(x, rows.at(x).ID, y, rows.at(y).ID) < 0; };
        do {
            while (before(order[i], pivot))
                ++i;
            while (before(pivot, order[j]))
                --j;
            if (i <= j) {
                std::swap(order[i], order[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        // The smaller part by recursion, the larger one in this loop: the depth stays logarithmic.
        if (j - lo < hi - i) {
            if (lo < j)
                QuickSort(order, rows, table, lo, j);
            lo = i;
        } else {
            if (i < hi)
                QuickSort(order, rows, table, i, hi);
            hi = j;
        }
    }
}

// The rows' order after sorting rows[first..last]: the index of the row that goes to each position.
std::vector<int> SortedOrder(const gErgType& rows, const TieBreakTable& table, int first, int last)
{
    std::vector<int> order(rows.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    if (first >= 0 && last < int(rows.size()) && first < last)
        QuickSort(order, rows, table, first, last);
    return order;
}

void MoveRowsInto(gErgType& rows, const std::vector<int>& order)
{
    gErgType sorted;
    sorted.reserve(rows.size());
    for (const int index : order)
        sorted.append(std::move(rows[index]));
    rows = std::move(sorted);
}

} // namespace

void ReadDiscardRules(TData_RaceFile& rf, const Twettfahrtenliste& races, gDataType& header)
{
    header.anzstreicher = 0;
    for (int rule = 0; rule < DiscardRules; ++rule) {
        const QString countText = rf.Getkey(kStammdaten, kNumDiscards, rule, 0);
        int count = 0;
        if (TextToInteger(countText, count) != 0)
            BadDiscardDefinition(countText);
        header.streicherDetail_anz[rule] = count;
        header.streicherDetail_wf[rule].clear();
        header.streicherDetail_wfanz[rule] = 0;
        if (count <= 0)
            continue;
        const QString restriction = rf.Getkey(kStammdaten, kDiscardsRacesRestrictions, rule, 0);
        int restrictedCount = 0;
        ParseRaceList(restriction, restrictedCount, header.streicherDetail_wf[rule]);
        header.streicherDetail_wfanz[rule] = restrictedCount;
        // A restriction that names no race is a typing error, not "any race": the rule would then
        // discard races the officer meant to protect.
        if (restrictedCount == 0 && !TrimBlanks(restriction).isEmpty())
            BadDiscardDefinition(restriction);
        const int allowed = restrictedCount > 0
                                ? std::min(count, CountCommonRaces(restrictedCount, header.streicherDetail_wf[rule],
                                                                   int(races.size()), races))
                                : count;
        header.anzstreicher = CheckedAdd(header.anzstreicher, allowed, QStringLiteral("number of discards"));
    }
}

void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader, bool pickUp,
                     gErgType& rows, gDataType& header)
{
    AddRace(nullptr, raceIndex, raceRows, raceHeader, pickUp, rows, header);
}

void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     const QHash<QString, int>& seriesRowOfID, gErgType& rows, gDataType& header)
{
    AddRace(nullptr, raceIndex, raceRows, raceHeader, false, rows, header, &seriesRowOfID);
}

void AddRaceToSeries(TData_RaceFile& rf, int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     bool pickUp, gErgType& rows, gDataType& header)
{
    AddRace(&rf, raceIndex, raceRows, raceHeader, pickUp, rows, header);
}

void RankSeries(gErgType& rows, gDataType& header)
{
    const int raceCount = header.lastSeriesEffectiveWfIdx + 1;
    const int sign = header.pktsystemSign;
    for (gErgInhType& row : rows) {
        if (row.wErgs.size() < raceCount || header.wettfahrtnummern.size() < raceCount)
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        ApplyRedressAverages(row, raceCount);
        ApplyDiscards(row, header, raceCount, sign);
        row.gPunkte = CountingTotal(row, raceCount);
    }
    const TieBreakTable table(rows, raceCount, sign);
    const std::vector<int> order = SortedOrder(rows, table, 0, int(rows.size()) - 1);
    for (int i = 0; i < int(order.size()); ++i) {
        gErgInhType& row = rows[order[i]];
        if (i == 0)
            row.gPlatz = 1;
        else {
            const gErgInhType& before = rows.at(order[i - 1]);
            row.gPlatz = table.Compare(order[i - 1], before.ID, order[i], row.ID) < 0 ? i + 1 : before.gPlatz;
        }
    }
    MoveRowsInto(rows, order);
}

int CompareSeriesRows(const gErgInhType& A, const gErgInhType& B, int raceCount, int sign)
{
    if (A.wErgs.size() < raceCount || B.wErgs.size() < raceCount)
        throw EInternalCalculationError(QStringLiteral("series row without a slot per race"));
    const TieBreakTable table({A, B}, raceCount, sign);
    return table.Compare(0, A.ID, 1, B.ID);
}

void SortSeriesRows(gErgType& rows, int first, int last, int raceCount, int sign)
{
    for (const gErgInhType& row : rows) {
        if (row.wErgs.size() < raceCount)
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
    }
    if (first < 0 || last >= int(rows.size()) || first >= last)
        return;
    const TieBreakTable table(rows, raceCount, sign);
    MoveRowsInto(rows, SortedOrder(rows, table, first, last));
}
