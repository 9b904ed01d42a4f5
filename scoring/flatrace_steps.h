#pragma once
// The steps of a flat race (FlatRaceEvaluation) that its files share: classifying the race and its rows
// (scoring/flatrace_rows.cpp), making the race's plain facts (scoring/flatrace_facts.cpp), the order of
// the corrected time (scoring/flatrace_timeorder.cpp), and placing and scoring (scoring/flatrace.cpp).

#include "scoring/flatrace.h"
#include "scoring/pointsystems.h"
#include "scoring/racesettings.h"

#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace FlatRaceSteps {

// The status of a row without one; the series table points to it (one object for every race).
extern const QString kNoStatus;

// Whether the race's settings let it be scored flat; its rows decide then (RowsFitFlat).
bool SettingsFitFlatRace(const RaceEvaluationContext& c, const wDataType& header, const SeriesRaceInputs& inputs,
                         int rowCount);

// Whether no row's decoded values send the race the general way (a status read as text, a penalty,
// redress c).
bool RowsFitFlat(const RowRaceValues* raceValues, int rowCount);

// StatusPointsKindOf, for the program's own texts found by their addresses.
StatusPointsKind PointsKindOfStatus(const QString& status, bool dncAccA9);

// Whether `a` and `b`, texts of different objects, may still hold the same status.
bool MaySpellTheSame(const QString* a, const QString* b);

// What the decoded values and the participation table alone say of the row at `rowIndex`.
SeriesRaceInputs::PlainRaceFacts::OtherRow StatusOnlyFactsOf(const RaceEvaluationContext& c, int rowIndex);

// The rows outside the facts' plain rows (every row where there are no facts), read into `work`.
void ReadOtherRows(TData_RaceFile& rf, RaceEvaluationContext& c, const PlainRaceRows& plainRows, const QStringList& IDs,
                   const SeriesRaceInputs::PlainRaceFacts* facts, FlatRaceWork& work);

// The order of the corrected time where the usual race's shortcut does not hold: each of `work.others`
// (in the order of their keys) merged in after the facts' plain rows of a time up to its own, every
// position taken with its place into `work.order` and `work.positionPlace`, the first `placed` of them
// placed. Under Low-Point (`lowPoint`) the placed rows' places and points by row go into `work.place`
// and `work.points` with the runs of ties into `work.tiedRuns`.
void MergeIntoPlainRows(const SeriesRaceInputs::PlainRaceFacts* facts, int placed, bool lowPoint, FlatRaceWork& work);

// The facts of the race's rows that its settings do not change, made at its first flat scoring for the
// inputs.
const SeriesRaceInputs::PlainRaceFacts& PlainFactsOf(TData_RaceFile& rf, SeriesRaceInputs& inputs,
                                                     const RaceEvaluationContext& c);

} // namespace FlatRaceSteps
