/*
 * Turns separated text into new entries of a race file, guided by a table that ties column names
 * to entry keys and to a way of writing them. BuildTextImportGrid cuts the text into a grid, whose
 * row 0 supplies the column names, either from the text itself or through AssignHeaderNames.
 * ImportTextGrid looks these names up once, before its first row, so they have to be in place by
 * then; it then makes one entry for each row from the start row on. The settings and the ticked
 * columns live in one INI section, and the list StoreColumnChoices returns has the form
 * AssignHeaderNames takes.
 */
#include "imports/textimport.h"

#include "core/inidocument.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "imports/previewfields.h"

#include <QLocale>
#include <array>
#include <span>
#include <vector>

namespace {

// How a column's value reaches the entry.
enum class Write {
    Plain,         // the value into key[element]
    NatSegelnr,    // nation and sail number split at the first blank
    Tcf,           // a number with "." or nothing
    FirstBefore,   // element := value, blank, current text
    FirstAfter,    // element := current text, blank, value
};

// One importable column. Several columns may feed the same key, as "Bootsfarbe" and "Schiffsfarbe"
// do, and then the one written last decides.
struct TextImportColumn {
    const char16_t* name;
    // Empty for Write::NatSegelnr, which writes two fixed keys of its own.
    const char16_t* key;
    // Index within the key. For "Vorschoter" it is the crew member's number, 1 to 4; "Steuermann"
    // holds the name in 0 and the first name in 1.
    int element;
    Write write;
};

// The positions are part of the stored mapping ("IMPTXT3I" names position 3): never reorder.
const TextImportColumn TextImportColumns[TextImportColumnCount] = {
    {u"Nation", u"Nation", 0, Write::Plain},
    {u"Startnr", u"StartNr", 0, Write::Plain},
    {u"Segelnr", u"Segelnr", 0, Write::Plain},
    {u"Nat+Segelnr", u"", 0, Write::NatSegelnr},
    {u"Eigner", u"Eigner", 0, Write::Plain},
    {u"Steuerm.Name", u"Steuermann", 0, Write::Plain},
    {u"Akkreditierung", u"CrewAkreditierungen", 0, Write::Plain},
    {u"Jahrgang", u"SteuermannJG", 0, Write::Plain},
    {u"Club-Nr", u"Club", 0, Write::Plain},
    {u"Club-Kz", u"ClubKz", 0, Write::Plain},
    {u"Home", u"Herkunft", 0, Write::Plain},
    {u"Meldedatum", u"Meldedatum", 0, Write::Plain},
    {u"Bootsklasse", u"Bootsklasse", 0, Write::Plain},
    {u"Bootsname", u"Bootsname", 0, Write::Plain},
    {u"LoA", u"Bootslaenge", 0, Write::Plain},
    {u"Bootsfarbe", u"Bootsfarbe", 0, Write::Plain},
    {u"Strasse", u"Strasse", 0, Write::Plain},
    {u"Plz", u"PLZ", 0, Write::Plain},
    {u"Ort", u"Ort", 0, Write::Plain},
    {u"Land", u"Land", 0, Write::Plain},
    {u"E-Mail", u"Email", 0, Write::Plain},
    {u"Yardstick", u"Yardstick", 0, Write::Plain},
    {u"Schiffsfarbe", u"Bootsfarbe", 0, Write::Plain},
    {u"VS-Name #1", u"Vorschoter", 1, Write::Plain},
    {u"VS-Club #1", u"VorschoterClubKz", 1, Write::Plain},
    {u"VS-Jahrgang #1", u"VorschoterJG", 1, Write::Plain},
    {u"VS.Name #2", u"Vorschoter", 2, Write::Plain},
    {u"VS-Club #2", u"VorschoterClubKz", 2, Write::Plain},
    {u"VS-Jahrgang #2", u"VorschoterJG", 2, Write::Plain},
    {u"VS-Akkreditierung #1", u"CrewAkreditierungen", 1, Write::Plain},
    {u"VS-Akkreditierung #2", u"CrewAkreditierungen", 2, Write::Plain},
    {u"Team", u"Mannschaftskennung", 0, Write::Plain},
    {u"amtl. Kz", u"AmtKennz", 0, Write::Plain},
    {u"Memo", u"Notiz", 0, Write::Plain},
    {u"TCF", u"TCFScoringFactor", 0, Write::Tcf},
    {u"Steuerm.Vorname", u"Steuermann", 1, Write::Plain},
    {u"VS-Vorname #1", u"Vorschoter", 1, Write::FirstBefore},
    {u"VS-Vorname #2", u"Vorschoter", 2, Write::FirstBefore},
    {u"Tel", u"Telefon", 0, Write::Plain},
    {u"Mobil", u"Mobiltelefon", 0, Write::Plain},
    {u"Clubname-lang", u"ClubLangname", 0, Write::Plain},
    {u"VS-Name #3", u"Vorschoter", 3, Write::Plain},
    {u"VS-Club #3", u"VorschoterClubKz", 3, Write::Plain},
    {u"VS-Jahrgang #3", u"VorschoterJG", 3, Write::Plain},
    {u"VS-Name #4", u"Vorschoter", 4, Write::Plain},
    {u"VS-Club #4", u"VorschoterClubKz", 4, Write::Plain},
    {u"VS-Jahrgang #4", u"VorschoterJG", 4, Write::Plain},
    {u"Steuerm. Vorname", u"Steuermann", 1, Write::Plain},
    // Same names as positions 36 and 37: a column so named is always handled by those.
    {u"VS-Vorname #1", u"Vorschoter", 1, Write::FirstBefore},
    {u"VS-Vorname #2", u"Vorschoter", 2, Write::FirstBefore},
    // Crew members 3 and 4 put the first name after the family name, 1 and 2 before it.
    {u"VS-Vorname #3", u"Vorschoter", 3, Write::FirstAfter},
    {u"VS-Vorname #4", u"Vorschoter", 4, Write::FirstAfter},
    {u"VS-Akkreditierung #3", u"CrewAkreditierungen", 3, Write::Plain},
    {u"VS-Akkreditierung #4", u"CrewAkreditierungen", 4, Write::Plain},
    {u"bezahlt", u"Meldung_AmountPaid", 0, Write::Plain},
};

const QString kTextTrenner = QStringLiteral("TEXTTRENNER");
const QString kTextErkennung = QStringLiteral("TEXTERKENNUNG");
const QString kTextDatei = QStringLiteral("TEXTDATEI");
const QString kAbZeile = QStringLiteral("ABZEILE");

// The number is a place in the list of choices and the stored value is the column's name, so
// "IMPTXT3I" holds the name of the fourth choice.
QString ImpTxtKey(int position)
{
    return QStringLiteral("IMPTXT%1I").arg(position);
}

int ReadInt(const IniDocument& ini, const QString& key, int def)
{
    return TrimmedStrToIntDef(ini.ReadString(TextImportTexte::Section, key), def);
}

} // namespace

