#include "scoring/series.h"

#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/enginequicksort.h"
#include "scoring/racecalculationerror.h"
#include "scoring/racesettings.h"
#include "scoring/seriesranking.h"
#include "scoring/seriestiebreaks.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kNumDiscards = QStringLiteral("NumDiscards");
const QString kDiscardsRacesRestrictions = QStringLiteral("DiscardsRacesRestrictions");

[[noreturn]] void BadDiscardDefinition(const QString& value)
{
    throw ERaceCalculationError(QStringLiteral("[E:703] Error in definition of discards \"") + value
                                + QStringLiteral("\" for series result."));
}

void CopyRaceRow(const wErgInhType& raceRow, gErgWfErg& slot)
{
    slot.wGesZeit = raceRow.gesZeit;
    slot.wBerZeit = raceRow.berZeit;
    slot.wflag_StatusOnlyNoTimes = raceRow.flag_StatusOnlyNoTimes;
    slot.wPunkte = raceRow.punkte;
    slot.wPlatz = raceRow.platz;
    slot.wStatus = raceRow.status;
    slot.teilgenommen = raceRow.status != RaceStatus::NimmtNichtTeil;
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
    header.wertungsart = pickUp ? ScoringType::PickUp : raceHeader.wertungsart;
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
        row.gPunkte = SeriesRanking::PointsAfterRace(row.gPunkte, raceRow.punkte);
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
        row.gPunkte = SeriesRanking::PointsAfterRace(row.gPunkte, raceRow.punkte);
        CopyRaceRow(raceRow, slot);
    }
}

// The tie-break keys of the series rows, each row having at least `raceCount` slots.
SeriesRanking::TieBreakTable TieBreakTableOf(const gErgType& rows, int raceCount, int sign)
{
    SeriesRanking::TieBreakTable table(int(rows.size()), raceCount);
    for (int i = 0; i < int(rows.size()); ++i)
        table.FillKeys(i, rows[i].gPunkte, rows[i].wErgs.constData(), sign);
    return table;
}

