#include "view/listwritertext.h"

#include "core/ansicodepage.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <iterator>

namespace {

// The one set of characters HTML text and attributes escape, with their entities: HtmlValue writes
// them and every fast path asks IsHtmlEscaped, so no path can let one through that another escapes.
struct HtmlEscapedCharacter {
    char16_t character;
    QLatin1StringView entity;
};
constexpr HtmlEscapedCharacter kHtmlEscapedCharacters[] = {
    {u'&', QLatin1StringView("&amp;")}, {u'<', QLatin1StringView("&lt;")},   {u'>', QLatin1StringView("&gt;")},
    {u'"', QLatin1StringView("&quot;")}, {u'\'', QLatin1StringView("&#39;")},
};

// All of them lie below U+0040: one bit each, so a cell's character is checked with one shift.
constexpr quint64 HtmlEscapedBits()
{
    quint64 bits = 0;
    for (const HtmlEscapedCharacter& escaped : kHtmlEscapedCharacters)
        bits |= quint64(1) << escaped.character;
    return bits;
}
constexpr quint64 kHtmlEscapedBits = HtmlEscapedBits();
static_assert(std::all_of(std::begin(kHtmlEscapedCharacters), std::end(kHtmlEscapedCharacters),
                          [](const HtmlEscapedCharacter& escaped) { return escaped.character < 64; }));

bool IsHtmlEscaped(char16_t u)
{
    return u < 64 && ((kHtmlEscapedBits >> u) & 1) != 0;
}

} // namespace

QString HtmlValue(const QString& value)
{
    // Most values need no entity: they go out as they are, without a copy.
    if (std::none_of(value.cbegin(), value.cend(), [](QChar c) { return IsHtmlEscaped(c.unicode()); }))
        return value;
    QString out;
    out.reserve(value.size() + value.size() / 8);
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (!IsHtmlEscaped(u)) {
            out += c;
            continue;
        }
        for (const HtmlEscapedCharacter& escaped : kHtmlEscapedCharacters)
            if (escaped.character == u)
                out += escaped.entity;
    }
    return out;
}

bool CellShowsAsStored(QStringView value, bool umlautEntities)
{
    bool beyondAscii = false;
    return CellShowsAsStored(value, umlautEntities, beyondAscii);
}

bool CellShowsAsStored(QStringView value, bool umlautEntities, bool& beyondAscii)
{
    // Every umlaut lies at U+00C4 or above.
    const char16_t entities = umlautEntities ? 0xC4 : 0xFFFF;
    const QChar* c = value.begin();
    const QChar* const end = value.end();
    char16_t ored = 0;
    for (; c != end && c->isSpace(); ++c) { // a blank value shows "&nbsp;"
        const char16_t u = c->unicode();
        if (u >= entities)
            return false;
        ored |= u;
    }
    if (c == end)
        return false;
    for (; c != end; ++c) {
        const char16_t u = c->unicode();
        if (IsHtmlEscaped(u) || u >= entities)
            return false;
        ored |= u;
    }
    beyondAscii = ored >= 0x80;
    return true;
}

QString CsvCellText(const QString& value)
{
    // A value padded for the fixed columns of older lists ("AUT    103") reads in a spreadsheet as the
    // page shows it, where a run of blanks is one.
    QString cell;
    cell.reserve(value.size());
    bool blank = false;
    for (const QChar c : value) {
        if (c == u' ') {
            blank = true;
            continue;
        }
        if (blank && !cell.isEmpty())
            cell += u' ';
        blank = false;
        cell += c;
    }
    return cell;
}

QString SafeLinkTarget(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // A scheme is letters, digits, "+", "-" and "." before the first ":", and it ends before any "/".
    const qsizetype colon = trimmed.indexOf(u':');
    const qsizetype slash = trimmed.indexOf(u'/');
    const bool hasScheme = colon > 0 && (slash < 0 || colon < slash);
    if (!hasScheme)
        return trimmed.startsWith(u'/') ? QString() : QStringLiteral("http://") + trimmed;
    const QString scheme = trimmed.left(colon).toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        return trimmed;
    return QString();
}