QString TextImportColumnName(int position)
{
    if (position < 0 || position >= TextImportColumnCount)
        return QString();
    return QString::fromUtf16(TextImportColumns[position].name);
}

// The first match wins, so "VS-Vorname #1" gives 36 and never its second row further down. The
// comparison is exact: case and surrounding blanks count. An unknown or empty name gives -1.
int TextImportColumnIndex(const QString& name)
{
    for (int i = 0; i < TextImportColumnCount; ++i)
        if (name == QStringView(TextImportColumns[i].name))
            return i;
    return -1;
}

namespace {

const QString& ColumnKey(int position)
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The position is not checked here; callers pass one that TextImportColumnIndex found.
    static const auto keys = ColumnKeyStrings(TextImportColumns);
    return keys[position];
}

void WriteColumnValue(TData_RaceFile::EntryWriter& entry, int position, QStringView value)
{
    const TextImportColumn& column = TextImportColumns[position];
    const QString& key = ColumnKey(position);
    switch (column.write) {
    case Write::Plain:
        entry.Setkey(key, column.element, 0, value);
        break;
    case Write::NatSegelnr: {
        // "GER 1234" becomes nation "GER" and sail number "1234". Later blanks stay in the sail
        // number: "GER 12 34" gives "12 34".
        const qsizetype blank = value.indexOf(u' ');
        if (blank < 0) {
            // Without a blank the whole value is the sail number, and the nation is emptied rather
            // than left as it was.
            entry.Setkey(QStringLiteral("Nation"), 0, 0, QString());
            entry.Setkey(QStringLiteral("Segelnr"), 0, 0, value);
        } else {
            entry.Setkey(QStringLiteral("Nation"), 0, 0, value.first(blank));
            entry.Setkey(QStringLiteral("Segelnr"), 0, 0, value.sliced(blank + 1));
        }
        break;
    }
    case Write::Tcf: {
        // Made once: a locale with options of its own is a copy of the locale's data.
        static const QLocale number = [] {
            QLocale c = QLocale::c();
            // The C locale would otherwise take the comma in "1,025" as a group separator and
            // accept the text as 1025. Rejected, it leaves the key empty.
            c.setNumberOptions(QLocale::RejectGroupSeparator);
            return c;
        }();
        bool ok = false;
        number.toDouble(value, &ok);
        // The conversion only tests the text. What is stored is the text as given, so "1.0250"
        // keeps its last zero.
        entry.Setkey(key, 0, 0, ok ? value : QStringView());
        break;
    }
    case Write::FirstBefore: {
        // Builds on what the entry already holds, so the family name has to be written first:
        // "Muster" and then "Anna" give "Anna Muster". A plain write to the same element
        // afterwards would replace the combined name. Trimming drops the joining blank when either
        // part is empty.
        const QString current = entry.Getkey(key, column.element, 0);
        entry.Setkey(key, column.element, 0, (value.toString() + u' ' + current).trimmed());
        break;
    }
    case Write::FirstAfter: {
        const QString current = entry.Getkey(key, column.element, 0);
        entry.Setkey(key, column.element, 0, (current + u' ' + value.toString()).trimmed());
        break;
    }
    }
}

} // namespace

