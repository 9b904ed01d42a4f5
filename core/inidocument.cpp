#include "core/inidocument.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/safefile.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <string_view>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// One counter for every document of the process, so a revision also tells two documents apart.
std::atomic<quint64> g_revisions{0};

quint64 NextRevision()
{
    return ++g_revisions;
}

// "Blank" in the reading rules is every character up to U+0020.
bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QStringView TrimBlanksRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.left(e);
}

QStringView TrimBlanksLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.mid(b);
}

} // namespace

int IniDocument::Section::Find(const QString& key) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

IniDocument::IniDocument(const QString& fileName)
{
    LoadFromFile(fileName);
}

void IniDocument::LoadFromFile(const QString& fileName)
{
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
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
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EFileReadError(fileName, file.errorString());
        QString text, error;
        if (!Decode(bytes, text, loaded.m_encoding, error))
            throw EFileReadError(fileName, error);
        if (!loaded.Parse(text))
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
    QString text, error;
    Encoding encoding = Encoding::Ansi;
    if (!Decode(bytes, text, encoding, error)) {
        // Lenient: what decodes is taken, as the settings file has always been read.
        if (encoding == Encoding::Utf8)
            text = QString::fromUtf8(bytes.mid(3));
    }
    m_encoding = encoding;
    Parse(text);
}

void IniDocument::Drop(int lineNumber, const QString& what)
{
    constexpr int kListed = 30;
    if (m_dropped.size() < kListed)
        m_dropped.append(QStringLiteral("Zeile %1: %2").arg(lineNumber).arg(what));
    else
        ++m_droppedBeyondList;
}

