#pragma once
// The one place where the results window asks for a list. GenerateList hands the window's options to the
// writer of the chosen list type and gives back the page (HTML) or the records (CSV) the writer made; the
// window writes them to disk, shows, prints and exports them. A list type whose writer is not part of the
// program yet gives `available` false and nothing else: the window says so and never shows a page of its
// own making.
//
// The writers are plain functions with this signature:
//
//     GeneratedList CreateEntryList(const ViewOptions&, TData_RaceFile&, ListOutput);   // list type 0
//     GeneratedList CreateResultList(const ViewOptions&, TData_RaceFile&, ListOutput);  // list types 1-6
//
// declared in "view/entrylists.h" and "view/resultlists.h". A writer reports a failure by throwing an
// EZrgError (the window shows "Fehler beim Erzeugen der Ansichten !" or "Fehler beim Erzeugen des Exports
// csv !"); messages of its own (such as "Keine Gruppe selektiert !") go through the race file's CoreUi.
// The window asks for the CSV file and the overwrite question itself, so writers never open files.

#include "scoring/resultrecords.h"
#include "view/generatedlist.h"
#include "view/viewoptions.h"

#include <QString>

class TData_RaceFile;

// Dispatches to the writer of `options.listType` (0: entry list, 1 to 6: result lists).
GeneratedList GenerateList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output);

// The overall result of one group (empty `groupID`: every entry) over the races of `options`, scored
// now as the overall result list scores that pass. What the window sends or deals out is made from
// this one pass, never from records of an earlier list of other groups or of an older state.
struct ScoredSeries {
    gErgType gerg;
    gDataType gdata;
    QString errText; // the engine's message; empty when the series was scored
};
ScoredSeries ScoreSeriesNow(const ViewOptions& options, TData_RaceFile& racefile, const QString& groupID);

// True when the program has a writer for the list type, so the window can say so before it tries.
bool HasListWriter(int listType);

// The message the window shows when a list type has no writer yet.
QString NoListWriterMessage(int listType);

// Writes the page of `list` into `programPath` (ending with "/") under its page name through a temporary file,
// so a failed write never leaves half a page; returns the page's full path. Throws EFileWriteError.
QString SaveGeneratedPage(const GeneratedList& list, const QString& programPath);

// Writes the CSV lines of `list` to `path` in UTF-8 with a byte-order mark, through a temporary file.
// Throws EFileWriteError.
void SaveCsvFile(const GeneratedList& list, const QString& path);

// The kangaroo start list needs its race duration, zero boat yardstick and start time, and a race chosen
// (`raceChosen`). The start time keeps its ":" separators, so a blank start time counts as given.
bool KangarooDataComplete(const ViewOptions& options, bool raceChosen);
