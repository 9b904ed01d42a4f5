#include "imports/portalimport.h"

#include "core/keyedvalues.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/textfilerules.h"
#include "core/textlistfile.h"
#include "imports/importtext.h"
#include "imports/previewfields.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

struct PortalColumn {
    const char16_t* name;
    const char16_t* key;
    int element;
    bool appendFirstName; // element := its current text, a blank and the value
};

const PortalColumn kColumns[PortalImportColumnCount] = {
    {u"Info", u"", 0, false},
    {u"ID", u"Nation", 1, false},
    {u"Nation", u"Nation", 0, false},
    {u"Segelnummer", u"Segelnr", 0, false},
    {u"Name", u"Steuermann", 0, false},
    {u"Vorname", u"Steuermann", 1, false},
    {u"Club", u"ClubKz", 0, false},
    {u"Strasse", u"Strasse", 0, false},
    {u"Plz", u"PLZ", 0, false},
    {u"Ort", u"Ort", 0, false},
    {u"Land", u"Land", 0, false},
    {u"Telefon", u"Telefon", 0, false},
    {u"E-Mail", u"Email", 0, false},
    {u"Bootsklasse", u"Bootsklasse", 0, false},
    {u"Bootsname", u"Bootsname", 0, false},
    {u"Yst", u"Yardstick", 0, false},
    {u"Meldedatum", u"Meldedatum", 0, false},
    {u"Crew1 Name", u"Vorschoter", 1, false},
    {u"Crew1 Vorname", u"Vorschoter", 1, true},
    {u"Crew2 Name", u"Vorschoter", 2, false},
    {u"Crew2 Vorname", u"Vorschoter", 2, true},
    {u"Crew3 Name", u"Vorschoter", 3, false},
    {u"Crew3 Vorname", u"Vorschoter", 3, true},
    {u"Crew4 Name", u"Vorschoter", 4, false},
    {u"Crew4 Vorname", u"Vorschoter", 4, true},
};

const QString kNeu = QStringLiteral("Neu");
const QString kEmpty;

// What a column writes, settled once rather than for every row: the key, the element, and whether the
// column adds a first name to the element or the next column does.
struct PortalWrite {
    TData_RaceFile::WriterColumn key;
    int element;
    bool appendFirstName;
    bool firstNameNext;
};

const std::vector<PortalWrite>& PortalWrites()
{
    static const auto keys = ColumnKeyStrings(kColumns);
    static const auto writes = [] {
        std::vector<PortalWrite> writes;
        for (int c = 0; c < PortalImportColumnCount; ++c)
            writes.push_back({TData_RaceFile::WriterColumn(keys[size_t(c)]), kColumns[c].element,
                              kColumns[c].appendFirstName,
                              c + 1 < PortalImportColumnCount && kColumns[c + 1].appendFirstName});
        return writes;
    }();
    return writes;
}

} // namespace

QString PortalImportColumnName(int column)
{
    return column >= 0 && column < PortalImportColumnCount ? QString::fromUtf16(kColumns[column].name) : QString();
}

namespace {

// Every registration ID of the race file with the entry that holds it, the first by sail number: one
// pass over the entries for a whole file of registrations.
QHash<QString, QString> PortalIDIndex(TData_RaceFile& rf)
{
    QHash<QString, QString> index;
    TData_Meldeliste list(rf);
    list.GetMeldeliste(QString(), QString(), QString(), QString(), false, QStringLiteral("Segelnr"), 0, 0);
    for (int i = 0; i < list.anzahl(); ++i) {
        const QString registrationID = rf.Getkey(list.id(i), QStringLiteral("Nation"), 1, 0);
        if (!registrationID.isEmpty() && !index.contains(registrationID))
            index.insert(registrationID, list.id(i));
    }
    return index;
}

QString FindIn(const QHash<QString, QString>& index, const QString& registrationID)
{
    return registrationID.isEmpty() ? kNeu : index.value(registrationID, kNeu);
}

// True when Setkey stores a trimmed value unchanged and Getkey gives it back as it was set: printable ASCII
// and the Latin-1 letters the code page holds, no separator and nothing the file escapes.
bool ReadsBackAsSet(QStringView value)
{
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        if (!((c >= 0x20 && c < 0x7F && c != u'#') || (c >= 0xA0 && c < SubElementSeparator)))
            return false;
    }
    return true;
}

} // namespace

