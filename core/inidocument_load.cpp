#include "core/inidocument.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/textencoding.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

// Reading a document: the file's bytes decoded and the text parsed into sections and lines.

namespace {

// Up to this many keys a section is searched key by key for a repeated one.
constexpr size_t kLinesSearchedOneByOne = 64;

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
        if (!Decode(bytes, text, loaded.m_encoding, error, &loaded.m_linesNotUtf8) || !CheckTextFileCharacters(text, error))
            throw EFileReadError(fileName, error);
        loaded.m_cutOff = TextCutOffAtEnd(text);
        if (!loaded.Parse(std::move(text), loaded.m_encoding == Encoding::Ansi ? &bytes : nullptr))
            throw EFileReadError(fileName, QStringLiteral("Die Datei enthält keinen Abschnitt; sie ist keine "
                                                          "Regattadatei oder beschädigt."));
    }
    loaded.m_fileName = fileName;
    // Readers must never mistake the new content for what they derived before: the revision grows.
    Replace(std::move(loaded));
}

bool IniDocument::Decode(const QByteArray& bytes, QString& text, Encoding& encoding, QString& error,
                         TLinesNoUtf8* linesNotUtf8)
{
    if (linesNotUtf8)
        *linesNotUtf8 = {};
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
    // UTF-16 without a mark read in the code page would be a text with a zero between its letters; the
    // program never writes one.
    if (UnmarkedUtf16(bytes) != TUnmarkedUtf16::No) {
        text.clear();
        error = UnmarkedUtf16Text();
        return false;
    }
    // A text editor saves a race file as UTF-8 without a mark: umlauts and the value separators become
    // sequences of two bytes. Read in the code page every per-race value would fall apart, and the next
    // save would put the code page's bytes beside the editor's. A file the program wrote in the code page
    // holds no such sequence at all (UpdateFile writes UTF-8 with its mark instead), and the separators
    // there, 0xFE and 0xFF, are no UTF-8; an editor's file keeps its letters in the majority even with a
    // byte pasted from a file in the code page, or cut inside its last letter. The whole file is read as
    // UTF-8 then, each such byte a U+FFFD, never a letter of the code page beside the UTF-8 ones; the
    // file is written back as UTF-8 with its mark, which keeps every character it holds.
    if (const TUtf8Census census = Utf8Census(bytes); census.ReadsAsUtf8()) {
        encoding = Encoding::Utf8;
        if (census.bytesNoUtf8 == 0) {
            text = QString::fromUtf8(bytes);
            return true;
        }
        text = Utf8WithReplacements(bytes);
        if (linesNotUtf8)
            *linesNotUtf8 = LinesWithBytesNoUtf8(bytes);
        return true;
    }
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
    if (!Decode(bytes, text, encoding, error, &m_linesNotUtf8)) {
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
    m_textLength = m_text.size();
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
    // Likewise the index and the sections, for a section of some 300 characters (an entry of a race
    // file), so that the index is not built anew and the sections not moved as they double.
    m_sectionIndex.Reserve(size / 300 + 8);
    m_sections.reserve(size_t(size / 300 + 8));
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
        while (b < e && IniDocument::IsBlank(chars[b]))
            ++b;
        while (e > b && IniDocument::IsBlank(chars[e - 1]))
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
            while (nameBegin < nameEnd && IniDocument::IsBlank(chars[nameBegin]))
                ++nameBegin;
            while (nameEnd > nameBegin && IniDocument::IsBlank(chars[nameEnd - 1]))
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
        Line line{at(b), 0, kNoValue, 0, kNone};
        bool asWritten = false;
        if (eq == e) {
            line.keyLength = at(e - b); // a key without "=" has a null value
        } else {
            qsizetype keyEnd = eq, valueBegin = eq + 1;
            while (keyEnd > b && IniDocument::IsBlank(chars[keyEnd - 1]))
                --keyEnd;
            while (valueBegin < e && IniDocument::IsBlank(chars[valueBegin]))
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