bool IniDocument::Parse(const QString& text)
{
    m_dropped.clear();
    m_droppedBeyondList = 0;
    bool content = false; // any line that is neither empty nor a comment
    Section* current = nullptr;
    bool skipping = false; // inside a repeated header, whose keys are ignored
    qsizetype start = 0;
    qsizetype nextLf = -1;
    int lineNumber = 0;
    while (start <= text.size()) {
        ++lineNumber;
        // The line ends at the first CR or LF: both searches run in vector instructions. The next LF is
        // kept while lines end before it, so a file of CR line ends is not searched to its end per line.
        if (nextLf < start) {
            nextLf = text.indexOf(u'\n', start);
            if (nextLf < 0)
                nextLf = text.size();
        }
        qsizetype end = nextLf;
        const qsizetype cr = QStringView(text).sliced(start, end - start).indexOf(u'\r');
        if (cr >= 0)
            end = start + cr;
        const QStringView line = TrimBlanks(QStringView(text).mid(start, end - start));
        start = (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                    ? end + 2
                    : end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(u';')) {
            Drop(lineNumber, QStringLiteral("Kommentar"));
            continue;
        }
        content = true;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = TrimBlanks(line.mid(1, line.size() - 2)).toString();
            skipping = SectionExists(name);
            if (skipping) {
                Drop(lineNumber, QStringLiteral("Abschnitt [%1] zum zweiten Mal, mit seinen Zeilen").arg(name));
            } else {
                m_sectionIndex.insert(Fold(name), static_cast<int>(m_sections.size()));
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (skipping)
            continue;
        if (!current) {
            Drop(lineNumber, QStringLiteral("vor dem ersten Abschnitt"));
            continue; // lines before the first header belong to no section
        }
        if (line.startsWith(u'['))
            Drop(lineNumber, QStringLiteral("unvollständige Abschnittsüberschrift, als Schlüssel gelesen"));
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line.toString() : TrimBlanksRight(line.left(eq)).toString();
        const QString value = eq < 0 ? QString() : TrimBlanksLeft(line.mid(eq + 1)).toString();
        if (current->Find(key) < 0) // the first of two equal keys is the one that reads
            current->entries.push_back(Entry{key, value});
        else
            Drop(lineNumber, QStringLiteral("Schlüssel \"%1\" im Abschnitt [%2] zum zweiten Mal").arg(key, current->name));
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
    unsigned other = 0;
    for (qsizetype i = 0; i < size; ++i) {
        other |= unsigned(chars[i] > 0xFF) | unsigned(char16_t(chars[i] - 0x80) < 0x20);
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
    // piece by piece, without a temporary per line or a reallocation. The code page, which nearly every
    // race file is in, is written straight into the bytes; the pieces are parted by plain ASCII
    // characters, so encoding them one by one gives the bytes of the whole text.
    qsizetype size = 0;
    for (const Section& section : m_sections) {
        size += section.name.size() + 6; // "[" "]\r\n" and the empty line
        for (const Entry& entry : section.entries)
            size += entry.key.size() + entry.value.size() + 3; // "=" "\r\n"
    }
    if (m_encoding == Encoding::Ansi) {
        QByteArray bytes(size, Qt::Uninitialized);
        char* out = bytes.data();
        for (const Section& section : m_sections) {
            out = WriteAscii(out, "[");
            out = WriteInCodePage(out, section.name);
            out = WriteAscii(out, "]\r\n");
            for (const Entry& entry : section.entries) {
                out = WriteInCodePage(out, entry.key);
                out = WriteAscii(out, "=");
                out = WriteInCodePage(out, entry.value);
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
        text.append(u'[').append(section.name).append(u"]\r\n");
        for (const Entry& entry : section.entries)
            text.append(entry.key).append(u'=').append(entry.value).append(u"\r\n");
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
    // Section names are short and ASCII ("M 12", "STAMMDATEN"): folded on the stack, where ASCII folding
    // is lower-casing, and looked up without making a string.
    constexpr qsizetype kShort = 32;
    if (section.size() <= kShort) {
        QChar folded[kShort];
        bool ascii = true;
        for (qsizetype i = 0; i < section.size() && ascii; ++i) {
            const char16_t c = section[i].unicode();
            ascii = c < 0x80;
            folded[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        }
        if (ascii) {
            const auto it = m_sectionIndex.constFind(QString::fromRawData(folded, section.size()));
            return it == m_sectionIndex.constEnd() ? -1 : *it;
        }
    }
    const auto it = m_sectionIndex.constFind(Fold(section));
    return it == m_sectionIndex.constEnd() ? -1 : *it;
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

bool IniDocument::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool IniDocument::ValueExists(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    return s && s->Find(key) >= 0;
}

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = FindSection(section);
    if (!s)
        return def;
    const int i = s->Find(key);
    return i < 0 ? def : s->entries[i].value;
}

QString IniDocument::StorableValue(const QString& rawValue)
{
    // A line break cannot stand inside a key line: it would start new keys or sections on reload.
    QString value = rawValue;
    if (value.contains(u'\r') || value.contains(u'\n'))
        value.replace(u'\r', u' ').replace(u'\n', u' ');
    return value;
}

const std::vector<IniDocument::Entry>* IniDocument::SectionEntries(const QString& section) const
{
    const Section* s = FindSection(section);
    return s ? &s->entries : nullptr;
}

void IniDocument::ReplaceSectionEntries(const QString& section, std::vector<Entry> entries)
{
    m_revision = NextRevision();
    Section* s = FindSection(section);
    if (!s) {
        m_sectionIndex.insert(Fold(section), static_cast<int>(m_sections.size()));
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    s->entries = std::move(entries);
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& rawValue)
{
    m_revision = NextRevision();
    const QString value = StorableValue(rawValue);
    Section* s = FindSection(section);
    if (!s) {
        m_sectionIndex.insert(Fold(section), static_cast<int>(m_sections.size()));
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    const int i = s->Find(key);
    if (i >= 0)
        s->entries[i].value = value;
    else
        s->entries.push_back(Entry{key, value});
}

void IniDocument::DeleteKey(const QString& section, const QString& key)
{
    m_revision = NextRevision();
    Section* s = FindSection(section);
    if (!s)
        return;
    const int i = s->Find(key);
    if (i >= 0)
        s->entries.erase(s->entries.begin() + i);
}

void IniDocument::EraseSection(const QString& section)
{
    m_revision = NextRevision();
    const auto it = m_sectionIndex.constFind(Fold(section));
    if (it == m_sectionIndex.constEnd())
        return;
    const int removed = *it;
    m_sectionOrderRevision = m_revision;
    m_sections.erase(m_sections.begin() + removed);
    m_sectionIndex.erase(it);
    for (auto& position : m_sectionIndex)
        if (position > removed)
            --position;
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
        for (const Entry& e : s->entries)
            keys.append(e.key);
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
    m_sectionIndex.clear();
}
