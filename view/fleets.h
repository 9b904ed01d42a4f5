#pragma once
// Group sailing: dealing the yachts of a ranking or entry list into two to six fleets, and the
// zero boat of a kangaroo start. Plain rules beside the results window, which holds the controls.

#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

enum FleetSource { FleetsFromEntryList = 0, FleetsFromResult = 1, FleetsGoldSilver = 2 };
enum FleetDirection { FleetsZigzag = 0, FleetsLoop = 1 };

// The fleet (1 to `fleets`) of each of `count` yachts in the source's order. With the gold/silver
// source the first `goldSize` yachts (at least the leader) sail in fleet 1, all others in fleet 2.
QList<int> DealFleets(int count, int fleets, int source, int direction, int goldSize);

// A yacht's "ClassesAssignedToYacht" after joining `fleetGroup`: with `removeFleets` every entry of
// `fleetGroups` is dropped first (whole entries only, so "G 1" leaves "G 11"); the result is cleaned
// to ID;ID; form.
QString JoinFleet(const QString& classes, const QStringList& fleetGroups, const QString& fleetGroup,
                  bool removeFleets);

// The yachts to deal, in the source's order: from the entry list those of the entry list made last, as
// the race file holds them now (all entries when none was made yet), from a result its first
// `rankedCount` rows. Empty when the list to deal
// from has not been made, which `FleetYachtsMissingMessage` then tells.
QStringList FleetYachts(int source, const QStringList& shownEntryIDs, const QStringList& allEntryIDs,
                        const QStringList& resultIDs, int rankedCount);
QString FleetYachtsMissingMessage(int source);

// The group IDs of the fleets' choices ("ID;Name" lines, empty where none is chosen), one per fleet.
// `unchosenFleet` is the first fleet (from 1) without a group, 0 when every fleet has one; its message
// is `FleetUnchosenMessage`.
struct FleetGroupChoice {
    QStringList groupIDs;
    int unchosenFleet = 0;
};
FleetGroupChoice FleetGroupIDs(const QStringList& choiceLines);
QString FleetUnchosenMessage(int fleet);

// Every entry the race file holds now, in the file's order.
QStringList EntryIDsNow(TData_RaceFile& racefile);

// Deals `yachts` into the fleets `fleetGroups` (see DealFleets) and writes each yacht's
// "ClassesAssignedToYacht" (see JoinFleet). Returns one line per yacht telling what it was given. A
// yacht that is no entry of the race file (deleted since the list was made) is passed over: dealing
// never makes an entry.
QStringList AssignFleets(TData_RaceFile& racefile, const QStringList& yachts, const QStringList& fleetGroups,
                         int source, int direction, int goldSize, bool removeFleets);

// The highest federation yardstick of all entries (0 without entries), element 0, sub-element 1 of
// "Yardstick". An entry without a whole-number yardstick has none and is passed over.
int HighestYardstick(TData_RaceFile& racefile);
