#include "core/ansicodepage.h"

#include <algorithm>

#include <array>


namespace {

// Unicode of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QByteArray ToAnsi(const QString& text)
{
    // Written in place: a whole race file goes through here on every save.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* bytes = out.data();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype written = 0;
    // A block of ASCII alone is narrowed as it stands, in vector instructions (no early exit in either
    // loop); a block with anything else goes character by character.
    constexpr qsizetype kBlock = 32;
    for (qsizetype i = 0; i < size;) {
        if (i + kBlock <= size) {
            char16_t high = 0;
            for (qsizetype k = 0; k < kBlock; ++k)
                high |= chars[i + k];
            if (high < 0x80) {
                for (qsizetype k = 0; k < kBlock; ++k)
                    bytes[written + k] = static_cast<char>(chars[i + k]);
                written += kBlock;
                i += kBlock;
                continue;
            }
        }
        const qsizetype end = std::min(i + kBlock, size);
        for (; i < end; ++i) {
            const char16_t c = chars[i];
            // A surrogate pair is one character outside the code page: one "?".
            if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1]))
                ++i;
            bytes[written++] = EncodeOne(c);
        }
    }
    out.truncate(written);
    return out;
}

QString FromAnsi(const QByteArray& bytes)
{
    // Every byte widened as Latin-1 first, then the bytes 0x80 to 0x9F set to their characters. Both
    // loops run without an early exit, so the compiler does them in vector instructions; the second
    // only notes whether a block of bytes holds any of those, and only such a block is gone through.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* chars = reinterpret_cast<char16_t*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i)
        chars[i] = in[i];
    const auto setHighControls = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (static_cast<unsigned char>(in[i] - 0x80) < 0x20)
                chars[i] = kHighControls[in[i] - 0x80];
    };
    constexpr qsizetype kBlock = 64;
    qsizetype from = 0;
    for (; from + kBlock <= size; from += kBlock) {
        unsigned char high = 0; // as wide as a byte, so a vector holds as many as it can
        for (qsizetype i = 0; i < kBlock; ++i)
            high |= static_cast<unsigned char>(static_cast<unsigned char>(in[from + i] - 0x80) < 0x20);
        if (high != 0)
            setHighControls(from, from + kBlock);
    }
    setHighControls(from, size);
    return out;
}

QString ThroughAnsi(const QString& text)
{
    // Most texts lie where the code page and Unicode agree: they come back as they are, uncopied.
    const bool same = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
    });
    return same ? text : FromAnsi(ToAnsi(text));
}

bool AnsiHolds(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF)
               || std::find(kHighControls.begin(), kHighControls.end(), u) != kHighControls.end();
    });
}

QString CharactersOutsideCodePage(const QString& text)
{
    QString lost;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the 16-bit range is a pair of code units, and one character to name.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (ThroughAnsi(character) != character && !lost.contains(character))
            lost += character;
        i += length - 1;
    }
    return lost;
}

QString QuotedCharacterList(const QString& characters)
{
    QString named;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length = characters.at(i).isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        if (!named.isEmpty())
            named += QStringLiteral(", ");
        named += u'"' + characters.mid(i, length) + u'"';
        i += length - 1;
    }
    return named;
}
