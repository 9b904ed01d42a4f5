/*
 * Turns short pieces of text into numbers, trimmed or cleaned copies, and characters of another
 * code page, without keeping state between calls. One routine finds the trimmed range as a view,
 * and both the number reading and the copying trim build on it. The two code page directions share
 * one table, which the way back inverts once. Functions that return a string leave their argument
 * as it was.
 */
#include "core/texthelpers.h"

#include <algorithm>
#include <array>

namespace {

// Code page 850, codes 128 to 255. A blank stands for every character outside U+0000 to U+00FF and for
// the accent, soft hyphen, cedilla and no-break space, which a certificate line never means as text.
constexpr char16_t kCodePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0020,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x0020, 0x0020, 0x0020, 0x0020, 0x00A2, 0x00A5, 0x0020,
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x00E3, 0x00C3,
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0020, 0x00CD, 0x00CE,
    0x00CF, 0x0020, 0x0020, 0x0020, 0x0020, 0x00A6, 0x00CC, 0x0020,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x0020,
    0x0020, 0x00B1, 0x0020, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x0020,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x0020, 0x0020,
};

} // namespace

int TrimmedStrToIntDef(const QString& text, int def)
{
    const QStringView trimmed = TrimBlanksView(text);
    if (trimmed.isEmpty())
        return def;
    int value = 0;
    // Short unsigned numbers end here; a sign or a tenth digit goes on to toInt, so "2147483647"
    // is still read while "2147483648" does not fit and gives `def`.
    if (ReadPlainDigits(trimmed, value))
        return value;
    bool ok = false;
    value = trimmed.toInt(&ok, 10);
    return ok ? value : def;
}

bool ReadPlainDigits(QStringView text, int& value)
{
    // Nine digits reach 999999999 at most, which fits an int. The empty text needs its own test
    // because all_of is true for it. On false `value` keeps what it held.
    if (text.isEmpty() || text.size() > 9
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    value = 0;
    for (const QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return true;
}

bool IsBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

char16_t OredCharacters(QStringView text)
{
    const char16_t* chars = text.utf16();
    char16_t bits = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        bits |= chars[i];
    return bits;
}

QStringView TrimBlanksView(QStringView text)
{
    // In a text of blanks alone `b` runs up to `e`, the second loop does nothing and the view is
    // empty. The view is valid only as long as the caller's characters are.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return text.sliced(b, e - b);
}

QString TrimBlanks(const QString& text)
{
    const QStringView trimmed = TrimBlanksView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString UpperAsciiLetters(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return result;
}

QString RemoveBlanks(const QString& text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

QString DosCodePageToAnsi(const QString& line)
{
    QString out = line;
    for (QChar& c : out) {
        const char16_t code = c.unicode();
        // Each character is taken as a DOS byte value: 0x81 reads entry 1 of the table and becomes
        // 0xFC, "ü". Codes below 0x80 stay.
        if (code >= 0x80 && code <= 0xFF)
            c = QChar(kCodePage850[code - 0x80]);
        else if (code > 0xFF)
            c = QChar(u'?');
    }
    return out;
}

QString AnsiToDosCodePage(const QString& text)
{
    // The first DOS code of each letter; the codes DosCodePageToAnsi makes blanks of are left out, a
    // blank being its own code.
    static const std::array<char16_t, 0x100> codeOf = [] {
        // Zero means that no DOS code exists. It cannot clash with a real code, as only 0x80 to
        // 0xFF are entered.
        std::array<char16_t, 0x100> codes{};
        for (int code = 0xFF; code >= 0x80; --code)
            if (const char16_t letter = kCodePage850[code - 0x80]; letter != u' ')
                codes[letter] = char16_t(code);
        return codes;
    }();
    QString out = text;
    for (QChar& c : out) {
        const char16_t letter = c.unicode();
        if (letter < 0x80)
            continue;
        // The bound keeps the index inside the 256 entries; "ß" (0xDF) gives 0xE1.
        const char16_t code = letter <= 0xFF ? codeOf[letter] : 0;
        c = code != 0 ? QChar(code) : QChar(u'?');
    }
    return out;
}

QString ListFieldText(const QString& text, QChar separator, QChar replacement)
{
    if (std::none_of(text.cbegin(), text.cend(), [separator](QChar c) { return c == separator || c.unicode() < 0x20; }))
        return text; // most fields: kept as they are, uncopied
    QString out = text;
    for (QChar& c : out) {
        // The separator is tested first, so a tab used as separator becomes `replacement` and not
        // a blank. `replacement` itself goes in unchecked, so the caller must pass one that is
        // neither the separator nor a line break.
        if (c == separator)
            c = replacement;
        else if (c.unicode() < 0x20)
            c = u' ';
    }
    return out;
}
