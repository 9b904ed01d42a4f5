#include "core/inidocument.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/safefile.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Up to this many keys a section is searched key by key for a repeated one.
constexpr size_t kLinesSearchedOneByOne = 64;

// One counter for every document of the process, so a revision also tells two documents apart.
std::atomic<quint64> g_revisions{0};

quint64 NextRevision()
{
    return ++g_revisions;
}

// "Blank" in the reading rules is every character up to U+0020.
bool IsBlank(char16_t c)
{
    return c <= 0x20;
}

// Finds the first CR or LF at or after a place. In the file's bytes, when each of them is one character,
// with the C library's vector search; the next CR and the next LF are kept while lines end before them,
// so a file of one kind of line end is not searched to its end per line for the other.
class LineBreakFinder {
public:
    LineBreakFinder(const char16_t* chars, const QByteArray* bytes, qsizetype size)
        : m_chars(chars), m_bytes(bytes ? bytes->constData() : nullptr), m_size(size)
    {
    }

    qsizetype Next(qsizetype from)
    {
        if (!m_bytes)
            return InText(from);
        if (m_nextLf < from)
            m_nextLf = InBytes(from, '\n');
        if (m_nextCr < from)
            m_nextCr = InBytes(from, '\r');
        return std::min(m_nextLf, m_nextCr);
    }

private:
    qsizetype InBytes(qsizetype from, char c) const
    {
        const void* found = from < m_size ? std::memchr(m_bytes + from, c, size_t(m_size - from)) : nullptr;
        return found ? static_cast<const char*>(found) - m_bytes : m_size;
    }

    // A block of characters is looked at whole, for the least place of a line end in it, in a loop
    // without an early exit that the compiler turns into vector instructions (a shorter block would be
    // unrolled instead).
    qsizetype InText(qsizetype from) const
    {
        constexpr char16_t kBlock = 32;
        qsizetype i = from;
        for (; i + kBlock <= m_size; i += kBlock) {
            char16_t first = kBlock;
            for (char16_t j = 0; j < kBlock; ++j) {
                const char16_t c = m_chars[i + j];
                const char16_t at = (c == u'\n' || c == u'\r') ? j : kBlock;
                first = at < first ? at : first;
            }
            if (first != kBlock)
                return i + first;
        }
        for (; i < m_size; ++i)
            if (m_chars[i] == u'\n' || m_chars[i] == u'\r')
                return i;
        return m_size;
    }

    const char16_t* m_chars;
    const char* m_bytes;
    qsizetype m_size;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
};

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

std::span<IniDocument::Line> IniDocument::LinesOf(const Section& section) const
{
    if (section.first == kOwn)
        return section.lines;
    return std::span<Line>(m_fileLines.data() + section.first, section.count);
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

IniDocument::IniDocument(const QString& fileName)
{
    LoadFromFile(fileName);
}

void IniDocument::LoadFromFile(const QString& fileName)
{
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes) {
        Clear();
        m_encoding = Encoding::Ansi;
        return;
    }
    LoadFromBytes(file.readAll());
}

void IniDocument::LoadFromFileChecked(const QString& fileName)
{
    IniDocument loaded;
    QFile file(fileName);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw EFileReadError(fileName, file.errorString());
        const QString tooLarge = QStringLiteral("Die Datei ist größer als 2 GB; sie ist keine Regattadatei oder "
                                                "beschädigt.");
        if (file.size() > MaxFileBytes)
            throw EFileReadError(fileName, tooLarge);
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EFileReadError(fileName, file.errorString());
        if (bytes.size() > MaxFileBytes)
            throw EFileReadError(fileName, tooLarge);
        QString text, error;
        if (!Decode(bytes, text, loaded.m_encoding, error))
            throw EFileReadError(fileName, error);
        if (!loaded.Parse(std::move(text), loaded.m_encoding == Encoding::Ansi ? &bytes : nullptr))
            throw EFileReadError(fileName, QStringLiteral("Die Datei enthält keinen Abschnitt; sie ist keine "
                                                          "Regattadatei oder beschädigt."));
    }
    loaded.m_fileName = fileName;
    // Readers must never mistake the new content for what they derived before: the revision grows.
    Replace(std::move(loaded));
}

