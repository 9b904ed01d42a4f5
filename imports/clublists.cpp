/*
 * Reads the club lists, tab-separated ANSI text files with one club per line, and writes the
 * individual one back. NextTabField cuts a line and SplitClubLine assigns the fields by the list's
 * column order, for the lookup as for the search. LookupClub finds one club by its key, while
 * SearchClubLists filters whole files into rows; TakeOverClub writes such a row into an entry.
 * Nothing is cached, so each call reads the files again.
 */
#include "imports/clublists.h"

#include "core/ansicodepage.h"
#include "core/coreui.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/textlistfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Upper-cases the letters a to z only: a file's club key is compared this way, so "ö" in a list stays "ö".
QString UpperAsciiLetters(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

// A choice that names a known list picks that list alone. Every name is tried before the final
// true, so "Germany" gives false for Switzerland.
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

// `programPath` has to end in a separator, since "clubs/" is appended directly.
QString ClubListPath(const QString& programPath, TClubList list)
{
    return programPath + QStringLiteral("clubs/") + ClubListFileName(list);
}

// Takes the first field off `rest`. Without a tab all of `rest` is the field and `rest` becomes
// empty, so further calls give empty fields: "12", a tab and "ABC" yield "12", "ABC" and then "".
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

// The Austrian list holds number, name, abbreviation and is looked up by abbreviation; the others
// hold number, abbreviation, name and are looked up by number. Missing fields are empty, and
// anything after a third tab is dropped.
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

// After a read error `lines` keeps what came before it, which SearchClubLists still lists; it is
// empty when the file cannot be opened or is too large.
bool ReadClubListLines(const QString& fileName, QStringList& lines, QString& error)
{
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > MaxTextFileBytes) {
        error = TooLargeFileText();
        return false;
    }
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString();
            return false;
        }
        // The line feed goes first: only then does the carriage return of a CR LF line stand at
        // the end.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        lines.append(FromAnsi(bytes));
    }
    return true;
}

QString NormalizedClubKey(const QString& key)
{
    return UpperAsciiLetters(TrimBlanks(RemoveBlanks(TrimBlanks(key.toUpper()))));
}

// False when an existing list could not be opened or read, even if a later list has the club. A
// missing file is skipped silently, and a key found nowhere also gives true, with both texts
// empty. When two lists have the key, the first in the order of AllClubLists wins.
bool LookupClub(const QString& programPath, CoreUi& ui, const QString& clubKey, QString& abbreviation,
                QString& name)
{
    abbreviation.clear();
    name.clear();
    const QString wanted = NormalizedClubKey(clubKey);
    // An empty key would equal the key of a blank line, so it ends here before any file is read.
    if (wanted.isEmpty())
        return true;
    bool allRead = true;
    for (TClubList list : AllClubLists) {
        const QString path = ClubListPath(programPath, list);
        if (!QFileInfo::exists(path))
            continue;
        // Line by line, so a call ends reading at the first match: the list writers call this per entry.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ui.ErrorBox(file.errorString());
            allRead = false;
            continue;
        }
        while (!file.atEnd()) {
            QByteArray bytes = file.readLine();
            if (file.error() != QFileDevice::NoError) {
                ui.ErrorBox(file.errorString());
                allRead = false;
                break;
            }
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            const TClubLine line = SplitClubLine(list, FromAnsi(bytes));
            if (UpperAsciiLetters(RemoveBlanks(TrimBlanks(line.key))) == wanted) {
                abbreviation = line.abbreviation;
                name = line.name;
                return allRead;
            }
        }
    }
    return allRead;
}

void LookupClub(const QString& clubKey, QString& abbreviation, QString& name)
{
    abbreviation.clear();
    name.clear();
    if (Racefile)
        LookupClub(Racefile->s_programpath, Racefile->ui(), clubKey, abbreviation, name);
}

// Person 0 gets abbreviation, number and long name under the entry's own keys; for any other
// person only abbreviation and number are stored, with `person` as the index.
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

// Whether `text` in upper case contains `wanted` (given in upper case); an empty one is in every text.
bool Contains(const QString& text, const QString& wanted)
{
    return wanted.isEmpty() || text.toUpper().contains(wanted);
}

} // namespace

// All three texts must match, each as a part of its field: "12" finds number 4123. An empty text
// matches everything, so three empty ones list every club of the chosen lists.
QList<TClubRow> SearchClubLists(const QString& programPath, CoreUi& ui, const QString& listChoice,
                                const QString& number, const QString& abbreviation, const QString& name)
{
    const QString wantedNumber = number.toUpper();
    const QString wantedAbbreviation = abbreviation.toUpper();
    const QString wantedName = name.toUpper();
    QList<TClubRow> rows;
    for (TClubList list : AllClubLists) {
        if (!ListChosen(listChoice, list))
            continue;
        const QString path = ClubListPath(programPath, list);
        if (!QFileInfo::exists(path)) {
            ui.ErrorBox(QStringLiteral("Club database not found."));
            continue;
        }
        QStringList lines;
        QString error;
        const bool read = ReadClubListLines(path, lines, error);
        for (const QString& text : lines) {
            const TClubLine line = SplitClubLine(list, text);
            TClubRow row;
            row.number = RemoveBlanks(line.number);
            row.abbreviation = list == TClubList::Austria ? line.abbreviation : RemoveBlanks(line.abbreviation);
            row.name = line.name;
            // A blank line would match empty search texts and show up as an empty row.
            if (row.number.isEmpty() && row.abbreviation.isEmpty() && row.name.isEmpty())
                continue;
            if (Contains(row.name, wantedName) && Contains(row.abbreviation, wantedAbbreviation)
                && Contains(row.number, wantedNumber))
                rows.append(row);
        }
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
        // The third cell takes the whole rest of the line, further tabs included.
        rows.append({number, abbreviation, rest});
    }
    return true;
}

bool SaveIndividualClubList(const QString& programPath, const QList<QStringList>& rows, QString& error)
{
    QByteArray bytes;
    for (const QStringList& row : rows) {
        // A row lacking one of the three is left out of the file without a message; a cell holding
        // just a blank is not empty and passes this test.
        if (row.size() < 3 || row[0].isEmpty() || row[1].isEmpty() || row[2].isEmpty())
            continue;
        bytes += ToAnsi(ClubFieldForCell(row[0]) + u'\t' + ClubFieldForCell(row[1]) + u'\t'
                        + ClubFieldForCell(row[2]));
        bytes += "\r\n";
    }
    const QString path = ClubListPath(programPath, TClubList::IndividualFile);
    // QSaveFile does not create a missing folder, so it is made before the open.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Der Ordner \"clubs\" kann nicht angelegt werden.");
        return false;
    }
    QSaveFile file(path);
    // The bytes go to a temporary file that replaces the list at commit; a failed or short write
    // returns before that and leaves the old list as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
