#include "imports/rofimport.h"

#include "core/racefile.h"
#include "core/textlistfile.h"
#include "core/zrg_tools.h"
#include "gui/protectedlogin.h"
#include "gui/zrgsettings.h"
#include "imports/importtext.h"
#include "imports/importvalues.h"
#include "imports/previewfields.h"
#include "online/raceofficeresult.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <span>
#include <utility>

namespace {

const QString kStammdaten = QStringLiteral("STAMMDATEN");
const QString kLoginKey = QStringLiteral("OstrelUserName");
const QString kEntriesPath = QStringLiteral("/webservices/ostrel/2016/eventlist.php");

enum class Section { None, Event, Classes, CustomFields, Entries };

struct Tag {
    const char16_t* open;
    const char16_t* close;
    Section section;
};
const Tag kTags[] = {
    {u"[EVENT]", u"[/EVENT]", Section::Event},
    {u"[CLASSES]", u"[/CLASSES]", Section::Classes},
    {u"[CUSTOM_FIELDS]", u"[/CUSTOM_FIELDS]", Section::CustomFields},
    {u"[ENTRIES]", u"[/ENTRIES]", Section::Entries},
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

// `text` without its first `first` and then without the first `second` of what is left, trimmed; `whole`
// when it is `text` and nothing goes, so most fields are not copied. Fields are a few characters long:
// one plain pass finds both, where a library search for each would cost more in its calls.
QString WithoutFirstOf(QStringView text, char16_t first, char16_t second, const QString* whole = nullptr)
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
    if (p < 0 && q < 0) {
        if (NothingToTrim(text))
            return whole ? *whole : text.toString();
        const QStringView trimmed = text.trimmed();
        return whole && trimmed.size() == whole->size() ? *whole : trimmed.toString();
    }
    QString result(text.size() - (p >= 0) - (q >= 0), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != p && i != q)
            *out++ = text[i];
    return std::move(result).trimmed();
}

} // namespace

QStringList SplitRofFields(const QString& line)
{
    QStringList fields;
    if (!line.isEmpty())
        AppendImportFields(line, u';', QChar(), fields);
    return fields;
}

