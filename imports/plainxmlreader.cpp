#include "imports/plainxmlreader.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// What a byte may be without a closer look. Bytes from 0x80 on are looked at as characters of the
// encoding; carriage returns, tabs and line feeds in attribute values are changed, so they are not plain.
enum : unsigned char { kText = 1, kAttribute = 2, kNameStart = 4, kNameCharacter = 8 };

constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> table{};
    table['\t'] = table['\n'] = kText;
    for (int c = 0x20; c < 0x80; ++c)
        table[size_t(c)] = kText | kAttribute;
    for (char c : {'<', '&'})
        table[size_t(c)] = 0;
    table[']'] = kAttribute;        // "]]>" may not stand in text
    table['"'] = table['\''] = kText; // either may end a value
    for (int c = 'a'; c <= 'z'; ++c)
        table[size_t(c)] |= kNameStart | kNameCharacter;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[size_t(c)] |= kNameStart | kNameCharacter;
    table['_'] |= kNameStart | kNameCharacter;
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] |= kNameCharacter;
    table['.'] |= kNameCharacter;
    table['-'] |= kNameCharacter;
    return table;
}();

bool Is(char c, unsigned char what)
{
    return (kClass[static_cast<unsigned char>(c)] & what) != 0;
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool EqualsIgnoringCase(QLatin1StringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

PlainXmlReader::PlainXmlReader(QByteArrayView bytes) : m_pos(bytes.data()), m_end(bytes.data() + bytes.size()) {}

PlainXmlReader::Token PlainXmlReader::Refuse()
{
    m_finished = true;
    return m_token = Token::NotMine;
}

PlainXmlReader::Token PlainXmlReader::Next()
{
    if (m_finished)
        return m_token;
    if (!m_started) {
        m_started = true;
        if (!ReadProlog())
            return Refuse();
    }
    if (m_closePending) {
        m_closePending = false;
        m_open.pop_back();
        m_rootClosed = m_open.empty();
        return m_token = Token::EndElement;
    }
    if (m_open.empty()) {
        // Before and after the root element only whitespace and comments.
        for (;;) {
            SkipSpace();
            if (m_pos == m_end) {
                if (!m_rootClosed)
                    return Refuse();
                m_finished = true;
                return m_token = Token::EndDocument;
            }
            if (At(QLatin1StringView("<!--"))) {
                if (!ReadComment())
                    return Refuse();
                continue;
            }
            if (!m_rootClosed && m_end - m_pos >= 2 && m_pos[0] == '<' && Is(m_pos[1], kNameStart))
                return ReadStartTag();
            return Refuse();
        }
    }
    for (;;) {
        if (m_pos == m_end)
            return Refuse();
        if (m_pos[0] == '<' && m_end - m_pos >= 2) {
            if (m_pos[1] == '/')
                return ReadEndTag();
            if (Is(m_pos[1], kNameStart))
                return ReadStartTag();
        }
        const char* const begin = m_pos;
        m_text.clear();
        if (!ReadCharacters(0, m_text, m_textPlain))
            return Refuse();
        if (m_pos == begin) // a "<" that starts nothing this reader knows
            return Refuse();
        if (m_textPlain) {
            m_textBegin = begin;
            m_textEnd = m_pos;
        } else if (m_text.isEmpty()) {
            continue; // only comments
        }
        return m_token = Token::Characters;
    }
}

QString PlainXmlReader::text() const
{
    if (!m_textPlain)
        return m_text;
    // Most texts are ASCII, which widens without decoding.
    return m_ascii ? QString::fromLatin1(m_textBegin, m_textEnd - m_textBegin) : Decode(m_textBegin, m_textEnd);
}

bool PlainXmlReader::ReadProlog()
{
    bool bom = false;
    if (m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0) {
        m_pos += 3;
        bom = true;
    }
    if (!At(QLatin1StringView("<?xml")))
        return true;
    m_pos += 5;
    // name = "value" or 'value', the value a short run of ASCII.
    const auto pseudoAttribute = [this](QLatin1StringView name, QLatin1StringView& value) {
        if (!At(name))
            return false;
        m_pos += name.size();
        SkipSpace();
        if (m_pos == m_end || *m_pos != '=')
            return false;
        ++m_pos;
        SkipSpace();
        if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\''))
            return false;
        const char quote = *m_pos++;
        const char* const begin = m_pos;
        while (m_pos < m_end && m_pos - begin < 32 && (Is(*m_pos, kNameCharacter)))
            ++m_pos;
        if (m_pos == m_end || *m_pos != quote)
            return false;
        value = QLatin1StringView(begin, m_pos - begin);
        ++m_pos;
        return true;
    };
    QLatin1StringView value;
    if (!SkipSpace() || !pseudoAttribute(QLatin1StringView("version"), value) || value != QLatin1StringView("1.0"))
        return false;
    bool space = SkipSpace();
    if (space && At(QLatin1StringView("encoding"))) {
        if (!pseudoAttribute(QLatin1StringView("encoding"), value))
            return false;
        if (EqualsIgnoringCase(value, QLatin1StringView("ISO-8859-1")) && !bom)
            m_latin1 = true;
        else if (!EqualsIgnoringCase(value, QLatin1StringView("UTF-8")))
            return false;
        space = SkipSpace();
    }
    if (space && At(QLatin1StringView("standalone"))) {
        if (!pseudoAttribute(QLatin1StringView("standalone"), value) ||
            (value != QLatin1StringView("yes") && value != QLatin1StringView("no")))
            return false;
        SkipSpace();
    }
    if (!At(QLatin1StringView("?>")))
        return false;
    m_pos += 2;
    return true;
}

