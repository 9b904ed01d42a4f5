#include "imports/rofimport.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "core/zrg_tools.h"
#include "core/protectedlogin.h"
#include "core/zrgsettings.h"
#include "imports/importtext.h"
#include "imports/previewfields.h"
#include "online/raceofficeresult.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QVarLengthArray>
#include <array>
#include <span>
#include <utility>

namespace {

const QString kEntriesPath = QStringLiteral("/webservices/ostrel/2016/eventlist.php");

enum class RofSection { None, Event, Classes, CustomFields, Entries };

struct Tag {
    const char16_t* open;
    const char16_t* close;
    RofSection section;
};
const Tag kTags[] = {
    {u"[EVENT]", u"[/EVENT]", RofSection::Event},
    {u"[CLASSES]", u"[/CLASSES]", RofSection::Classes},
    {u"[CUSTOM_FIELDS]", u"[/CUSTOM_FIELDS]", RofSection::CustomFields},
    {u"[ENTRIES]", u"[/ENTRIES]", RofSection::Entries},
};

// Record field → preview column; -1 for the status column, which the file does not have.
struct EntryColumn {
    const char16_t* name;
    int field;
    bool removeQuotes;
};
const EntryColumn kEntryColumns[RofEntryColumnCount] = {
    {u"ID", 1, false},         {u"Status", -1, false},     {u"E-Mail", 2, false},         {u"Nation", 4, false},
    {u"Segelnr", 5, false},    {u"Bootsname", 6, false},   {u"Bootstyp", 7, false},       {u"Yardstick", 8, false},
    {u"Vorname", 18, false},   {u"Name", 19, false},       {u"Club", 25, true},           {u"Club-Kz", 26, false},
    {u"Club-DSV", 27, false},  {u"Crew-Vorname1", 32, false}, {u"Crew-Name1", 33, false}, {u"Club1", 39, true},
    {u"Club-Kz1", 40, false},  {u"Club-DSV1", 41, false},
};

QString LineFault(int line, const QString& reason)
{
    return RofTexte::Fehlerhaft.arg(QStringLiteral("Zeile %1: %2").arg(line).arg(reason));
}

QString Hex256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The number of fields CutImportFields cuts a non-empty line into, without making them: a file of
// thousands of records is checked before any of it is read.
qsizetype RofFieldCount(QStringView line)
{
    // Counted without an early exit on the characters themselves, so the compiler does it in vector
    // instructions.
    qsizetype separators = 0;
    const char16_t* const chars = line.utf16();
    for (qsizetype i = 0; i < line.size(); ++i)
        separators += chars[i] == u';';
    const bool rest = separators == 0 || line.back() != u';';
    return separators + (rest ? 1 : 0);
}

// Room for a field with characters taken out: fields are a few characters long.
using TFieldRoom = QVarLengthArray<char16_t, 64>;

// `text` without its first `first` and then without the first `second` of what is left, trimmed: a piece of
// `text` when neither is in it, so most fields are not copied, else of `room`, which then holds the rest
// (`inRoom` says which). Fields are a few characters long: one plain pass finds both, where a library
// search for each would cost more in its calls.
QStringView WithoutFirstOf(QStringView text, char16_t first, char16_t second, TFieldRoom& room, bool& inRoom)
{
    // Removing `first` moves nothing before a different `second`; the same character is looked for after it.
    qsizetype p = -1, q = -1;
    const char16_t* const chars = text.utf16();
    for (qsizetype i = 0; i < text.size() && (p < 0 || q < 0); ++i) {
        if (p < 0 && chars[i] == first)
            p = i;
        else if (q < 0 && chars[i] == second)
            q = i;
    }
    inRoom = p >= 0 || q >= 0;
    if (!inRoom)
        return TrimmedView(text);
    room.clear();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != p && i != q)
            room.append(chars[i]);
    return TrimmedView(QStringView(room.data(), room.size()));
}

QStringView WithoutFirstOf(QStringView text, char16_t first, char16_t second, TFieldRoom& room)
{
    bool inRoom = false;
    return WithoutFirstOf(text, first, second, room, inRoom);
}