bool ParseRofLines(const QStringList& lines, TRofFile& rof, QString& error)
{
    TRofFile read;
    Section open = Section::None;
    const Tag* openTag = nullptr;
    int openedAt = 0;
    bool headerSeen = false;
    QList<Section> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int number = int(i + 1);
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
            if (!closing && open != Section::None) {
                error = LineFault(number, QStringLiteral("%1 vor %2").arg(QString::fromUtf16(tag->open),
                                                                           QString::fromUtf16(openTag->close)));
                return false;
            }
            if (!closing && seen.contains(tag->section)) {
                error = LineFault(number, QStringLiteral("%1 kommt zweimal vor").arg(QString::fromUtf16(tag->open)));
                return false;
            }
            if (closing) {
                open = Section::None;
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
        if (open == Section::None || QStringView(line).trimmed().isEmpty())
            continue;
        const bool header = !headerSeen;
        headerSeen = true;
        switch (open) {
        case Section::Event:
            read.eventLine = line;
            break;
        case Section::Classes:
            if (!header)
                read.classLines.append(line);
            break;
        case Section::Entries:
            if (header)
                break;
            if (const qsizetype count = RofFieldCount(line); count < RofEntryFieldsRead) {
                error = LineFault(number, QStringLiteral("die Meldung hat %1 Felder, erwartet werden mindestens %2")
                                              .arg(count)
                                              .arg(RofEntryFieldsRead));
                return false;
            }
            read.entryLines.append(line);
            break;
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

bool ReadRofFile(const QString& fileName, TRofFile& rof, QString& error)
{
    TTextListFile list;
    QString reason;
    if (!QFileInfo(fileName).isFile()) {
        error = RofTexte::DateiFehlt;
        return false;
    }
    if (!ReadTextListFile(fileName, list, &reason)) {
        error = RofTexte::Unlesbar.arg(fileName, reason);
        return false;
    }
    return ParseRofLines(list.lines, rof, error);
}

bool ReadRofBytes(const QByteArray& bytes, TRofFile& rof, QString& error)
{
    IniDocument::Encoding encoding;
    QString text;
    if (!DecodeTextChecked(bytes, text, encoding, error))
        return false;
    return ParseRofLines(SplitTextLines(text), rof, error);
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

QList<QStringList> RofEntryRows(const TRofFile& rof)
{
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < RofEntryColumnCount; ++c)
        header.append(RofEntryColumnName(c));
    rows.reserve(rof.entryLines.size() + 1);
    rows.append(header);
    // Only the fields of the columns become strings: a record has some 45, the preview shows 17. A field
    // equal to the one of the record before shares its string; the record before's fields stay in `cut`.
    TImportFieldViews cut[2];
    for (qsizetype r = 0; r < rof.entryLines.size(); ++r) {
        const QString& line = rof.entryLines[r];
        TImportFieldViews& fields = cut[r % 2];
        const TImportFieldViews& before = cut[(r + 1) % 2];
        fields.clear();
        if (!line.isEmpty())
            CutImportFields(line, u';', fields);
        const QStringList* previous = r > 0 ? &rows.back() : nullptr;
        QStringList row(RofEntryColumnCount);
        QString* out = row.data();
        for (int c = 0; c < RofEntryColumnCount; ++c) {
            const EntryColumn& column = kEntryColumns[c];
            const auto fieldOf = [&column](const TImportFieldViews& f) {
                return column.field >= 0 && column.field < f.size() ? f[column.field] : QStringView();
            };
            const QStringView field = fieldOf(fields);
            if (column.field < 0)
                out[c] = QStringLiteral("n/a");
            else if (previous && SameText(field, fieldOf(before)))
                out[c] = previous->at(c);
            else
                out[c] = column.removeQuotes ? WithoutFirstOf(field, u'"', u'"') : field.toString();
        }
        rows.append(std::move(row));
    }
    return rows;
}

QString RemoveQuotes(QString text)
{
    return WithoutFirstOf(text, u'"', u'"', &text);
}

QString RemoveDotsAndDashes(QString text)
{
    return WithoutFirstOf(text, u'.', u'-', &text);
}

int ImportRofEntries(TData_RaceFile& rf, QList<QStringList>& rows, QString* unstorable)
{
    TUnstorableValues values(rf);
    int made = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QStringList& row = rows[r];
        // Each value is handed to the writer before the next is taken, so one string holds a trimmed one.
        QString trimmed;
        const auto col = [&row, &trimmed](int c) -> const QString& { return TrimmedInto(FieldAt(row, c), trimmed); };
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
        entry.Setkey(QStringLiteral("ClubKz"), 0, 0, RemoveDotsAndDashes(col(11)));
        entry.Setkey(QStringLiteral("Club"), 0, 0, RemoveDotsAndDashes(col(12)));
        // Family name, comma, first name; only the parts there are, so an entry without crew gets none.
        const QString crewName = col(14);
        const QString crewFirstName = col(13);
        if (!crewName.isEmpty() || !crewFirstName.isEmpty())
            entry.Setkey(QStringLiteral("Vorschoter"), 1, 0,
                         crewName.isEmpty()        ? crewFirstName
                         : crewFirstName.isEmpty() ? crewName
                                                   : JoinedFields(crewName, u", ", crewFirstName));
        entry.Setkey(QStringLiteral("VorschoterClubKz"), 1, 0, RemoveDotsAndDashes(col(16)));
        entry.Setkey(QStringLiteral("VorschoterClub"), 1, 0, RemoveDotsAndDashes(col(17)));
        row[RofColumnStatus] = RofTexte::Eingelesen;
        ++made;
    }
    if (unstorable)
        *unstorable = values.Report();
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
        rf.Setkey(kStammdaten, kLoginKey, 1, 0, QString());
    if (!formerPassword.isEmpty() && !login.password.isEmpty() && Hex256(login.password) == formerPassword)
        rf.Setkey(kStammdaten, kLoginKey, 2, 0, QString());
    const QString keep = rf.Getkey(kStammdaten, kLoginKey, 1, 1);
    if (keep.isEmpty() || keep == u"N") {
        rf.Setkey(kStammdaten, kLoginKey, 1, 0, QString());
        rf.Setkey(kStammdaten, kLoginKey, 2, 0, QString());
        rf.Setkey(kStammdaten, kLoginKey, 1, 1, QStringLiteral("N"));
    }
}

TRaceOfficeLogin StoredRaceOfficeLogin(TData_RaceFile& rf)
{
    return {Base64DecodeText(rf.Getkey(kStammdaten, kLoginKey, 1, 0)),
            UnprotectPassword(rf.Getkey(kStammdaten, kLoginKey, 2, 0))};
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
