/*
 * Checks the parsers that turn typed text into numbers or a yes/no value, and the sort key made
 * from an entry id and a status. The number parsers return 0 on success, otherwise the position of
 * the first bad character counted from 1, and then set the value to zero. The real-number tests
 * first fix the decimal separator with a LocaleGuard, as the accepted texts depend on it.
 */
#include "core/numberparsers.h"

#include "core/localesettings.h"
#include "support/localeguard.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

struct RealCase {
    const char16_t* text;
    int result;
    double value;
};

// Runs each text through the double and the float parser, which must agree on the code. The -1 set
// beforehand shows that a failed parse really writes the zero.
void ExpectReals(const RealCase* begin, const RealCase* end)
{
    for (const RealCase* c = begin; c != end; ++c) {
        const QString text = QString::fromUtf16(c->text);
        double d = -1;
        float f = -1;
        EXPECT_EQ(TextToDouble(text, d), c->result) << text.toStdString();
        EXPECT_DOUBLE_EQ(d, c->value) << text.toStdString();
        EXPECT_EQ(TextToSingle(text, f), c->result) << text.toStdString();
        EXPECT_FLOAT_EQ(f, float(c->value)) << text.toStdString();
    }
}

} // namespace

TEST(TextToReal, ReportsTheFirstBadPositionUnderACommaLocale)
{
    LocaleGuard comma(QChar(u','));
    // Positions count from 1 and include leading blanks; text that ends too early fails one past
    // its end, "1e" at 3. Comma and point both work as decimal separator, but only once: "1.000,5"
    // fails at its comma, position 6.
    const RealCase cases[] = {
        {u"", 1, 0},         {u"  ", 1, 0},       {u"3,25", 0, 3.25},   {u"3.25", 0, 3.25},
        {u" 1,5 ", 0, 1.5},  {u"1,5,0", 4, 0},    {u"1.000,5", 6, 0},   {u"-", 2, 0},
        {u"+", 2, 0},        {u"1e", 3, 0},       {u"1e+", 4, 0},       {u".5", 0, 0.5},
        {u"5.", 0, 5},       {u".", 2, 0},        {u"-.e5", 3, 0},      {u"1.5e3", 0, 1500},
        {u"-2E-1", 0, -0.2}, {u"12x", 3, 0},      {u"1 2", 2, 0},       {u"\t7\r\n", 0, 7},
    };
    ExpectReals(std::begin(cases), std::end(cases));
}

TEST(TextToReal, TakesACommaAsABadCharacterUnderAPointLocale)
{
    LocaleGuard point(QChar(u'.'));
    const RealCase cases[] = {{u"3,25", 2, 0}, {u"3.25", 0, 3.25}, {u"1.5.0", 4, 0}, {u"", 1, 0}};
    ExpectReals(std::begin(cases), std::end(cases));
}

TEST(TextToReal, NumbersBeyondTheRangeFailInsteadOfGivingInfinity)
{
    LocaleGuard point(QChar(u'.'));
    float f = -1;
    double d = -1;
    // No character is wrong here, so a number out of range reports position 1. The limit is that
    // of the target type: the double below takes the same text.
    EXPECT_EQ(TextToSingle(QStringLiteral("1e50"), f), 1);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(TextToSingle(QStringLiteral("-3.5e38"), f), 1);
    EXPECT_EQ(TextToDouble(QStringLiteral("1e50"), d), 0);
    EXPECT_DOUBLE_EQ(d, 1e50);
    EXPECT_EQ(TextToDouble(QStringLiteral("1e400"), d), 1);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(TextToSingle(QStringLiteral("3.4e38"), f), 0);
    // Too small to hold is zero, as the value it stands for.
    EXPECT_EQ(TextToDouble(QStringLiteral("1e-400"), d), 0);
    EXPECT_EQ(d, 0.0);
}

