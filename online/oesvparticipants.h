#pragma once
// The comparison of the entries' helmsmen with the federation's member records: what the comparison
// grid shows of an entry ("alte Daten") and of a member ("neue OeSV Daten"), the member number an entry
// is looked up by, and the lines of the participant list. Plain functions; nothing is written to the
// race file.

#include "online/oesvdataobjects.h"

#include <QString>
#include <QStringList>
#include <optional>

class TData_Meldeliste;
class TData_RaceFile;

// One column of the comparison grid, in the order of its row labels.
struct TParticipantColumn {
    QString Vorname, Name, OeSVID, Club, Jahrgang;
    QStringList Cells() const { return {Vorname, Name, OeSVID, Club, Jahrgang}; }
};

// The row labels of the grid's middle column, rows 1 to 5.
QStringList ParticipantRowLabels();

// The helmsman of entry `ID` as the race file holds him.
TParticipantColumn EntryParticipantColumn(TData_RaceFile& raceFile, const QString& ID);
// A member as the federation answered: the birth date in the short date format.
TParticipantColumn MemberParticipantColumn(const Coesv_MitgliedDO& member);

// The trimmed member number as a whole number; 0 when it is none (or not above 0, which no member has).
qint64 ParticipantMemberNumber(const QString& cell);

// "keine OeSVID - name, first name" for an entry without member number; "name, first name" for one
// that was looked up.
QString ParticipantWithoutNumberLine(const TParticipantColumn& entry);
QString ParticipantComparedLine(const TParticipantColumn& entry);

// One step of the comparison, from entry `index` of `list` on: the entries without a member number are
// passed with their participant-list lines; the next one with a number is the one to look up. `index`
// is the list's count when none is left. `shown` is the entry the grid's "alte Daten" show at the end of
// the step (none when the step reached no entry).
struct TComparisonStep {
    int index = 0;
    qint64 number = 0;
    std::optional<TParticipantColumn> shown;
    QStringList passedLines;
};
TComparisonStep NextComparisonStep(TData_RaceFile& raceFile, const TData_Meldeliste& list, int index);
