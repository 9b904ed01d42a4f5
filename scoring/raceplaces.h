#pragma once
// The last step of a race evaluation: the header's counts, the order of the rows, places with equal
// places for ties, every row's points by the point system, places for the rows without one, and the
// race's points factor. The special modes stop after the counts with an order of their own.

#include "scoring/racesettings.h"

class TData_RaceFile;

// With `keptListOrder`, a race whose order of equal keys cannot show is placed and scored with its rows
// left in list order, and *keptListOrder says so; the places, points and counts are the same.
void PlaceAndScoreRace(TData_RaceFile& rf, const RaceEvaluationContext& context, wErgType& rows, wDataType& header,
                       bool* keptListOrder = nullptr);

// The counts of the header from the rows and the evaluation's counters.
void CountRaceRows(const RaceEvaluationContext& context, const wErgType& rows, wDataType& header);
