#include "core/textencoding.h"

#include <QStringList>
#include <cstring>

TUnmarkedUtf16 UnmarkedUtf16(QByteArrayView bytes)
{
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    if (size < 2 || !std::memchr(data, 0, size_t(size)))
        return TUnmarkedUtf16::No;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        evenZeros += data[i] == 0;
        oddZeros += data[i + 1] == 0;
    }
    const qsizetype pairs = size / 2;
    // The zero byte of a character below U+0100 lies after it in little-endian order, before it in
    // big-endian; a character such as U+0100 puts one on the other side now and then.
    if (oddZeros * 2 >= pairs && evenZeros * 8 < oddZeros)
        return TUnmarkedUtf16::LittleEndian;
    if (evenZeros * 2 >= pairs && oddZeros * 8 < evenZeros)
        return TUnmarkedUtf16::BigEndian;
    return TUnmarkedUtf16::No;
}

namespace {

// The length of the valid UTF-8 sequence of more than one byte that starts at `p` (a byte beyond ASCII),
// 0 where none does: no overlong form, no surrogate, nothing beyond U+10FFFF, as the strict decoder has it.
int Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    int follow;
    unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p <= follow || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i <= follow; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return follow + 1;
}

// Calls `take(at, length)` for every byte beyond ASCII that is no UTF-8 (length 0) and every valid
// sequence (its length), in order, while it gives true.
template <typename Take>
void ForEachHighByte(QByteArrayView bytes, Take take)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // ASCII eight bytes at a time: most of any text.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = Utf8SequenceLength(p, end);
        if (!take(p, length))
            return;
        p += length == 0 ? 1 : length;
    }
}

} // namespace

TUtf8Census Utf8Census(QByteArrayView bytes)
{
    TUtf8Census census;
    ForEachHighByte(bytes, [&census](const unsigned char*, int length) {
        if (length == 0)
            ++census.bytesNoUtf8;
        else
            ++census.multiByteSequences;
        return true;
    });
    return census;
}

void TUtf8PieceCensus::Add(QByteArrayView piece)
{
    // Copied only behind a tail, which is seldom: most pieces end in ASCII.
    QByteArray joined;
    QByteArrayView bytes = piece;
    if (!m_tail.isEmpty()) {
        joined = m_tail + piece.toByteArray();
        bytes = joined;
    }
    // A letter starts at its lead byte: one among the last three bytes whose letter is longer than the
    // bytes left waits for the next piece.
    qsizetype keep = 0;
    for (qsizetype k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - k]);
        if (c < 0x80)
            break;
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            keep = length > k ? k : 0;
            break;
        }
    }
    const TUtf8Census census = Utf8Census(bytes.first(bytes.size() - keep));
    m_census.multiByteSequences += census.multiByteSequences;
    m_census.bytesNoUtf8 += census.bytesNoUtf8;
    m_tail = bytes.last(keep).toByteArray();
}

TUtf8Census TUtf8PieceCensus::Finish()
{
    const TUtf8Census tail = Utf8Census(m_tail);
    m_census.multiByteSequences += tail.multiByteSequences;
    m_census.bytesNoUtf8 += tail.bytesNoUtf8;
    m_tail.clear();
    return m_census;
}

bool HoldsUtf8MultiByteSequence(QByteArrayView bytes)
{
    bool found = false;
    ForEachHighByte(bytes, [&found](const unsigned char*, int length) {
        found = length > 0;
        return !found;
    });
    return found;
}

QString Utf8WithReplacements(QByteArrayView bytes)
{
    const char* const begin = bytes.data();
    QString text;
    const char* from = begin;
    bool faults = false;
    ForEachHighByte(bytes, [&](const unsigned char* at, int length) {
        if (length == 0) {
            if (!faults)
                text.reserve(bytes.size());
            faults = true;
            const char* const byte = reinterpret_cast<const char*>(at);
            text += QString::fromUtf8(from, byte - from);
            text += QChar(QChar::ReplacementCharacter);
            from = byte + 1;
        }
        return true;
    });
    if (!faults)
        return QString::fromUtf8(bytes);
    text += QString::fromUtf8(from, begin + bytes.size() - from);
    return text;
}

TLinesNoUtf8 LinesWithBytesNoUtf8(QByteArrayView bytes)
{
    constexpr qsizetype kListed = 5;
    TLinesNoUtf8 lines;
    const auto* counted = reinterpret_cast<const unsigned char*>(bytes.data()); // line ends before it are in `line`
    int line = 1, last = 0;
    ForEachHighByte(bytes, [&](const unsigned char* at, int length) {
        if (length != 0)
            return true;
        // A CR before an LF ends no line of its own; the byte after a CR here is at most `at`.
        for (; counted < at; ++counted)
            if (*counted == '\n' || (*counted == '\r' && counted[1] != '\n'))
                ++line;
        if (line != last) {
            last = line;
            ++lines.count;
            if (lines.listed.size() < kListed)
                lines.listed.append(line);
        }
        return true;
    });
    return lines;
}

QString LinesNoUtf8Text(const TLinesNoUtf8& lines)
{
    if (lines.count == 1)
        return QStringLiteral("Zeile %1").arg(lines.listed.first());
    QStringList numbers;
    for (const int line : lines.listed)
        numbers.append(QString::number(line));
    const qsizetype more = lines.count - lines.listed.size();
    if (more > 0)
        return QStringLiteral("den Zeilen %1 und %2 weiteren").arg(numbers.join(QStringLiteral(", "))).arg(more);
    const QString last = numbers.takeLast();
    return QStringLiteral("den Zeilen %1 und %2").arg(numbers.join(QStringLiteral(", ")), last);
}

QString UnmarkedUtf16Text()
{
    return QStringLiteral("Die Datei ist UTF-16-Text ohne Kennung am Anfang; sie ist keine Regattadatei oder "
                          "beschädigt.");
}