auto RanksBefore(const gErgType& rows, SeriesRanking::TieBreakTable& table)
{
    return [&rows, &table](int x, int y) { return table.Compare(x, y, rows.at(x).ID == rows.at(y).ID) < 0; };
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

namespace {

QStringList IDsOf(const gErgType& rows)
{
    QStringList IDs;
    IDs.reserve(rows.size());
    for (const gErgInhType& row : rows)
        IDs.append(row.ID);
    return IDs;
}

} // namespace

SeriesRowIndex::SeriesRowIndex(const gErgType& rows) : SeriesRowIndex(IDsOf(rows))
{
}

SeriesRowIndex::SeriesRowIndex(const QStringList& rowIDs) : IDs(rowIDs)
{
    while ((qsizetype(1) << slotBits) < 2 * IDs.size())
        ++slotBits;
    textSlots.resize(std::size_t(1) << slotBits);
    rowOfID.reserve(IDs.size());
    for (int i = 0; i < int(IDs.size()); ++i) {
        const QString& ID = IDs[i];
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
    using namespace SeriesRanking;
    const int raceCount = header.lastSeriesEffectiveWfIdx + 1;
    const int sign = header.pktsystemSign;
    const std::vector<DiscardRule> discardRules =
        DiscardRulesOf(header, std::clamp(raceCount, 0, int(header.wettfahrtnummern.size())));
    for (gErgInhType& row : rows) {
        if (row.wErgs.size() < raceCount || header.wettfahrtnummern.size() < raceCount)
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
        gErgWfErg* slots = row.wErgs.data();
        ApplyRedressAverages(slots, raceCount, row.ID);
        ApplyDiscards(slots, discardRules, raceCount, sign);
        row.gPunkte = CountingTotal(slots, raceCount, row.ID);
    }
    TieBreakTable table = TieBreakTableOf(rows, raceCount, sign);
    const std::vector<int> order = SortedOrder(int(rows.size()), RanksBefore(rows, table), 0, int(rows.size()) - 1);
    for (int i = 0; i < int(order.size()); ++i) {
        gErgInhType& row = rows[order[i]];
        if (i == 0)
            row.gPlatz = 1;
        else {
            const gErgInhType& before = rows.at(order[i - 1]);
            row.gPlatz = table.Compare(order[i - 1], order[i], before.ID == row.ID) < 0 ? i + 1 : before.gPlatz;
        }
    }
    MoveRowsInto(rows, order);
}

int CompareSeriesRows(const gErgInhType& A, const gErgInhType& B, int raceCount, int sign)
{
    if (A.wErgs.size() < raceCount || B.wErgs.size() < raceCount)
        throw EInternalCalculationError(QStringLiteral("series row without a slot per race"));
    SeriesRanking::TieBreakTable table = TieBreakTableOf({A, B}, raceCount, sign);
    return table.Compare(0, 1, A.ID == B.ID);
}

void SortSeriesRows(gErgType& rows, int first, int last, int raceCount, int sign)
{
    using namespace SeriesRanking;
    for (const gErgInhType& row : rows) {
        if (row.wErgs.size() < raceCount)
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(row.ID));
    }
    if (first < 0 || last >= int(rows.size()) || first >= last)
        return;
    TieBreakTable table = TieBreakTableOf(rows, raceCount, sign);
    MoveRowsInto(rows, SortedOrder(int(rows.size()), RanksBefore(rows, table), first, last));
}

FlatSeries::FlatSeries(const QStringList& entryIDs, int raceCount)
    : m_IDs(entryIDs),
      m_rowCount(int(entryIDs.size())),
      m_raceCount(std::max(raceCount, 0)),
      m_slots(std::make_unique_for_overwrite<TableSlot[]>(SlotIndex(m_rowCount, 0))), // see TableSlot::status
      m_otherRows(std::make_unique_for_overwrite<int[]>(std::size_t(m_rowCount))),
      m_raceCame(std::make_unique<bool[]>(std::size_t(m_raceCount))),
      m_points(std::size_t(m_rowCount), 0.0f),
      m_averaged(std::make_unique<bool[]>(std::size_t(m_rowCount))),
      m_discardValues(std::make_unique_for_overwrite<float[]>(SlotIndex(m_rowCount, 0)))
{
    m_racesInTotals.reserve(std::size_t(m_raceCount));
}

bool FlatSeries::TotalsStayLeftWith(const FlatRaceWork& race)
{
    if (!m_totalsLeft)
        return false;
    // The bits of |points|, as a signed integer, are ordered as the values (a number's below those of
    // no number): their largest is found without a jump on floating-point values, four at a time.
    std::int32_t largestBits = 0;
    for (const float points : race.points)
        largestBits = std::max(largestBits, std::int32_t(std::bit_cast<std::uint32_t>(points) & 0x7FFFFFFFu));
    const double largest = double(std::bit_cast<float>(largestBits)) * std::fabs(double(race.pointsFactor));
    // Far below the largest single-precision value (about 3.4e38): the rounding of the sums and of
    // the points factor cannot take a total beyond it.
    constexpr double kLeftBound = 1e37;
    const double bound = m_totalsBound + largest;
    if (!(bound <= kLeftBound)) // also for no number
        return false;
    m_totalsBound = bound;
    return true;
}

float FlatSeries::RunningTotal(int row) const
{
    if (!m_totalsLeft)
        return m_points[std::size_t(row)];
    // The sums PointsAfterRace makes, in the same order: none of them fails while the totals are left.
    float total = 0.0f;
    for (const int race : m_racesInTotals)
        total = float(double(total) + double(m_slots[SlotIndex(row, race)].wPunkte));
    return total;
}

void FlatSeries::HoldRunningTotals()
{
    if (!m_totalsLeft)
        return;
    for (int r = 0; r < m_rowCount; ++r)
        m_points[std::size_t(r)] = RunningTotal(r);
    m_totalsLeft = false;
}

const QString* FlatSeries::Held(const QString& status)
{
    // A deque keeps every text where it is as more come: the slots point to them.
    return &m_held.emplace_back(status);
}

inline void FlatSeries::Put(int row, int raceIndex, const FlatSeriesSlot& result)
{
    // The total first: a sum beyond single precision fails before the slot is taken.
    float& points = m_points[std::size_t(row)];
    points = SeriesRanking::PointsAfterRace(points, result.wPunkte);
    PutSlot(row, raceIndex, result);
}

inline void FlatSeries::PutSlot(int row, int raceIndex, const FlatSeriesSlot& result)
{
    m_slots[SlotIndex(row, raceIndex)] = SlotOf(result);
    DiscardValueAt(row, raceIndex) = SeriesRanking::DiscardValue(result.wPunkte, result.gestrichen == _NeinDarf);
    if (result.RDGMode == _RDGa || result.RDGMode == _RDGb)
        m_averaged[std::size_t(row)] = true;
}

inline FlatSeries::TableSlot FlatSeries::SlotOf(const FlatSeriesSlot& result)
{
    return {result.wGesZeit,   result.wBerZeit,
            result.wPunkte,    result.wPlatz,
            result.wflag_StatusOnlyNoTimes, *result.status != RaceStatus::NimmtNichtTeil,
            result.gestrichen, result.RDGMode,
            result.status};
}

template <typename ResultOf>
void FlatSeries::PutRace(int raceIndex, const ResultOf& resultOf)
{
    using namespace SeriesRanking;
    // As Put, with the table's arrays held apart from the stores into them.
    if (m_rowCount == 0)
        return;
    const auto [slots, stride] = ColumnOf(raceIndex);
    float* const totals = m_points.data();
    bool* const averaged = m_averaged.get();
    const int rowCount = m_rowCount;
    int row = 0;
    try {
        for (; row < rowCount; ++row) {
            const FlatSeriesSlot result = resultOf(row);
            totals[row] = PointsAfterRace(totals[row], result.wPunkte);
            slots[std::size_t(row) * stride] = SlotOf(result);
            DiscardValueAt(row, raceIndex) = DiscardValue(result.wPunkte, result.gestrichen == _NeinDarf);
            if (result.RDGMode == _RDGa || result.RDGMode == _RDGb)
                averaged[row] = true;
        }
    } catch (...) {
        m_partialRows = row; // the rows before were put
        throw;
    }
    m_raceCame[std::size_t(raceIndex)] = true;
}

FlatSeriesSlot FlatSeries::OtherRowSlot(const FlatRaceWork& race, int row, float points)
{
    FlatSeriesSlot slot;
    slot.wPunkte = points;
    slot.wPlatz = race.place[std::size_t(row)];
    const FlatRaceRow& raceRow = race.rows[std::size_t(row)];
    // A status read the long way lives in the race's work, which the next race reuses.
    const bool held =
        std::size_t(row) < race.heldStatus.size() && raceRow.status == &race.heldStatus[std::size_t(row)];
    slot.wGesZeit = raceRow.gesZeit;
    slot.wBerZeit = raceRow.berZeit;
    slot.status = held ? Held(*raceRow.status) : raceRow.status;
    slot.wflag_StatusOnlyNoTimes = raceRow.statusOnly;
    slot.gestrichen = raceRow.discardable ? _NeinDarf : _NeinDarfNicht;
    slot.RDGMode = raceRow.redress;
    return slot;
}

void FlatSeries::PutOtherRows(int raceIndex, const FlatRaceWork& race, const int* rows, int count)
{
    const double factor = race.pointsFactor;
    int row = 0;
    try {
        for (int k = 0; k < count; ++k) {
            row = rows[k];
            const float points = race.pointsFactor != 1.0f ? float(double(race.points[std::size_t(row)]) * factor)
                                                            : race.points[std::size_t(row)];
            PutSlot(row, raceIndex, OtherRowSlot(race, row, points));
        }
    } catch (...) {
        m_partialRows = row; // the rows before were put
        throw;
    }
}

template <bool Scaled, bool AddTotals>
void FlatSeries::PutFlatRace(int raceIndex, const FlatRaceWork& race, const QString* noStatus)
{
    using namespace SeriesRanking;
    const double factor = race.pointsFactor; // checked by the race to leave every value in single precision
    const float* const points = race.points.data();
    const auto pointsOf = [points, factor](int i) { return Scaled ? float(double(points[i]) * factor) : points[i]; };
    const SeriesRaceInputs::PlainRaceFacts::Row* const plainRows = race.plainRows;
    if (!plainRows) {
        HoldRunningTotals(); // PutRace adds the race to them
        PutRace(raceIndex, [&](int row) { return OtherRowSlot(race, row, pointsOf(row)); });
        return;
    }
    // As PutRace, a plain row (no status, its elapsed time also the corrected one, no redress) stored
    // straight from the race's facts: the two kinds of row are not made into one slot first, which
    // would take the plain ones through the stack. Every row is put as a plain one, without a jump on
    // its kind and without a call, so that the loop keeps what it needs in registers; the slots of
    // the other rows are then taken over by what they are (the totals are the same for both kinds).
    const std::int32_t* const places = race.place.data();
    const bool raceDiscardable = race.raceDiscardable;
    const bool plainTakesPart = *noStatus != RaceStatus::NimmtNichtTeil;
    const auto [slots, stride] = ColumnOf(raceIndex);
    float* const totals = m_points.data();
    const int rowCount = m_rowCount;
    int* const others = m_otherRows.get(); // the other rows, listed without a jump
    float* const discardValues = &DiscardValueAt(0, raceIndex);
    int otherCount = 0;
    // A plain row's flags (wflag_StatusOnlyNoTimes to RDGMode) as one word, by whether it may be
    // discarded: stored as one, with its status, which is the same for every plain row.
    const auto flagsWord = [plainTakesPart](gestrichenType gestrichen) {
        TableSlot slot{0, 0, 0.0f, 0, false, plainTakesPart, gestrichen, _KeinRDG, nullptr};
        std::uint32_t word = 0;
        std::memcpy(&word, &slot.wflag_StatusOnlyNoTimes, sizeof word);
        return word;
    };
    const std::uint32_t plainFlags[2] = {flagsWord(_NeinDarfNicht), flagsWord(_NeinDarf)};
    static_assert(offsetof(TableSlot, RDGMode) + sizeof(RDGModeType) - offsetof(TableSlot, wflag_StatusOnlyNoTimes)
                  == sizeof(std::uint32_t));
    // A total beyond single precision ends the loop, and fails after the rows before it are put: a
    // call to the failure in the loop would make the compiler keep the loop's values on the stack.
    int i = 0;
    for (; i < rowCount; ++i) {
        const SeriesRaceInputs::PlainRaceFacts::Row plain = plainRows[i];
        const float racePoints = pointsOf(i);
        if constexpr (AddTotals) {
            const double total = double(totals[i]) + double(racePoints);
            if (!FitsSingle(total)) [[unlikely]]
                break;
            totals[i] = float(total);
        }
        const bool discardable = raceDiscardable & plain.discardable;
        TableSlot& slot = slots[std::size_t(i) * stride];
        slot.wGesZeit = plain.elapsed;
        slot.wBerZeit = plain.elapsed;
        slot.wPunkte = racePoints;
        slot.wPlatz = places[i];
        std::memcpy(&slot.wflag_StatusOnlyNoTimes, &plainFlags[discardable], sizeof(std::uint32_t));
        slot.status = noStatus;
        discardValues[i] = DiscardValue(racePoints, discardable);
        others[otherCount] = i;
        otherCount += plain.elapsed < 0;
    }
    if constexpr (!AddTotals)
        m_racesInTotals.push_back(raceIndex); // the race is in every row's total, as the loop would have added it
    PutOtherRows(raceIndex, race, others, otherCount);
    if (i < rowCount) {
        m_partialRows = i; // the rows before were put
        PointsAfterRace(totals[i], pointsOf(i)); // fails as the total did
        throw EInternalCalculationError(QStringLiteral("series total of row %1 taken, then refused").arg(i));
    }
    m_raceCame[std::size_t(raceIndex)] = true;
}

void FlatSeries::AddFlatRace(int raceIndex, const FlatRaceWork& race, const wDataType& raceHeader, gDataType& header)
{
    AddRaceCounts(raceIndex, raceHeader, false, header);
    const std::size_t rowCount = std::size_t(m_rowCount);
    if (race.place.size() != rowCount || race.points.size() != rowCount || race.rows.size() != rowCount)
        throw ERaceCalculationError(kRaceResultNotFound);
    if (m_rowCount > 0 && raceIndex >= m_raceCount)
        throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(m_IDs[0]));
    if (m_rowCount == 0)
        return;
    m_partialRace = raceIndex;
    m_partialRows = 0;
    const bool totalsLeft = TotalsStayLeftWith(race);
    if (!totalsLeft)
        HoldRunningTotals();
    if (race.pointsFactor != 1.0f) {
        if (totalsLeft)
            PutFlatRace<true, false>(raceIndex, race, race.noStatus);
        else
            PutFlatRace<true, true>(raceIndex, race, race.noStatus);
    } else {
        if (totalsLeft)
            PutFlatRace<false, false>(raceIndex, race, race.noStatus);
        else
            PutFlatRace<false, true>(raceIndex, race, race.noStatus);
    }
}

