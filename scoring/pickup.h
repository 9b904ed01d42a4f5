#pragma once
// Pick-up classes: a scoring group of scoring type "PickUp" sails no race of its own. Each race it takes
// its yachts' results from the groups it picks in that race (its "PickUp_Spez_GroupsToPick" of the race),
// every one of them scored within its own group by that group's scoring type. AddPickUpRaceToSeries
// (raceevaluation.h) runs one such race; these are its two steps.

#include "scoring/resultrecords.h"

#include <QString>

class TData_RaceFile;

// Adds the groups that `listText` names ("G 1;G 4;", blanks around an ID ignored) to `collected`, in
// the same form, for race `race`. A group not released in the race ("freigabe" not "Y") is left out, and
// so is one already collected; a pick-up class stands for the groups it picks in that race. Each pick-up
// class is expanded at most once per call: one that picks itself again through other pick-up classes
// (A picks B, B picks A) is passed over the second time, so a cycle ends instead of recursing forever.
void CollectPickUpGroups(TData_RaceFile& rf, const QString& listText, QString& collected, int race);

// After the picked groups of race index `raceIndex` are added: [E:696] for the first series row that got
// no result in that race.
void CheckPickUpRace(TData_RaceFile& rf, int raceIndex, const gErgType& rows, const gDataType& header);
