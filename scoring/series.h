#pragma once
// A series from its races: the discard rules, each race's rows copied into the series rows, and the
// ranking (redress averages, discards, the tie-breaks and the series places). ReadDiscardRules,
// AddRaceToSeries and RankSeries are declared with the other calculation steps in raceevaluation.h;
// this header adds what the pick-up classes, the series calculation and the tests need besides.

#include "scoring/flatrace.h"
#include "scoring/raceevaluation.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TData_RaceFile;
namespace SeriesRanking {
class TieBreakTable;
}

// AddRaceToSeries with the race file, which a pick-up class needs: a yacht that already got its result
// of this race from another picked group is reported with its "Nat+Segelnr" ([E:695]). The form without
// the race file (raceevaluation.h) serves the races of a plain series.
void AddRaceToSeries(TData_RaceFile& rf, int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     bool pickUp, gErgType& rows, gDataType& header);

// The series rows by entry ID, made once for all races of a series. A race's rows carry the IDs of the
// entry list the series rows were made from, sharing their text, so a race row mostly finds its series
// row by the address of its ID's text without hashing the characters; an ID with a text of its own is
// looked up by its characters.
class SeriesRowIndex {
public:
    explicit SeriesRowIndex(const gErgType& rows);
    // The same for series rows with these IDs, in order.
    explicit SeriesRowIndex(const QStringList& IDs);
    // No ID is held by two series rows.
    bool IDsUnique() const;
    // The first series row with `ID`, -1 when there is none.
    int RowOf(const QString& ID) const;

private:
    struct TextSlot {
        const QChar* text = nullptr;
        qsizetype size = 0;
        int row = -1; // -1: a free slot
    };
    std::size_t SlotOf(const QChar* text) const;
    std::size_t NextSlot(std::size_t slot) const;
    int RowOfCharacters(const QString& ID) const;

    QStringList IDs; // per series row; keeps the texts alive that the slots point to
    QHash<QString, int> rowOfID;
    // Open addressing by the address of the text: a power of two of slots, at least twice the rows, so
    // a search meets a free slot after a few steps.
    std::vector<TextSlot> textSlots;
    int slotBits = 1;
};

// AddRaceToSeries for a race of the series' own entries through the index of the series rows.
void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     const SeriesRowIndex& seriesRows, gErgType& rows, gDataType& header);

// The tie-breaks between two series rows over the first `raceCount` races: -1 when A ranks before B,
// +1 when after, 0 when the tie stands. First the totals; then the counting (not discarded) scores from
// best to worst, where a yacht with more counting scores wins once the other has none left; then the
// scores of the last race, the one before and so on, discarded races included. `sign` is the point
// system's (-1: more points are better). Points are compared by PointsKey.
int CompareSeriesRows(const gErgInhType& A, const gErgInhType& B, int raceCount, int sign);

// Sorts rows[first..last] by CompareSeriesRows with the engine's quicksort (middle row as pivot, not
// stable: rows whose comparison is 0 end where the sort leaves them).
void SortSeriesRows(gErgType& rows, int first, int last, int raceCount, int sign);

// One yacht in one race of a series scored on the flat table, as a race hands it in (FlatSeries::Put):
// what the series records' slot holds, the status as a text that lives as long as the table (the
// records take a copy only at the end).
struct FlatSeriesSlot {
    float wPunkte = -1.0f;
    std::int32_t wPlatz = -1;
    std::int32_t wGesZeit = -1;
    std::int32_t wBerZeit = -1;
    const QString* status = nullptr; // null: no result added yet
    bool wflag_StatusOnlyNoTimes = true;
    gestrichenType gestrichen = _NeinDarf;
    RDGModeType RDGMode = _KeinRDG;
};

// A series of the entries' own rows (no ID twice) on one flat table, slot [row][race index] for the
// entries in list order: the races are added to it, the ranking works on it, and the series records
// are written from it once at the end. The records a failure leaves are those the steps on the
// records would have left (WriteUnranked), but that a flat race that fails part way has been taken in
// list order, where the steps on the records take a race's rows in the order of its result.
class FlatSeries {
public:
    FlatSeries(const QStringList& entryIDs, int raceCount);
    // A race scored flat (row i for entry i).
    void AddFlatRace(int raceIndex, const FlatRaceWork& race, const wDataType& raceHeader, gDataType& header);
    // A race scored the general way, its rows found through the index of the series rows.
    void AddRace(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                 const SeriesRowIndex& seriesRows, gDataType& header);
    // RankSeries on the table, then every field of the records in ranked order (`rows` made over).
    void Rank(gDataType& header, gErgType& rows);
    // The table as it stands into the records in list order (`rows` as InitSeriesRows made them), as
    // far as the races and the ranking came.
    void WriteUnranked(gErgType& rows) const;

private:
    // A yacht's result of one race as the table holds it: what the ranking reads and writes (the steps
    // of seriesranking.h) and what only the records take, in the order of the records' fields
    // (gErgWfErg) so that writing a record copies them as they lie. One slot of 32 bytes rather than
    // the ranked fields apart: a race put touches one cache line per yacht instead of one per array
    // (aligned to its size, so that no slot straddles two lines).
    struct alignas(32) TableSlot {
        std::int32_t wGesZeit;
        std::int32_t wBerZeit;
        float wPunkte;
        std::int32_t wPlatz;
        bool wflag_StatusOnlyNoTimes;
        bool teilgenommen; // the status is not "NimmtNichtTeil", worked out as the slot is put
        gestrichenType gestrichen;
        RDGModeType RDGMode;
        // The status, a text that lives as long as the table. Valid once a race put the slot: every
        // row of a race that came, the rows of the race in progress below m_partialRows (and those of
        // them that are not null after a race put the general way).
        const QString* status;
    };
    // A row's place in the ranking: the key of its total first, which decides between most rows.
    struct RankKey {
        qint64 total;
        int row;
    };

