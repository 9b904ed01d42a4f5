#pragma once
// The rules of the race window's protocol and options tabs: the group grid's cells (with the first and
// last finish of each group stored as it is shown), the average speed, the start and finish fields, and
// the yes/no switches of the options. Plain functions over the race file; the tabs are thin.

#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

// One column of the group grid, rows 0 to 8.
struct TProtocolGroupColumn {
    QStringList cells;
};
// The grid's labels of column 0.
const QStringList& ProtocolGridLabels();
// One column per group of `groupIDs` for race `race`. Outside a class-only regatta each group's computed
// first and last finish is also stored in its "ClassWettfahrterster"/"ClassWettfahrtende".
QList<TProtocolGroupColumn> ProtocolGroupColumns(TData_RaceFile& rf, const QStringList& groupIDs, int race);
// The group start of GetWertungsgruppenStartzeit: empty for -1, a time of day below one day, else date and
// time.
QString GroupStartText(int seconds);

// The first and last finish the protocol shows: the stored ones for a class-only regatta or a kangaroo
// start, else the computed ones (the stored ones when nothing is computed).
void ProtocolFinishes(TData_RaceFile& rf, int race, QString& first, QString& last);
// Whether the first/last-finish fields may be edited (and are stored).
bool ProtocolFinishesEditable(TData_RaceFile& rf, int race);

// The average speed as shown ("  5.0", right-aligned in 5 with one decimal and a point); empty when
// it is not shown (an error of the engine, no course length, or no time elapsed in a class-only regatta).
QString AverageSpeedText(TData_RaceFile& rf, int race);

// A date or time field's text after a change: an invalid text gets its blanks turned into zeros.
QString RepairDateTimeText(const QString& text, bool isDate);
// The stored form of a date field and a time field: "yyyy-mm-dd", a blank and "hh:mm:ss", each part
// empty when invalid, trimmed.
QString JoinDateTime(const QString& dateText, const QString& timeText);
// The display parts of a stored date and time.
QString StoredDatePart(TData_RaceFile& rf, const QString& stored);
QString StoredTimePart(const QString& stored);

// The message that refuses a typed part of a start or finish, empty when the pair may be stored: a time
// empty or whole and one a clock shows; a date empty or one whose day its month has, and not empty in a
// race of several days while the time is set. `typedDate` tells which part was typed.
QString ProtocolStartRefusal(TData_RaceFile& rf, int race, const QString& dateText, const QString& timeText,
                             bool typedDate);

// The weighting as the options tab shows it: two decimals, 1 when it is no number.
QString WeightingText(const QString& stored);

// The fields of the protocol and options tabs that stand for one master data key of the race.
enum class TProtocolField {
    Name, FixDNF, Start, FirstFinish, LastFinish, CourseLength, WindDirection, WindSpeed, Weather,
    OneDay, MarkScoring, Discardable, Kangaroo, ShortName, Weighting
};
// The key a field is stored under (per race, in the master data).
QString ProtocolFieldKey(TProtocolField field);
QString ReadProtocolField(TData_RaceFile& rf, int race, TProtocolField field);
void WriteProtocolField(TData_RaceFile& rf, int race, TProtocolField field, const QString& value);