QString PageCharset(const QString& typed)
{
    const QString name = typed.trimmed().toLower();
    if (name == u"iso-8859-1" || name == u"iso8859-1" || name == u"latin1" || name == u"latin-1"
        || name == u"iso_8859-1")
        return QStringLiteral("ISO-8859-1");
    if (name == u"windows-1252" || name == u"cp1252" || name == u"win-1252")
        return QStringLiteral("windows-1252");
    return QStringLiteral("UTF-8");
}

PageEncoding PageEncodingOf(const QString& charset)
{
    if (charset == u"ISO-8859-1")
        return PageEncoding::Latin1;
    if (charset == u"windows-1252")
        return PageEncoding::Ansi;
    return PageEncoding::Utf8;
}

QString ReferenceUnencodable(const QString& text, PageEncoding encoding)
{
    if (encoding == PageEncoding::Utf8)
        return text;
    // Both code pages hold ASCII and U+00A0 to U+00FF as they are; the page is copied only from the
    // first character that may need a reference.
    const auto plain = [](QChar c) { return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF); };
    // A page is mostly ASCII: blocks without any other character are passed over whole.
    constexpr qsizetype kBlock = 256;
    qsizetype block = 0;
    while (block + kBlock <= text.size() && OredCharacters(QStringView(text).sliced(block, kBlock)) < 0x80)
        block += kBlock;
    const qsizetype first = std::find_if_not(text.cbegin() + block, text.cend(), plain) - text.cbegin();
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 64);
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            length = 2;
        }
        bool fits;
        if (plain(c))
            fits = true;
        else if (encoding == PageEncoding::Latin1)
            fits = code <= 0xFF;
        else
            // "?" is the code page's answer for a character it lacks, unless the character was one.
            fits = length == 1 && (code == u'?' || ToAnsi(QString(c)) != "?");
        if (fits)
            out += c;
        else
            out += QStringLiteral("&#") + QString::number(static_cast<quint32>(code)) + u';';
        i += length - 1;
    }
    return out;
}

char* NarrowAscii(char* out, QStringView text)
{
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) // no early exit: the compiler narrows whole vectors
        out[i] = static_cast<char>(in[i]);
    return out + size;
}

void AppendPageBytes(QByteArray& page, QStringView text, PageEncoding encoding)
{
    // A page is mostly ASCII: blocks of it are narrowed as they stand, and only from the first block
    // holding anything else is the text referenced and encoded.
    constexpr qsizetype kBlock = 64;
    qsizetype ascii = 0;
    while (ascii + kBlock <= text.size() && OredCharacters(text.sliced(ascii, kBlock)) < 0x80)
        ascii += kBlock;
    while (ascii < text.size() && text[ascii].unicode() < 0x80)
        ++ascii;
    const qsizetype at = page.size();
    page.resize(at + ascii);
    NarrowAscii(page.data() + at, text.first(ascii));
    if (ascii == text.size())
        return;
    const QString rest = ReferenceUnencodable(text.sliced(ascii).toString(), encoding);
    switch (encoding) {
    case PageEncoding::Utf8:
        page += rest.toUtf8();
        break;
    case PageEncoding::Latin1: // every character above U+00FF is a reference now
        page += rest.toLatin1();
        break;
    case PageEncoding::Ansi: // and every character the code page lacks
        page += ToAnsi(rest);
        break;
    }
}

QString PageBytesText(QByteArrayView bytes, PageEncoding encoding)
{
    switch (encoding) {
    case PageEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case PageEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case PageEncoding::Ansi:
        break;
    }
    return FromAnsi(bytes.toByteArray());
}

const QString* EntryKeyOfColumn(std::span<const EntryKeyColumn> table, QStringView column)
{
    for (const EntryKeyColumn& entry : table)
        if (column == entry.column)
            return &entry.key;
    return nullptr;
}

QString BackslashesToSlashes(const QString& text)
{
    QString out = text;
    out.replace(u'\\', u'/');
    return out;
}
