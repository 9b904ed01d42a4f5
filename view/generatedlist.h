#pragma once
// What a list writer hands back: the page (HTML) as the bytes of its file or the lines of the CSV file,
// and what the results window keeps of the run. The writers and the window share these types; the one
// that picks a writer for a list type is listgenerator.h.

#include "scoring/resultrecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // One text per line of the CSV file, fields already composed (each followed by ";"); written in
    // UTF-8 with a byte-order mark and "\r\n" after every line.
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
