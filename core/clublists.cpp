#include "core/clublists.h"
#include "core/errors.h"
#include "core/safefile.h"
#include "core/zrgsettings.h"

#include "core/ansicodepage.h"
#include "core/coreui.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/textfilerules.h"
#include "core/textlistfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

bool ListChosen(const QString& listChoice, TClubList list)
{
    for (TClubList known : AllClubLists)
        if (listChoice == ClubListName(known))
            return known == list;
    return true; // "All", or a name the window does not offer
}

// Tabs and line breaks typed into a cell would cut the line or start another.
QString ClubFieldForCell(const QString& cell)
{
    return ListFieldText(cell, u'\t', u' ');
}

} // namespace

QString ClubListFileName(TClubList list)
{
    switch (list) {
    case TClubList::Switzerland: return QStringLiteral("ZRG_DBCLUBS_SSV.TXT");
    case TClubList::Germany: return QStringLiteral("ZRG_DBCLUBS_DSV.TXT");
    case TClubList::Austria: return QStringLiteral("ZRG_DBCLUBS_OESV.TXT");
    case TClubList::IndividualFile: return QStringLiteral("ZRG_DBCLUBS_CLUB.TXT");
    }
    return QString();
}

QString ClubListName(TClubList list)
{
    switch (list) {
    case TClubList::Switzerland: return QStringLiteral("Switzerland");
    case TClubList::Germany: return QStringLiteral("Germany");
    case TClubList::Austria: return QStringLiteral("Austria");
    case TClubList::IndividualFile: return QStringLiteral("IndividualFile");
    }
    return QString();
}

QString ClubListPath(const QString& programPath, TClubList list)
{
    const QString relative = QStringLiteral("clubs/") + ClubListFileName(list);
    // The own club list is the officer's, written where he keeps his files; the others come with the program.
    return list == TClubList::IndividualFile ? programPath + relative : ShippedFilePath(programPath, relative);
}

void NextTabField(QString& rest, QString& field)
{
    const qsizetype tab = rest.indexOf(u'\t');
    if (tab < 0) {
        field = rest;
        rest.clear();
        return;
    }
    field = rest.left(tab);
    rest = rest.mid(tab + 1);
}

TClubLine SplitClubLine(TClubList list, const QString& line)
{
    QString rest = line;
    QString f1, f2, f3;
    NextTabField(rest, f1);
    NextTabField(rest, f2);
    NextTabField(rest, f3);
    TClubLine out;
    out.number = f1;
    if (list == TClubList::Austria) {
        out.name = f2;
        out.abbreviation = f3;
        out.key = f3;
    } else {
        out.abbreviation = f2;
        out.name = f3;
        out.key = f1;
    }
    return out;
}

namespace {

// The file's text, read whole within the bound of every read file and decoded as every text file is
// (its mark, else UTF-16 or UTF-8 where its bytes say so, else the code page). False with the error text
// (and no text) when the file cannot be opened or read, is too large, does not decode or is no text file
// (a control character, which would become part of a club's name).
bool ReadClubListText(const QString& fileName, QString& text, QString& error)
{
    text.clear();
    QByteArray bytes;
    if (!ReadBoundedFile(fileName, bytes, error))
        return false;
    IniDocument::Encoding encoding;
    if (!DecodeTextChecked(bytes, text, encoding, error)) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), error);
        text.clear();
        return false;
    }
    return true;
}

// Calls `take` with every line of `text`: each ends at an LF, a CR before it dropped; a CR alone ends no
// line, and a last LF gives no empty line after it.
template <typename Take>
void ForEachClubListLine(QStringView text, Take take)
{
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype lf = text.indexOf(u'\n', start);
        const qsizetype next = lf < 0 ? text.size() : lf + 1;
        qsizetype end = lf < 0 ? text.size() : lf;
        if (end > start && text[end - 1] == u'\r')
            --end;
        take(text.sliced(start, end - start));
        start = next;
    }
}

} // namespace

bool ReadClubListLines(const QString& fileName, QStringList& lines, QString& error)
{
    lines.clear();
    QString text;
    const bool read = ReadClubListText(fileName, text, error);
    ForEachClubListLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return read;
}

