#pragma once
// What the course specification windows list: the scoring groups of their scoring types and, per group,
// the races released for it as "(" race number ") " race name. The race number is read back from between
// the parentheses.

#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

// The groups whose "Wertungsart" is one of `types` (exactly), in the group order.
QStringList CourseSpecGroupIDs(TData_RaceFile& rf, const QStringList& types);

struct TRaceItem {
    int race = 0;
    QString text; // "(3) Samstag 2"
};
// The races 1..number of races whose "freigabe" is "Y" for the group.
QList<TRaceItem> ReleasedRaceItems(TData_RaceFile& rf, const QString& groupID);
// The number between "(" and ")" of a race item; 1 when there is none.
int WettfahrtNummerAusEintrag(const QString& item);
// STAMMDATEN "Zentral_Tonnenwertung" of the race is "Y".
bool ScoringAtMarks(TData_RaceFile& rf, int race);

// The mark a typed course length is stored under: mark 0 when no mark is shown (no scoring at marks).
int CourseLengthMark(bool markShown, int mark);
