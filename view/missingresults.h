#pragma once
// What the results window tells the officer when a series stops at a boat without a result in a race
// it sails (an entry made after races were scored): which boat, which races, and the two ways on. The
// engine's own message names one race in English; the rule behind it stays the engine's.

#include <QList>
#include <QString>

class TData_RaceFile;

struct TMissingResults {
    QString ID;        // the entry
    QString yacht;     // its "Nat+Segelnr" as the engine names it
    QList<int> races;  // every race it sails without place, time or status, where other boats have one
};

// The boat of an engine message "[E:661] Invalid finishing time "" of yacht "..." in race n" (an empty
// time: no result at all) in the group `groupID` (empty: any); no ID when the message is another one.
TMissingResults MissingResultsOf(TData_RaceFile& rf, const QString& groupID, const QString& errorText);
// The German explanation of `missing`, one paragraph; empty without an ID.
QString MissingResultsHint(const TMissingResults& missing);