// Writes a single value by the same rules as the grid import, except that the value is not trimmed
// first. An unknown column name changes nothing, and no writer is opened for it.
void WriteTextImportValue(TData_RaceFile& rf, const QString& ID, const QString& columnName, const QString& value)
{
    const int position = TextImportColumnIndex(columnName);
    if (position >= 0) {
        TData_RaceFile::EntryWriter entry(rf, ID);
        WriteColumnValue(entry, position, value);
    }
}

TTextImportSettings ReadTextImportSettings(const IniDocument& ini)
{
    TTextImportSettings settings;
    settings.separatorIndex = ReadInt(ini, kTextTrenner, 0);
    // At most one character; an empty setting stays empty.
    settings.quote = ini.ReadString(TextImportTexte::Section, kTextErkennung).left(1);
    settings.fileName = ini.ReadString(TextImportTexte::Section, kTextDatei);
    settings.startRow = ReadInt(ini, kAbZeile, 0);
    return settings;
}

QChar TextImportSeparator(int separatorIndex)
{
    switch (separatorIndex) {
    case 1:
        return u',';
    case 2:
        return u';';
    case 3:
        return u' ';
    // Covers index 0, the default of a missing setting, and any number outside the list.
    default:
        return u'\t';
    }
}

// Stored columns come first, ticked and in stored order, then the remaining names unticked. Gaps
// in the numbering close up: names under 0 and 2 become choices 0 and 1. A stored name the table
// does not know is kept as a ticked choice.
QList<TColumnChoice> BuildColumnChoices(const IniDocument& ini)
{
    QList<TColumnChoice> choices;
    for (int p = 0; p < TextImportColumnCount; ++p) {
        const QString name = ini.ReadString(TextImportTexte::Section, ImpTxtKey(p));
        if (!name.isEmpty())
            choices.append({name, true});
    }
    QStringList rest;
    for (int p = 0; p < TextImportColumnCount; ++p)
        rest.append(TextImportColumnName(p));
    // Removes one occurrence per stored name, so a name the table lists twice is still offered
    // once more, unticked.
    for (const TColumnChoice& stored : std::as_const(choices))
        rest.removeOne(stored.name);
    for (const QString& name : std::as_const(rest))
        choices.append({name, false});
    return choices;
}

QStringList StoreColumnChoices(IniDocument& ini, const TTextImportSettings& settings,
                               const QList<TColumnChoice>& choices)
{
    const QString& section = TextImportTexte::Section;
    // Only ticked choices are written below, so without erasing, the key of a column unticked
    // since the last time would survive and come back ticked.
    ini.EraseSection(section);
    ini.WriteString(section, kTextTrenner, QString::number(settings.separatorIndex));
    ini.WriteString(section, kTextErkennung, settings.quote);
    ini.WriteString(section, kTextDatei, settings.fileName);
    ini.WriteString(section, kAbZeile, QString::number(settings.startRow));
    QStringList header;
    // Unknown stored names can make the list longer than the table, but BuildColumnChoices reads
    // back no more than TextImportColumnCount keys.
    const int n = std::min<int>(TextImportColumnCount, int(choices.size()));
    for (int p = 0; p < n; ++p) {
        if (!choices[p].ticked)
            continue;
        // The key takes the place in the full list, the header only the ticked names: with A
        // ticked, B not and C ticked, the keys are IMPTXT0I and IMPTXT2I and the header is A, C.
        ini.WriteString(section, ImpTxtKey(p), choices[p].name);
        header.append(choices[p].name);
    }
    return header;
}

