/*
 * Pins down the exact output of small text and file helpers: Base64, HTML escaping, decimal text
 * and file copying. Most cases compare a literal input with a literal result, so a change in
 * rounding, padding or escaping shows at once. The number tests set the decimal separator through
 * a LocaleGuard before they call the helper, because the result depends on it. The file tests work
 * in temporary folders.
 */
#include "core/zrg_tools.h"

#include "core/errors.h"
#include "core/localesettings.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Base64, TextIsEncodedAsSevenBitAscii)
{
    struct Case {
        const char16_t* text;
        const char* base64;
    };
    const Case cases[] = {
        {u"abc", "YWJj"},
        {u"", ""},
        {u"ab", "YWI="},
        {u"Kennwort!1", "S2VubndvcnQhMQ=="},
        {u"Grüße", "R3I/P2U="}, // "Gr??e": the services never received more than ASCII
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Base64EncodeText(text), QString::fromLatin1(c.base64)) << text.toStdString();
    }
    EXPECT_EQ(Base64DecodeText(QStringLiteral("YWJj")), u"abc");
    EXPECT_EQ(Base64DecodeText(QStringLiteral("S2VubndvcnQhMQ==")), u"Kennwort!1");
    // The text holds the UTF-8 bytes of "Grüße". Decoding goes byte by byte: ü and ß are two bytes
    // each, so four question marks appear where encoding the same word gives two.
    EXPECT_EQ(Base64DecodeText(QStringLiteral("R3LDvMOfZQ==")), u"Gr????e"); // UTF-8 bytes above 127
    EXPECT_EQ(Base64DecodeText(QString()), QString());
}

TEST(Base64, StreamsAndFilesAreEncodedWhole)
{
    // The length is given because the data starts with a zero byte; without it the array would be
    // taken as an empty string. Three escaped bytes and " logo" make 8.
    QByteArray bytes("\x00\xFF\x10 logo", 8);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(5); // read from its start, wherever it stands
    EXPECT_EQ(Base64EncodeStream(buffer), QString::fromLatin1(bytes.toBase64()));

    TempProgramDir dir;
    dir.write(QStringLiteral("logo.jpg"), bytes);
    EXPECT_EQ(Base64EncodeFile(dir.file(QStringLiteral("logo.jpg"))), QString::fromLatin1(bytes.toBase64()));
    try {
        Base64EncodeFile(dir.file(QStringLiteral("fehlt.jpg")));
        FAIL() << "a missing file must be reported";
    } catch (const EZrgError& e) {
        EXPECT_TRUE(e.message().contains(u"fehlt.jpg"));
    }
}

TEST(UmlautsToHtmlEntities, ReplacesTheGermanLettersOnlyInModeZeroOrLess)
{
    EXPECT_EQ(UmlautsToHtmlEntities(QStringLiteral("Größe"), 0), u"Gr&ouml;&szlig;e");
    EXPECT_EQ(UmlautsToHtmlEntities(QStringLiteral("Größe"), 1), u"Größe");
    // A negative mode replaces as 0 does. The é and the angle brackets stay, so the result is not
    // escaped HTML in general.
    EXPECT_EQ(UmlautsToHtmlEntities(QStringLiteral("äÄüÜöÖß é <b>"), -1),
              u"&auml;&Auml;&uuml;&Uuml;&ouml;&Ouml;&szlig; é <b>");
}

TEST(ErrorHelpLink, LinksTheErrorCodeToItsHelpAnchor)
{
    EXPECT_EQ(ErrorHelpLink(QStringLiteral("[E:504] No (valid) certificate for yacht")),
              u"<address><a href=\"documentation/errors.html#[E:504]\" target=\"_blank\">ERROR: [E:504] No "
              u"(valid) certificate for yacht</a></address>");
    EXPECT_TRUE(ErrorHelpLink(QStringLiteral("[E:509]Invalid doublehanded handicap in ORC certificate"))
                    .startsWith(u"<address><a href=\"documentation/errors.html#[E:509]\""));
    // Without a code there is no anchor to link to, and the result is empty instead of a link
    // without a target.
    EXPECT_EQ(ErrorHelpLink(QStringLiteral("no code at all")), QString());
    EXPECT_EQ(ErrorHelpLink(QString()), QString());
}

