#pragma once
// The entry and start lists (list type 0): all entries, per scoring group, per start group with the
// groups' start times, the entries of one race, the signature list and the kangaroo start list, written
// through the page frame (listwriter.h) as "tempM.html" or as CSV lines.

#include "view/generatedlist.h"
#include "view/viewoptions.h"

#include <QDateTime>

class TData_RaceFile;

// A failure while the run is prepared (page head, memo lines, the groups to list) shows this message
// through the race file's CoreUi; the list is still written with the groups prepared before it.
QString EntryListPreparationMessage();

// Why the kangaroo start list is not written: its start ("Startzeit" of the page "Spezial") is empty or
// a time no clock shows ("10:75:00", "25:00:00"), which the list would read as another time of day. Names
// the page's group and the race chosen; empty when the start is a time of day.
QString KangarooStartRefusal(const ViewOptions& options, TData_RaceFile& racefile);

// Throws EZrgError with KangarooStartRefusal for a kangaroo list whose start no clock shows; nothing is
// written then.
GeneratedList CreateEntryList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output);
GeneratedList CreateEntryList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output,
                              const QDateTime& now);
