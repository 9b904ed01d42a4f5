#pragma once
// A race of a series on flat arrays: one small record per yacht instead of a result row, the orders of
// the race as sorts of row numbers, the rows left in the order of the series rows. Used for a race
// whose result cannot depend on the order of equal keys (one-design scoring, every yacht's values
// decoded, no penalty or redress c, no two entries with the same entry number); every other race goes
// the general way (RaceEvaluation). Both give the same series.

#include "scoring/resultrecords.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <utility>
#include <vector>

class TData_Meldeliste;
class TData_RaceFile;
struct SeriesRaceInputs;

// One yacht in one race.
struct FlatRaceRow {
    std::int64_t timeKey = 0;        // CorrectedTimeSortKey
    const QString* status = nullptr; // the status text, as the result row would hold it
    std::int32_t gesZeit = -1;
    std::int32_t berZeit = -1;
    std::int32_t place = -1;
    float points = -1.0f;
    RDGModeType redress = _KeinRDG;
    bool statusOnly = false;  // flag_StatusOnlyNoTimes
    bool notFinished = false; // "NochNichtDurchsZiel"
    bool discardable = true;
};

// The orders of a flat race (scoring/flatrace.cpp).
namespace FlatRaceOrder {
// A number (of a row, or of a position in another order) with the key it is sorted by: the sorts move
// these, never the rows.
template <typename Key>
struct SortedRow {
    Key key;
    int row;
};

struct PointsOrderKey {
    std::int32_t points = 0; // PointsKey x sign
    qint64 status = 0;       // StatusSortKey
};

// A row in the order of the corrected time, with what the places need of it: the steps go along
// these and arrays by position, and touch the rows themselves only for a status and at the end (a race
// of a class overall can hold thousands of rows, more than the processor's nearest cache).
struct TimeOrderRow {
    std::int64_t key = 0; // the row's timeKey
    std::int32_t row = 0;
    bool notFinished = false;
    bool hasStatus = false;
};
} // namespace FlatRaceOrder

// What a series keeps for its flat races: the rows of the race being scored, the status texts of the
// rows read the long way (the rows point to them), a result row to read them into and the points of
// the places.
struct FlatRaceWork {
    std::vector<FlatRaceRow> rows;
    std::vector<QString> heldStatus;
    wErgInhType scratch;
    std::vector<float> placePoints; // of places 1, 2, ...
    std::vector<std::pair<const QString*, float>> statusPoints; // of the race's statuses
    std::vector<std::int32_t> unordered; // rows outside the order of the plain rows' times
    // By position in the order of the time, made over for each race.
    std::vector<FlatRaceOrder::TimeOrderRow> byTime;
    std::vector<FlatRaceOrder::TimeOrderRow> others;
    std::vector<std::int32_t> place;
    std::vector<float> points;
    std::vector<FlatRaceOrder::SortedRow<FlatRaceOrder::PointsOrderKey>> byPoints;
};

// Race `race` of a series for `entries` (the entries `inputs` were made for, every ID once): the race's
// settings, every row, places, points and counts into `work.rows` (row i for entry i) and `header`, as
// RaceEvaluation gives them. `raceRows` is a list of one row per entry that the settings step may look
// at. False, with nothing scored, for a race that needs the general way; the settings were read then.
bool FlatRaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                        const QString& mode, int race, SeriesRaceInputs& inputs, wErgType& raceRows,
                        FlatRaceWork& work, wDataType& header);
