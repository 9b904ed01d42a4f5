#include "core/inidocument.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// The document's sections, lines and values, and their changes; loading and parsing are in
// inidocument_load.cpp, writing the text back in inidocument_save.cpp.

namespace {

// One counter for every document of the process, so a revision also tells two documents apart.
std::atomic<quint64> g_revisions{0};

quint64 NextRevision()
{
    return ++g_revisions;
}

} // namespace

QString IniDocument::Fold(const QString& name)
{
    // Section names are ASCII nearly always ("M 12", "STAMMDATEN"), where folding is lower-casing; the
    // general folding costs many times that, and a race file has hundreds of sections.
    const char16_t* chars = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype size = name.size();
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] >= 0x80)
            return name.toCaseFolded();
        upper |= chars[i] >= u'A' && chars[i] <= u'Z';
    }
    if (!upper)
        return name;
    QString folded(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = chars[i] >= u'A' && chars[i] <= u'Z' ? char16_t(chars[i] + 32) : chars[i];
    return folded;
}

std::vector<IniDocument::Line>& IniDocument::OwnLines(Section& section)
{
    if (section.first != kOwn) {
        const auto begin = m_fileLines.cbegin() + section.first;
        section.lines.assign(begin, begin + section.count);
        section.first = kOwn;
        section.count = 0;
    }
    return section.lines;
}

quint32 IniDocument::StringsFor(Line& line) const
{
    if (line.strings != kNone)
        return line.strings;
    if (!m_freeStrings.empty()) {
        line.strings = m_freeStrings.back();
        m_freeStrings.pop_back();
    } else {
        line.strings = static_cast<quint32>(m_strings.size());
        m_strings.emplace_back();
    }
    return line.strings;
}

void IniDocument::Release(const Line& line)
{
    if (line.strings == kNone)
        return;
    m_strings[line.strings] = LineStrings{};
    m_freeStrings.push_back(line.strings);
}

int IniDocument::Find(const Section& section, QStringView key) const
{
    const std::span<const Line> lines = LinesOf(section);
    for (size_t i = 0; i < lines.size(); ++i)
        if (SameKey(KeyOf(lines[i]), key))
            return static_cast<int>(i);
    return -1;
}

QString IniDocument::KeyStringOf(const Line& line) const
{
    return line.keyAt == kOwn ? m_strings[line.strings].key : TextAt(line.keyAt, line.keyLength).toString();
}

QString IniDocument::ValueOf(Line& line) const
{
    if (line.valueAt == kNoValue)
        return QString();
    if (line.valueAt != kOwn) {
        m_strings[StringsFor(line)].value = TextAt(line.valueAt, line.valueLength).toString();
        line.valueAt = kOwn;
    }
    return m_strings[line.strings].value;
}

quint64 IniDocument::FreshRevision()
{
    return NextRevision();
}

int IniDocument::SectionPosition(const QString& section) const
{
    return m_sectionIndex.Find(section, SectionNameAt());
}

const IniDocument::Section* IniDocument::FindSection(const QString& section) const
{
    const int position = SectionPosition(section);
    return position < 0 ? nullptr : &m_sections[position];
}

IniDocument::Section* IniDocument::FindSection(const QString& section)
{
    const int position = SectionPosition(section);
    return position < 0 ? nullptr : &m_sections[position];
}

IniDocument::Section& IniDocument::SectionForWriting(const QString& section)
{
    // One look-up finds the section or makes its place in the index: an import makes a section per row.
    const int next = static_cast<int>(m_sections.size());
    const int position = m_sectionIndex.FindOrAdd(section, SectionNameAt(), next);
    if (position != next) {
        Section& s = m_sections[static_cast<size_t>(position)];
        s.asWrittenAt = kNone;
        return s;
    }
    Section& made = m_sections.emplace_back();
    made.name = section; // the name shared where the section is made
    return made;
}

bool IniDocument::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool IniDocument::ValueExists(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    return s && Find(*s, key) >= 0;
}

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = FindSection(section);
    if (!s)
        return def;
    const int i = Find(*s, key);
    return i < 0 ? def : ValueOf(LinesOf(*s)[size_t(i)]);
}

QString IniDocument::StorableValue(const QString& rawValue)
{
    // A line break cannot stand inside a key line: it would start new keys or sections on reload.
    // Values are short: one look at each character costs less than two searches of the library.
    if (std::none_of(rawValue.cbegin(), rawValue.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; }))
        return rawValue;
    QString value = rawValue;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    return value;
}

