#pragma once
// A series from its races: the discard rules, each race's rows copied into the series rows, and the
// ranking (redress averages, discards, the tie-breaks and the series places). ReadDiscardRules,
// AddRaceToSeries and RankSeries are declared with the other calculation steps in raceevaluation.h;
// this header adds what the pick-up classes and the tests need besides.

#include "scoring/raceevaluation.h"

class TData_RaceFile;

// AddRaceToSeries with the race file, which a pick-up class needs: a yacht that already got its result
// of this race from another picked group is reported with its "Nat+Segelnr" ([E:695]). The form without
// the race file (raceevaluation.h) serves the races of a plain series.
void AddRaceToSeries(TData_RaceFile& rf, int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     bool pickUp, gErgType& rows, gDataType& header);

// The tie-breaks between two series rows over the first `raceCount` races: -1 when A ranks before B,
// +1 when after, 0 when the tie stands. First the totals; then the counting (not discarded) scores from
// best to worst, where a yacht with more counting scores wins once the other has none left; then the
// scores of the last race, the one before and so on, discarded races included. `sign` is the point
// system's (-1: more points are better). Points are compared by PointsKey.
int CompareSeriesRows(const gErgInhType& A, const gErgInhType& B, int raceCount, int sign);

// Sorts rows[first..last] by CompareSeriesRows with the engine's quicksort (middle row as pivot, not
// stable: rows whose comparison is 0 end where the sort leaves them).
void SortSeriesRows(gErgType& rows, int first, int last, int raceCount, int sign);
