#pragma once
// The text and CSV import of entries: a delimited file whose columns the user names from a fixed list
// of column names, each feeding one key (and element) of a new entry. The mapping lives in "zrg.ini"
// section "IMPORT", so a file of the same layout is imported again with one click.

#include "imports/importtext.h"
#include "imports/previewfields.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniDocument;
class TData_RaceFile;

// The fixed column names in their list order; the stored mapping refers to these positions.
inline constexpr int TextImportColumnCount = 55;
QString TextImportColumnName(int position);
// The position of the first list row with exactly this name (case-sensitive), -1 when none.
int TextImportColumnIndex(const QString& name);

// Writes one imported value into the entry as the named column does; a name in no row writes nothing.
// `value` is used as it stands (the caller trims it).
void WriteTextImportValue(TData_RaceFile& rf, const QString& ID, const QString& columnName, const QString& value);

// The most columns a file may bring; the rest are cut off.
inline constexpr int MaxTextImportColumns = 200;
// The most lines a file may bring (a regatta has a few thousand entries at most); a longer file is refused
// before its grid is made, so a file of nothing but line breaks cannot take the memory.
inline constexpr int MaxTextImportRows = 100000;

// "zrg.ini" section "IMPORT".
struct TTextImportSettings {
    int separatorIndex = 0; // 0 tab, 1 comma, 2 semicolon, 3 blank
    QString quote;          // the recognition character, at most one
    QString fileName;
    int startRow = 0;
};
TTextImportSettings ReadTextImportSettings(const IniDocument& ini);
// The separator character of a radio index (tab for an index out of range).
QChar TextImportSeparator(int separatorIndex);

// One name of the column list with its tick.
struct TColumnChoice {
    QString name;
    bool ticked = false;
};
// The list as it is rebuilt from "IMPORT": the stored names of positions 0 to 54 ticked in position
// order, then the table's names not stored yet (each stored name uses up one occurrence) unticked.
QList<TColumnChoice> BuildColumnChoices(const IniDocument& ini);
// Erases "IMPORT" and writes the settings and, for every ticked name of list positions 0 to 54, the key
// "IMPTXT" + position + "I" with the name. Gives the header names: the ticked names in list order.
QStringList StoreColumnChoices(IniDocument& ini, const TTextImportSettings& settings,
                               const QList<TColumnChoice>& choices);
// The names the header row takes: the ticked names of list positions 0 to 54, in list order (empty: no
// column is chosen for the import).
QStringList TickedColumnNames(const QList<TColumnChoice>& choices);

// The import grid: with a header row, row 0 is that row (its cells name the columns) and every further row
// one line of the file; without, row 0 is the file's first line. The fields are pieces of the file's text.
struct TTextImportGrid {
    TPreviewCells records;   // one row per line of the file
    bool headerRow = false;  // an empty row 0 stands in front of the records
    bool named = false;      // row 0 holds `names` (AssignHeaderNames)
    QStringList names;
    int columnCount = 0;
    bool truncated = false;  // a record had more than MaxTextImportColumns fields
    bool tooManyRows = false; // the file has more than MaxTextImportRows lines: the grid is empty

    qsizetype RowCount() const { return records.RowCount() + (headerRow ? 1 : 0); }
    bool IsEmpty() const { return RowCount() == 0; }
    qsizetype FieldCount(qsizetype row) const
    {
        return row == 0 && named ? names.size() : records.FieldCount(row - (headerRow ? 1 : 0));
    }
    // The cell, empty past its row's end.
    QStringView Field(qsizetype row, qsizetype column) const
    {
        if (row == 0 && named)
            return column >= 0 && column < names.size() ? QStringView(names[column]) : QStringView();
        return row == 0 && headerRow ? QStringView() : records.Field(row - (headerRow ? 1 : 0), column);
    }
    QStringList RowTexts(qsizetype row) const
    {
        QStringList texts;
        for (qsizetype c = 0; c < FieldCount(row); ++c)
            texts.append(Field(row, c).toString());
        return texts;
    }
};
// Cuts the file text into the grid; with `headerRow` an empty row 0 is put in front, so row n holds
// record n counted from 1. Records are cut to MaxTextImportColumns fields; a text of more than
// MaxTextImportRows line breaks gives an empty grid with `tooManyRows`.
TTextImportGrid BuildTextImportGrid(const QString& text, QChar separator, QChar quote, bool headerRow);
// Puts the names into row 0 from column 0 on; names beyond the grid's columns are dropped.
void AssignHeaderNames(TTextImportGrid& grid, const QStringList& names);
QString HeaderName(const TTextImportGrid& grid, int column);

struct TTextImportResult {
    int imported = 0; // data rows read (a row of empty values counts too)
};
// Imports the grid rows from `startRow` to the last: each row takes a new entry ID and every column whose
// header cell names a list row writes its trimmed value.
TTextImportResult ImportTextGrid(TData_RaceFile& rf, const TTextImportGrid& grid, int startRow);
// The message after the import: the count, then the values the race file could not hold.
QString TextImportResultMessage(const TTextImportResult& result);

namespace TextImportTexte {
inline const QString Section = QStringLiteral("IMPORT");
inline const QString KeineSpalten = QStringLiteral(" Keine Spalten ausgewählt!");
inline const QString YachtenImportiert = QStringLiteral(" Yachten importiert !");
inline const QString ZuVieleSpalten =
    QStringLiteral("Fehler: Maximaler Import von 200 überschritten !\rImport nur von 1-200 möglich !");
inline const QString ZuVieleZeilen =
    QStringLiteral("Die Datei hat mehr als 100000 Zeilen und wird nicht eingelesen.");
} // namespace TextImportTexte
