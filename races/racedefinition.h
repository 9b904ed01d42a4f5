#pragma once
// The rules of the race definition grid: one row per race, what each column shows and how a typed cell
// is normalised and stored, and the check that keeps the window open on an invalid start.

#include <QString>
#include <QStringList>

class TData_RaceFile;

enum TRaceDefColumn {
    ColNr = 0, ColName, ColKuerzel, ColDayRace, ColTonnenwertung, ColStartDatum, ColStartZeit, ColGewichtung,
    ColStreichbar, ColKanguruh, RaceDefColumnCount
};
const QStringList& RaceDefHeaders();

// "J", "j", "y", "Y" give "Y", "n", "N" give "N", empty stays empty; any other text "Y"
// (YesNoOtherAsYes: "Day-Race", "streichbare Wettfahrt") or "N" (YesNoOtherAsNo: "Tonnenwertung", "Kängeruh").
QString YesNoOtherAsYes(const QString& text);
QString YesNoOtherAsNo(const QString& text);
// Whether any handicap system is switched on; scoring at marks needs one.
bool HandicapSystemInUse(TData_RaceFile& rf);

// The texts of race `race`'s row.
QStringList RaceDefRow(TData_RaceFile& rf, int race);
// The column's edit mask (Qt notation); empty for plain text.
QString RaceDefEditMask(TData_RaceFile& rf, int column);
// Stores a typed cell of race `race` and returns the text the cell then shows. `dateText`/`timeText` are
// the row's start cells (the start is stored from both).
QString RaceDefSetCell(TData_RaceFile& rf, int race, int column, const QString& text, const QString& dateText,
                       const QString& timeText);
// The message that refuses a typed cell of `column`, empty when it may be stored: a start time must be
// empty or a whole time a clock shows, a start date empty or a date whose day its month has.
QString RaceDefCellRefusal(int column, const QString& text);
// The first row (from 0) whose start date or time is not shown exactly as the regatta shows a valid value,
// with the failing column; -1 when every row passes. A cell without digits counts as empty.
int RaceDefInvalidRow(TData_RaceFile& rf, const QList<QStringList>& rows, int& column);
