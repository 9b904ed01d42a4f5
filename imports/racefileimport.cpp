#include "imports/racefileimport.h"

#include "core/inidocument.h"
#include "core/keyedvalues.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/textfilerules.h"
#include "core/textlistfile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <bit>
#include <array>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The names not copied by their length.
const std::array<std::vector<QStringView>, 64> kNotCopiedByLength = [] {
    std::array<std::vector<QStringView>, 64> names;
    for (const QStringView name : kNotCopied)
        names[size_t(name.size())].push_back(name);
    return names;
}();

// A search text in upper case, with the key whose stored text it must be found in.
struct SearchText {
    QString key;
    QString upper;
};

// `text` without the blanks at both ends.
QStringView WithoutBlanks(QStringView text)
{
    const char16_t* begin = text.utf16();
    const char16_t* end = begin + text.size();
    while (begin < end && IniDocument::IsBlank(*begin))
        ++begin;
    while (end > begin && IniDocument::IsBlank(end[-1]))
        --end;
    return QStringView(begin, end);
}

// The first CR or LF at or after `from` (`size` when there is none), with the first "=" before it in
// `equals` (-1 when there is none). Lines of a race file are short, mostly within one or two blocks of
// eight characters, which are compared at once where the processor has vector instructions.
qsizetype LineEnd(const char16_t* chars, qsizetype from, qsizetype size, qsizetype& equals)
{
    equals = -1;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r'), eq = _mm_set1_epi16(u'=');
    for (; from + 8 <= size; from += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
        // Two bits per character, one per byte.
        const unsigned breaks = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(block, lf), _mm_cmpeq_epi16(block, cr))));
        if (equals < 0) {
            unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, eq)));
            if (breaks != 0)
                equal &= (breaks & (0u - breaks)) - 1; // only those before the first line break
            if (equal != 0)
                equals = from + std::countr_zero(equal) / 2;
        }
        if (breaks != 0)
            return from + std::countr_zero(breaks) / 2;
    }
#endif
    for (; from < size; ++from) {
        const char16_t c = chars[from];
        if (c == u'\n' || c == u'\r')
            return from;
        if (c == u'=' && equals < 0)
            equals = from;
    }
    return size;
}

// Up to this many keys an entry is searched key by key for a repeated one, as the store does.
constexpr quint32 kLinesSearchedOneByOne = 64;

// A value the copy stores as it stands: no line break. Every other character is kept as it is, in a
// race file in the code page too (it is written in UTF-8 where it holds one the code page lacks).
bool StoresAsRead(QStringView value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

} // namespace

QString CutRaceFileText(int lineNumber)
{
    return CutTextFileText(lineNumber) + QStringLiteral(" Es wird nichts aus ihr angeboten.");
}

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

// Reads a race file's entries ("M " sections) by the store's rules (IniDocument::Parse), without the
// store: a search of another file needs neither its other sections nor its values as strings, only
// where in the decoded text each entry's lines are.
class RaceFileEntryReader {
public:
    // Hands each entry of `bytes` (the file `path`) to `take`, in file order; false with `error` set,
    // and nothing handed on, where the store's checked load refuses the file.
    template <class Take>
    static bool Read(const QString& path, const QByteArray& bytes, QString& error, const Take& take);
};

