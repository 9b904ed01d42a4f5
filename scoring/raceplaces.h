#pragma once
// The last step of a race evaluation: the header's counts, the order of the rows, places with equal
// places for ties, every row's points by the point system, places for the rows without one, and the
// race's points factor. The special modes stop after the counts with an order of their own.
// PlaceAndScoreRace, the step the evaluation calls, is declared with the other steps in racesettings.h,
// so this file depends on the settings and the settings never on it.

#include "scoring/racesettings.h"

class TData_RaceFile;

// The counts of the header from the rows and the evaluation's counters.
void CountRaceRows(const RaceEvaluationContext& context, const wErgType& rows, wDataType& header);
void CountRaceRows(const RaceEvaluationContext& context, qsizetype rowCount, wDataType& header);