quint64 IniDocument::FreshRevision()
{
    return NextRevision();
}

bool IniDocument::Decode(const QByteArray& bytes, QString& text, Encoding& encoding, QString& error)
{
    const auto decodeStrictly = [&](QStringDecoder::Encoding codec, qsizetype skip) {
        QStringDecoder decoder(codec, QStringDecoder::Flag::Stateless);
        text = decoder(QByteArrayView(bytes).sliced(skip));
        return !decoder.hasError();
    };
    const auto hasLineBreak = [&] { return text.contains(u'\n') || text.contains(u'\r'); };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8;
        if (!decodeStrictly(QStringDecoder::Utf8, 3)) {
            error = QStringLiteral("Die Datei beginnt als UTF-8-Text, enthält aber Zeichen, die kein UTF-8 sind.");
            return false;
        }
        return true;
    }
    const bool little = bytes.startsWith("\xFF\xFE"), big = bytes.startsWith("\xFE\xFF");
    if (little || big) {
        encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        // A text in the single-byte code page can start with these bytes too: it does not decode as
        // UTF-16 into lines.
        if (bytes.size() % 2 != 0 || !decodeStrictly(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, 2)
            || (bytes.size() > 2 && !hasLineBreak())) {
            error = QStringLiteral("Die Datei beginnt als UTF-16-Text, ist aber keiner.");
            return false;
        }
        return true;
    }
    encoding = Encoding::Ansi;
    text = FromAnsi(bytes);
    return true;
}

void IniDocument::LoadFromBytes(const QByteArray& bytes)
{
    Clear();
    if (bytes.size() > MaxFileBytes)
        return;
    QString text, error;
    Encoding encoding = Encoding::Ansi;
    if (!Decode(bytes, text, encoding, error)) {
        // Lenient: what decodes is taken, as the settings file has always been read.
        if (encoding == Encoding::Utf8)
            text = QString::fromUtf8(bytes.mid(3));
    }
    m_encoding = encoding;
    Parse(std::move(text), encoding == Encoding::Ansi ? &bytes : nullptr);
}

void IniDocument::Drop(int lineNumber, const QString& what)
{
    constexpr int kListed = 30;
    if (m_dropped.size() < kListed)
        m_dropped.append(QStringLiteral("Zeile %1: %2").arg(lineNumber).arg(what));
    else
        ++m_droppedBeyondList;
}