template <class Take>
bool RaceFileEntryReader::Read(const QString& path, const QByteArray& bytes, QString& error, const Take& take)
{
    using Line = TRaceFileEntry::File::Line;
    auto file = std::make_shared<TRaceFileEntry::File>();
    file->path = path;
    IniDocument::Encoding encoding = IniDocument::Encoding::Ansi;
    if (!IniDocument::Decode(bytes, file->text, encoding, error) || !CheckTextFileCharacters(file->text, error))
        return false;
    // Places are 32-bit, as the store's; a file within MaxTextFileBytes is far below that.
    if (file->text.size() > IniDocument::MaxFileBytes) {
        error = TooLargeFileText();
        return false;
    }
    const char16_t* chars = reinterpret_cast<const char16_t*>(file->text.constData());
    const qsizetype size = file->text.size();
    const auto at = [](qsizetype place) { return static_cast<quint32>(place); };
    const auto placeOf = [chars](QStringView piece) { return static_cast<quint32>(piece.utf16() - chars); };
    std::vector<Line>& lines = file->lines;
    // Every section's name (a repeated one is ignored with its lines, whatever its kind), and the entries.
    struct Place {
        quint32 at;
        quint32 length;
    };
    std::vector<Place> names;
    SectionIndex index;
    index.Reserve(size / 100 + 8);
    const auto nameAt = [&](int position) {
        return QStringView(chars + names[size_t(position)].at, names[size_t(position)].length);
    };
    // Room for lines of some 12 characters and entries of some 100 at once, as an entry of a race file
    // is at least; room never used is never touched, so it costs no memory of a large file.
    lines.reserve(size_t(size / 12 + 8));
    std::vector<TRaceFileEntry> entries;
    entries.reserve(size_t(size / 100 + 8));
    TRaceFileEntry* entry = nullptr; // the one the lines go to (the last of `entries`); none in any other section
    QSet<QString> keysOfLongEntry;   // folded keys of the current entry once it has many
    bool content = false;            // any line that is neither empty nor a comment
    qsizetype start = 0;
    while (start <= size) {
        const qsizetype lineStart = start;
        qsizetype equals;
        const qsizetype end = LineEnd(chars, start, size, equals);
        start = end + 1 < size && chars[end] == u'\r' && chars[end + 1] == u'\n' ? end + 2 : end + 1;
        const QStringView text = WithoutBlanks(QStringView(chars + lineStart, end - lineStart));
        if (text.isEmpty() || text.front() == u';')
            continue;
        content = true;
        if (text.front() == u'[' && text.back() == u']' && text.size() >= 2) {
            keysOfLongEntry.clear();
            entry = nullptr;
            const QStringView name = WithoutBlanks(text.sliced(1, text.size() - 2));
            const int added = static_cast<int>(names.size());
            if (index.FindOrAdd(name, nameAt, added) != added)
                continue; // a repeated section, with its lines
            names.push_back({placeOf(name), at(name.size())});
            if (name.startsWith(u"M ")) {
                entry = &entries.emplace_back();
                entry->m_nameAt = placeOf(name);
                entry->m_nameLength = at(name.size());
                entry->m_first = at(qsizetype(lines.size()));
            }
            continue;
        }
        if (!entry)
            continue;
        // A key without "=" has a null value; blanks around the "=" belong to neither. An "=" is no blank,
        // so the line's first one lies within its text.
        const QStringView key = equals < 0 ? text : WithoutBlanks(QStringView(text.utf16(), chars + equals));
        Line line{placeOf(key), at(key.size()), TRaceFileEntry::File::kNoValue, 0};
        if (equals >= 0) {
            const QStringView value = WithoutBlanks(QStringView(chars + equals + 1, text.utf16() + text.size()));
            line.valueAt = placeOf(value);
            line.valueLength = at(value.size());
        }
        // The first of two equal keys is the one that reads; an entry of many keys (a damaged or hostile
        // file) is checked through a set of its folded keys, so that reading it stays linear.
        bool repeated;
        if (entry->m_count < kLinesSearchedOneByOne) {
            repeated = std::any_of(lines.cbegin() + entry->m_first, lines.cend(), [&](const Line& other) {
                return IniDocument::SameKey(QStringView(chars + other.keyAt, other.keyLength), key);
            });
        } else {
            if (keysOfLongEntry.isEmpty())
                for (auto other = lines.cbegin() + entry->m_first; other != lines.cend(); ++other)
                    keysOfLongEntry.insert(QStringView(chars + other->keyAt, other->keyLength).toString().toCaseFolded());
            const QString folded = key.toString().toCaseFolded();
            repeated = keysOfLongEntry.contains(folded);
            if (!repeated)
                keysOfLongEntry.insert(folded);
        }
        if (repeated)
            continue;
        lines.push_back(line);
        ++entry->m_count;
    }
    if (content && names.empty()) {
        error = QStringLiteral("Die Datei enthält keinen Abschnitt; sie ist keine Regattadatei oder beschädigt.");
        return false;
    }
    // A file that ends inside a line was cut off there, in an entry as like as not: its last value half a
    // name or a sail number, which a copy would not show. One whose last line has its line end is whole,
    // with or without the empty line that closes each section the program writes.
    if (const TTextCutOff cut = TextCutOffAtEnd(file->text); cut.IsCut()) {
        error = CutRaceFileText(cut.line);
        return false;
    }
    for (TRaceFileEntry& found : entries) {
        found.m_file = file;
        take(std::move(found));
    }
    return true;
}

