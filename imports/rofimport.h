#pragma once
// The RaceOffice entry file: sections framed by tag lines ("[EVENT]" … "[/EVENT]", "[CLASSES]",
// "[CUSTOM_FIELDS]", "[ENTRIES]"), each with a header line and records whose fields all end with ";".
// It is read from a file or fetched from the service with the regatta's stored login, previewed, and
// every entry record becomes a new entry. A file whose sections do not close, nest or repeat, or whose
// entry record lacks fields, is refused as a whole with its line, so nothing of it is imported.

#include "imports/previewfields.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

struct TRofFile {
    QString eventLine;        // the last line of [EVENT]; empty without the section
    QStringList classLines;   // the records of [CLASSES], header left out
    TPreviewCells entryLines; // the records of [ENTRIES], header left out: a row of one cell each
    // The entry records with more fields than the header of [ENTRIES] names (a quoted value that holds
    // a ";"): "Zeile 17 (RO-17)", each with its line and registration ID. Their fields are cut all the
    // same, so those after the extra ";" are shifted.
    QStringList longRecords;
};

// The import's word on the records of RofFile::longRecords; empty when there are none.
QString RofLongRecordsText(const TRofFile& rof);

// The file's text, its lines ended by CR LF, LF or CR (counted from line 1); false with `error` naming the
// line that is wrong. Empty lines are passed over wherever they stand. The entry records stay pieces of
// the text, which `rof` keeps.
bool ParseRofText(const QString& text, TRofFile& rof, QString& error);
// The lines of the file: its byte-order mark decides the encoding, else the ANSI code page.
bool ReadRofFile(const QString& fileName, TRofFile& rof, QString& error);
// The same for an answer of the service.
bool ReadRofBytes(const QByteArray& bytes, TRofFile& rof, QString& error);

// The fields of a record: the text before each ";"; a rest after the last ";" is the last field.
QStringList SplitRofFields(const QString& line);

// Event ID, regatta name, first and last day; a line with fewer fields repeats its last one.
QStringList RofEventValues(const QString& eventLine);

// Field 1 of an entry record is its registration ID; field 41 the last one read.
inline constexpr int RofEntryFieldsRead = 42;
inline constexpr int RofEntryColumnCount = 18;
inline constexpr int RofColumnID = 0;
inline constexpr int RofColumnStatus = 1;
QString RofEntryColumnName(int column);
// Row 0 the column names, then one row per entry record.
TPreviewCells RofEntryRows(const TRofFile& rof);

// Removes the first two double quotes and trims.
QString RemoveQuotes(QString text);
// Removes the first "." and then the first "-" and trims.
QString RemoveDotsAndDashes(QString text);

// Creates one entry per row below the header and marks the row's status "eingelesen"; the
// registration ID stays in its column, so importing again gives the same IDs. The number of entries made.
int ImportRofEntries(TData_RaceFile& rf, TPreviewCells& rows);

// The keep-login rule when the import window opens: a stored login of the former built-in account
// (settings "zrg.ini" [RaceOffice] "FruehererBenutzer" and "FruehererPasswortSHA256", the hexadecimal
// SHA-256 of the password's UTF-8 bytes, so the password itself is kept nowhere; empty values change
// nothing) is cleared, and when the keep flag is "N" or empty, user name and password are cleared and
// the flag becomes "N".
void ApplyRaceOfficeLoginRule(TData_RaceFile& rf);

// The stored login: the user name as typed and the password unprotected, in memory only.
struct TRaceOfficeLogin {
    QString user;
    QString password;
};
TRaceOfficeLogin StoredRaceOfficeLogin(TData_RaceFile& rf);
// The regatta's RaceOffice event ID (STAMMDATEN "regatta" element 1).
QString RaceOfficeEventID(TData_RaceFile& rf);
// https, the RaceOffice host of "zrg.ini" and the path of the service's entry file; empty without a valid
// host.
QString RaceOfficeEntriesUrl();

namespace RofTexte {
inline const QString DateiFilter = QStringLiteral("CSV Import (*.csv);;TXT Import (*.txt);;All files (*.*)");
inline const QString DateiFehlt = QStringLiteral("Datei existiert nicht!");
inline const QString Warnung =
    QStringLiteral("ACHTUNG, aktuell werden Teilnehmer Daten übernommen!\rAlle Daten werden angehängt, es erfolgt "
                   "aktuell keine Prüfung.\rWir erweitern ständig die Möglichkeiten!");
inline const QString Importiert = QStringLiteral("  Yachten importiert !");
inline const QString Eingelesen = QStringLiteral("eingelesen");
inline const QString Fehlerhaft = QStringLiteral("Die Datei ist fehlerhaft und wird nicht eingelesen: %1");
inline const QString Unlesbar = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2");
inline const QString LoginFehlt = QStringLiteral("Login oder Passwort nicht definiert!");
inline const QString KeineEventID = QStringLiteral("Es gibt keine RaceOffice Event ID");
inline const QString KeinServer =
    QStringLiteral("Für RaceOffice ist kein Server eingestellt (\"zrg.ini\", Abschnitt \"RaceOffice\", Schlüssel \"Host\").");
inline const QString LadenFehlgeschlagen = QStringLiteral("Die Meldungen konnten nicht von RaceOffice geladen werden: %1");
} // namespace RofTexte
