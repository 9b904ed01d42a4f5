#pragma once
// The installation's four club lists in the folder "clubs" of the program folder: tab-separated text in
// the race file's code page (or in the Unicode encoding a byte-order mark names), one club per line. They
// turn a club key (an entry's "Club", a crew member's "VorschoterClub") into the club's abbreviation and
// name. Only the individual list is written here.

#include <QList>
#include <QString>
#include <QStringList>

class CoreUi;
class TData_RaceFile;

// The lists in the order every search walks them.
enum class TClubList { Switzerland, Germany, Austria, IndividualFile };
inline constexpr TClubList AllClubLists[] = {TClubList::Switzerland, TClubList::Germany, TClubList::Austria,
                                             TClubList::IndividualFile};

// "ZRG_DBCLUBS_SSV.TXT", "ZRG_DBCLUBS_DSV.TXT", "ZRG_DBCLUBS_OESV.TXT", "ZRG_DBCLUBS_CLUB.TXT".
QString ClubListFileName(TClubList list);
// The list's name as STAMMDATEN "dbland" stores it: "Switzerland", "Germany", "Austria", "IndividualFile".
QString ClubListName(TClubList list);
// The full path of the list's file under `programPath` (which ends with "/").
QString ClubListPath(const QString& programPath, TClubList list);

// Takes the text up to the next tab from `rest` into `field`; `rest` then starts after that tab. Without
// a tab the field is the whole rest and the rest becomes empty.
void NextTabField(QString& rest, QString& field);

// One line in the list's own layout: the Austrian list has the name in field 2 and the abbreviation in
// field 3, the others the other way round. Values as they stand in the file.
struct TClubLine {
    QString number;
    QString abbreviation;
    QString name;
    // The field a club key is compared with: the abbreviation in the Austrian list (the federation
    // service names a member's club by it), the number in the others.
    QString key;
};
TClubLine SplitClubLine(TClubList list, const QString& line);

// Reads the file's lines (CR LF or LF) in the race file's code page, or as its byte-order mark says.
// False with the error text and no lines when the file cannot be opened or read or is larger than MaxTextFileBytes.
bool ReadClubListLines(const QString& fileName, QStringList& lines, QString& error);

// The club key compared the way lines are matched: trimmed, upper case, every blank removed.
QString NormalizedClubKey(const QString& key);

// Looks `clubKey` up in the lists Switzerland, Germany, Austria, individual (a missing file is skipped)
// and gives the first matching line's abbreviation and name; both empty when nothing matches or the key
// is empty. A list that cannot be read is reported through `ui` with its error text and the search goes
// on. Returns false when any list could not be read, so a caller can tell "not listed" from "not known".
bool LookupClub(const QString& programPath, CoreUi& ui, const QString& clubKey, QString& abbreviation,
                QString& name);
// The same over the open race file's program folder and message boxes (global Racefile); both outputs
// empty without an open race file.
void LookupClub(const QString& clubKey, QString& abbreviation, QString& name);

// One row of the club window's search.
struct TClubRow {
    QString number;
    QString abbreviation;
    QString name;
};
// Takes the club of a row of the club window's list over into entry `entryID`: for the helm (`person`
// 0) the abbreviation, number and long name; for crew member `person` the abbreviation and number (the
// crew keeps no long name).
void TakeOverClub(TData_RaceFile& raceFile, const QString& entryID, int person, const TClubRow& club);

// The club window's list: every line of the chosen lists ("All" or an unknown name: all four) whose
// number (blanks removed), abbreviation (blanks removed outside the Austrian list) and name contain the
// search texts, compared in upper case; an empty search text accepts every line, a line whose three
// values are all empty is skipped. A missing file is reported "Club database not found.", a read error
// with its text; the other lists are still read.
QList<TClubRow> SearchClubLists(const QString& programPath, CoreUi& ui, const QString& listChoice,
                                const QString& number, const QString& abbreviation, const QString& name);

// The individual list as the club window edits it: per line the number, the abbreviation and the rest
// of the line after the second tab. An absent file gives no rows. False with the error text on a read error.
bool LoadIndividualClubList(const QString& programPath, QList<QStringList>& rows, QString& error);
// Replaces the individual list by the rows whose three cells are all non-empty, as "number<TAB>
// abbreviation<TAB>name" lines ending in CR LF, in the code page, or in UTF-8 with its byte-order mark
// where the code page cannot hold every name. A tab or line break inside a cell becomes a blank, since
// it would split the line. Written through a temporary file, so a failed write keeps the old list.
// False with the error text when the file cannot be written.
bool SaveIndividualClubList(const QString& programPath, const QList<QStringList>& rows, QString& error);