bool IniDocument::Parse(QString text, const QByteArray* bytes)
{
    m_dropped.clear();
    m_droppedBeyondList = 0;
    if (text.size() > MaxFileBytes)
        return false;
    m_text = std::move(text);
    const char16_t* chars = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype size = m_text.size();
    const auto at = [](qsizetype place) { return static_cast<quint32>(place); };
    bool content = false; // any line that is neither empty nor a comment
    bool skipping = false; // inside a repeated header, whose keys are ignored
    Section* section = nullptr; // the one the lines go to
    // Where the current section's next line starts if the section goes on as ToBytes writes it.
    qsizetype nextAsWritten = -1;
    QSet<QString> keysOfLongSection; // folded keys of the current section once it has many
    // Room for the lines of a race file (some 40 characters a line) at once; the vector doubles for a
    // file of shorter lines. Room never used is never touched, so it costs no memory of a large file.
    m_fileLines.reserve(size_t(size / 32 + 8));
    // Likewise the index, for a section of some 300 characters (an entry of a race file), so that it is
    // not built anew as it doubles.
    m_sectionIndex.Reserve(size / 300 + 8);
    LineBreakFinder lineBreaks(chars, bytes && bytes->size() == size ? bytes : nullptr, size);
    qsizetype start = 0;
    int lineNumber = 0;
    while (start <= size) {
        ++lineNumber;
        const qsizetype lineStart = start;
        const qsizetype end = lineBreaks.Next(start);
        const bool crlf = end + 1 < size && chars[end] == u'\r' && chars[end + 1] == u'\n';
        start = crlf ? end + 2 : end + 1;
        qsizetype b = lineStart, e = end;
        while (b < e && IsBlank(chars[b]))
            ++b;
        while (e > b && IsBlank(chars[e - 1]))
            --e;
        if (b == e)
            continue;
        if (chars[b] == u';') {
            Drop(lineNumber, QStringLiteral("Kommentar"));
            continue;
        }
        content = true;
        const bool untrimmed = b == lineStart && e == end;
        if (chars[b] == u'[' && chars[e - 1] == u']' && e - b >= 2) {
            keysOfLongSection.clear();
            qsizetype nameBegin = b + 1, nameEnd = e - 1;
            while (nameBegin < nameEnd && IsBlank(chars[nameBegin]))
                ++nameBegin;
            while (nameEnd > nameBegin && IsBlank(chars[nameEnd - 1]))
                --nameEnd;
            const QString name = QStringView(chars + nameBegin, nameEnd - nameBegin).toString();
            // One look-up both finds a repeated header and makes the new section's place.
            const int added = static_cast<int>(m_sections.size());
            skipping = m_sectionIndex.FindOrAdd(name, SectionNameAt(), added) != added;
            if (skipping) {
                section = nullptr;
                Drop(lineNumber, QStringLiteral("Abschnitt [%1] zum zweiten Mal, mit seinen Zeilen").arg(name));
            } else {
                section = &m_sections.emplace_back();
                section->name = name;
                section->first = at(qsizetype(m_fileLines.size()));
                if (untrimmed && nameBegin == b + 1 && nameEnd == e - 1) {
                    section->asWrittenAt = at(b);
                    section->asWrittenLength = at(e - b);
                }
                nextAsWritten = crlf ? start : -1;
            }
            continue;
        }
        if (skipping)
            continue;
        if (!section) {
            Drop(lineNumber, QStringLiteral("vor dem ersten Abschnitt"));
            continue; // lines before the first header belong to no section
        }
        if (chars[b] == u'[')
            Drop(lineNumber, QStringLiteral("unvollständige Abschnittsüberschrift, als Schlüssel gelesen"));
        qsizetype eq = b;
        while (eq < e && chars[eq] != u'=')
            ++eq;
        Line line;
        bool asWritten = false;
        line.keyAt = at(b);
        if (eq == e) {
            line.keyLength = at(e - b); // a key without "=" has a null value
        } else {
            qsizetype keyEnd = eq, valueBegin = eq + 1;
            while (keyEnd > b && IsBlank(chars[keyEnd - 1]))
                --keyEnd;
            while (valueBegin < e && IsBlank(chars[valueBegin]))
                ++valueBegin;
            line.keyLength = at(keyEnd - b);
            line.valueAt = at(valueBegin);
            line.valueLength = at(e - valueBegin);
            asWritten = untrimmed && keyEnd == eq && valueBegin == eq + 1 && lineStart == nextAsWritten;
        }
        const QStringView key(chars + b, line.keyLength);
        // The section's lines so far are the last of the file's lines.
        const auto sectionLines = m_fileLines.cbegin() + section->first;
        bool repeated;
        if (section->count < kLinesSearchedOneByOne) {
            repeated = std::any_of(sectionLines, m_fileLines.cend(), [&](const Line& other) {
                return SameKey(QStringView(chars + other.keyAt, other.keyLength), key);
            });
        } else {
            // A section of many keys (a damaged or hostile file) is checked through a set of its folded keys,
            // so that opening it stays linear in its lines.
            if (keysOfLongSection.isEmpty())
                for (auto other = sectionLines; other != m_fileLines.cend(); ++other)
                    keysOfLongSection.insert(Fold(QStringView(chars + other->keyAt, other->keyLength).toString()));
            repeated = keysOfLongSection.contains(Fold(key.toString()));
        }
        if (repeated) { // the first of two equal keys is the one that reads
            Drop(lineNumber,
                 QStringLiteral("Schlüssel \"%1\" im Abschnitt [%2] zum zweiten Mal").arg(key.toString(), section->name));
            section->asWrittenAt = kNone;
            continue;
        }
        if (!asWritten) {
            section->asWrittenAt = kNone;
        } else if (section->asWrittenAt != kNone) {
            section->asWrittenLength = at(e) - section->asWrittenAt;
            nextAsWritten = crlf ? start : -1;
        }
        if (!keysOfLongSection.isEmpty())
            keysOfLongSection.insert(Fold(key.toString()));
        m_fileLines.push_back(line);
        ++section->count;
    }
    if (m_droppedBeyondList > 0)
        m_dropped.append(QStringLiteral("und %1 weitere Zeilen").arg(m_droppedBeyondList));
    return !content || !m_sections.empty();
}

