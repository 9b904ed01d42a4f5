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
#include "view/viewoptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TData_RaceFile;
class TData_Meldeliste;

enum class ListOutput { Html, Csv };

// The text encodings a page may be written in; the page's META line declares the same one.
enum class PageEncoding { Ansi, Utf8, Latin1 };

struct GeneratedList {
    // False: no writer for this list type yet; every other field is empty.
    bool available = false;

    // --- HTML ---
    QString pageFileName;   // the page's name in the program folder: "tempM.html" or "tempE.html"
    // The whole page as its file holds it, lines separated by "\r\n": the bytes of `pageEncoding`, with
    // character references for what an 8-bit code page lacks.
    QByteArray pageBytes;
    PageEncoding pageEncoding = PageEncoding::Ansi;

    // --- CSV ---
    // One text per line of the CSV file, fields already composed (each followed by ";"); written in the
    // ANSI code page with "\r\n" after every line.
    QStringList csvLines;

    // --- What the window keeps of the run ---
    // The entries of the entry list in the list's order (the group-sailing assignment deals them out).
    QStringList entryIDs;
    // The series result the result-list writer computed last (overall and team results).
    bool hasSeriesResult = false;
    gErgType gerg;
    gDataType gdata;
};

// The text of the page of `list`, as its lines were written (the references for what an 8-bit code page
// lacks stay references).
QString PageText(const GeneratedList& list);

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

// Writes the CSV lines of `list` to `path` through a temporary file. Throws EFileWriteError.
void SaveCsvFile(const GeneratedList& list, const QString& path);

// The highest crew number in use over every entry of the race file, for the writers' crew columns:
// `meldeliste` is filled with every entry (file order) and keeps that content afterwards.
int MaxCrewIndex(TData_RaceFile& racefile, TData_Meldeliste& meldeliste);

// The kangaroo start list needs its race duration, zero boat yardstick and start time, and a race chosen
// (`raceChosen`). The start time keeps its ":" separators, so a blank start time counts as given.
bool KangarooDataComplete(const ViewOptions& options, bool raceChosen);