QString FindEntryByPortalID(TData_RaceFile& rf, const QString& registrationID)
{
    return registrationID.isEmpty() ? kNeu : FindIn(PortalIDIndex(rf), registrationID);
}

namespace {

// The preview as it is before its rows: the header row, and the registration IDs of the race file.
class PortalPreviewRows {
public:
    explicit PortalPreviewRows(TData_RaceFile& rf, const QString& text, qsizetype rowsExpected)
        : m_index(PortalIDIndex(rf))
    {
        TPreviewCells& cells = m_preview.cells;
        cells.SetText(text);
        cells.Reserve(rowsExpected + 1, (rowsExpected + 1) * PortalImportColumnCount);
        cells.BeginRow();
        for (int c = 0; c < PortalImportColumnCount; ++c)
            cells.AddOwnField(kColumns[c].name);
    }
    // Cuts the line from `p` on into fields, as CutImportFields cuts it, and appends them as a row behind
    // the registration's status, unless the line has no ";" (a line "INFO" among them). The fields are
    // found along the text with the line's end, and none is copied. Gives the line's end.
    const char16_t* AppendLine(const char16_t* p, const char16_t* end, int lineNumber)
    {
        const char16_t* start = p;
        p = m_fieldEnds.Next(p, end);
        if (p == end || *p != u';')
            return p;
        TPreviewCells& cells = m_preview.cells;
        AppendStatus(QStringView(start, p));
        cells.AddTextField(QStringView(start, p));
        int fields = 1;
        for (;;) {
            start = ++p;
            ++fields; // the one after the ";", empty or not
            p = m_fieldEnds.Next(p, end);
            if (p == end || *p != u';')
                break;
            cells.AddTextField(QStringView(start, p));
        }
        // The rest after the last ";" is a field unless it is empty.
        if (start < p)
            cells.AddTextField(QStringView(start, p));
        if (fields < PortalLineFieldCount && m_preview.cutLine == 0) {
            m_preview.cutLine = lineNumber;
            m_preview.cutLineFields = fields;
        }
        return p;
    }
    TPortalPreview Take() { return std::move(m_preview); }

private:
    // Begins a row with the status of the registration `registrationID`.
    void AppendStatus(QStringView registrationID)
    {
        TPreviewCells& cells = m_preview.cells;
        // A race file without registrations (as before a first import) makes every row a new one.
        const QString status = m_index.isEmpty() ? kNeu : FindIn(m_index, m_registrationID.Of(TrimmedView(registrationID)));
        const qsizetype above = cells.RowCount() - 1;
        cells.BeginRow();
        // Most rows say "Neu": the row above's text is taken again, not copied.
        if (above > 0 && SameText(cells.Field(above, 0), status))
            cells.AddFieldOf(above, 0);
        else
            cells.AddOwnField(status);
    }

    const QHash<QString, QString> m_index;
    const TFieldEnds m_fieldEnds{u';'};
    TPortalPreview m_preview;
    TFieldString m_registrationID;
};

} // namespace

TPortalPreview BuildPortalPreviewOfText(TData_RaceFile& rf, const QString& text)
{
    // The lines and their fields are cut in one pass along the text, and none of them becomes a string.
    PortalPreviewRows rows(rf, text, ImportRecordCountHint(text));
    const char16_t* p = QStringView(text).utf16();
    const char16_t* const end = p + text.size();
    bool header = true; // the first line that is not empty
    int lineNumber = 1;
    while (p < end) {
        if (*p != u'\n' && *p != u'\r') { // not an empty line
            p = header ? NextLineEnd(p, end) : rows.AppendLine(p, end, lineNumber);
            header = false;
        }
        if (p < end) {
            p += *p == u'\r' && p + 1 < end && p[1] == u'\n' ? 2 : 1;
            ++lineNumber;
        }
    }
    return rows.Take();
}