PlainXmlReader::Token PlainXmlReader::ReadStartTag()
{
    if (qsizetype(m_open.size()) >= kMaxDepth)
        return Refuse();
    ++m_pos; // "<"
    QLatin1StringView name;
    if (!ReadName(name))
        return Refuse();
    m_attributes.clear();
    for (;;) {
        const bool space = SkipSpace();
        if (m_pos == m_end)
            return Refuse();
        if (*m_pos == '>') {
            ++m_pos;
            break;
        }
        if (*m_pos == '/') {
            if (m_end - m_pos < 2 || m_pos[1] != '>')
                return Refuse();
            m_pos += 2;
            m_closePending = true;
            break;
        }
        Attribute attribute;
        if (!space || qsizetype(m_attributes.size()) >= kMaxAttributes || !ReadName(attribute.name))
            return Refuse();
        for (const Attribute& earlier : m_attributes)
            if (earlier.name == attribute.name)
                return Refuse();
        SkipSpace();
        if (m_pos == m_end || *m_pos != '=')
            return Refuse();
        ++m_pos;
        SkipSpace();
        if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\''))
            return Refuse();
        const char quote = *m_pos++;
        const char* const begin = m_pos;
        bool plain = true;
        if (!ReadCharacters(quote, attribute.value, plain))
            return Refuse();
        if (plain)
            attribute.value = Decode(begin, m_pos);
        ++m_pos; // the quote
        m_attributes.push_back(std::move(attribute));
    }
    m_name = name;
    m_open.push_back(name);
    return m_token = Token::StartElement;
}

PlainXmlReader::Token PlainXmlReader::ReadEndTag()
{
    // The name must be the open element's: compared as it stands, and followed by no character of a name.
    const QLatin1StringView open = m_open.back();
    const char* p = m_pos + 2; // "</"
    if (m_end - p < open.size() + 1 || std::memcmp(p, open.data(), size_t(open.size())) != 0)
        return Refuse();
    p += open.size();
    if (*p != '>') {
        if (Is(*p, kNameCharacter) || *p == ':' || static_cast<unsigned char>(*p) >= 0x80)
            return Refuse();
        m_pos = p;
        SkipSpace();
        if (m_pos == m_end || *m_pos != '>')
            return Refuse();
        p = m_pos;
    }
    m_pos = p + 1;
    m_open.pop_back();
    m_rootClosed = m_open.empty();
    m_name = open;
    return m_token = Token::EndElement;
}