void FlatSeries::AddRace(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                         const SeriesRowIndex& seriesRows, gDataType& header)
{
    AddRaceCounts(raceIndex, raceHeader, false, header);
    HoldRunningTotals(); // Put adds each row's points to them
    // The rows are put in the order of the race's rows: those put are told by their status.
    if (raceIndex >= 0 && raceIndex < m_raceCount) {
        for (int r = 0; r < m_rowCount; ++r)
            m_slots[SlotIndex(r, raceIndex)].status = nullptr;
        m_partialRace = raceIndex;
        m_partialRows = m_rowCount;
    }
    // As AddOwnRaceRows: the first race row of an ID is the one used, and every series row must get one.
    std::vector<char> filled(std::size_t(m_rowCount), 0);
    int filledCount = 0;
    for (const wErgInhType& raceRow : raceRows) {
        const int index = seriesRows.RowOf(raceRow.ID);
        if (index < 0 || index >= m_rowCount || filled[std::size_t(index)])
            continue;
        if (raceIndex >= m_raceCount)
            throw EInternalCalculationError(QStringLiteral("series row %1 without a slot per race").arg(m_IDs[index]));
        filled[std::size_t(index)] = 1;
        ++filledCount;
        Put(index, raceIndex,
            {raceRow.punkte, raceRow.platz, raceRow.gesZeit, raceRow.berZeit, Held(raceRow.status),
             raceRow.flag_StatusOnlyNoTimes, raceRow.flag_discardable ? _NeinDarf : _NeinDarfNicht, raceRow.RDGMode});
    }
    if (filledCount != m_rowCount)
        throw ERaceCalculationError(kRaceResultNotFound);
    if (m_rowCount > 0)
        m_raceCame[std::size_t(raceIndex)] = true;
}
