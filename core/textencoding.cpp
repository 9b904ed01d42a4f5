#include "core/textencoding.h"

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

bool IsUtf8WithMultiByteSequences(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    bool multiByte = false;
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
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int follow;
        unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0)
                low = 0xA0; // no overlong form
            else if (lead == 0xED)
                high = 0x9F; // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing beyond U+10FFFF
        } else {
            return false;
        }
        if (end - p <= follow)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= follow; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += follow + 1;
        multiByte = true;
    }
    return multiByte;
}

QString UnmarkedUtf16Text()
{
    return QStringLiteral("Die Datei ist UTF-16-Text ohne Kennung am Anfang; sie ist keine Regattadatei oder "
                          "beschädigt.");
}