namespace {

// Writes `text` in the code page at `out` and returns the end; never more bytes than `text` has
// characters. Each character is first taken as its own byte, which it is below U+0080 and from U+00A0
// to U+00FF; one loop without an early exit, so the compiler does a block of characters at a time. A
// text with any other character is written again through ToAnsi.
char* WriteInCodePage(char* out, QStringView text)
{
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    // A character is another when it has a high byte or lies in 0x80 to 0x9F, tested with masks, which
    // vector instructions do in one step each, and noted at its own width.
    char16_t other = 0;
    for (qsizetype i = 0; i < size; ++i) {
        other |= char16_t(chars[i] >> 8) | char16_t((chars[i] & 0xFFE0) == 0x80);
        out[i] = char(chars[i]);
    }
    if (other == 0)
        return out + size;
    const QByteArray encoded = ToAnsi(text.toString());
    return std::copy(encoded.cbegin(), encoded.cend(), out);
}

char* WriteAscii(char* out, std::string_view text)
{
    return std::copy(text.begin(), text.end(), out);
}

} // namespace

QByteArray IniDocument::ToBytes() const
{
    // Every flush writes the whole document: the text is measured first and then copied into place
    // piece by piece, without a temporary per line or a reallocation. A section still as the file had it
    // in writing form is one piece. The code page, which nearly every race file is in, is written
    // straight into the bytes; the pieces are parted by plain ASCII characters, so encoding them one by
    // one gives the bytes of the whole text.
    qsizetype size = 0;
    for (const Section& section : m_sections) {
        if (section.asWrittenAt != kNone) {
            size += section.asWrittenLength + 4; // "\r\n" and the empty line
            continue;
        }
        size += section.name.size() + 6; // "[" "]\r\n" and the empty line
        for (const Line& line : LinesOf(section))
            size += KeyOf(line).size() + ValueViewOf(line).size() + 3; // "=" "\r\n"
    }
    if (m_encoding == Encoding::Ansi) {
        QByteArray bytes(size, Qt::Uninitialized);
        char* out = bytes.data();
        for (const Section& section : m_sections) {
            if (section.asWrittenAt != kNone) {
                out = WriteInCodePage(out, TextAt(section.asWrittenAt, section.asWrittenLength));
                out = WriteAscii(out, "\r\n\r\n");
                continue;
            }
            out = WriteAscii(out, "[");
            out = WriteInCodePage(out, section.name);
            out = WriteAscii(out, "]\r\n");
            for (const Line& line : LinesOf(section)) {
                out = WriteInCodePage(out, KeyOf(line));
                out = WriteAscii(out, "=");
                out = WriteInCodePage(out, ValueViewOf(line));
                out = WriteAscii(out, "\r\n");
            }
            out = WriteAscii(out, "\r\n");
        }
        bytes.truncate(out - bytes.constData());
        return bytes;
    }
    QString text;
    text.reserve(size);
    for (const Section& section : m_sections) {
        if (section.asWrittenAt != kNone) {
            text.append(TextAt(section.asWrittenAt, section.asWrittenLength)).append(u"\r\n\r\n");
            continue;
        }
        text.append(u'[').append(section.name).append(u"]\r\n");
        for (const Line& line : LinesOf(section))
            text.append(KeyOf(line)).append(u'=').append(ValueViewOf(line)).append(u"\r\n");
        text.append(u"\r\n");
    }
    return Encode(text, m_encoding);
}