// The text as it was when nothing was taken out, so the caller's string is handed back as it is.
QString WithoutFirstOf(const QString& text, char16_t first, char16_t second)
{
    TFieldRoom room;
    const QStringView rest = WithoutFirstOf(text, first, second, room);
    return rest.size() == text.size() ? text : rest.toString();
}

} // namespace

QStringList SplitRofFields(const QString& line)
{
    QStringList fields;
    if (!line.isEmpty())
        AppendImportFields(line, u';', QChar(), fields);
    return fields;
}

bool ParseRofText(const QString& text, TRofFile& rof, QString& error)
{
    TRofFile read;
    read.entryLines.SetText(text);
    RofSection open = RofSection::None;
    const Tag* openTag = nullptr;
    int openedAt = 0;
    bool headerSeen = false;
    qsizetype headerFields = 0; // of [ENTRIES]
    QList<RofSection> seen;
    // The lines are views into the text, cut as TextLineViews cuts them: only the records of the small
    // sections become strings.
    const char16_t* p = QStringView(text).utf16();
    const char16_t* const end = p + text.size();
    for (int number = 1; p < end; ++number) {
        const char16_t* const lineEnd = NextLineEnd(p, end);
        const QStringView line(p, lineEnd);
        p = lineEnd;
        if (p < end)
            p += *p == u'\r' && p + 1 < end && p[1] == u'\n' ? 2 : 1;
        const Tag* tag = nullptr;
        bool closing = false;
        for (const Tag& t : line.startsWith(u'[') ? kTags : std::span<const Tag>()) {
            if (line == QStringView(t.open))
                tag = &t;
            else if (line == QStringView(t.close)) {
                tag = &t;
                closing = true;
            }
        }
        if (tag) {
            if (closing && open != tag->section) {
                error = LineFault(number, QStringLiteral("%1 ohne %2").arg(QString::fromUtf16(tag->close),
                                                                             QString::fromUtf16(tag->open)));
                return false;
            }
            if (!closing && open != RofSection::None) {
                error = LineFault(number, QStringLiteral("%1 vor %2").arg(QString::fromUtf16(tag->open),
                                                                           QString::fromUtf16(openTag->close)));
                return false;
            }
            if (!closing && seen.contains(tag->section)) {
                error = LineFault(number, QStringLiteral("%1 kommt zweimal vor").arg(QString::fromUtf16(tag->open)));
                return false;
            }
            if (closing) {
                open = RofSection::None;
                openTag = nullptr;
            } else {
                open = tag->section;
                openTag = tag;
                openedAt = number;
                headerSeen = false;
                seen.append(tag->section);
            }
            continue;
        }
        // An empty line carries nothing; passing over it keeps the records after it whole.
        if (open == RofSection::None || line.trimmed().isEmpty())
            continue;
        const bool header = !headerSeen;
        headerSeen = true;
        switch (open) {
        case RofSection::Event:
            read.eventLine = line.toString();
            break;
        case RofSection::Classes:
            if (!header)
                read.classLines.append(line.toString());
            break;
        case RofSection::Entries: {
            const qsizetype count = RofFieldCount(line);
            if (header) {
                headerFields = count;
                break;
            }
            if (count < RofEntryFieldsRead) {
                error = LineFault(number, QStringLiteral("die Meldung hat %1 Felder, erwartet werden mindestens %2")
                                              .arg(count)
                                              .arg(RofEntryFieldsRead));
                return false;
            }
            if (count > headerFields) {
                const QStringList fields = SplitRofFields(line.toString());
                read.longRecords.append(QStringLiteral("Zeile %1 (%2)").arg(number).arg(fields.value(1).trimmed()));
            }
            read.entryLines.BeginRow();
            read.entryLines.AddTextField(line);
            break;
        }
        default:
            break;
        }
    }
    if (openTag) {
        error = LineFault(openedAt, QStringLiteral("%1 ohne %2").arg(QString::fromUtf16(openTag->open),
                                                                      QString::fromUtf16(openTag->close)));
        return false;
    }
    rof = std::move(read);
    return true;
}

QString RofLongRecordsText(const TRofFile& rof)
{
    if (rof.longRecords.isEmpty())
        return QString();
    return QStringLiteral("Diese Meldungen haben mehr Felder als die Kopfzeile (ein \";\" in einem Wert?); ihre "
                          "Felder danach sind verschoben eingelesen: ") +
           rof.longRecords.join(QStringLiteral(", "));
}

