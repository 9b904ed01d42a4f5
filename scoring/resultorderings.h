#pragma once
// The orders of a race result. The order of rows with equal keys is part of the result (lists print tied
// rows as the sort leaves them), so all four sorts share one exactly fixed scheme: a quicksort with the
// middle row as pivot that exchanges whole rows in place. It is not stable: three equal rows A, B, C
// end as C, B, A.
//
// Each sorts rows `Lo` to `Hi` (0-based, inclusive) of `rows`; Lo >= Hi leaves them as they are.
// An overflow of a key throws EInternalCalculationError.

#include "scoring/resultrecords.h"

#include <cstdint>
#include <vector>

// Status-only and "NochNichtDurchsZiel" rows: StatusSortKey(ID, status); otherwise
// tonne x 2^32 + berZeit, so finishers come first, then yachts scored at a mark (more marks to go
// later), then the not yet finished, then the statuses by rank and entry number.
std::int64_t CorrectedTimeSortKey(const wErgInhType& row);
// The same with the elapsed time `gesZeit`.
std::int64_t ElapsedTimeSortKey(const wErgInhType& row);

// Where nothing after the sort can tell equal keys apart (a race's places and points, when the points
// sort's keys all differ), the order of equal keys may be any: the sorts then use a quicker scheme.
enum class TieOrder { AsTheScheme, Any };

void SortByCorrectedTime(wErgType& rows, int Lo, int Hi);
// All rows, handing back each row's CorrectedTimeSortKey in the rows' new order.
void SortByCorrectedTime(wErgType& rows, std::vector<std::int64_t>& sortedKeys,
                         TieOrder tieOrder = TieOrder::AsTheScheme);
// PointsKey(punkte) x header.pktsystemSign ascending, then StatusSortKey(ID, status).
void SortByPoints(wErgType& rows, const wDataType& header, int Lo, int Hi, TieOrder tieOrder = TieOrder::AsTheScheme);
// All rows, handing back each row's points key times the sign in the rows' new order.
void SortByPoints(wErgType& rows, const wDataType& header, std::vector<std::int32_t>& sortedPointsKeys,
                  TieOrder tieOrder = TieOrder::AsTheScheme);
void SortByElapsedTime(wErgType& rows, int Lo, int Hi);
// The first handicap column, ascending.
void SortByHandicap(wErgType& rows, int Lo, int Hi);