bool PlainXmlReader::ReadName(QLatin1StringView& name)
{
    const char* const begin = m_pos;
    const char* p = m_pos;
    if (p == m_end || !Is(*p, kNameStart))
        return false;
    while (p < m_end && Is(*p, kNameCharacter))
        ++p;
    m_pos = p;
    name = QLatin1StringView(begin, p - begin);
    // A name that goes on with a character beyond ASCII or a namespace prefix is not read here, nor one of
    // the names reserved to XML (with xmlns the namespace declarations).
    if (p < m_end && (static_cast<unsigned char>(*p) >= 0x80 || *p == ':'))
        return false;
    const auto lower = [begin](int i) { return char(begin[i] | 0x20); }; // of a letter
    return name.size() <= kMaxName && !(name.size() >= 3 && lower(0) == 'x' && lower(1) == 'm' && lower(2) == 'l');
}

// Reads text up to the next tag (`quote` 0) or an attribute value up to its closing quote, which is left
// unread. Sets `plain` when the bytes read decode to the text as they stand; otherwise the text is in
// `built`. False for anything that is not well-formed, for a text beyond kMaxText and at the end of input,
// which ends no text inside an element and no value.
bool PlainXmlReader::ReadCharacters(char quote, QString& built, bool& plain)
{
    const bool inText = quote == 0;
    const unsigned char plainByte = inText ? kText : kAttribute;
    const char* const begin = m_pos;
    const char* run = m_pos; // bytes not yet in `built`
    const auto takeRun = [&] {
        plain = false;
        built += Decode(run, m_pos);
    };
    plain = true;
    m_ascii = true;
    for (;;) {
        const char* p = m_pos;
        while (p < m_end && Is(*p, plainByte))
            ++p;
        m_pos = p;
        if (m_pos == m_end || m_pos - begin > kMaxText)
            return false;
        const char c = *m_pos;
        if (static_cast<unsigned char>(c) >= 0x80) {
            m_ascii = false;
            m_pos = SkipChar(m_pos);
            if (m_pos == nullptr)
                return false;
            continue;
        }
        if (!inText && c == quote)
            break;
        if (c == '"' || c == '\'') { // the other quote, in a value
            ++m_pos;
            continue;
        }
        if (c == ']') {
            if (m_end - m_pos >= 3 && m_pos[1] == ']' && m_pos[2] == '>')
                return false;
            ++m_pos;
            continue;
        }
        if (c == '<') {
            if (!inText)
                return false;
            if (m_end - m_pos >= 2 && m_pos[1] == '!' && At(QLatin1StringView("<!--"))) {
                takeRun();
                if (!ReadComment())
                    return false;
            } else if (m_end - m_pos >= 2 && m_pos[1] == '!' && At(QLatin1StringView("<![CDATA["))) {
                takeRun();
                if (!ReadCData(built))
                    return false;
            } else {
                break;
            }
        } else if (c == '&') {
            takeRun();
            if (!ReadReference(built))
                return false;
        } else if (c == '\r') {
            // A line end, "\r\n" or "\r" alone, is one line feed in text and one blank in a value.
            takeRun();
            built += inText ? u'\n' : u' ';
            ++m_pos;
            if (m_pos < m_end && *m_pos == '\n')
                ++m_pos;
        } else if (!inText && (c == '\t' || c == '\n')) {
            takeRun();
            built += u' ';
            ++m_pos;
        } else {
            return false; // a control character
        }
        run = m_pos;
    }
    if (!plain)
        built += Decode(run, m_pos);
    return true;
}