bool ReadRofFile(const QString& fileName, TRofFile& rof, QString& error)
{
    if (!QFileInfo(fileName).isFile()) {
        error = RofTexte::DateiFehlt;
        return false;
    }
    QByteArray bytes;
    QString text, reason;
    IniDocument::Encoding encoding;
    if (!ReadBoundedFile(fileName, bytes, reason) || !DecodeTextChecked(bytes, text, encoding, reason)) {
        // Named as the reading of a list names it.
        error = RofTexte::Unlesbar.arg(fileName, reason);
        return false;
    }
    return ParseRofText(text, rof, error);
}

bool ReadRofBytes(const QByteArray& bytes, TRofFile& rof, QString& error)
{
    IniDocument::Encoding encoding;
    QString text;
    if (!DecodeTextChecked(bytes, text, encoding, error))
        return false;
    return ParseRofText(text, rof, error);
}

QStringList RofEventValues(const QString& eventLine)
{
    QStringList fields = SplitRofFields(eventLine);
    QStringList values;
    for (int i = 0; i < 4; ++i)
        values.append(i < fields.size() ? fields[i] : fields.value(fields.size() - 1));
    return values;
}

QString RofEntryColumnName(int column)
{
    return column >= 0 && column < RofEntryColumnCount ? QString::fromUtf16(kEntryColumns[column].name) : QString();
}

TPreviewCells RofEntryRows(const TRofFile& rof)
{
    TPreviewCells rows;
    rows.SetText(rof.entryLines.Text());
    rows.Reserve(rof.entryLines.RowCount() + 1, (rof.entryLines.RowCount() + 1) * RofEntryColumnCount);
    rows.BeginRow();
    for (int c = 0; c < RofEntryColumnCount; ++c)
        rows.AddOwnField(kEntryColumns[c].name);
    // Only the fields of the columns are kept: a record has some 45, the preview shows 17. A field equal to
    // the one of the record before is that row's cell again; the record before's fields stay in `cut`.
    TImportFieldViews cut[2];
    TFieldRoom room;
    for (qsizetype r = 0; r < rof.entryLines.RowCount(); ++r) {
        const QStringView line = rof.entryLines.Field(r, 0);
        TImportFieldViews& fields = cut[r % 2];
        const TImportFieldViews& before = cut[(r + 1) % 2];
        fields.clear();
        if (!line.isEmpty())
            CutImportFields(line, u';', fields);
        const qsizetype previous = rows.RowCount() - 1; // the header row for the first record
        rows.BeginRow();
        for (int c = 0; c < RofEntryColumnCount; ++c) {
            const EntryColumn& column = kEntryColumns[c];
            const auto fieldOf = [&column](const TImportFieldViews& f) {
                return column.field >= 0 && column.field < f.size() ? f[column.field] : QStringView();
            };
            const QStringView field = fieldOf(fields);
            if (column.field < 0) {
                if (r > 0)
                    rows.AddFieldOf(previous, c);
                else
                    rows.AddOwnField(u"n/a");
            } else if (r > 0 && SameText(field, fieldOf(before))) {
                rows.AddFieldOf(previous, c);
            } else if (!column.removeQuotes) {
                rows.AddTextField(field);
            } else {
                bool inRoom = false;
                const QStringView value = WithoutFirstOf(field, u'"', u'"', room, inRoom);
                if (inRoom)
                    rows.AddOwnField(value);
                else
                    rows.AddTextField(value);
            }
        }
    }
    return rows;
}

QString RemoveQuotes(QString text)
{
    return WithoutFirstOf(text, u'"', u'"');
}

QString RemoveDotsAndDashes(QString text)
{
    return WithoutFirstOf(text, u'.', u'-');
}

