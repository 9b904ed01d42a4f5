#pragma once
// The installation's yardstick table "yardstick/Ostrelngystdb.csv": one record per line, fields separated
// by ";", no header, no quoting. Field 0 is the keyword (the published list the record belongs to), then
// "Bootsklasse", "Yardstick", "Bootsname", "Bemerkung" and "Segelnr". The table is read whole for every
// use and written back in the encoding it was read in.

#include "core/textlistfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

// The five data fields in record order.
const QStringList& YardstickFieldNames();
constexpr int kYardstickFieldCount = 5;

// "yardstick/Ostrelngystdb.csv" in `programFolder` (ending with "/").
QString YardstickTableFileName(const QString& programFolder);

// The text before the first ";" (the whole line when it has none).
QString YardstickKeyword(const QString& line);
// Data field `field` (1 to 5) of a record: up to the next ";" or the line's end; empty when the line has
// fewer fields.
QString YardstickField(const QString& line, int field);
// Upper-cases the letters a to z only: the table's searches compare so ("ö" does not find "Ö").
QString YardstickUpper(const QString& text);

class TYardstickTable {
public:
    // Reads the file; a missing file gives an empty table. False with `error` when it cannot be read.
    bool Load(const QString& fileName, QString* error = nullptr);
    // Throws EFileWriteError; the file on disk then stays as it was.
    void Save(const QString& fileName) const;

    const QStringList& lines() const { return m_file.lines; }
    // Lines that hold no record (no ";"), 1-based, in file order. They stay in the file but are never
    // listed or counted as a keyword.
    QList<int> UnreadableLines() const;

    // Every keyword once (keywords differing only in case count as one), sorted case-insensitively by
    // the locale.
    QStringList Keywords() const;
    // The records that pass the keyword filter (empty: all) and contain `text` (empty: all) in the whole
    // line (`field` 0) or in data field `field`, as stored, in file order.
    QStringList Search(const QString& keyword, const QString& text, int field) const;

    // Replaces the keyword of every record whose keyword is `oldKeyword`; the count of records changed.
    int RenameKeyword(const QString& oldKeyword, const QString& newKeyword);
    // Removes every record of `keyword`; the count removed.
    int DeleteKeyword(const QString& keyword);
    void Append(const QStringList& records) { m_file.lines += records; }
    // Writes the table as Save does with `recordLines` after its own lines: records each ended by CR LF, as
    // YardstickImportLines makes them. The table itself stays as it is.
    void SaveAppending(const QString& fileName, QStringView recordLines) const;

private:
    TTextListFile m_file;
};

// The cells of one import line: the ticked fields, in field order, take the line's fields one after the
// other (each trimmed, up to the next separator); when no separator is left a field takes the trimmed rest
// and the later ticked fields get nothing. Unticked fields stay empty.
std::array<QString, kYardstickFieldCount> SplitYardstickImportLine(const QString& line, QChar separator,
                                                                   const std::array<bool, kYardstickFieldCount>& ticked);
// The record of one import line, its cells as SplitYardstickImportLine cuts them: the keyword, then every
// field up to the last ticked one, each followed by ";" except "Segelnr"; every value as
// YardstickRecordField makes it. An unticked field before a ticked one is written empty, so every value
// keeps its position in the record. Made in one piece from the line's text: an import takes thousands.
QString YardstickImportRecord(const QString& keyword, QStringView line, QChar separator,
                              const std::array<bool, kYardstickFieldCount>& ticked);
// The records of the lines of `text` (cut as ForEachTextLine cuts them) from line `first` on (the first
// line is 0), each as YardstickImportRecord makes it and ended by CR LF, written in one piece: an import
// takes thousands of lines, and neither a line nor a record is made a string of its own.
QString YardstickImportLines(const QString& keyword, QStringView text, qsizetype first, QChar separator,
                             const std::array<bool, kYardstickFieldCount>& ticked);
// A value as one field of a record: ";" becomes "," and line breaks blanks, so neither a class name nor a
// keyword can move the fields after it or start a record of its own.
QString YardstickRecordField(const QString& text);
// The record of one class of a federation list: "«keyword»;«class»;«number»", no ";" at the end.
QString YardstickFederationRecord(const QString& keyword, const QString& boatClass, const QString& number);
// One class of the federation's yardstick list.
struct TYardstickDownloadItem {
    QString YS_Klasse;
    int YS_Tiefwasser = 0;
    int YS_NeusiedlerSee = 0;
};
// A class's number on the water chosen: deep water, else Lake Neusiedl.
QString YardstickFederationNumber(const TYardstickDownloadItem& item, bool deepWater);
// The records of a downloaded federation list. The list shows as grid rows 1 and on below a heading row;
// the records start at row `startRow` ("Datenimport ab Zeile:").
QStringList YardstickFederationRecords(const QString& keyword, const QList<TYardstickDownloadItem>& items,
                                       bool deepWater, int startRow);
// The keyword of a federation list downloaded on `date` (the user's short date format):
// "ÖSV-«list»(«date»)".
QString YardstickFederationKeyword(const QString& listName, const QString& date);