QString PortalCutLineText(const TPortalPreview& preview)
{
    if (preview.cutLine == 0)
        return QString();
    return QStringLiteral("Zeile %1 endet nach %2 von %3 Feldern einer Meldung; die Datei ist abgeschnitten oder "
                          "keine Datei des Meldeportals. Es wird nichts importiert.")
        .arg(preview.cutLine)
        .arg(preview.cutLineFields)
        .arg(PortalLineFieldCount);
}

TPortalImportResult ImportPortalPreview(TData_RaceFile& rf, const TPortalPreview& preview, bool onlyNew)
{
    TPortalImportResult result;
    result.refusal = PortalCutLineText(preview);
    if (!result.refusal.isEmpty())
        return result;
    // The entries present before the import; the rows it creates are new ones by the preview.
    const QHash<QString, QString> index = PortalIDIndex(rf);
    const TPreviewCells& cells = preview.cells;
    TFieldString registrationID;
    std::array<TFieldString, PortalImportColumnCount> texts; // a column's value, which often keeps its size
    const std::vector<PortalWrite>& writes = PortalWrites();
    const TData_RaceFile::NewEntriesAhead ahead(rf, cells.RowCount() - 1); // most rows are new entries
    for (qsizetype r = 1; r < cells.RowCount(); ++r) {
        QString ID;
        bool fresh = false; // an entry of this import, which has no value to clear
        const QStringView status = cells.Field(r, 0);
        if (SameText(status, kNeu) || (status.size() == 3 && status.compare(u"NEU", Qt::CaseInsensitive) == 0)) {
            ID = rf.NewMeldungID();
            fresh = true;
            ++result.created;
        } else if (onlyNew) {
            continue;
        } else {
            ID = FindIn(index, registrationID.Of(TrimmedView(cells.Field(r, 1))));
            if (ID == kNeu) { // gone since the preview was built
                ID = rf.NewMeldungID();
                fresh = true;
            }
            ++result.updated;
        }
        // In column order: a crew member's family name is in place before the first name is added.
        TData_RaceFile::EntryWriter entry(rf, ID);
        const TPreviewCells::Row row = cells.RowAt(r);
        // A new entry takes nothing from the empty columns past the row's end.
        const qsizetype columns = fresh ? std::min<qsizetype>(row.size(), PortalImportColumnCount) : PortalImportColumnCount;
        for (int c = 1; c < columns; ++c) {
            const PortalWrite& write = writes[size_t(c)];
            const QStringView value = TrimmedView(row[c]);
            if (fresh && value.isEmpty())
                continue;
            TFieldString& text = texts[size_t(c)];
            if (fresh && write.firstNameNext && ReadsBackAsSet(value)) {
                // A new entry's element holds just the family name the first name is added to, so both go
                // in at once: the write and the read in between would give the same text.
                const QStringView firstName = TrimmedView(row[++c]);
                entry.Setkey(write.key, write.element,
                             firstName.isEmpty() ? value : QStringView(text.Joined({value, u" ", firstName})));
            } else if (write.appendFirstName) {
                const QString current = entry.Getkey(write.key.Key(), write.element, 0);
                entry.Setkey(write.key, write.element, text.Joined({current, u" ", value}));
            } else {
                entry.Setkey(write.key, write.element, value);
            }
        }
    }
    return result;
}

QString PortalImportResultMessage(const TPortalImportResult& result)
{
    if (!result.refusal.isEmpty())
        return result.refusal;
    const QString counts =
        QStringLiteral("%1  Yachten importiert !\r%2 Meldungen aktualiisert").arg(result.created).arg(result.updated);
    return counts;
}

bool ReadPortalFileText(const QString& fileName, QString& text, QString& error)
{
    text.clear();
    QByteArray bytes;
    if (!ReadBoundedFile(fileName, bytes, error))
        return false;
    if (StartsWithByteOrderMark(bytes)) {
        IniDocument::Encoding encoding;
        if (!DecodeTextChecked(bytes, text, encoding, error))
            return false;
    } else {
        // The portal writes UTF-8 without a mark; bytes of another code page are refused, not guessed.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(bytes);
        if (decoder.hasError()) {
            text.clear();
            error = QStringLiteral("Die Datei ist kein UTF-8-Text, wie ihn das Meldeportal schreibt.");
            return false;
        }
        if (!CheckTextFileCharacters(text, error)) {
            text.clear();
            return false;
        }
    }
    return true;
}
