#pragma once
// Entries copied from other race files: the installation's list of race files to offer ("zrg.ini"
// section "OSTRELNG"), the search over their entries and the copy of a chosen entry's key lines,
// stored text as it stands, into the open race file's document.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class IniDocument;
class TData_RaceFile;

// "OSTRELNG" "ZRG_Files" (the count) and "ZRG_Files0" ... : the paths in order; a missing index key
// gives an empty path. A negative count gives no paths, and the count is bounded by the keys present.
QStringList ReadImportFileList(const IniDocument& ini);
// A stored list's count, bounded by the highest index key present (`prefix` followed by the index), so
// a count read from the file never drives a loop beyond the keys that can hold a path.
int BoundedFileListCount(const IniDocument& ini, const QString& section, const QString& countKey,
                         const QString& prefix);
// Writes the count and one key per path; index keys above the new count stay, the count decides.
void SaveImportFileList(IniDocument& ini, const QStringList& paths);
// Any such list: the count under `countKey`, the paths under `pathKey` followed by the index.
QStringList ReadFileList(const IniDocument& ini, const QString& section, const QString& countKey,
                         const QString& pathKey);
void SaveFileList(IniDocument& ini, const QString& section, const QString& countKey, const QString& pathKey,
                  const QStringList& paths);

// The search texts; an empty one does not restrict.
struct TRaceFileFilter {
    QString nat;
    QString segelnr;
    QString steuermann;
    QString bootstyp;
    QString bootsname;
};

// One entry found in another race file.
struct TRaceFileEntry {
    QString path;
    QString section;
    QList<QPair<QString, QString>> lines; // key and stored text, in file order
    // The stored text of the key cut before the first element separator (the list's columns).
    QString Column(const QString& key) const;
    QString Stored(const QString& key) const;
};

// The entries of every listed file that exists, in file order and section order, whose stored texts
// contain every non-empty search text (compared in upper case): nation, sail number, helm, boat class,
// boat name, all elements searched. A file listed twice is searched twice. A file that cannot be read or
// is larger than MaxTextFileBytes is passed over, with a line for it in `problems` when given.
QList<TRaceFileEntry> SearchRaceFiles(const QStringList& paths, const TRaceFileFilter& filter,
                                      QStringList* problems = nullptr);

// Whether a key stays behind when an entry is copied: race results, fees and entry date, group
// assignment and participation, and the SwissSailing import tag (a later SwissSailing re-import
// deletes the entries that carry its tag, which must not take copies with it).
bool IsKeyNotCopied(const QString& key);

// Copies each entry into a new entry ID, key lines as stored, every key but those not copied; keys
// outside the key table too. Gives the number of entries copied.
// `unstorable`, when given, gets the report of the values the race file cannot hold (TUnstorableValues):
// they are stored as the race file will write them, so what the window shows is what the file keeps.
int CopyRaceFileEntries(TData_RaceFile& rf, const QList<TRaceFileEntry>& entries, QString* unstorable = nullptr);

namespace RaceFileImportTexte {
inline const QString Section = QStringLiteral("OSTRELNG");
inline const QString FilesKey = QStringLiteral("ZRG_Files");
inline const QString DatasetsImported = QStringLiteral(" datasets have been imported.");
} // namespace RaceFileImportTexte
