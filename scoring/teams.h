#pragma once
// Team results: a team's points are the sum of the series points of its best yachts, a fixed number
// of them (STAMMDATEN "Zentral_MannschaftenYachtenProErgebnis"), and every row of the team carries them.
// TeamRanking (raceevaluation.h) fills tPunkte and tPlatz and orders the rows by team.

#include "scoring/resultrecords.h"

#include <QString>
#include <QStringList>

class TData_RaceFile;

// A team name as teams are told apart: trimmed and in upper case by the locale's rules, so that "blue"
// and " Blue " are one team.
QString TeamKey(const QString& teamName);
// A row's team: the TeamKey of its "Mannschaftskennung".
QString TeamText(TData_RaceFile& rf, const QString& ID);

// Sorts rows[Lo..Hi] with the engine's quicksort (middle row as pivot, whole rows exchanged, not stable)
// by team points x `sign`, then team text by character codes, then series points x `sign`, smaller
// first. `teamTexts` holds one text per row and moves with it.
void SortTeamResult(gErgType& rows, QStringList& teamTexts, int sign, int Lo, int Hi);