bool IniDocument::SectionEntries(const QString& section, std::vector<Entry>& entries) const
{
    entries.clear();
    const Section* s = FindSection(section);
    if (!s)
        return false;
    const std::span<Line> lines = LinesOf(*s);
    entries.reserve(lines.size());
    for (Line& line : lines)
        entries.push_back(Entry{KeyStringOf(line), ValueOf(line)});
    return true;
}

void IniDocument::SectionEntryViews(qsizetype position, std::vector<EntryView>& entries) const
{
    const Section& s = m_sections[static_cast<size_t>(position)];
    const std::span<const Line> lines = LinesOf(s);
    entries.clear();
    entries.reserve(lines.size());
    for (const Line& line : lines)
        entries.push_back(EntryView{KeyOf(line), ValueViewOf(line)});
}

void IniDocument::ReplaceSectionEntries(const QString& section, std::vector<Entry> entries)
{
    if (std::vector<Line>* lines = TakeInOrClear(section, entries)) {
        for (Entry& entry : entries)
            lines->push_back(OwnedLine(std::move(entry.key), std::move(entry.value)));
    }
}

void IniDocument::ReplaceSectionEntryViews(const QString& section, std::span<const EntryView> entries)
{
    if (std::vector<Line>* lines = TakeInOrClear(section, entries)) {
        for (const EntryView& entry : entries)
            lines->push_back(OwnedLine(entry.key.toString(), entry.value.toString()));
    }
}

template <typename Entries>
std::vector<IniDocument::Line>* IniDocument::TakeInOrClear(const QString& section, const Entries& entries)
{
    m_revision = NextRevision();
    const size_t known = m_sections.size();
    Section& s = SectionForWriting(section);
    // A new section (an import writes one per row) goes into the text whole, as a load reads it: no
    // string per line, and a save copies it in one piece.
    if (m_sections.size() > known && TakeInAsRead(s, entries))
        return nullptr;
    for (const Line& line : LinesOf(s))
        Release(line);
    s.first = kOwn;
    s.count = 0;
    std::vector<Line>& lines = s.lines;
    lines.clear();
    lines.reserve(std::size(entries));
    return &lines;
}

namespace {

// Writes `text` at `out` and returns its end. Keys and values are a few characters long: up to 16 of
// them are copied by two moves of a fixed size that may overlap (each a single load and store), not by
// a call of the C library.
[[gnu::always_inline]] inline char16_t* PutText(char16_t* out, QStringView text)
{
    const char16_t* in = text.utf16();
    const size_t n = size_t(text.size());
    const auto move = [out, in, n](auto piece) {
        constexpr size_t chars = sizeof piece / sizeof(char16_t);
        std::memcpy(&piece, in, sizeof piece);
        std::memcpy(out, &piece, sizeof piece);
        std::memcpy(&piece, in + n - chars, sizeof piece);
        std::memcpy(out + n - chars, &piece, sizeof piece);
    };
    struct Eight {
        quint64 a, b;
    };
    if (n >= 4) {
        if (n < 8)
            move(quint64{});
        else if (n <= 16)
            move(Eight{});
        else
            std::memcpy(out, in, n * sizeof(char16_t));
    } else if (n >= 2) {
        move(quint32{});
    } else if (n == 1) {
        *out = *in;
    }
    return out + n;
}

} // namespace

char16_t* IniDocument::GrowText(qsizetype length)
{
    // The room the string gives on growing (it doubles) is taken as text at once, so that the next
    // sections are written into it without a call that resizes the string.
    const qsizetype end = m_textLength + length;
    if (end > m_text.size())
        m_text.resize(std::max(end, std::min<qsizetype>(m_text.capacity(), MaxFileBytes)));
    char16_t* const room = reinterpret_cast<char16_t*>(m_text.data()) + m_textLength;
    m_textLength = end;
    return room;
}