    std::size_t SlotIndex(int row, int raceIndex) const
    {
        return std::size_t(row) * std::size_t(m_raceCount) + std::size_t(raceIndex);
    }
    // A race's slots: row i's at [i * stride].
    struct RaceColumn {
        TableSlot* slots;
        std::size_t stride;
    };
    RaceColumn ColumnOf(int raceIndex) { return {m_slots.get() + raceIndex, std::size_t(m_raceCount)}; }
    // A status text the table keeps for a slot.
    const QString* Held(const QString& status);
    // A flat race's row that is not plain, as the table takes it.
    FlatSeriesSlot OtherRowSlot(const FlatRaceWork& race, int row, float points);
    // The slots of a flat race's `rows` that are not plain (in list order), taken over the plain ones
    // put in their place (their totals already have the race's points).
    [[gnu::noinline]] void PutOtherRows(int raceIndex, const FlatRaceWork& race, const int* rows, int count);
    // AddFlatRace's rows, with or without the race's points factor, adding the race to the running
    // totals or leaving that to the end (see m_totalsLeft).
    template <bool Scaled, bool AddTotals>
    void PutFlatRace(int raceIndex, const FlatRaceWork& race, const QString* noStatus);
    // Whether the running totals may stay left with this race too: true while the sum of each race's
    // largest points (a bound of every total) stays far below the largest single-precision value, so
    // that no sum could fail as PointsAfterRace checks it. Takes the race into the bound.
    bool TotalsStayLeftWith(const FlatRaceWork& race);
    // The running total of `row`: held, or, while left, summed from the slots of the races so far.
    float RunningTotal(int row) const;
    // The running totals held from here on.
    void HoldRunningTotals();
    float& DiscardValueAt(int row, int raceIndex)
    {
        return m_discardValues[std::size_t(raceIndex) * std::size_t(m_rowCount) + std::size_t(row)];
    }
    // A race's result of the entry in `row` into its slot and total.
    void Put(int row, int raceIndex, const FlatSeriesSlot& result);
    // Put but for the total.
    void PutSlot(int row, int raceIndex, const FlatSeriesSlot& result);
    static TableSlot SlotOf(const FlatSeriesSlot& result);
    // Put for every row in order, `resultOf(row)` giving each result: the table's places held once.
    template <typename ResultOf>
    void PutRace(int raceIndex, const ResultOf& resultOf);
    static void WriteSlot(const TableSlot& slot, gErgWfErg& to);
    // The tie-breaks between two rows of equal totals, their keys made at the first tie of each. Out
    // of line: the sort's comparisons of totals stay small.
    [[gnu::noinline]] bool TiedRowRanksBefore(SeriesRanking::TieBreakTable& table, int a, int b, int sign) const;

    const QStringList m_IDs; // const: an index into a list that is not would copy it from the entry list it shares
    int m_rowCount = 0;
    int m_raceCount = 0;
    std::unique_ptr<TableSlot[]> m_slots; // [row][race index]
    std::unique_ptr<int[]> m_otherRows;   // a flat race's rows that are not plain, as it is put
    std::unique_ptr<bool[]> m_raceCame;     // per race: every row was put
    int m_partialRace = -1;                 // the race last begun
    int m_partialRows = 0;

    std::vector<float> m_points;   // per row: the running sum of the races, the total once ranked
    // The running sums are left to the end while no sum can fail: a series that ranks needs only its
    // counting totals, and the running sums are worked out from the slots (RunningTotal) only where a
    // failure leaves the records unranked. m_racesInTotals lists the races left to add, in order.
    bool m_totalsLeft = true;
    double m_totalsBound = 0;     // at least the largest |running sum| of any row while they are left
    std::vector<int> m_racesInTotals;
    // Per row: a race with redress a) or b). Not of a character type: a store to one of those could
    // be any object to the compiler, which would then read every member afresh for every slot put.
    std::unique_ptr<bool[]> m_averaged;
    // Per race and row ([race index][row]): the slot's DiscardValue, for the discards of many rows
    // at once. Valid for every slot put; a row's averages leave its values behind.
    std::unique_ptr<float[]> m_discardValues;
    std::deque<QString> m_held;    // the statuses read the long way, one per slot that has one
};

// How the races of a series are scored: flat wherever a race allows it (quicker, the same result), or
// every race the general way, for comparing the two.
enum class SeriesRaceScoring { FlatWherePossible, General };

// SeriesCalculation (zrg_racecalculation.h) with the scoring of its races chosen; SeriesCalculation
// takes FlatWherePossible. Hands back the number of races scored flat.
int SeriesCalculationScored(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                            const QString& raceListText, bool teamFlag, gErgType& results, gDataType& header,
                            QString& errText, SeriesRaceScoring scoring);
