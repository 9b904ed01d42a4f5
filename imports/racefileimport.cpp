#include "imports/racefileimport.h"

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/keyedvalues.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/textlistfile.h"
#include "imports/importvalues.h"
#include "imports/previewfields.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr QStringView kNotCopied[] = {
    // race results
    u"Zielzeit", u"Status", u"SCP-Count", u"ZFP-Count", u"RDG-Type", u"RDGc-Points", u"Zielplatz",
    u"StreichenErlaubt", u"Zeitkorr", u"TonnenBisZumZiel",
    // entry date and fees
    u"Meldedatum", u"Meldung_AmountPaid", u"Meldung_AdditionalCharge", u"Meldung_FeeCategory",
    u"Meldung_PickedUpInstructions",
    // scoring groups and participation
    u"Wertungsgruppen", u"ClassesAssignedToYacht", u"Teilnahme", u"ParticipationsOfYacht",
    // belongs to the regatta it was imported into
    u"YachtImportFromSwissSailingRegattaID",
};

// A search text in upper case, with the key whose stored text it must be found in.
struct SearchText {
    QString key;
    QString upper;
};

// The key names of one file, each made once and shared by every entry that has it: every entry of a
// race file has the same few keys, mostly in the same order. Names are kept as written, compared
// exactly; a file of ever new names gets a string per name beyond the first hundred or so.
class KeyNames {
public:
    QString Name(QStringView key)
    {
        // The key after the one found last is the likeliest, then any other.
        const size_t count = m_names.size();
        for (size_t i = 0; i < count; ++i) {
            size_t at = m_next + i;
            if (at >= count)
                at -= count;
            if (SameText(m_names[at], key)) {
                m_next = at + 1;
                return m_names[at];
            }
        }
        if (count >= kMaxNames)
            return key.toString();
        m_next = count + 1;
        return m_names.emplace_back(key.toString());
    }

private:
    static constexpr size_t kMaxNames = 128;
    std::vector<QString> m_names;
    size_t m_next = 0;
};

} // namespace

int BoundedFileListCount(const IniDocument& ini, const QString& section, const QString& countKey,
                         const QString& prefix)
{
    const int count = TrimmedStrToIntDef(ini.ReadString(section, countKey), 0);
    int present = 0;
    for (const QString& key : ini.ReadSection(section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int index = key.mid(prefix.size()).toInt(&ok);
        if (ok && index >= 0 && index < count)
            present = std::max(present, index + 1);
    }
    return present;
}

QStringList ReadFileList(const IniDocument& ini, const QString& section, const QString& countKey,
                         const QString& pathKey)
{
    const int count = BoundedFileListCount(ini, section, countKey, pathKey);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(ini.ReadString(section, pathKey + QString::number(i)));
    return paths;
}

void SaveFileList(IniDocument& ini, const QString& section, const QString& countKey, const QString& pathKey,
                  const QStringList& paths)
{
    ini.WriteString(section, countKey, QString::number(paths.size()));
    for (int i = 0; i < paths.size(); ++i)
        ini.WriteString(section, pathKey + QString::number(i), paths[i]);
}

QStringList ReadImportFileList(const IniDocument& ini)
{
    using namespace RaceFileImportTexte;
    return ReadFileList(ini, Section, FilesKey, FilesKey);
}

void SaveImportFileList(IniDocument& ini, const QStringList& paths)
{
    using namespace RaceFileImportTexte;
    SaveFileList(ini, Section, FilesKey, FilesKey, paths);
}

QString TRaceFileEntry::Stored(const QString& key) const
{
    for (const auto& line : lines)
        if (IniDocument::SameKey(line.first, key))
            return line.second;
    return QString();
}

QString TRaceFileEntry::Column(const QString& key) const
{
    const QString stored = Stored(key);
    const qsizetype separator = stored.indexOf(ElementSeparator);
    return separator < 0 ? stored : stored.left(separator);
}

QList<TRaceFileEntry> SearchRaceFiles(const QStringList& paths, const TRaceFileFilter& filter,
                                      QStringList* problems)
{
    // Only the texts given restrict, each put in upper case once for all entries.
    std::vector<SearchText> searches;
    for (const auto& [key, text] : {std::pair{QStringLiteral("Nation"), filter.nat},
                                    std::pair{QStringLiteral("Segelnr"), filter.segelnr},
                                    std::pair{QStringLiteral("Steuermann"), filter.steuermann},
                                    std::pair{QStringLiteral("Bootsklasse"), filter.bootstyp},
                                    std::pair{QStringLiteral("Bootsname"), filter.bootsname}})
        if (!text.isEmpty())
            searches.push_back({key, text.toUpper()});
    QList<TRaceFileEntry> found;
    for (const QString& path : paths) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        QByteArray bytes;
        QString error;
        if (!ReadBoundedFile(path, bytes, error)) {
            if (problems)
                problems->append(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, error));
            continue;
        }
        IniDocument file;
        file.LoadFromBytes(bytes);
        KeyNames keyNames;
        std::vector<IniDocument::EntryView> lines;
        // The lines of the entry before: a value equal to the one its line of the same place and key had
        // shares that string. Entries repeat nation, class, club and boat type, and the race file the copy
        // writes stores a shared value once.
        QList<QPair<QString, QString>> before;
        for (qsizetype s = 0; s < file.SectionCount(); ++s) {
            const QString& section = file.SectionName(s);
            if (!section.startsWith(QStringLiteral("M ")))
                continue;
            TRaceFileEntry entry;
            entry.path = path;
            entry.section = section;
            file.SectionEntryViews(s, lines);
            // Made at its size and filled in place: an append per line costs more than the line.
            entry.lines.resize(qsizetype(lines.size()));
            QPair<QString, QString>* out = entry.lines.data();
            for (qsizetype at = 0; at < entry.lines.size(); ++at) {
                const IniDocument::EntryView& line = lines[size_t(at)];
                QString key = keyNames.Name(line.key);
                const QPair<QString, QString>* above = at < before.size() ? &before.at(at) : nullptr;
                const bool same = above && above->first.isSharedWith(key) && SameText(above->second, line.value);
                out[at].second = same ? above->second : line.value.toString();
                out[at].first = std::move(key);
            }
            before = entry.lines;
            if (std::all_of(searches.begin(), searches.end(), [&entry](const SearchText& search) {
                    return entry.Stored(search.key).toUpper().contains(search.upper);
                }))
                found.append(std::move(entry));
        }
    }
    return found;
}