QString NormalizedClubKey(const QString& key)
{
    return UpperAsciiLetters(TrimBlanks(RemoveBlanks(TrimBlanks(key.toUpper()))));
}

bool LookupClub(const QString& programPath, CoreUi& ui, const QString& clubKey, QString& abbreviation,
                QString& name)
{
    abbreviation.clear();
    name.clear();
    const QString wanted = NormalizedClubKey(clubKey);
    if (wanted.isEmpty())
        return true;
    bool allRead = true;
    // Takes the line's club when it is the one wanted.
    const auto take = [&](const TClubLine& line) {
        if (UpperAsciiLetters(RemoveBlanks(TrimBlanks(line.key))) != wanted)
            return false;
        abbreviation = line.abbreviation;
        name = line.name;
        return true;
    };
    for (TClubList list : AllClubLists) {
        const QString path = ClubListPath(programPath, list);
        if (!QFileInfo::exists(path))
            continue;
        // Read whole, as the club window reads it: a list that is no text file gives no club, wherever
        // its control character stands, and a line is made a string only until the club is found.
        QString text, error;
        if (!ReadClubListText(path, text, error)) {
            ui.ErrorBox(error);
            allRead = false;
            continue;
        }
        bool found = false;
        ForEachClubListLine(text, [&](QStringView line) {
            found = found || take(SplitClubLine(list, line.toString()));
        });
        if (found)
            return allRead;
    }
    return allRead;
}

void LookupClub(const QString& clubKey, QString& abbreviation, QString& name)
{
    abbreviation.clear();
    name.clear();
    if (Racefile)
        LookupClub(Racefile->ProgramPath(), Racefile->ui(), clubKey, abbreviation, name);
}

void TakeOverClub(TData_RaceFile& raceFile, const QString& entryID, int person, const TClubRow& club)
{
    if (person == 0) {
        raceFile.Setkey(entryID, QStringLiteral("ClubKz"), 0, 0, club.abbreviation);
        raceFile.Setkey(entryID, QStringLiteral("Club"), 0, 0, club.number);
        raceFile.Setkey(entryID, QStringLiteral("ClubLangname"), 0, 0, club.name);
    } else {
        raceFile.Setkey(entryID, QStringLiteral("VorschoterClubKz"), person, 0, club.abbreviation);
        raceFile.Setkey(entryID, QStringLiteral("VorschoterClub"), person, 0, club.number);
    }
}

namespace {

// The upper case of every character below U+0100 as QString::toUpper gives it ("ß" becomes "SS"), taken
// from it once: upper-casing is the same for a character wherever it stands.
struct Latin1Upper {
    char16_t chars[2];
    qsizetype size;
};
const std::array<Latin1Upper, 256>& Latin1UpperTable()
{
    static const std::array<Latin1Upper, 256> table = [] {
        std::array<Latin1Upper, 256> t{};
        for (char16_t c = 0; c < 256; ++c) {
            const QString upper = QString(QChar(c)).toUpper();
            t[c].size = std::min<qsizetype>(upper.size(), 2);
            for (qsizetype i = 0; i < t[c].size; ++i)
                t[c].chars[i] = upper[i].unicode();
        }
        return t;
    }();
    return table;
}

// Whether `text` in upper case (and without blanks when `removeBlanks`) contains `wanted` (given in upper
// case); an empty one is in every text. A text below U+0100 is upper-cased into `buffer` through the table,
// anything else by QString::toUpper; the search runs over every line of a list of some ten thousand.
bool Contains(QStringView text, bool removeBlanks, const QString& wanted, QString& buffer)
{
    if (wanted.isEmpty())
        return true;
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; })) {
        QString copy = text.toString();
        if (removeBlanks)
            copy.remove(u' ');
        return copy.toUpper().contains(wanted);
    }
    const std::array<Latin1Upper, 256>& table = Latin1UpperTable();
    buffer.resize(2 * text.size());
    char16_t* const to = reinterpret_cast<char16_t*>(buffer.data());
    qsizetype kept = 0;
    for (const QChar c : text) {
        if (removeBlanks && c == u' ')
            continue;
        const Latin1Upper& upper = table[c.unicode()];
        for (qsizetype i = 0; i < upper.size; ++i)
            to[kept++] = upper.chars[i];
    }
    buffer.truncate(kept);
    return buffer.contains(wanted);
}