QByteArray IniDocument::Encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE: {
        auto encode = QStringEncoder(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encode(text));
    }
    case Encoding::Utf16BE: {
        auto encode = QStringEncoder(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encode(text));
    }
    case Encoding::Ansi:
        break;
    }
    return ToAnsi(text);
}

void IniDocument::UpdateFile() const
{
    WriteFileSafely(m_fileName, ToBytes());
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
    Section& added = m_sections.emplace_back();
    added.name = section;
    return added;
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

template <typename Entries>
bool IniDocument::TakeInAsRead(Section& section, const Entries& entries)
{
    // As ToBytes writes it, from "[" to the end of the last value.
    qsizetype length = section.name.size() + 2;
    for (const auto& entry : entries)
        length += entry.key.size() + entry.value.size() + 3;
    const qsizetype at = m_text.size();
    if (length > MaxFileBytes - at)
        return false;
    m_text.resize(at + length); // grows its room by doubling: the sections of an import are copied once or twice
    char16_t* const begin = reinterpret_cast<char16_t*>(m_text.data());
    char16_t* out = begin + at;
    const auto put = [&out](QStringView text) {
        if (!text.isEmpty())
            std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        out += text.size();
    };
    const auto place = [begin](const char16_t* p) { return static_cast<quint32>(p - begin); };
    *out++ = u'[';
    put(section.name);
    *out++ = u']';
    section.first = static_cast<quint32>(m_fileLines.size());
    section.count = static_cast<quint32>(std::size(entries));
    for (const auto& entry : entries) {
        *out++ = u'\r';
        *out++ = u'\n';
        Line line;
        line.keyAt = place(out);
        line.keyLength = static_cast<quint32>(entry.key.size());
        put(entry.key);
        *out++ = u'=';
        line.valueAt = place(out);
        line.valueLength = static_cast<quint32>(entry.value.size());
        put(entry.value); // as WriteString stores it (the caller's promise): no line break in it
        m_fileLines.push_back(line);
    }
    section.asWrittenAt = static_cast<quint32>(at);
    section.asWrittenLength = static_cast<quint32>(length);
    return true;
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
    m_revision = NextRevision();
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

IniDocument::Line IniDocument::OwnedLine(QString key, QString value)
{
    Line line;
    line.keyAt = kOwn;
    line.valueAt = kOwn;
    LineStrings& strings = m_strings[StringsFor(line)];
    strings.key = std::move(key);
    strings.value = std::move(value);
    return line;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& rawValue)
{
    m_revision = NextRevision();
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
    m_revision = NextRevision();
    Section* s = FindSection(section);
    if (!s)
        return;
    const int i = Find(*s, key);
    if (i >= 0) {
        std::vector<Line>& lines = OwnLines(*s);
        Release(lines[size_t(i)]);
        lines.erase(lines.begin() + i);
        s->asWrittenAt = kNone;
    }
}

void IniDocument::EraseSection(const QString& section)
{
    m_revision = NextRevision();
    const int removed = m_sectionIndex.Erase(section, SectionNameAt());
    if (removed < 0)
        return;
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
    m_sections.clear();
    m_sectionIndex.Clear();
    m_fileLines.clear();
    m_strings.clear();
    m_freeStrings.clear();
    m_text.clear();
}
