#pragma once
// The race result CSV: one race's entries as ";"-separated text of the program's own format, led by the
// import-code line. Two exports (the entries still without a result, the entries with one) and the
// import, which finishes each listed entry still open or gives it the status its line names, exactly as
// the race window's own handlers do; the window hands those handlers in, so the rules here run without
// a screen.

#include "core/inidocument.h"
#include "races/finishing.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CoreUi;

inline const QString kCsvImportCode = QStringLiteral("#Importcode: OSTREL ng V1.00");
inline const QString kCsvComment = QStringLiteral("#Comment: Accepted Format for Result-Day: yyyy-mm-dd or dd.mm.yyyy");
inline const QString kCsvTaken = QStringLiteral("Bib found - time asigned");
inline const QString kCsvExportDone = QStringLiteral("Export Done!");

// The text file as lines, and the encoding to write it back in.
struct TCsvText {
    using Encoding = IniDocument::Encoding;
    Encoding encoding = Encoding::Ansi;
    QStringList lines;
    QString error; // why the bytes do not decode in the encoding their mark announces; no lines then
    int cutLine = 0; // the line (from 1) the text ends inside, without its line end; 0 for a whole text
};
// Lines end in CR LF, LF or CR; a leading byte-order mark chooses the encoding, else the ANSI code page.
TCsvText ReadCsvText(const QByteArray& bytes);
// CR LF after every line, in the text's encoding (with its byte-order mark, none for ANSI).
QByteArray CsvTextBytes(const TCsvText& text);
// Writes through the safe writer; EFileWriteError, with the reason, when the file cannot be written.
void WriteCsvFile(const QString& fileName, const TCsvText& text);
// Writes an export's lines as every CSV of the program is written (core/csvfield.h): UTF-8 with its
// byte-order mark, which the import reads as it reads the code page; EFileWriteError as WriteCsvFile.
void WriteCsvExport(const QString& fileName, const QStringList& lines);

// ";Result" for a race scored by places, else ";Result-Time;Result-Day".
QString CsvResultSuffix(bool placeMode);

// The export of the open list: `items` as the list shows them, with its filter. Every field of an
// export goes through the program's CSV field writer (quoted, a formula marked as text), a line break in
// it made a blank.
QStringList ExportOpenListLines(OpenListSort sort, bool placeMode, const QList<OpenListItem>& items);

// One row of the result list for its export.
struct TCsvResultRow {
    QString ID;
    QString natSegelnr;
    QString status;   // as the result list shows it, the penalty count after "SCP" and "ZFP"
    QString place;    // "Zielplatz"
    QString finish;   // "Zielzeit" as stored
};
// Place mode: "ID;Nat+Segelnr;status or place". Time mode: a status as "ID;Nat+Segelnr;status", a finish
// as "ID;Nat+Segelnr;;time;day" (the day empty in a one-day race), so the import reads a status from
// the text after the second ";" either way.
QStringList ExportResultListLines(bool placeMode, const QList<TCsvResultRow>& rows);

// What the import does with one data line.
struct TCsvLine {
    enum class Kind {
        Skip,      // a "Bib..." line without ";"
        Malformed, // no ";"
        Status,    // sets `result` as the entry's status
        Refused,   // a status the import does not take ("ZFP", "RET", "DPI", "SCP")
        Finish,    // finishes the entry
    };
    Kind kind = Kind::Skip;
    QString ID;
    QString result;
    // The line's own finish, from the header's "Result-Time" and "Result-Day" columns; empty when the
    // line has none.
    QString time;
    QString day;
};
// A field in double quotes (as the exports and a spreadsheet write one holding ";" or '"') is read without
// them, its doubled quotes as one. `timeColumn` and
// `dayColumn` are the header's positions of "Result-Time" and "Result-Day" (-1: none).
TCsvLine ClassifyCsvLine(const QString& line, int timeColumn = -1, int dayColumn = -1);
// The line's fields, a quoted field without its quotes.
QStringList CsvFields(const QString& line);

// The window's handlers the import works through, on the race and open list the window shows.
struct TCsvImportHandlers {
    // Selects the first item of the open list with this ID; false when it is not there.
    std::function<bool(const QString& ID)> SelectOpenEntry;
    // The status handler for the selected entry.
    std::function<void(const QString& code)> SetzeStatus;
    // Finishes the selected entry as a double click does: at `clock` in a race timed by clock.
    std::function<void(const QDateTime& clock)> Finish;
    // A race scored by places: a line's whole number is the entry's place (two lines of one number a
    // dead heat), given through FinishAtPlace; a line without one finishes at the next place.
    // A place beyond the race is refused as in the correction dialog: at most one more than the highest
    // place, the places the file gives counted in (in the order of their numbers, whatever the order of
    // the lines); 0 and less are no places.
    bool placeMode = false;
    std::function<void(int place)> FinishAtPlace;
    // The highest place of the race before the import (0 when no entry has one).
    std::function<int()> HighestPlace;
    // The clock time an entry without a time of its own in the file finishes at.
    QDateTime clock;
    // Whether the race runs over several days (the day of a line counts then).
    bool severalDays = false;
    // Whether `ID` is an entry of the race at all (with a result or without).
    std::function<bool(const QString& ID)> IsEntry;
    // The open list's text for the selected entry (for the refusal message).
    std::function<QString()> SelectedText;
    std::function<void(int maximum)> StartProgress;
    std::function<void(int position)> Progress;
    std::function<void()> EndProgress;
};

// Runs the import of `fileName` (asks first; writes the file back with its notes). Every message and
// question goes through `ui`. True when the file was imported. A file cut inside its last line is refused
// whole, naming that line: nothing of it is taken and it is not written back.
bool ImportRaceResultCsv(const QString& fileName, CoreUi& ui, const QString& supportContact,
                         const TCsvImportHandlers& handlers);