bool OnlyBlanks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

} // namespace

QList<TClubRow> SearchClubLists(const QString& programPath, CoreUi& ui, const QString& listChoice,
                                const QString& number, const QString& abbreviation, const QString& name)
{
    const QString wantedNumber = number.toUpper();
    const QString wantedAbbreviation = abbreviation.toUpper();
    const QString wantedName = name.toUpper();
    QList<TClubRow> rows;
    QString buffer;
    for (TClubList list : AllClubLists) {
        if (!ListChosen(listChoice, list))
            continue;
        const QString path = ClubListPath(programPath, list);
        if (!QFileInfo::exists(path)) {
            ui.ErrorBox(QStringLiteral("Club database not found."));
            continue;
        }
        QString text;
        QString error;
        const bool read = ReadClubListText(path, text, error);
        // The fields as SplitClubLine cuts them, read as views of the list's text: a row is made only for
        // a line that is listed.
        const bool austria = list == TClubList::Austria;
        ForEachClubListLine(text, [&](QStringView line) {
            QStringView fields[3];
            for (QStringView& field : fields) {
                const qsizetype tab = line.indexOf(u'\t');
                field = tab < 0 ? line : line.first(tab);
                line = tab < 0 ? QStringView() : line.sliced(tab + 1);
            }
            const QStringView lineNumber = fields[0];
            const QStringView lineAbbreviation = austria ? fields[2] : fields[1];
            const QStringView lineName = austria ? fields[1] : fields[2];
            if (OnlyBlanks(lineNumber) && (austria ? lineAbbreviation.isEmpty() : OnlyBlanks(lineAbbreviation))
                && lineName.isEmpty())
                return;
            if (Contains(lineName, false, wantedName, buffer)
                && Contains(lineAbbreviation, !austria, wantedAbbreviation, buffer)
                && Contains(lineNumber, true, wantedNumber, buffer)) {
                TClubRow row;
                row.number = RemoveBlanks(lineNumber.toString());
                row.abbreviation = austria ? lineAbbreviation.toString() : RemoveBlanks(lineAbbreviation.toString());
                row.name = lineName.toString();
                rows.append(row);
            }
        });
        if (!read)
            ui.ErrorBox(error);
    }
    return rows;
}

bool LoadIndividualClubList(const QString& programPath, QList<QStringList>& rows, QString& error)
{
    rows.clear();
    const QString path = ClubListPath(programPath, TClubList::IndividualFile);
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!ReadClubListLines(path, lines, error))
        return false;
    for (const QString& text : lines) {
        QString rest = text;
        QString number, abbreviation;
        NextTabField(rest, number);
        NextTabField(rest, abbreviation);
        rows.append({number, abbreviation, rest});
    }
    return true;
}

bool SaveIndividualClubList(const QString& programPath, const QList<QStringList>& rows, QString& error)
{
    // The list stays in the code page the shipped lists share while that holds every name; a name it
    // cannot hold ("Klub Żeglarski Łódź") makes the file UTF-8 with its mark (TextListFileBytes), which
    // every reader of the lists takes, where the code page would keep a "?" for each such letter.
    TTextListFile list;
    for (const QStringList& row : rows) {
        if (row.size() < 3 || row[0].isEmpty() || row[1].isEmpty() || row[2].isEmpty())
            continue;
        list.lines.append(ClubFieldForCell(row[0]) + u'\t' + ClubFieldForCell(row[1]) + u'\t' + ClubFieldForCell(row[2]));
    }
    const QByteArray bytes = TextListFileBytes(list);
    const QString path = ClubListPath(programPath, TClubList::IndividualFile);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Der Ordner \"clubs\" kann nicht angelegt werden.");
        return false;
    }
    try {
        WriteFileSafely(path, bytes);
    } catch (const EFileWriteError& e) {
        error = e.message();
        return false;
    }
    return true;
}
