#pragma once
// A race of a series on flat arrays: its place and points of every row by row, with no result row in
// between, for the series table to take (FlatSeries::AddFlatRace). The plain rows (no status, a plain
// one-day finish) come from the race's facts, made once per state of the file in the order of their
// times; only the others are read one by one and merged into that order. Used for a race whose result
// cannot depend on the order of equal keys (one-design scoring, every yacht's values decoded, no
// penalty or redress c, no two entries with the same entry number); every other race goes the general
// way (RaceEvaluation). Both give the same series.

#include "scoring/pointsystems.h"
#include "scoring/racesettings.h"
#include "scoring/resultrecords.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <utility>
#include <vector>

class TData_Meldeliste;
class TData_RaceFile;

// One yacht in one race that is read one by one (every row but the plain ones of the race's facts).
struct FlatRaceRow {
    std::int64_t timeKey = 0;        // CorrectedTimeSortKey
    std::int64_t statusKey = 0;      // StatusSortKey
    const QString* status = nullptr; // the status text, as the result row would hold it
    std::int32_t gesZeit = -1;
    std::int32_t berZeit = -1;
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

// A row read one by one, with what its place in the order of the corrected time needs.
struct TimeOrderRow {
    std::int64_t key = 0; // the row's timeKey
    std::int32_t row = 0;
    bool notFinished = false;
};

// Consecutive positions in the order of the corrected time that share a place and its points.
struct TiedPlaces {
    std::int32_t end = 0; // the position after the last; the first is the end of the one before
    float points = 0;     // the mean of the points of the places they cover
    std::int32_t pointsKey = 0; // PointsKey(points) x sign
};
} // namespace FlatRaceOrder

// What a series keeps for its flat races: a race's place and points of every row, and what the series
// table needs besides to take the race (FlatSeries::AddFlatRace), with the work arrays of the scoring.
struct FlatRaceWork {
    // By row: the place, and the points before the race's points factor.
    std::vector<std::int32_t> place;
    std::vector<float> points;
    float pointsFactor = 1.0f;
    // By row, the race's plain rows (no status, no redress, the corrected time the elapsed time, the
    // discardable flag there where the race may be discarded at all: `raceDiscardable`); the other rows
    // (elapsed time -1) are in `rows`. Null when every row is in `rows`.
    const SeriesRaceInputs::PlainRaceFacts::Row* plainRows = nullptr;
    bool raceDiscardable = true;
    const QString* noStatus = nullptr; // the status of a plain row, a text that lives as long as the program
    // The race header the last flat race made whole from its kept settings (null after any other).
    const wDataType* keptHeaderIn = nullptr;
    // The point system of the last race's header told apart (PointSystemKindOf) and whether its
    // "DNCA9" is "Y", with the texts they were told from: held, so that a header holding the same text
    // objects is known by their addresses.
    QString systemText;
    QString dncA9Text;
    PointSystemKind system = PointSystemKind::None;
    bool dncAccA9 = false;
    // By row, the rows read one by one; the status texts of those read the long way (the rows point to
    // them) and a result row to read them into.
    std::vector<FlatRaceRow> rows;
    std::vector<QString> heldStatus;
    wErgInhType scratch;

    // Work arrays, made over for each race.
    std::vector<float> placePoints; // of places 1, 2, ...
    std::vector<std::pair<const QString*, FlatRaceOrder::PointsOrderKey>> statusPoints; // of the statuses
    std::vector<float> statusPointValues; // by entry of `statusPoints`
    std::vector<std::int32_t> statusAt;   // by position from the first status-only one: its entry there
    std::vector<std::int32_t> statusesByKey; // the entries of `statusPoints` in the order of their points keys
    std::vector<std::int32_t> statusPlace;   // by entry of `statusPoints`: the place of its yachts
    std::vector<FlatRaceOrder::TimeOrderRow> others;  // the rows in `rows`, sorted by time
    // Every row in `rows` was taken as status-only from the facts' other rows, one by one in their
    // order: `others` is then in the order of `otherRowsByKey` once rearranged (into `othersByKey`).
    bool othersFromFacts = false;
    std::vector<FlatRaceOrder::TimeOrderRow> othersByKey;
    // The usual race took every one of them as status-only by the facts' UsualRace: `others` is in the
    // order of `otherRowsByKey` already, and their statuses are the UsualRace's.
    bool usualStatusRows = false;
    std::vector<std::int32_t> order;                  // the row at each position of the corrected time
    std::vector<FlatRaceOrder::TiedPlaces> tied;
    // Under Low-Point, the first position of each run of two or more tied places and the one after its last.
    std::vector<std::pair<std::int32_t, std::int32_t>> tiedRuns;
    std::vector<FlatRaceOrder::SortedRow<FlatRaceOrder::PointsOrderKey>> byPoints;
    std::vector<std::int32_t> positionPlace; // by position, the place
};

// Race `race` of a series for `entries` (the entries `inputs` were made for, every ID once): the race's
// settings, every row, places, points and counts into `work` (row i for entry i) and `header`, as
// RaceEvaluation gives them. `raceRows` is a list the settings step may look at, made one row per entry
// where the settings are read (a race whose settings were kept does not look at it). False, with
// nothing scored, for a race that needs the general way; the settings were read then.
// A series passes the same `header` and `work` for all its races and changes the header only through
// these calls and the general way's (after a false), so a race can leave what the one before set.
bool FlatRaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                        const QString& mode, int race, SeriesRaceInputs& inputs, wErgType& raceRows,
                        FlatRaceWork& work, wDataType& header);