template <typename Entries>
bool IniDocument::TakeInAsRead(Section& section, const Entries& entries)
{
    // As ToBytes writes it, from "[" to the end of the last value.
    qsizetype length = section.name.size() + 2;
    for (const auto& entry : entries)
        length += entry.key.size() + entry.value.size() + 3;
    const qsizetype at = m_textLength;
    if (length > MaxFileBytes - at)
        return false;
    char16_t* out = GrowText(length);
    const auto put = [&out](QStringView text) { out = PutText(out, text); };
    quint32 place = static_cast<quint32>(at);
    *out++ = u'[';
    put(section.name);
    *out++ = u']';
    place += static_cast<quint32>(section.name.size()) + 2;
    const size_t first = m_fileLines.size();
    // Each line made where it goes: a resize would first clear the lines it adds.
    for (const auto& entry : entries) {
        const quint32 keyLength = static_cast<quint32>(entry.key.size());
        const quint32 valueLength = static_cast<quint32>(entry.value.size());
        m_fileLines.push_back(Line{place + 2, keyLength, place + 3 + keyLength, valueLength, kNone});
        place += 3 + keyLength + valueLength;
        *out++ = u'\r';
        *out++ = u'\n';
        put(entry.key);
        *out++ = u'=';
        put(entry.value); // as WriteString stores it (the caller's promise): no line break in it
    }
    section.first = static_cast<quint32>(first);
    section.count = static_cast<quint32>(std::size(entries));
    section.asWrittenAt = static_cast<quint32>(at);
    section.asWrittenLength = static_cast<quint32>(length);
    return true;
}

void IniDocument::ReserveSections(qsizetype sections, qsizetype linesEach, qsizetype charactersEach)
{
    if (sections <= 0 || linesEach < 0 || charactersEach <= 0)
        return;
    // Every line takes at least "\r\n" and "=" of the text, which cannot grow past MaxFileBytes: larger
    // counts are bounded there rather than reserved.
    const qint64 characters = std::min<qint64>(qint64(sections) * charactersEach, MaxFileBytes - m_textLength);
    const qint64 lines = std::min<qint64>(qint64(sections) * linesEach, MaxFileBytes / 3);
    const qint64 count = std::min<qint64>(sections, MaxFileBytes / 2);
    m_sections.reserve(m_sections.size() + size_t(count));
    m_sectionIndex.Reserve(qsizetype(m_sections.size()) + qsizetype(count));
    m_fileLines.reserve(m_fileLines.size() + size_t(lines));
    if (m_textLength + characters > m_text.capacity())
        m_text.reserve(qsizetype(m_textLength + characters));
}

IniDocument::Line* IniDocument::PlacedLine(KeyPlace& place, const QString& section, const QString& key) const
{
    // While the order revision holds, a section keeps its position (sections are only added at the end).
    if (place.orderRevision != m_sectionOrderRevision || place.section < 0
        || place.section >= static_cast<qsizetype>(m_sections.size())) {
        place.orderRevision = m_sectionOrderRevision;
        place.section = SectionPosition(section);
        place.line = -1;
        if (place.section < 0)
            return nullptr;
    }
    const Section& s = m_sections[static_cast<size_t>(place.section)];
    const std::span<Line> lines = LinesOf(s);
    if (place.line < 0 || place.line >= static_cast<qsizetype>(lines.size())
        || !SameKey(KeyOf(lines[static_cast<size_t>(place.line)]), key))
        place.line = Find(s, key);
    return place.line < 0 ? nullptr : &lines[static_cast<size_t>(place.line)];
}

QStringView IniDocument::ReadView(KeyPlace& place, const QString& section, const QString& key) const
{
    const Line* line = PlacedLine(place, section, key);
    return line ? ValueViewOf(*line) : QStringView();
}

void IniDocument::WriteString(KeyPlace& place, const QString& section, const QString& key, QStringView rawValue)
{
    Line* line = PlacedLine(place, section, key);
    if (!line) {
        WriteString(section, key, rawValue.toString()); // the next use finds the new line by name
        return;
    }
    if (Holds(*line, rawValue))
        return; // no change: the revision and what readers derived from it stay
    NoteValueChange(section, key);
    m_sections[static_cast<size_t>(place.section)].asWrittenAt = kNone;
    QString& value = m_strings[StringsFor(*line)].value;
    if (line->valueAt == kOwn && value.size() == rawValue.size()) {
        // A counter keeps its length mostly: its string is written over, a copy made only where a reader
        // still shares it.
        QChar* out = value.data();
        for (qsizetype i = 0; i < rawValue.size(); ++i)
            out[i] = rawValue[i] == u'\r' || rawValue[i] == u'\n' ? QChar(u' ') : rawValue[i];
    } else {
        value = StorableValue(rawValue.toString());
    }
    line->valueAt = kOwn;
}

bool IniDocument::Holds(const Line& line, QStringView rawValue) const
{
    if (line.valueAt == kNoValue)
        return false; // a key without "=": writing any value adds one
    const QStringView stored = ValueViewOf(line);
    if (stored.size() != rawValue.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = rawValue[i] == u'\r' || rawValue[i] == u'\n' ? QChar(u' ') : rawValue[i];
        if (stored[i] != c)
            return false;
    }
    return true;
}

