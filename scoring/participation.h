#pragma once
// Who sails a race and when each yacht started. Scoring groups start at their own offset after the
// race's start ("RelStartzeit" of the group per race, "hh:mm:ss"); the race keeps its start
// ("wettfahrtstart").

#include <QString>
#include <QStringList>

class TData_RaceFile;

// False when the entry's "ParticipationsOfYacht" says "N" for the race in element 0, or in the element
// of `GroupID`; an entry not listed under the group takes part. An empty `GroupID` asks element 0 only.
bool ParticipatesInRace(TData_RaceFile& rf, const QString& ID, int Race, const QString& GroupID);

// The start lines of one race: one text per scoring group with a valid relative start in that race, in
// group order: the group ID, ";", the trimmed "RelStartzeit", ";", then each entry ID of the group in
// that race followed by ";" ("G 2;00:05:00;M 4;M 7;"). Empty when STAMMDATEN "Zentral_Gruppen" is "N".
using GroupStartLines = QStringList;
GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race);
// The same lines holding only the entries of `entryIDs` (in that order): all that the start times of
// those entries need, without reading the entries of every other group.
GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race, const QStringList& entryIDs);

// The yacht's start in seconds: the race start ("wettfahrtstart" of the race; with `SingleDay` its time
// of day) plus the offset of the yacht's group from `Lines` (0 when "Zentral_Gruppen" is "N", or when
// `NoStartNeeded` is set and no line holds the yacht). Raises [E:608] for a race start that cannot be
// read, [E:609] for a single-day start beyond one day, [E:610] for a yacht in groups with different
// offsets and [E:611] for a yacht in no group with a valid start.
int YachtStartTime(TData_RaceFile& rf, const GroupStartLines& Lines, const QString& ID, int Race,
                   bool SingleDay, bool NoStartNeeded);