bool IsKeyNotCopied(const QString& key)
{
    // Only a name of the key's length can be the same key: the copy asks for every line of every entry,
    // and most keys have a length no such name has, the others one to four names of it.
    static const auto byLength = [] {
        std::array<std::vector<QStringView>, 64> names;
        for (const QStringView name : kNotCopied)
            names[size_t(name.size())].push_back(name);
        return names;
    }();
    if (key.size() >= qsizetype(byLength.size()))
        return false;
    const std::vector<QStringView>& names = byLength[size_t(key.size())];
    return std::any_of(names.begin(), names.end(),
                       [&key](QStringView name) { return IniDocument::SameKey(key, name); });
}

int CopyRaceFileEntries(TData_RaceFile& rf, const QList<TRaceFileEntry>& entries, QString* unstorable)
{
    TUnstorableValues values(rf);
    // A race file in a Unicode encoding holds every character; one in the code page does not.
    const bool codePage = rf.MemIniFile.encoding() == IniDocument::Encoding::Ansi;
    // What the line of each place came to in the entry before. The search hands on a line equal to the
    // one of the same place above it as the same strings (entries repeat their keys in order, and nation,
    // class and club), and such a line is copied as that one was without looking at it again.
    struct CopiedLine {
        QString key, value; // as the entry had them
        QString stored;     // as the copy stores the value
        bool notCopied = false;
        bool changed = false; // the code page changed the value
    };
    std::vector<CopiedLine> places;
    for (const TRaceFileEntry& entry : entries) {
        // A new ID never names a section that exists, so the entry's section starts empty.
        const QString ID = rf.NewMeldungID();
        // The section as one WriteString per line leaves it, written in one go.
        std::vector<IniDocument::Entry> lines;
        lines.reserve(size_t(entry.lines.size()));
        bool written = false;
        for (qsizetype at = 0; at < entry.lines.size(); ++at) {
            const auto& [key, value] = entry.lines[at];
            if (size_t(at) >= places.size())
                places.emplace_back();
            CopiedLine& place = places[size_t(at)];
            if (!key.isSharedWith(place.key)) {
                place.key = key;
                place.notCopied = IsKeyNotCopied(key);
                place.value = QString();
            }
            if (place.notCopied)
                continue;
            if (!value.isSharedWith(place.value)) {
                place.value = value;
                const QString throughCodePage = codePage ? ThroughAnsi(value) : value;
                // The code page changes a value only in a copy.
                place.changed = codePage && !throughCodePage.isSharedWith(value);
                place.stored = IniDocument::StorableValue(throughCodePage);
            }
            if (place.changed)
                values.Check(ID, key, value);
            QString stored = place.stored;
            const auto same = std::find_if(lines.begin(), lines.end(),
                                           [&key](const IniDocument::Entry& line) { return IniDocument::SameKey(line.key, key); });
            if (same != lines.end())
                same->value = std::move(stored);
            else
                lines.push_back({key, std::move(stored)});
            written = true;
        }
        if (written)
            rf.MemIniFile.ReplaceSectionEntries(ID, std::move(lines));
    }
    if (!entries.isEmpty())
        rf.MarkChanged();
    if (unstorable)
        *unstorable = values.Report();
    return int(entries.size());
}
