/*
 * Pins down three small text conversions with inputs and the results they must give: a whole
 * number read with a fallback, the removal of blanks, and the step from DOS code page 850 to the
 * program's characters. The tests share no state and run in any order.
 */
#include "core/texthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

TEST(TrimmedStrToIntDef, ReadsWholeNumbersOnly)
{
    struct Case { const char16_t* text; int def; int expected; };
    // A refused text gives the fallback, not the part that could be read: "1.5" gives 7, not 1,
    // and 2147483648, one past INT_MAX, gives 3 instead of wrapping round. Tabs and line ends
    // around the number are trimmed.
    const Case cases[] = {
        {u" 12 ", 0, 12}, {u"1.5", 7, 7}, {u"", -1, -1}, {u"-2147483648", 0, INT_MIN},
        {u"2147483648", 3, 3}, {u"12x", 4, 4}, {u"\t-5\r\n", 0, -5}, {u"$1F", 9, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimmedStrToIntDef(QString::fromUtf16(c.text), c.def), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(RemoveBlanks, RemovesOnlyTheBlankCharacter)
{
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" 12 34\t5 ")), QStringLiteral("1234\t5"));
    EXPECT_EQ(RemoveBlanks(QStringLiteral("A B\tC")), QStringLiteral("AB\tC"));
    EXPECT_EQ(RemoveBlanks(QString()), QString());
}

TEST(DosCodePageToAnsi, TranslatesCodePage850CharacterByCharacter)
{
    const QString ascii = QStringLiteral("GER 1234  Mueller;0.5");
    EXPECT_EQ(DosCodePageToAnsi(ascii), ascii);

    struct Case { char16_t code; char16_t expected; };
    const Case cases[] = {
        {0x81, u'ü'}, {0x84, u'ä'}, {0x8E, u'Ä'}, {0x94, u'ö'}, {0x99, u'Ö'}, {0x9A, u'Ü'},
        {0xE1, u'ß'}, {0xE7, u'þ'}, {0xE8, u'Þ'}, {0xEE, u'¯'}, {0x80, u'Ç'}, {0xFD, u'²'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosCodePageToAnsi(QString(QChar(c.code))), QString(QChar(c.expected))) << int(c.code);

    // The 36 codes without a Latin-1 character (and accent, soft hyphen, cedilla, no-break space).
    const int blanks[] = {0x9F, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA, 0xBB, 0xBC, 0xBF, 0xC0,
                          0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
                          0xD5, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF, 0xEF, 0xF0, 0xF2, 0xF7, 0xFE, 0xFF};
    int blankCount = 0;
    for (int code = 0x80; code <= 0xFF; ++code) {
        const bool isBlank = DosCodePageToAnsi(QString(QChar(char16_t(code)))) == u" ";
        blankCount += isBlank;
        // Fails both for a listed code that is not blank and for a blank one that is not listed.
        EXPECT_EQ(isBlank, std::find(std::begin(blanks), std::end(blanks), code) != std::end(blanks)) << code;
    }
    // Also catches a code listed twice above.
    EXPECT_EQ(blankCount, 36);

    // U+20AC lies beyond one byte, so it becomes "?" while its neighbours are still translated.
    const QString mixed = QStringLiteral("A") + QChar(0x81) + QChar(0x20AC) + QStringLiteral("z");
    EXPECT_EQ(DosCodePageToAnsi(mixed), QStringLiteral("Aü?z"));
}