TEST(ErrorHelpLink, DataQuotedInTheMessageCannotBreakOutOfTheLink)
{
    // Status texts and sail numbers come from imports; the message quotes them.
    const QString link = ErrorHelpLink(QStringLiteral("[E:657\" onclick=\"x] Status <script>alert(1)</script> & \"GER 1\""));
    // The same code is encoded in two ways: percent signs inside the href, where a quote becomes
    // %22, and HTML entities in the visible text, where it becomes &quot;.
    EXPECT_EQ(link,
              u"<address><a href=\"documentation/errors.html#[E:657%22%20onclick%3D%22x]\" target=\"_blank\">"
              u"ERROR: [E:657&quot; onclick=&quot;x] Status &lt;script&gt;alert(1)&lt;/script&gt; &amp; "
              u"&quot;GER 1&quot;</a></address>");
}

TEST(NormalizeDecimalText, PreparesTheTextForTheLocaleConversion)
{
    struct Case {
        QChar separator;
        const char* text;
        const char* expected;
    };
    // Under a comma, a lone point is taken as the decimal sign, so " 1.5 " becomes "1,5". Two
    // points, or a point beside a comma, leave the text as it is. Blank text becomes "0", and a
    // comma under a point locale is not converted.
    const Case cases[] = {
        {u',', "   ", "0"},       {u',', "", "0"},         {u',', " 1.5 ", "1,5"},   {u',', "1.000.5", "1.000.5"},
        {u',', "1.000,5", "1.000,5"}, {u',', "1,5", "1,5"}, {u',', "15", "15"},       {u'.', "1.5", "1.5"},
        {u'.', "1,5", "1,5"},     {u'.', " ", "0"},
    };
    for (const Case& c : cases) {
        const LocaleGuard locale(c.separator);
        EXPECT_EQ(NormalizeDecimalText(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text << " under " << char(c.separator.unicode());
    }
    // The point becomes the locale's own separator, whichever it is, so the conversion reads it back.
    const LocaleGuard arabic(QChar(0x066B));
    EXPECT_EQ(NormalizeDecimalText(QStringLiteral("1.5")), QStringLiteral("1") + QChar(0x066B) + u'5');
}

TEST(FloatToFixedText, RightAlignsWithTheLocaleSeparator)
{
    {
        // The inner block ends this guard before the next one sets the point. In the first case
        // "3,14" has four characters, so four blanks fill the width of 8.
        const LocaleGuard locale(QChar(u','));
        EXPECT_EQ(FloatToFixedText(8, 2, 3.14159), u"    3,14");
        EXPECT_EQ(FloatToFixedText(2, 3, -12.5), u"-12,500"); // wider than Width: nothing is cut
        // With no decimals the separator is dropped too, and 2.4 is rounded to 2.
        EXPECT_EQ(FloatToFixedText(0, 0, 2.4), u"2");
    }
    const LocaleGuard locale(QChar(u'.'));
    EXPECT_EQ(FloatToFixedText(8, 2, 3.14159), u"    3.14");
}

} // namespace

TEST(CopyFileThroughSaveFile, AFailedCopyLeavesTheFileThatWasThere)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("logo.jpg");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("altes Logo");
    // Closing writes out the buffered bytes, so the copy below meets a complete old file.
    old.close();

    // The source cannot be read (it is a folder): the message names it, the old logo stays whole.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ordner"));
    // The returned text is the error message; an empty one means success, as the second half of
    // the test expects.
    const QString failure = CopyFileThroughSaveFile(dir.filePath("ordner"), target);
    EXPECT_TRUE(failure.contains("ordner")) << failure.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("altes Logo"));
    old.close();

    // A readable source replaces it, and no temporary file is left beside it.
    QFile source(dir.filePath("neu.jpg"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("neues Logo");
    source.close();
    EXPECT_TRUE(CopyFileThroughSaveFile(source.fileName(), target).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("neues Logo"));
    // The two files are logo.jpg and neu.jpg. The filter leaves out the folder "ordner", so a
    // visible leftover would raise the count to three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}
