#include "core/numberparsers.h"

#include "core/localesettings.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <iterator>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

bool IsSign(QChar c)
{
    return c == u'+' || c == u'-';
}

// Position (1-based) of the first character that breaks the syntax
// [sign] digits [. digits] [(E|e) [sign] digit+] with at least one mantissa digit; 0 when it fits.
int DecimalSyntaxError(const QString& t)
{
    const qsizetype n = t.size();
    qsizetype p = 0;
    auto at = [&](qsizetype i) { return i < n ? t[i] : QChar(); };
    if (IsSign(at(p)))
        ++p;
    qsizetype digits = 0;
    while (IsAsciiDigit(at(p)))
        ++p, ++digits;
    if (at(p) == u'.') {
        ++p;
        while (IsAsciiDigit(at(p)))
            ++p, ++digits;
    }
    if (digits == 0)
        return int(p + 1);
    if (at(p) == u'e' || at(p) == u'E') {
        ++p;
        if (IsSign(at(p)))
            ++p;
        if (!IsAsciiDigit(at(p)))
            return int(p + 1);
        while (IsAsciiDigit(at(p)))
            ++p;
    }
    return p < n ? int(p + 1) : 0;
}

// Shared by the single and double readers; `limit` is the largest magnitude the caller's type holds.
int TextToReal(const QString& Text, double& Value, double limit)
{
    Value = 0;
    QString t = TrimBlanks(Text);
    const QChar separator = LocaleDecimalSeparator();
    if (separator != u'.') {
        const qsizetype first = t.indexOf(separator);
        if (first >= 0) {
            t[first] = u'.';
            const qsizetype second = t.indexOf(separator, first + 1);
            if (second >= 0)
                return int(second + 1);
        }
    }
    if (const int error = DecimalSyntaxError(t))
        return error;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A failed conversion of valid syntax is an underflow (0) or an overflow (infinite).
    if (!std::isfinite(v) || std::fabs(v) > limit)
        return 1;
    Value = ok ? v : 0.0;
    return 0;
}

int HexDigit(QChar c)
{
    if (IsAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

struct StatusRank {
    QStringView status; // sized when compiled: the sorts compare every row's status with these
    int rank;
};

constexpr StatusRank kStatusRanks[] = {
    {u"NochNichtDurchsZiel", 1}, {u"DPI", 2}, {u"RDG", 3}, {u"SCP", 4}, {u"RAF", 5}, {u"RET", 5},
    {u"DNF", 6}, {u"NSC", 6}, {u"OCS", 7}, {u"ZFP", 8}, {u"BFD", 9}, {u"DGM", 10}, {u"DSQ", 11}, {u"DNE", 12},
    {u"DNS", 13}, {u"DNC", 14}, {u"UFD", 15}, {u"NimmtNichtTeil", 16},
};

} // namespace

int TextToSingle(const QString& Text, float& Value)
{
    double v = 0;
    const int result = TextToReal(Text, v, FLT_MAX);
    Value = float(v);
    return result;
}

int TextToDouble(const QString& Text, double& Value)
{
    return TextToReal(Text, Value, DBL_MAX);
}

int TextToInteger(const QString& Text, int& Value)
{
    Value = 0;
    const QString t = TrimBlanks(Text);
    const qsizetype n = t.size();
    auto at = [&](qsizetype i) { return i < n ? t[i] : QChar(); };
    qsizetype p = 0;
    bool negative = false;
    if (IsSign(at(p)))
        negative = t[p++] == u'-';
    int base = 10;
    if (at(p) == u'$' || at(p) == u'x' || at(p) == u'X') {
        base = 16;
        ++p;
    } else if (at(p) == u'0' && (at(p + 1) == u'x' || at(p + 1) == u'X')) {
        base = 16;
        p += 2;
    }
    if (p >= n)
        return int(p + 1);
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 magnitude = 0;
    for (; p < n; ++p) {
        const int digit = base == 16 ? HexDigit(t[p]) : (IsAsciiDigit(t[p]) ? t[p].unicode() - u'0' : -1);
        if (digit < 0)
            return int(p + 1);
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return int(p + 1);
    }
    Value = int(negative ? -magnitude : magnitude);
    return 0;
}

int TextToYesNo(const QString& Text, bool& Value)
{
    const QString t = TrimBlanks(Text);
    if (t == u"Y") {
        Value = true;
        return 0;
    }
    if (t == u"N") {
        Value = false;
        return 0;
    }
    return 1;
}

qint64 StatusSortKey(const QString& ID, const QString& Status)
{
    return StatusSortKeyOfNumber(StatusSortKeyNumber(ID), Status);
}

qint64 StatusSortKeyOfNumber(int entryNumber, const QString& Status)
{
    qint64 rank = 0; // no status, as most rows have
    for (qsizetype i = 0; !Status.isEmpty() && i < qsizetype(std::size(kStatusRanks)); ++i) {
        // Compared in place: the library's comparison call costs more than these few characters.
        const QStringView status = kStatusRanks[i].status;
        if (Status.size() == status.size() && std::equal(status.begin(), status.end(), Status.cbegin())) {
            rank = kStatusRanks[i].rank;
            break;
        }
    }
    return ((rank * 8192 + entryNumber) * 32) << 32;
}

int StatusSortKeyNumber(const QString& ID)
{
    // The sorts compute this for every row: an ID's plain number ("M 17", one to nine digits after
    // two characters) is read in place.
    const qsizetype size = ID.size();
    if (size > 2 && size <= 11) {
        std::uint32_t number = 0; // unsigned: wraps harmlessly for a character that is no digit
        bool plain = true;
        for (qsizetype i = 2; i < size; ++i) {
            const char16_t c = ID[i].unicode();
            plain = plain && c >= u'0' && c <= u'9';
            number = number * 10 + std::uint32_t(c - u'0'); // only kept when every character is a digit
        }
        if (plain)
            return int(number & 0x1FFF);
    }
    int number = 0;
    return TextToInteger(ID.mid(2, 100), number) == 0 ? (number & 0x1FFF) : 8191;
}