TTextImportGrid BuildTextImportGrid(const QString& text, QChar separator, QChar quote, bool headerRow)
{
    TTextImportGrid grid;
    const qsizetype lines = ImportRecordCountHint(text);
    // Checked before the text is cut, so an oversized text costs no more than the count; the grid
    // then returns without records.
    if (lines - 1 > MaxTextImportRows) { // more line breaks than the most lines
        grid.tooManyRows = true;
        return grid;
    }
    // An empty text has no first line that could serve as header.
    grid.headerRow = headerRow && !text.isEmpty();
    grid.records.SetText(text);
    // Room for eight fields a line, which most files have or a few more.
    grid.records.Reserve(lines, lines * 8);
    grid.truncated = CutImportRecords(grid.records, separator, quote, MaxTextImportColumns);
    grid.columnCount = int(grid.records.ColumnCount());
    return grid;
}

void AssignHeaderNames(TTextImportGrid& grid, const QStringList& names)
{
    if (grid.IsEmpty())
        return;
    // Names beyond the last grid column are dropped; with fewer names than columns the list stays
    // shorter.
    grid.names = names.mid(0, grid.columnCount);
    grid.named = true;
}

QStringList TickedColumnNames(const QList<TColumnChoice>& choices)
{
    QStringList names;
    // The same limit as in StoreColumnChoices, so both give the same names for the same choices.
    for (const TColumnChoice& choice : choices.mid(0, TextImportColumnCount))
        if (choice.ticked)
            names.append(choice.name);
    return names;
}

QString HeaderName(const TTextImportGrid& grid, int column)
{
    return grid.Field(0, column).toString();
}

TTextImportResult ImportTextGrid(TData_RaceFile& rf, const TTextImportGrid& grid, int startRow)
{
    TTextImportResult result;
    struct Feed {
        int column;   // in the grid
        int position; // in the column list
        bool plain;   // the value into key[element], else the column's own write
        int element;
        TData_RaceFile::WriterColumn key; // settled once for every row
    };
    // Complete before the row loop starts: the collected values point to the keys in here, and
    // growing the vector would move them. Columns with unknown names are left out.
    std::vector<Feed> feeds; // the grid columns that feed a key
    for (int c = 0; c < grid.columnCount; ++c) {
        if (const int position = TextImportColumnIndex(HeaderName(grid, c)); position >= 0) {
            const TextImportColumn& column = TextImportColumns[position];
            feeds.push_back({c, position, column.write == Write::Plain, column.element,
                             TData_RaceFile::WriterColumn(ColumnKey(position))});
        }
    }
    const TData_RaceFile::NewEntriesAhead ahead(rf, grid.RowCount() - std::max(startRow, 0));
    // A row's values of plain columns, handed to the writer together.
    std::vector<TData_RaceFile::EntryWriter::ColumnValue> values(feeds.size());
    // Rows count from 0 with the header row included: startRow 1 skips it, 0 imports it as an
    // entry too. A negative startRow counts as 0. A row with only empty fields still becomes an
    // entry.
    for (qsizetype r = std::max(startRow, 0); r < grid.RowCount(); ++r) {
        TData_RaceFile::EntryWriter entry(rf, rf.NewMeldungID());
        // Row 0 may be the header row or hold the names; every other row is a record found once.
        const bool namesRow = r == 0 && (grid.headerRow || grid.named);
        // The records do not contain the header row, so with one, grid row 1 is record 0. The
        // lower bound keeps row 0 from asking for record -1; its values come from grid.Field
        // instead.
        const TPreviewCells::Row record = grid.records.RowAt(std::max<qsizetype>(r - (grid.headerRow ? 1 : 0), 0));
        size_t count = 0;
        for (const Feed& feed : feeds) {
            const QStringView value = TrimmedView(namesRow ? grid.Field(r, feed.column) : record[feed.column]);
            // Nearly every column is a plain one, written without the column list's switch.
            if (feed.plain) {
                values[count++] = {&feed.key, feed.element, value};
                continue;
            }
            // The values in column order: those before go in first.
            entry.SetkeyRow(std::span(values.data(), count));
            count = 0;
            WriteColumnValue(entry, feed.position, value);
        }
        // Writes the plain values collected since the last special column, or the whole row if
        // there was none.
        entry.SetkeyRow(std::span(values.data(), count));
        ++result.imported;
    }
    return result;
}

QString TextImportResultMessage(const TTextImportResult& result)
{
    return QString::number(result.imported) + u' ' + TextImportTexte::YachtenImportiert;
}
