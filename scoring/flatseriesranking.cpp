// The ranking of a flat series: discards, redress averages, totals and ties, and the rows written back
// into the records of the last calculation. Assembling the series (its races added) is in series.cpp.
#include "scoring/series.h"

#include "scoring/enginequicksort.h"
#include "scoring/racecalculationerror.h"
#include "scoring/seriesranking.h"
#include "scoring/seriestiebreaks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Sorts `keys` (each with a signed integer `total`) by their totals, equal totals then by `before`,
// which decides between equal totals: true when no two of them are equal to `before`. Such an order
// is the one every sort by `before` gives, the engine's quicksort included; where rows that are
// equal to it end depends on the sort, so on false the caller sorts with the engine's. The totals are
// sorted by their bytes, lowest first, each pass keeping the order of the one before: the quicksort's
// comparisons of totals cannot be foreseen by the processor, and from some thousand rows on each
// mispredicted jump costs more than a row's pass.
template <typename Keyed, typename Before>
bool SortedApart(std::vector<Keyed>& keys, const Before& before)
{
    const std::size_t count = keys.size();
    if (count < 2)
        return true;
    constexpr int kBytes = 8;
    const auto bitsOf = [](const Keyed& key) { return std::uint64_t(key.total) ^ (std::uint64_t(1) << 63); };
    // Only the bytes in which some totals differ are sorted by: totals of a few thousand points differ
    // in three of their eight bytes.
    std::uint64_t differing = 0;
    const std::uint64_t firstBits = bitsOf(keys[0]);
    for (const Keyed& key : keys)
        differing |= bitsOf(key) ^ firstBits;
    std::array<int, kBytes> shifts{};
    int passes = 0;
    for (int b = 0; b < kBytes; ++b) {
        if ((differing >> (8 * b)) & 0xFF)
            shifts[std::size_t(passes++)] = 8 * b;
    }
    std::array<std::array<std::uint32_t, 256>, kBytes> place;
    for (int p = 0; p < passes; ++p)
        place[std::size_t(p)].fill(0);
    for (const Keyed& key : keys) {
        const std::uint64_t bits = bitsOf(key);
        for (int p = 0; p < passes; ++p)
            ++place[std::size_t(p)][(bits >> shifts[std::size_t(p)]) & 0xFF];
    }
    std::vector<Keyed> sorted(passes > 0 ? count : 0);
    for (int p = 0; p < passes; ++p) {
        std::array<std::uint32_t, 256>& at = place[std::size_t(p)];
        const int shift = shifts[std::size_t(p)];
        std::uint32_t start = 0;
        for (std::uint32_t& entry : at)
            start += std::exchange(entry, start);
        for (const Keyed& key : keys)
            sorted[at[(bitsOf(key) >> shift) & 0xFF]++] = key;
        keys.swap(sorted);
    }
    for (std::size_t first = 0; first < count;) {
        std::size_t end = first + 1;
        while (end < count && keys[end].total == keys[first].total)
            ++end;
        if (end - first > 1) {
            std::sort(keys.begin() + std::ptrdiff_t(first), keys.begin() + std::ptrdiff_t(end), before);
            for (std::size_t k = first + 1; k < end; ++k) {
                if (!before(keys[k - 1], keys[k]))
                    return false;
            }
        }
        first = end;
    }
    return true;
}