TRaceFileEntry TRaceFileEntry::FromLines(const QString& path, const QStringList& lines)
{
    auto file = std::make_shared<File>();
    file->path = path;
    qsizetype length = 0;
    for (const QString& line : lines)
        length += line.size();
    file->text.reserve(length);
    QHash<QString, size_t> places; // by folded key
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        const QStringView key = equals < 0 ? QStringView(line) : QStringView(line).left(equals);
        const quint32 keyAt = quint32(file->text.size());
        file->text += key;
        File::Line entryLine{keyAt, quint32(key.size()), File::kNoValue, 0};
        if (equals >= 0) {
            entryLine.valueAt = quint32(file->text.size());
            entryLine.valueLength = quint32(line.size() - equals - 1);
            file->text += QStringView(line).sliced(equals + 1);
        }
        const QString folded = key.toString().toCaseFolded();
        if (const auto place = places.constFind(folded); place != places.cend()) {
            // the earlier key's place, the later value
            file->lines[place.value()].valueAt = entryLine.valueAt;
            file->lines[place.value()].valueLength = entryLine.valueLength;
        } else {
            places.insert(folded, file->lines.size());
            file->lines.push_back(entryLine);
        }
    }
    TRaceFileEntry entry;
    entry.m_count = quint32(file->lines.size());
    entry.m_file = std::move(file);
    return entry;
}

const QString& TRaceFileEntry::Path() const
{
    static const QString none;
    return m_file ? m_file->path : none;
}

QString TRaceFileEntry::Section() const
{
    return m_file ? m_file->Piece(m_nameAt, m_nameLength).toString() : QString();
}

QStringList TRaceFileEntry::Lines() const
{
    QStringList lines;
    lines.reserve(LineCount());
    for (qsizetype i = 0; i < LineCount(); ++i) {
        const QStringView key = Key(i), value = Value(i);
        QString line;
        line.reserve(key.size() + 1 + value.size());
        line.append(key).append(u'=').append(value);
        lines.append(std::move(line));
    }
    return lines;
}

QStringView TRaceFileEntry::StoredView(QStringView key) const
{
    for (qsizetype i = 0; i < LineCount(); ++i)
        if (IniDocument::SameKey(Key(i), key))
            return Value(i);
    return QStringView();
}

QString TRaceFileEntry::Stored(const QString& key) const
{
    return StoredView(key).toString();
}

QString TRaceFileEntry::Column(const QString& key) const
{
    const QStringView stored = StoredView(key);
    const qsizetype separator = stored.indexOf(ElementSeparator);
    return (separator < 0 ? stored : stored.left(separator)).toString();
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
        const bool read = ReadBoundedFile(path, bytes, error)
                          && RaceFileEntryReader::Read(path, bytes, error, [&](TRaceFileEntry&& entry) {
                                 if (std::all_of(searches.begin(), searches.end(), [&entry](const SearchText& search) {
                                         return entry.Stored(search.key).toUpper().contains(search.upper);
                                     }))
                                     found.append(std::move(entry));
                             });
        if (!read && problems)
            problems->append(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, error));
    }
    return found;
}

bool IsKeyNotCopied(QStringView key)
{
    // Only a name of the key's length can be the same key: the copy asks for every line of every entry,
    // and most keys have a length no such name has, the others one to four names of it, which an ASCII
    // first letter tells apart from most of them (an ASCII character is the same letter as another only
    // in the case bit; any other leaves the decision to SameKey, which folds it).
    if (key.isEmpty() || key.size() >= qsizetype(kNotCopiedByLength.size()))
        return false;
    const char16_t first = key[0].unicode();
    for (const QStringView name : kNotCopiedByLength[size_t(key.size())]) {
        if (first < 0x80 && ((first ^ name[0].unicode()) & ~0x20) != 0)
            continue;
        if (IniDocument::SameKey(key, name))
            return true;
    }
    return false;
}

int CopyRaceFileEntries(TData_RaceFile& rf, const QList<TRaceFileEntry>& entries)
{
    // The section as one WriteString per line leaves it, taken in at once from views of the entry's text.
    std::vector<IniDocument::EntryView> lines;
    std::vector<QString> changed; // the values stored otherwise than the entry has them, for the views
    for (const TRaceFileEntry& entry : entries) {
        // A new ID never names a section that exists, so the entry's section starts empty.
        const QString ID = rf.NewMeldungID();
        lines.clear();
        changed.clear();
        changed.reserve(size_t(entry.LineCount())); // the views must not move
        for (qsizetype at = 0; at < entry.LineCount(); ++at) {
            const QStringView key = entry.Key(at);
            if (IsKeyNotCopied(key))
                continue;
            QStringView value = entry.Value(at);
            if (!StoresAsRead(value))
                value = changed.emplace_back(IniDocument::StorableValue(value.toString()));
            lines.push_back({key, value});
        }
        if (!lines.empty())
            rf.WriteNewSection(ID, lines);
    }
    if (!entries.isEmpty())
        rf.MarkChanged();
    return int(entries.size());
}
