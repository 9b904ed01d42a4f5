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
#include <memory>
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

const QString kRaceResultNotFound =
    QStringLiteral("[E:694] Unexpected error: yachts race result required for series result not found.");

void AddRaceCounts(int raceIndex, const wDataType& raceHeader, bool pickUp, gDataType& header)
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
}

// A race of the series' own entries: each race row finds its series row through `rowOf` (-1 for
// none), the first race row of an ID being the one used, and every series row must get one.
template <typename RowOf>
void AddOwnRaceRows(int raceIndex, const wErgType& raceRows, const RowOf& rowOf, gErgType& rows)
{
    std::vector<char> filled(std::size_t(rows.size()), 0);
    qsizetype filledCount = 0;
    gErgInhType* seriesRows = rows.data(); // detached once for the whole race
    for (const wErgInhType& raceRow : raceRows) {
        const int index = rowOf(raceRow.ID);
        if (index < 0 || index >= rows.size() || filled[std::size_t(index)])
            continue;
        gErgInhType& row = seriesRows[index];
        if (raceIndex >= row.wErgs.size())
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        filled[std::size_t(index)] = 1;
        ++filledCount;
        row.gPunkte = PointsAfterRace(row.gPunkte, raceRow.punkte);
        CopyRaceRow(raceRow, row.wErgs[raceIndex]);
    }
    if (filledCount != rows.size())
        throw ERaceCalculationError(kRaceResultNotFound);
}