TEST(TextToInteger, ReadsDecimalAndHexadecimalWithinThirtyTwoBits)
{
    struct Case { const char16_t* text; int result; int value; };
    // Overflow is reported at the digit that leaves the range: "99999999999" fails at its tenth
    // digit, and "$80000000" at position 9, since seven hexadecimal digits still fit.
    const Case cases[] = {
        {u"", 1, 0},          {u" 12 ", 0, 12},           {u"$1F", 0, 31},          {u"x1f", 0, 31},
        {u"X10", 0, 16},      {u"0x1F", 0, 31},           {u"0X1f", 0, 31},         {u"-$10", 0, -16},
        {u"12x", 3, 0},       {u"-", 2, 0},               {u"$", 2, 0},             {u"0x", 3, 0},
        {u"+7", 0, 7},        {u"2147483647", 0, INT_MAX}, {u"-2147483648", 0, INT_MIN},
        {u"2147483648", 10, 0}, {u"99999999999", 10, 0}, {u"$80000000", 9, 0},     {u"1.5", 2, 0},
        {u"$1G", 3, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        int value = -1;
        EXPECT_EQ(TextToInteger(text, value), c.result) << text.toStdString();
        EXPECT_EQ(value, c.value) << text.toStdString();
    }
}

TEST(TextToYesNo, AcceptsOnlyUpperCaseYAndN)
{
    bool value = false;
    EXPECT_EQ(TextToYesNo(QStringLiteral(" Y "), value), 0);
    EXPECT_TRUE(value);
    EXPECT_EQ(TextToYesNo(QStringLiteral("N"), value), 0);
    EXPECT_FALSE(value);
    for (const char* text : {"y", "n", "yes", "", "YN"}) {
        // Preset to true so that a parser writing false on failure would be noticed.
        value = true;
        EXPECT_EQ(TextToYesNo(QString::fromLatin1(text), value), 1) << text;
        EXPECT_TRUE(value) << text; // left as it was
    }
}

TEST(StatusSortKey, OrdersByRankThenEntryNumber)
{
    auto high = [](const char* id, const char* status) {
        const qint64 key = StatusSortKey(QString::fromLatin1(id), QString::fromLatin1(status));
        // Callers get the upper half only; the lower 32 bits must stay free.
        EXPECT_EQ(key & 0xFFFFFFFFLL, 0) << id << status;
        return key >> 32;
    };
    // The rank starts at bit 18 and the entry number at bit 5: rank 6 and entry 12 give 1572864 +
    // 384 = 1573248.
    EXPECT_EQ(high("M 12", "DNF"), 6 * (1 << 18) + 12 * 32);
    EXPECT_EQ(high("M 3", ""), 96);
    // An id without a readable number gets the highest one, 8191, and so sorts last within its
    // status.
    EXPECT_EQ(high("M x", ""), 8191 * 32);
    EXPECT_EQ(high("M 8193", ""), 1 * 32); // the lowest 13 bits
    EXPECT_EQ(high("M 5", "dnf"), 5 * 32); // case counts: unknown status, rank 0
    EXPECT_EQ(StatusSortKey(QStringLiteral("M 4"), QStringLiteral("RAF")),
              StatusSortKey(QStringLiteral("M 4"), QStringLiteral("RET")));

    // Statuses by rising rank. The largest entry part, 8191 * 32 = 262112, stays below one rank
    // step of 262144, so a number can't lift an entry into the next status.
    const char* order[] = {"", "NochNichtDurchsZiel", "DPI", "RDG", "SCP", "RET", "DNF", "OCS", "ZFP",
                           "BFD", "DGM", "DSQ", "DNE", "DNS", "DNC", "UFD", "NimmtNichtTeil"};
    for (size_t i = 1; i < std::size(order); ++i) {
        // the highest entry number of one status is still below the lowest of the next
        EXPECT_LT(StatusSortKey(QStringLiteral("M 8000"), QString::fromLatin1(order[i - 1])),
                  StatusSortKey(QStringLiteral("M 1"), QString::fromLatin1(order[i])))
            << order[i];
    }
}