int ImportRofEntries(TData_RaceFile& rf, TPreviewCells& rows)
{
    int made = 0;
    // The crew's name joined from two fields, in a string that mostly keeps its size from row to row.
    TFieldString crew;
    TFieldRoom room;
    const TData_RaceFile::NewEntriesAhead ahead(rf, rows.RowCount() - 1);
    for (qsizetype r = 1; r < rows.RowCount(); ++r) {
        const TPreviewCells::Row row = rows.RowAt(r);
        const auto col = [&row](int c) { return TrimmedView(row[c]); };
        // A view into the room, taken by the next write before the room is used again.
        const auto withoutDotsAndDashes = [&room, &col](int c) { return WithoutFirstOf(col(c), u'.', u'-', room); };
        TData_RaceFile::EntryWriter entry(rf, rf.NewMeldungID());
        entry.Setkey(QStringLiteral("Segelnr"), 1, 0, col(RofColumnID));
        entry.Setkey(QStringLiteral("Email"), 0, 0, col(2));
        entry.Setkey(QStringLiteral("Nation"), 0, 0, col(3));
        entry.Setkey(QStringLiteral("Segelnr"), 0, 0, col(4));
        entry.Setkey(QStringLiteral("Bootsname"), 0, 0, col(5));
        entry.Setkey(QStringLiteral("Bootsklasse"), 0, 0, col(6));
        entry.Setkey(QStringLiteral("Yardstick"), 0, 0, col(7));
        entry.Setkey(QStringLiteral("Steuermann"), 1, 0, col(8));
        entry.Setkey(QStringLiteral("Steuermann"), 0, 0, col(9));
        entry.Setkey(QStringLiteral("ClubKz"), 0, 0, withoutDotsAndDashes(11));
        entry.Setkey(QStringLiteral("Club"), 0, 0, withoutDotsAndDashes(12));
        // Family name, comma, first name; only the parts there are, so an entry without crew gets none.
        const QStringView crewName = col(14);
        const QStringView crewFirstName = col(13);
        if (!crewName.isEmpty() || !crewFirstName.isEmpty())
            entry.Setkey(QStringLiteral("Vorschoter"), 1, 0,
                         crewName.isEmpty()        ? crewFirstName
                         : crewFirstName.isEmpty() ? crewName
                                                   : QStringView(crew.Joined({crewName, u", ", crewFirstName})));
        entry.Setkey(QStringLiteral("VorschoterClubKz"), 1, 0, withoutDotsAndDashes(16));
        entry.Setkey(QStringLiteral("VorschoterClub"), 1, 0, withoutDotsAndDashes(17));
        rows.SetOwnField(r, RofColumnStatus, RofTexte::Eingelesen);
        ++made;
    }
    return made;
}

void ApplyRaceOfficeLoginRule(TData_RaceFile& rf)
{
    const TRaceOfficeLogin login = StoredRaceOfficeLogin(rf);
    const ZrgSettings settings;
    const QString formerUser = settings.ReadString(QStringLiteral("RaceOffice"), QStringLiteral("FruehererBenutzer"));
    const QString formerPassword =
        settings.ReadString(QStringLiteral("RaceOffice"), QStringLiteral("FruehererPasswortSHA256")).trimmed().toLower();
    if (!formerUser.isEmpty() && login.user == formerUser)
        rf.Setkey(kStammdaten, kOstrelUserName, 1, 0, QString());
    if (!formerPassword.isEmpty() && !login.password.isEmpty() && Hex256(login.password) == formerPassword)
        rf.Setkey(kStammdaten, kOstrelUserName, 2, 0, QString());
    const QString keep = rf.Getkey(kStammdaten, kOstrelUserName, 1, 1);
    if (keep.isEmpty() || keep == u"N") {
        rf.Setkey(kStammdaten, kOstrelUserName, 1, 0, QString());
        rf.Setkey(kStammdaten, kOstrelUserName, 2, 0, QString());
        rf.Setkey(kStammdaten, kOstrelUserName, 1, 1, QStringLiteral("N"));
    }
}

TRaceOfficeLogin StoredRaceOfficeLogin(TData_RaceFile& rf)
{
    return {Base64DecodeText(rf.Getkey(kStammdaten, kOstrelUserName, 1, 0)),
            UnprotectPassword(rf.Getkey(kStammdaten, kOstrelUserName, 2, 0))};
}

QString RaceOfficeEventID(TData_RaceFile& rf)
{
    return rf.Getkey(kStammdaten, QStringLiteral("regatta"), 1, 0);
}

QString RaceOfficeEntriesUrl()
{
    const QString host = RaceOfficeHost();
    return host.isEmpty() ? QString() : QStringLiteral("https://") + host + kEntriesPath;
}