// A race whose rows may lack series rows' IDs (a picked group of a pick-up class) or hold IDs twice.
void AddRaceRowsByID(TData_RaceFile* rf, int raceIndex, const wErgType& raceRows, bool pickUp, gErgType& rows)
{
    // One look-up table per race instead of a search per yacht; the first row of an ID is the one used.
    QHash<QString, int> rowOfID;
    rowOfID.reserve(raceRows.size());
    for (int i = int(raceRows.size()) - 1; i >= 0; --i)
        rowOfID[raceRows[i].ID] = i;

    for (gErgInhType& row : rows) {
        const auto found = rowOfID.constFind(row.ID);
        if (found == rowOfID.constEnd()) {
            if (!pickUp)
                throw ERaceCalculationError(kRaceResultNotFound);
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

// The steps below work on one yacht's race slots of the series (`slots`, one per race), their row's
// list detached once for all of them.

// Redress a) and b): the yacht's average of the series' races (a) or of the races before (b), races
// with such redress themselves left out, to one decimal with exact halves up. The total follows in
// CountingTotal.
void ApplyRedressAverages(gErgWfErg* slots, int raceCount, const QString& ID)
{
    for (int k = 0; k < raceCount; ++k) {
        gErgWfErg& slot = slots[k];
        if (slot.RDGMode != _RDGa && slot.RDGMode != _RDGb)
            continue;
        const int end = slot.RDGMode == _RDGa ? raceCount : k;
        double sum = 0;
        int count = 0;
        for (int j = 0; j < end; ++j) {
            const gErgWfErg& other = slots[j];
            if (other.RDGMode == _RDGa || other.RDGMode == _RDGb)
                continue;
            sum += double(other.wPunkte);
            ++count;
        }
        if (count == 0)
            continue;
        // Double precision on purpose: in single precision 3.25 and 6.75 would not be exact halves.
        const QString what = QStringLiteral("redress average of %1").arg(ID);
        const double average = RoundHalvesUp(sum / count * 10.0, what) / 10.0;
        slot.wPunkte = CheckedSingle(average, what);
    }
}

// Per discard rule and series race (rule * raceCount + race index): whether the rule may discard the
// race, worked out once for all yachts.
std::vector<char> RacesEachRuleMayDiscard(const gDataType& header, int raceCount)
{
    std::vector<char> allowed(std::size_t(DiscardRules) * std::size_t(raceCount));
    for (int rule = 0; rule < DiscardRules; ++rule) {
        for (int j = 0; j < raceCount; ++j) {
            allowed[std::size_t(rule) * std::size_t(raceCount) + std::size_t(j)] =
                header.streicherDetail_wfanz[rule] <= 0
                || header.streicherDetail_wf[rule].contains(header.wettfahrtnummern[j]);
        }
    }
    return allowed;
}

void ApplyDiscards(gErgWfErg* slots, const gDataType& header, const std::vector<char>& ruleMayDiscard,
                   int raceCount, int sign)
{
    for (int rule = 0; rule < DiscardRules; ++rule) {
        const char* mayDiscard = ruleMayDiscard.data() + std::size_t(rule) * std::size_t(raceCount);
        for (int n = 0; n < header.streicherDetail_anz[rule]; ++n) {
            int worst = -1;
            float worstValue = 0;
            for (int j = 0; j < raceCount; ++j) {
                if (slots[j].gestrichen != _NeinDarf || !mayDiscard[j])
                    continue;
                const float value = slots[j].wPunkte * float(sign);
                if (worst < 0 || value > worstValue) { // on equal values the earlier race stays
                    worst = j;
                    worstValue = value;
                }
            }
            if (worst < 0)
                break; // nothing left this rule may discard
            slots[worst].gestrichen = _ja;
        }
    }
}

// The series total from the counting races, added up in double precision. A running single-precision
// sum depends on the order of the races: beyond a few hundred points it is off by more than the
// 0.0001 that PointsKey tells apart, so two yachts with the same scores in another order would not tie
// and the tie-breaks would never be asked.
float CountingTotal(const gErgWfErg* slots, int raceCount, const QString& ID)
{
    double total = 0;
    for (int j = 0; j < raceCount; ++j) {
        if (slots[j].gestrichen != _ja)
            total += double(slots[j].wPunkte);
    }
    return SeriesSingle(total, [&] { return QStringLiteral("series points of %1").arg(ID); });
}

// What the tie-breaks compare, worked out once per row and kept for all rows in one table: every key
// already multiplied by the sign, so smaller is better throughout. A row's part of the table holds its
// total, then its counting scores (free slots as kNoScore), then its scores race by race. The counting
// scores are put in order from best to worst only when a tie of totals first asks for them: few rows tie.
class TieBreakTable {
public:
    TieBreakTable(const gErgType& rows, int raceCount, int sign)
        : raceCount(std::max(raceCount, 0)),
          stride(1 + 2 * std::size_t(this->raceCount)),
          keys(std::make_unique_for_overwrite<qint64[]>(stride * std::size_t(rows.size()))), // all filled below
          countingScores(rows.size()),
          countingInOrder(rows.size(), 0)
    {
        for (int i = 0; i < int(rows.size()); ++i)
            FillKeys(i, rows[i], sign);
    }

    // The tie-breaks between the rows at `a` and `b` of the rows the table was made of, whose IDs are
    // `idA` and `idB`.
    int Compare(int a, const QString& idA, int b, const QString& idB)
    {
        if (a == b)
            return 0;
        const qint64* keysA = RowKeys(a);
        const qint64* keysB = RowKeys(b);
        if (keysA[0] != keysB[0])
            return keysA[0] < keysB[0] ? -1 : 1;
        if (raceCount <= 0)
            return 0;
        if (idA != idB) {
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

    void FillKeys(int index, const gErgInhType& row, int sign)
    {
        qint64* rowKeys = RowKeys(index);
        rowKeys[0] = qint64(PointsKey(row.gPunkte)) * sign;
        qint64* counting = rowKeys + 1;
        qint64* byRace = rowKeys + 1 + raceCount;
        int count = 0;
        for (int j = 0; j < raceCount; ++j) {
            const gErgWfErg& slot = row.wErgs.at(j);
            byRace[j] = qint64(PointsKey(slot.wPunkte)) * sign;
            if (slot.gestrichen != _ja)
                counting[count++] = byRace[j];
        }
        std::fill(counting + count, counting + raceCount, kNoScore);
        countingScores[std::size_t(index)] = count;
    }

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
};

// The engine's quicksort over an index permutation, so that the rows themselves move only once.
void QuickSort(std::vector<int>& order, const gErgType& rows, TieBreakTable& table, int lo, int hi)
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
std::vector<int> SortedOrder(const gErgType& rows, TieBreakTable& table, int first, int last)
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
    AddRaceCounts(raceIndex, raceHeader, pickUp, header);
    AddRaceRowsByID(nullptr, raceIndex, raceRows, pickUp, rows);
}

void AddFlatRaceToSeries(int raceIndex, const std::vector<FlatRaceRow>& raceRows, const wDataType& raceHeader,
                         gErgType& rows, gDataType& header)
{
    AddRaceCounts(raceIndex, raceHeader, false, header);
    if (raceRows.size() != std::size_t(rows.size()))
        throw ERaceCalculationError(kRaceResultNotFound);
    const FlatRaceRow* raceData = raceRows.data();
    gErgInhType* seriesRows = rows.data(); // detached once for the whole race
    for (qsizetype i = 0; i < rows.size(); ++i) {
        gErgInhType& row = seriesRows[i];
        const FlatRaceRow& raceRow = raceData[i];
        if (raceIndex >= row.wErgs.size())
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        row.gPunkte = PointsAfterRace(row.gPunkte, raceRow.points);
        gErgWfErg& slot = row.wErgs[raceIndex];
        slot.wGesZeit = raceRow.gesZeit;
        slot.wBerZeit = raceRow.berZeit;
        slot.wflag_StatusOnlyNoTimes = raceRow.statusOnly;
        slot.wPunkte = raceRow.points;
        slot.wPlatz = raceRow.place;
        // Most yachts have no status, and their slots none yet: the same text is not copied again.
        const QString& status = *raceRow.status;
        if (slot.wStatus.constData() != status.constData() || slot.wStatus.size() != status.size()
            || slot.wStatus.isNull() != status.isNull())
            slot.wStatus = status;
        slot.teilgenommen = status != kNimmtNichtTeil;
        slot.gestrichen = raceRow.discardable ? _NeinDarf : _NeinDarfNicht;
        slot.RDGMode = raceRow.redress;
    }
}

void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     const QHash<QString, int>& seriesRowOfID, gErgType& rows, gDataType& header)
{
    AddRaceCounts(raceIndex, raceHeader, false, header);
    AddOwnRaceRows(raceIndex, raceRows, [&](const QString& ID) { return seriesRowOfID.value(ID, -1); }, rows);
}

void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     const SeriesRowIndex& seriesRows, gErgType& rows, gDataType& header)
{
    AddRaceCounts(raceIndex, raceHeader, false, header);
    AddOwnRaceRows(raceIndex, raceRows, [&](const QString& ID) { return seriesRows.RowOf(ID); }, rows);
}

void AddRaceToSeries(TData_RaceFile& rf, int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     bool pickUp, gErgType& rows, gDataType& header)
{
    AddRaceCounts(raceIndex, raceHeader, pickUp, header);
    AddRaceRowsByID(&rf, raceIndex, raceRows, pickUp, rows);
}

SeriesRowIndex::SeriesRowIndex(const gErgType& rows)
{
    while ((qsizetype(1) << slotBits) < 2 * rows.size())
        ++slotBits;
    textSlots.resize(std::size_t(1) << slotBits);
    IDs.reserve(rows.size());
    rowOfID.reserve(rows.size());
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString& ID = rows[i].ID;
        IDs.append(ID);
        const auto known = rowOfID.constFind(ID);
        const int first = known == rowOfID.constEnd() ? i : known.value();
        if (first == i)
            rowOfID.insert(ID, i);
        std::size_t slot = SlotOf(ID.constData());
        while (textSlots[slot].row >= 0 && textSlots[slot].text != ID.constData())
            slot = NextSlot(slot);
        if (textSlots[slot].row < 0)
            textSlots[slot] = {ID.constData(), ID.size(), first};
    }
}

std::size_t SeriesRowIndex::SlotOf(const QChar* text) const
{
    // Multiplicative hashing: the high bits of the product mix every bit of the address.
    return std::size_t((std::uint64_t(quintptr(text)) * 0x9E3779B97F4A7C15ull) >> (64 - slotBits));
}

std::size_t SeriesRowIndex::NextSlot(std::size_t slot) const
{
    return (slot + 1) & (textSlots.size() - 1);
}

bool SeriesRowIndex::IDsUnique() const
{
    return rowOfID.size() == IDs.size();
}

int SeriesRowIndex::RowOf(const QString& ID) const
{
    // A text shared with a series row is that row's ID; a copy of it is found by its characters.
    const QChar* text = ID.constData();
    for (std::size_t slot = SlotOf(text); textSlots[slot].row >= 0; slot = NextSlot(slot)) {
        if (textSlots[slot].text == text && textSlots[slot].size == ID.size())
            return textSlots[slot].row;
    }
    return RowOfCharacters(ID);
}

int SeriesRowIndex::RowOfCharacters(const QString& ID) const
{
    return rowOfID.value(ID, -1);
}

void RankSeries(gErgType& rows, gDataType& header)
{
    const int raceCount = header.lastSeriesEffectiveWfIdx + 1;
    const int sign = header.pktsystemSign;
    const std::vector<char> ruleMayDiscard =
        RacesEachRuleMayDiscard(header, std::clamp(raceCount, 0, int(header.wettfahrtnummern.size())));
    for (gErgInhType& row : rows) {
        if (row.wErgs.size() < raceCount || header.wettfahrtnummern.size() < raceCount)
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        gErgWfErg* slots = row.wErgs.data();
        ApplyRedressAverages(slots, raceCount, row.ID);
        ApplyDiscards(slots, header, ruleMayDiscard, raceCount, sign);
        row.gPunkte = CountingTotal(slots, raceCount, row.ID);
    }
    TieBreakTable table(rows, raceCount, sign);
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
    TieBreakTable table({A, B}, raceCount, sign);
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
    TieBreakTable table(rows, raceCount, sign);
    MoveRowsInto(rows, SortedOrder(rows, table, first, last));
}