IniDocument::Line IniDocument::OwnedLine(QString key, QString value)
{
    Line line{kOwn, 0, kOwn, 0, kNone};
    LineStrings& strings = m_strings[StringsFor(line)];
    strings.key = std::move(key);
    strings.value = std::move(value);
    return line;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& rawValue)
{
    if (const Section* known = FindSection(section)) {
        const int i = Find(*known, key);
        if (i >= 0 && Holds(LinesOf(*known)[size_t(i)], rawValue))
            return; // no change: the revision and what readers derived from it stay
        NoteValueChange(section, key);
    } else {
        m_revision = NextRevision(); // a new section
    }
    QString value = StorableValue(rawValue);
    Section& s = SectionForWriting(section);
    const int i = Find(s, key);
    if (i < 0) {
        OwnLines(s).push_back(OwnedLine(key, std::move(value)));
        return;
    }
    // The line keeps its place; only its value changes, so the section need not become its own.
    Line& line = LinesOf(s)[size_t(i)];
    m_strings[StringsFor(line)].value = std::move(value);
    line.valueAt = kOwn;
}

void IniDocument::DeleteKey(const QString& section, const QString& key)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    const int i = Find(*s, key);
    if (i >= 0) {
        NoteValueChange(section, key);
        std::vector<Line>& lines = OwnLines(*s);
        Release(lines[size_t(i)]);
        lines.erase(lines.begin() + i);
        s->asWrittenAt = kNone;
    }
}

void IniDocument::EraseSection(const QString& section)
{
    const int removed = m_sectionIndex.Erase(section, SectionNameAt());
    if (removed < 0)
        return;
    m_revision = NextRevision();
    m_sectionOrderRevision = m_revision;
    for (const Line& line : LinesOf(m_sections[size_t(removed)]))
        Release(line);
    m_sections.erase(m_sections.begin() + removed);
}

QStringList IniDocument::ReadSections() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_sections.size()));
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniDocument::ReadSectionsWithPrefix(QStringView prefix) const
{
    // The entry and group lists ask for one kind of section among a thousand or so; most names differ
    // from the prefix in their first character, which is compared here without a call.
    QStringList names;
    for (const Section& s : m_sections) {
        const QString& name = s.name;
        if (prefix.isEmpty()
            || (name.size() >= prefix.size() && name.front() == prefix.front() && name.startsWith(prefix)))
            names.append(name);
    }
    return names;
}

QStringList IniDocument::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Line& line : LinesOf(*s))
            keys.append(KeyStringOf(line));
    return keys;
}

void IniDocument::Replace(IniDocument&& other)
{
    *this = std::move(other);
    m_revision = NextRevision();
    m_sectionOrderRevision = m_revision;
}

void IniDocument::Clear()
{
    m_revision = NextRevision();
    m_sectionOrderRevision = m_revision;
    m_dropped.clear();
    m_droppedBeyondList = 0;
    m_cutOff = {};
    m_linesNotUtf8 = {};
    m_sections.clear();
    m_sectionIndex.Clear();
    m_fileLines.clear();
    m_strings.clear();
    m_freeStrings.clear();
    m_text.clear();
    m_textLength = 0;
}

void IniDocument::NoteValueChange(const QString& section, const QString& key)
{
    if (m_journalRevision != m_revision) {
        // Changed since the last note in more than values: the journal starts afresh from here.
        m_journal.clear();
        m_journalFrom = m_revision;
    }
    m_revision = NextRevision();
    if (m_journal.size() >= kJournalLength) {
        const std::size_t dropped = kJournalLength / 2;
        m_journalFrom = m_journal[dropped - 1].revision;
        m_journal.erase(m_journal.begin(), m_journal.begin() + std::ptrdiff_t(dropped));
    }
    m_journal.push_back(ValueChange{m_revision, section, key});
    m_journalRevision = m_revision;
}

bool IniDocument::ValueChangesSince(quint64 revision, std::vector<ValueChange>& changes) const
{
    changes.clear();
    if (revision == m_revision)
        return true;
    if (m_journalRevision != m_revision || revision < m_journalFrom || revision > m_revision)
        return false;
    // The journal is in the order of its revisions.
    auto first = std::upper_bound(m_journal.begin(), m_journal.end(), revision,
                                  [](quint64 r, const ValueChange& change) { return r < change.revision; });
    changes.assign(first, m_journal.end());
    return true;
}