// "&lt;", "&gt;", "&amp;", "&apos;", "&quot;", "&#digits;" or "&#xhexdigits;" of a character XML allows.
bool PlainXmlReader::ReadReference(QString& out)
{
    static const struct {
        QLatin1StringView name;
        char16_t c;
    } kEntities[] = {{QLatin1StringView("&lt;"), u'<'},
                     {QLatin1StringView("&gt;"), u'>'},
                     {QLatin1StringView("&amp;"), u'&'},
                     {QLatin1StringView("&apos;"), u'\''},
                     {QLatin1StringView("&quot;"), u'"'}};
    for (const auto& entity : kEntities)
        if (At(entity.name)) {
            out += QChar(entity.c);
            m_pos += entity.name.size();
            return true;
        }
    const char* p = m_pos + 1;
    if (p == m_end || *p != '#')
        return false;
    ++p;
    const bool hex = p < m_end && *p == 'x';
    if (hex)
        ++p;
    const char* const digits = p;
    char32_t value = 0;
    for (; p < m_end; ++p) {
        const char c = *p;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF)
            return false;
    }
    if (p == digits || p == m_end || *p != ';' || !IsXmlChar(value))
        return false;
    const char32_t character[] = {value};
    out += QString::fromUcs4(character, 1);
    m_pos = p + 1;
    return true;
}

// "<!--" up to the first "--", which must be the end "-->".
bool PlainXmlReader::ReadComment()
{
    const char* const from = m_pos + 4;
    constexpr std::string_view kDashes = "--";
    const char* const to = std::search(from, m_end, kDashes.begin(), kDashes.end());
    if (m_end - to < 3 || to[2] != '>' || !AppendChars(nullptr, from, to))
        return false;
    m_pos = to + 3;
    return true;
}

// "<![CDATA[" up to "]]>": its characters as they stand, but for the line ends.
bool PlainXmlReader::ReadCData(QString& out)
{
    const char* const from = m_pos + 9;
    constexpr std::string_view kCDataEnd = "]]>";
    const char* const to = std::search(from, m_end, kCDataEnd.begin(), kCDataEnd.end());
    if (to == m_end || !AppendChars(&out, from, to))
        return false;
    m_pos = to + 3;
    return true;
}

// Checks the characters of [from, to) and appends them to `out` (when given) with their line ends as line
// feeds. `to` stands before ASCII, so no character runs across it.
bool PlainXmlReader::AppendChars(QString* out, const char* from, const char* to) const
{
    const char* run = from;
    for (const char* p = from; p < to;) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            p = SkipChar(p);
            if (p == nullptr || p > to)
                return false;
        } else if (c == '\r') {
            if (out != nullptr)
                *out += Decode(run, p) + u'\n';
            ++p;
            if (p < to && *p == '\n')
                ++p;
            run = p;
        } else if (c < 0x20 && c != '\t' && c != '\n') {
            return false;
        } else {
            ++p;
        }
    }
    if (out != nullptr)
        *out += Decode(run, to);
    return true;
}

// The end of the character starting with the byte at `at` (0x80 or more), nullptr when it is no character
// XML allows or not encoded as the shortest UTF-8.
const char* PlainXmlReader::SkipChar(const char* at) const
{
    if (m_latin1)
        return at + 1;
    const auto lead = static_cast<unsigned char>(*at);
    int length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return nullptr;
    }
    if (m_end - at < length)
        return nullptr;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(at[i]);
        if ((next & 0xC0) != 0x80)
            return nullptr;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || !IsXmlChar(value))
        return nullptr;
    return at + length;
}

QString PlainXmlReader::Decode(const char* from, const char* to) const
{
    if (m_latin1)
        return QString::fromLatin1(from, to - from);
    // QString::fromUtf8 drops a byte-order mark at the start; within a document it is a character.
    if (to - from >= 3 && std::memcmp(from, "\xEF\xBB\xBF", 3) == 0)
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(
            QByteArrayView(from, to - from));
    return QString::fromUtf8(from, to - from);
}