// Whether the records of the last calculation (`rows`) hold the series rows of `IDs` in an order that
// ranks them apart by `before`: then `keys` (key i for row i) are put in that order, the one every
// sort gives. A caller that keeps its records mostly gets the same ranking again, which is checked
// with one comparison per row instead of a sort. The rows are told by the texts of their IDs, which
// the records share with the entry list; an ID with a text of its own makes it false.
template <typename Keyed, typename Before>
bool RecordsStayRanked(const gErgType& rows, const QStringList& IDs, std::vector<Keyed>& keys, const Before& before)
{
    const std::size_t count = keys.size();
    if (std::size_t(rows.size()) != count || std::size_t(IDs.size()) != count || count < 2)
        return false;
    // Open addressing by the address of the text, as SeriesRowIndex does.
    int bits = 1;
    while ((std::size_t(1) << bits) < 2 * count)
        ++bits;
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    const auto slotOf = [bits](const QChar* text) {
        return std::size_t((std::uint64_t(quintptr(text)) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    };
    std::vector<int> rowInSlot(mask + 1, -1);
    for (int r = 0; r < int(count); ++r) {
        const QString& ID = IDs[r];
        if (ID.isEmpty())
            return false;
        std::size_t slot = slotOf(ID.constData());
        for (; rowInSlot[slot] >= 0; slot = (slot + 1) & mask) {
            if (IDs[rowInSlot[slot]].constData() == ID.constData())
                return false; // two rows of one text
        }
        rowInSlot[slot] = r;
    }
    std::vector<Keyed> ordered;
    ordered.reserve(count);
    std::vector<char> taken(count, 0);
    for (const gErgInhType& record : rows) {
        const QChar* text = record.ID.constData();
        int row = -1;
        for (std::size_t slot = slotOf(text); rowInSlot[slot] >= 0; slot = (slot + 1) & mask) {
            const QString& ID = IDs[rowInSlot[slot]];
            if (ID.constData() == text && ID.size() == record.ID.size()) {
                row = rowInSlot[slot];
                break;
            }
        }
        if (row < 0 || taken[std::size_t(row)])
            return false;
        taken[std::size_t(row)] = 1;
        ordered.push_back(keys[std::size_t(row)]);
        if (ordered.size() > 1 && !before(ordered[ordered.size() - 2], ordered.back()))
            return false;
    }
    keys.swap(ordered);
    return true;
}

} // namespace

inline void FlatSeries::WriteSlot(const TableSlot& slot, gErgWfErg& to)
{
    // The fields from wGesZeit to RDGMode lie in a table slot as in a record's slot, without gaps: they
    // are copied as one block of bytes (a 16-byte and a 4-byte move instead of eight moves).
    constexpr std::size_t first = offsetof(gErgWfErg, wGesZeit);
    constexpr std::size_t bytes = offsetof(gErgWfErg, RDGMode) + sizeof(RDGModeType) - first;
    static_assert(std::is_standard_layout_v<gErgWfErg> && std::is_standard_layout_v<TableSlot>);
    static_assert(offsetof(TableSlot, wGesZeit) == 0 && offsetof(TableSlot, wBerZeit) == offsetof(gErgWfErg, wBerZeit) - first
                  && offsetof(TableSlot, wPunkte) == offsetof(gErgWfErg, wPunkte) - first
                  && offsetof(TableSlot, wPlatz) == offsetof(gErgWfErg, wPlatz) - first
                  && offsetof(TableSlot, wflag_StatusOnlyNoTimes) == offsetof(gErgWfErg, wflag_StatusOnlyNoTimes) - first
                  && offsetof(TableSlot, teilgenommen) == offsetof(gErgWfErg, teilgenommen) - first
                  && offsetof(TableSlot, gestrichen) == offsetof(gErgWfErg, gestrichen) - first
                  && offsetof(TableSlot, RDGMode) == offsetof(gErgWfErg, RDGMode) - first);
    static_assert(bytes == 4 * sizeof(std::int32_t) + 4 && offsetof(TableSlot, status) >= bytes);
    std::memcpy(&to.wGesZeit, &slot.wGesZeit, bytes);
    // Most yachts have no status, and the records' slots that of the last calculation: the same text
    // is not copied again. The same characters at the same place are the same text, null or not.
    const QString& status = *slot.status;
    if (to.wStatus.data_ptr().data() != status.data_ptr().data() || to.wStatus.size() != status.size())
        to.wStatus = status;
}

bool FlatSeries::TiedRowRanksBefore(SeriesRanking::TieBreakTable& table, int a, int b, int sign) const
{
    for (const int r : {a, b}) {
        if (!table.Filled(r))
            table.FillKeys(r, m_points[std::size_t(r)], &m_slots[SlotIndex(r, 0)], sign);
    }
    return table.Compare(a, b, false) < 0;
}

void FlatSeries::Rank(gDataType& header, gErgType& rows)
{
    using namespace SeriesRanking;
    const int raceCount = header.lastSeriesEffectiveWfIdx + 1;
    const bool everyRaceCame =
        m_rowCount == 0 || std::all_of(m_raceCame.get(), m_raceCame.get() + m_raceCount, [](bool came) { return came; });
    if (raceCount != m_raceCount || header.wettfahrtnummern.size() != m_raceCount || !everyRaceCame) {
        // Not a table of this series: the records' own steps say what is wrong.
        InitSeriesRows(m_IDs, m_raceCount, rows);
        WriteUnranked(rows);
        RankSeries(rows, header);
        return;
    }
    const int sign = header.pktsystemSign;
    const std::vector<DiscardRule> discardRules = DiscardRulesOf(header, raceCount);
    // Most series have one rule of one or two discards from any race: its discards are chosen here
    // without a call per row.
    const bool oneOrTwoFromAnyRace = discardRules.size() == 1 && discardRules[0].anyRace && discardRules[0].count <= 2;
    std::vector<RankKey> ranking(static_cast<std::size_t>(m_rowCount));
    // Under that rule the races to discard are chosen for all rows at once; a row with averages
    // chooses its own from the averaged points.
    std::vector<float> worstPoints;
    std::vector<std::int32_t> worstRaces;
    if (oneOrTwoFromAnyRace) {
        worstPoints.resize(2 * std::size_t(m_rowCount));
        worstRaces.resize(2 * std::size_t(m_rowCount));
        WorstTwoRacesOfRows(m_discardValues.get(), m_rowCount, raceCount, sign, worstPoints.data(),
                            worstPoints.data() + m_rowCount, worstRaces.data(), worstRaces.data() + m_rowCount);
    }
    int r = 0;
    int counted = 0; // rows whose total is their counting total
    try {
        for (; r < m_rowCount; ++r) {
            TableSlot* slots = &m_slots[SlotIndex(r, 0)];
            if (m_averaged[std::size_t(r)]) {
                // The running total from the points as they came, before the averages replace some.
                if (m_totalsLeft)
                    m_points[std::size_t(r)] = RunningTotal(r);
                ApplyRedressAverages(slots, raceCount, m_IDs[r]);
            }
            // The table's slots have no discard before the ranking: a rule of one or two discards leaves
            // no other races out of the total than its own.
            float total = 0;
            if (oneOrTwoFromAnyRace) {
                const DiscardedRaces discarded =
                    m_averaged[std::size_t(r)]
                        ? DiscardOneOrTwoWorst(slots, discardRules[0].count, raceCount, sign, [](int) { return true; })
                        : DiscardRaces(slots, discardRules[0].count, worstRaces[std::size_t(r)],
                                       worstRaces[std::size_t(m_rowCount + r)]);
                total = CountingTotalWithout(slots, raceCount, discarded, m_IDs[r]);
            } else {
                ApplyDiscards(slots, discardRules, raceCount, sign);
                total = CountingTotal(slots, raceCount, m_IDs[r]);
            }
            m_points[std::size_t(r)] = total;
            counted = r + 1;
            ranking[std::size_t(r)] = {TieBreakTable::TotalKey(total, sign), r};
        }
    } catch (...) {
        // The rows not counted keep their running totals, as the records would: the failing row's
        // was worked out before its averages, if it has any.
        if (m_totalsLeft) {
            for (int rest = r + 1; rest < m_rowCount; ++rest)
                m_points[std::size_t(rest)] = RunningTotal(rest);
            if (counted == r && !m_averaged[std::size_t(r)])
                m_points[std::size_t(r)] = RunningTotal(r);
            m_totalsLeft = false;
        }
        throw;
    }
    m_totalsLeft = false; // every row's total is its counting total now
    // The totals decide between most rows; the keys of the tie-breaks are worked out for a row only
    // once it ties. No ID is listed twice, so the counting scores are compared between any two rows.
    TieBreakTable table(m_rowCount, raceCount);
    const auto before = [&](const RankKey& a, const RankKey& b) {
        if (a.total != b.total)
            return a.total < b.total;
        return a.row != b.row && TiedRowRanksBefore(table, a.row, b.row, sign);
    };
    if (!RecordsStayRanked(rows, m_IDs, ranking, before) && !SortedApart(ranking, before)) {
        for (int row = 0; row < m_rowCount; ++row)
            ranking[std::size_t(row)] = {TieBreakTable::TotalKey(m_points[std::size_t(row)], sign), row};
        EngineQuickSort(ranking.data(), static_cast<int*>(nullptr), 0, m_rowCount - 1, before);
    }

    // Every field of every record is written: the records of the last calculation, where the caller
    // keeps them, are made over in place.
    if (rows.size() != m_rowCount || !rows.isDetached())
        rows = gErgType(m_rowCount);
    // Each row's position in the ranking and the place there; then the records written row by row in
    // list order, each at its position, so that the table is read once from start to end.
    std::vector<int> positionOf(static_cast<std::size_t>(m_rowCount));
    std::vector<int> placeAt(static_cast<std::size_t>(m_rowCount));
    int place = 1;
    for (int k = 0; k < m_rowCount; ++k) {
        if (k > 0 && before(ranking[std::size_t(k) - 1], ranking[std::size_t(k)]))
            place = k + 1;
        placeAt[std::size_t(k)] = place;
        positionOf[std::size_t(ranking[std::size_t(k)].row)] = k;
    }
    gErgInhType* records = rows.data();
    for (int row = 0; row < m_rowCount; ++row) {
        const int k = positionOf[std::size_t(row)];
        gErgInhType& record = records[k];
        const QString& ID = m_IDs[row];
        if (record.ID.constData() != ID.constData() || record.ID.size() != ID.size()
            || record.ID.isNull() != ID.isNull())
            record.ID = ID; // not the same text again: a copy is two atomic counts
        record.gPunkte = m_points[std::size_t(row)];
        record.gPlatz = placeAt[std::size_t(k)];
        record.tPunkte = 0;
        record.tPlatz = 0;
        if (record.wErgs.size() != m_raceCount || !record.wErgs.isDetached())
            record.wErgs = QList<gErgWfErg>(m_raceCount);
        gErgWfErg* to = record.wErgs.data();
        const TableSlot* slots = &m_slots[SlotIndex(row, 0)];
        for (int j = 0; j < raceCount; ++j)
            WriteSlot(slots[j], to[j]);
    }
}

void FlatSeries::WriteUnranked(gErgType& rows) const
{
    gErgInhType* records = rows.data();
    for (int r = 0; r < m_rowCount && r < int(rows.size()); ++r) {
        gErgInhType& record = records[r];
        record.gPunkte = RunningTotal(r);
        for (int j = 0; j < m_raceCount && j < int(record.wErgs.size()); ++j) {
            const bool put = m_raceCame[std::size_t(j)] || (j == m_partialRace && r < m_partialRows);
            const std::size_t slot = SlotIndex(r, j);
            if (put && m_slots[slot].status)
                WriteSlot(m_slots[slot], record.wErgs[j]);
        }
    }
}
