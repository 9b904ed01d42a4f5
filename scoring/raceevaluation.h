#pragma once
// The steps behind the calculation entry points (zrg_racecalculation.cpp). The entry points check their
// arguments, build the entry lists and records and catch every failure; these steps do the scoring.
// Each raises ERaceCalculationError (or EInternalCalculationError) and returns nothing else.

#include "core/racelist.h"
#include "scoring/resultrecords.h"

#include <QHash>
#include <QString>

struct SeriesRaceInputs;
class TData_Meldeliste;
class TData_RaceFile;

// One race for one list of entries: settings and validation, handicaps and corrected times, places,
// points and counts. `rows` comes sized to one row per listed entry; every row is made fresh and
// `header` is reset here, so a series passes the same list to each of its races.
// `inputs`, when given, were made for the same entries and hold the race (a series makes them once,
// MakeSeriesRaceInputs).
void RaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                    const QString& mode, int race, bool preliminary, wErgType& rows, wDataType& header,
                    SeriesRaceInputs* inputs = nullptr);

// The six discard rules of the series (STAMMDATEN "NumDiscards", "DiscardsRacesRestrictions") into
// streicherDetail_anz, streicherDetail_wf, streicherDetail_wfanz and anzstreicher; [E:703] for a count
// that is no integer. `races` is the series' race list.
void ReadDiscardRules(TData_RaceFile& rf, const Twettfahrtenliste& races, gDataType& header);

// Copies one race's result (race index `raceIndex` of the series) into the series rows and adds its
// counts to the series header.
void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader, bool pickUp,
                     gErgType& rows, gDataType& header);
// The same for a race of the series' own entries, `seriesRowOfID` giving each entry's series row
// (made once for all races of the series).
void AddRaceToSeries(int raceIndex, const wErgType& raceRows, const wDataType& raceHeader,
                     const QHash<QString, int>& seriesRowOfID, gErgType& rows, gDataType& header);

// One race of a pick-up class: collects the picked groups of race `race`, evaluates each within its own
// group over its entries (race list `raceListText`) and adds them to the series rows, then checks that
// every yacht of the pick-up class got a result.
void AddPickUpRaceToSeries(TData_RaceFile& rf, const QString& pickUpGroupID, const QString& mode,
                           const QString& raceListText, int raceIndex, int race, gErgType& rows,
                           gDataType& header);

// Redress averages, discards, sorting with the tie-breaks and series places.
void RankSeries(gErgType& rows, gDataType& header);

// Team points and places over a series computed with the team flag; rows sorted by team.
void TeamRanking(TData_RaceFile& rf, gErgType& rows, gDataType& header);
