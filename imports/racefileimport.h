#pragma once
// Entries copied from other race files: the installation's list of race files to offer ("zrg.ini"
// section "OSTRELNG"), the search over their entries and the copy of a chosen entry's key lines,
// stored text as it stands, into the open race file's document.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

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

// One entry found in another race file: its section's key lines as the file stored them. The entries
// of one file share the file's decoded text; names, keys and values are pieces of it.
class TRaceFileEntry {
public:
    TRaceFileEntry() = default;
    // An entry of the file `path` with these lines "key=stored text" (as Lines gives them), in order; of
    // two keys that are one without regard to case the place of the first stays, with the later value.
    static TRaceFileEntry FromLines(const QString& path, const QStringList& lines);

    const QString& Path() const;
    QString Section() const;
    // The key lines in file order; no two keys are one without regard to case.
    qsizetype LineCount() const { return qsizetype(m_count); }
    QStringView Key(qsizetype line) const;
    QStringView Value(qsizetype line) const; // the stored text; null for a line without "="
    QStringList Lines() const;               // "key=stored text"
    // The stored text of the key cut before the first element separator (the list's columns).
    QString Column(const QString& key) const;
    QString Stored(const QString& key) const;

private:
    friend class RaceFileEntryReader;
    // What the entries of one file share: its path, its decoded text and the key lines of its entries.
    struct File {
        static constexpr quint32 kNoValue = 0xFFFFFFFF; // as `valueAt`: a key without "=", whose value is null
        struct Line {
            quint32 keyAt;
            quint32 keyLength;
            quint32 valueAt;
            quint32 valueLength;
        };
        QString path;
        QString text;
        std::vector<Line> lines;

        QStringView Piece(quint32 at, quint32 length) const { return QStringView(text).sliced(at, length); }
    };
    QStringView StoredView(QStringView key) const;

    std::shared_ptr<const File> m_file;
    quint32 m_nameAt = 0;
    quint32 m_nameLength = 0;
    quint32 m_first = 0; // the lines are the file's [m_first, m_first + m_count)
    quint32 m_count = 0;
};

inline QStringView TRaceFileEntry::Key(qsizetype line) const
{
    const File::Line& at = m_file->lines[m_first + size_t(line)];
    return m_file->Piece(at.keyAt, at.keyLength);
}

inline QStringView TRaceFileEntry::Value(qsizetype line) const
{
    const File::Line& at = m_file->lines[m_first + size_t(line)];
    return at.valueAt == File::kNoValue ? QStringView() : m_file->Piece(at.valueAt, at.valueLength);
}

// The entries of every listed file that exists, in file order and section order, whose stored texts
// contain every non-empty search text (compared in upper case): nation, sail number, helm, boat class,
// boat name, all elements searched. A file listed twice is searched twice. Each file is read by the
// store's rules (IniDocument); one that cannot be read, is larger than MaxTextFileBytes, does not decode
// as its start announces, is no text file (a control character), holds text but no section or ends
// inside a line (TextCutOffAtEnd: CutRaceFileText) is passed over, with a line for it in `problems` when
// given. A file whose last line has its line end is whole, with or without the closing empty line.
// Why a file that ends inside line `lineNumber` (counted from 1) offers nothing: it was cut off.
QString CutRaceFileText(int lineNumber);

QList<TRaceFileEntry> SearchRaceFiles(const QStringList& paths, const TRaceFileFilter& filter,
                                      QStringList* problems = nullptr);

// Whether a key stays behind when an entry is copied: race results, fees and entry date, group
// assignment and participation, and the SwissSailing import tag (a later SwissSailing re-import
// deletes the entries that carry its tag, which must not take copies with it).
bool IsKeyNotCopied(QStringView key);

// Copies each entry into a new entry ID, key lines as stored, every key but those not copied; keys
// outside the key table too. Gives the number of entries copied.
int CopyRaceFileEntries(TData_RaceFile& rf, const QList<TRaceFileEntry>& entries);

namespace RaceFileImportTexte {
inline const QString Section = QStringLiteral("OSTRELNG");
inline const QString FilesKey = QStringLiteral("ZRG_Files");
inline const QString DatasetsImported = QStringLiteral(" datasets have been imported.");
} // namespace RaceFileImportTexte
