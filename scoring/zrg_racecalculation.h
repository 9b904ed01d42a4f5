#pragma once
// The scoring engine's entry points. The engine reads the race file and never writes it, keeps no state
// between calls and shows no window. No exception leaves an entry point: the error text is empty on
// success and otherwise holds the failure's message, a numbered one ("[E:700] Invalid race number") or
// "Internal calculation error: ..." for a failure without a number. On failure the records hold what was
// filled before it; the caller does not use them.

#include "scoring/calculationmodes.h"
#include "scoring/racecalculationerror.h"
#include "scoring/resultrecords.h"

#include <QString>

class TData_RaceFile;

// One race: `groupID` the scoring group ("G n") or empty for the overall, finishing-times and course
// speed modes; `mode` empty or a CalculationMode; `raceListText` must name exactly one race.
// `preliminary`: a yacht without finish and status counts as not yet finished instead of failing.
void SingleRaceCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                           const QString& raceListText, bool preliminary, wErgType& results,
                           wDataType& header, QString& errText);

// A series over the races of `raceListText`: `mode` empty, ClassOverall or YardOverall (the overall modes
// without a group). With `teamFlag` only entries with a team identifier ("Mannschaftskennung") count.
void SeriesCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                       const QString& raceListText, bool teamFlag, gErgType& results, gDataType& header,
                       QString& errText);

// SeriesCalculation without the team flag.
void SeriesCalculationDefault(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                              const QString& raceListText, gErgType& results, gDataType& header,
                              QString& errText);

// The team result: the series of the team members with team points and places (tPunkte, tPlatz), the
// rows of one team following each other.
void TeamCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode,
                     const QString& raceListText, gErgType& results, gDataType& header, QString& errText);
