#include "core/textlistfile.h"

#include "core/ansicodepage.h"
#include "core/textencoding.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLineViewsTest, EveryKindOfLineEndEndsOneLine)
{
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},                 // a last line break gives no extra line
        {"\n", {""}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},             // LF CR is two line ends
        {"\r\r\n", {"", ""}},
        {"a\r\nb\nc\rd\n\re\r\r\nf", {"a", "b", "c", "d", "", "e", "", "f"}},
        {"ab\rcd\ref\r\ngh", {"ab", "cd", "ef", "gh"}}, // CR ends lines before the first LF is reached
        {"ab\ncd\nef\r", {"ab", "cd", "ef"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        QStringList lines;
        for (const QStringView line : TextLineViews(text))
            lines.append(line.toString());
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(SplitTextLines(text), c.lines) << c.text;
    }
}

// Lines longer than the stretch the search passes over at once: every line end is found wherever it
// falls, and a vertical tab or form feed, which the quick test cannot tell from a line end, stays in its line.
TEST(TextLineViewsTest, LongLinesEndWhereverTheirLineEndFalls)
{
    const QString ends[] = {"\n", "\r\n", "\r"};
    for (int length = 0; length <= 70; ++length) {
        QString text;
        QStringList lines;
        for (int i = 0; i < 6; ++i) {
            QString line(length + i, u'x');
            if (line.size() > 3)
                line[line.size() / 2] = i % 2 ? u'\v' : u'\f';
            text += line + ends[i % 3];
            lines.append(line);
        }
        text += QString(length, u'y'); // a last line without a line break
        if (length > 0)
            lines.append(QString(length, u'y'));
        QStringList found;
        for (const QStringView line : TextLineViews(text))
            found.append(line.toString());
        EXPECT_EQ(found, lines) << length;
    }
}

TEST(ReadBoundedFileTest, AFileWithinTheBoundIsReadWhole)
{
    TempProgramDir dir;
    for (const qsizetype size : {0, 1, 16 * 1024, 16 * 1024 + 1, 300 * 1000}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        dir.write("file.txt", bytes);
        QByteArray read;
        QString error;
        ASSERT_TRUE(ReadBoundedFile(dir.file("file.txt"), read, error)) << size;
        EXPECT_EQ(read, bytes) << size;
    }
}

QByteArray Utf16Bytes(const QString& text, bool little)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// A file without a mark is read as it was written: UTF-16 (a zero beside every Latin letter) and UTF-8
// with letters beyond ASCII as such, anything else in the code page, as the older program's files are.
// A list read so is written back with its encoding's mark.
TEST(DecodeTextCheckedTest, AFileWithoutAMarkIsReadAsItWasWritten)
{
    using Encoding = IniDocument::Encoding;
    const QString names = QStringLiteral("Segelnr;Name\r\nAUT 12;Łódka Müller €\r\n");
    const QString latin = QStringLiteral("Segelnr;Name\r\nAUT 12;Müller Größe\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
        Encoding encoding;
    } cases[] = {
        {"UTF-16 LE", Utf16Bytes(names, true), names, Encoding::Utf16LE},
        {"UTF-16 BE", Utf16Bytes(names, false), names, Encoding::Utf16BE},
        {"UTF-16 LE, one line", Utf16Bytes("AUT 12", true), "AUT 12", Encoding::Utf16LE},
        {"UTF-8", names.toUtf8(), names, Encoding::Utf8},
        {"code page", ToAnsi(latin), latin, Encoding::Ansi},
        // Bytes of the code page that look like a UTF-8 start but go on otherwise.
        {"code page, UTF-8 start", ToAnsi(QStringLiteral("Ã;Ä ß")), QStringLiteral("Ã;Ä ß"), Encoding::Ansi},
        {"code page ending in a lead byte", ToAnsi(QStringLiteral("AUT Ã")), QStringLiteral("AUT Ã"), Encoding::Ansi},
        {"ASCII", QByteArray("AUT 12;Huber\r\n"), "AUT 12;Huber\r\n", Encoding::Ansi},
        // An overlong form and a surrogate are no UTF-8.
        {"overlong", QByteArray("A\xC0\xAF"), FromAnsi(QByteArray("A\xC0\xAF")), Encoding::Ansi},
        {"surrogate", QByteArray("A\xED\xA0\x80"), FromAnsi(QByteArray("A\xED\xA0\x80")), Encoding::Ansi},
    };
    TempProgramDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString text, error;
        Encoding encoding = Encoding::Ansi;
        ASSERT_TRUE(DecodeTextChecked(c.bytes, text, encoding, error)) << error.toStdString();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(int(encoding), int(c.encoding));
        EXPECT_FALSE(text.contains(QChar(0)));

        // The reference lists take the same road, and write back what they read.
        dir.write("list.txt", c.bytes);
        TTextListFile list;
        ASSERT_TRUE(ReadTextListFile(dir.file("list.txt"), list, &error)) << error.toStdString();
        EXPECT_EQ(list.lines, SplitTextLines(c.text));
        WriteTextListFile(dir.file("back.txt"), list);
        TTextListFile back;
        ASSERT_TRUE(ReadTextListFile(dir.file("back.txt"), back, &error));
        EXPECT_EQ(back.lines, list.lines);
        EXPECT_EQ(int(back.encoding), int(c.encoding));
    }
}

// UTF-16 without a mark that does not decode (a lone surrogate, an odd byte at the end) is refused,
// never read with zeros between the letters.
TEST(DecodeTextCheckedTest, BrokenUnmarkedUtf16IsRefused)
{
    const QByteArray good = Utf16Bytes(QStringLiteral("Segelnr;Name\r\nAUT 12;Huber\r\n"), true);
    const QByteArray loneSurrogate = good + QByteArray("\x00\xD8", 2) + Utf16Bytes("x", true);
    const QByteArray odd = good + 'A';
    for (const QByteArray& bytes : {loneSurrogate, odd}) {
        QString text, error;
        IniDocument::Encoding encoding;
        EXPECT_FALSE(DecodeTextChecked(bytes, text, encoding, error));
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(error, "Die Datei ist UTF-16-Text ohne Kennung am Anfang, enthält aber Zeichen, die kein UTF-16 "
                         "sind.");
    }
    // The race file's reading refuses UTF-16 without a mark whole: the program never writes one.
    QString text, error;
    IniDocument::Encoding encoding;
    EXPECT_FALSE(IniDocument::Decode(Utf16Bytes("[M 1]\r\nSegelnr=1\r\n", true), text, encoding, error));
    EXPECT_EQ(error, UnmarkedUtf16Text());
    EXPECT_TRUE(IniDocument::Decode(ToAnsi("[M 1]\r\nName=Müller\r\n"), text, encoding, error));
    EXPECT_EQ(text, "[M 1]\r\nName=Müller\r\n");
}

// Tab, CR and LF are the only control characters a list, a table or an import file holds: every other
// one, in every encoding a file is read in, makes it no text file, and the message names where it stands.
TEST(DecodeTextCheckedTest, EveryControlCharacterButTabCrAndLfIsNoText)
{
    using Encoding = IniDocument::Encoding;
    const struct {
        const char* what;
        QByteArray (*bytes)(const QString& text);
        Encoding encoding;
    } encodings[] = {
        {"code page", [](const QString& text) { return ToAnsi(text); }, Encoding::Ansi},
        {"UTF-8", [](const QString& text) { return text.toUtf8(); }, Encoding::Utf8},
        {"UTF-8 with its mark", [](const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); }, Encoding::Utf8},
        {"UTF-16 LE", [](const QString& text) { return Utf16Bytes(text, true); }, Encoding::Utf16LE},
        {"UTF-16 BE", [](const QString& text) { return Utf16Bytes(text, false); }, Encoding::Utf16BE},
        {"UTF-16 LE with its mark", [](const QString& text) { return "\xFF\xFE" + Utf16Bytes(text, true); },
         Encoding::Utf16LE},
        {"UTF-16 BE with its mark", [](const QString& text) { return "\xFE\xFF" + Utf16Bytes(text, false); },
         Encoding::Utf16BE},
    };
    const QString head = QStringLiteral("Segelnr;Name\r\nAUT 12;M");
    for (const auto& e : encodings) {
        for (char16_t character = 0; character <= 0x20; ++character) {
            SCOPED_TRACE(std::string(e.what) + ", character " + std::to_string(int(character)));
            const QString written = head + QChar(character) + QStringLiteral("\u00fcller\r\n");
            QString text, error;
            Encoding encoding = Encoding::Ansi;
            const bool read = DecodeTextChecked(e.bytes(written), text, encoding, error);
            if (character == u'\t' || character == u'\r' || character == u'\n' || character == u' ') {
                ASSERT_TRUE(read) << error.toStdString();
                EXPECT_EQ(text, written);
                EXPECT_EQ(int(encoding), int(e.encoding));
                continue;
            }
            EXPECT_FALSE(read);
            EXPECT_TRUE(text.isEmpty());
            EXPECT_EQ(error, QStringLiteral("Die Datei ist keine Textdatei: sie enthält an Stelle %1 das Steuerzeichen %2.")
                                 .arg(head.size() + 1)
                                 .arg(int(character)));
        }
    }
    // Bytes that decode as nothing (UTF-16 cut at an odd byte) and hold a control byte beside the zeros of
    // UTF-16 are no text file either, named by that byte.
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "cut UTF-16 with its mark" : "cut UTF-16");
        const QByteArray mark = marked ? QByteArray("\xFF\xFE") : QByteArray();
        const QByteArray bytes = mark + Utf16Bytes(head + QChar(0x1B) + QStringLiteral("x\r\n"), true) + 'A';
        QString text, error;
        Encoding encoding = Encoding::Ansi;
        EXPECT_FALSE(DecodeTextChecked(bytes, text, encoding, error));
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(error, QStringLiteral("Die Datei ist keine Textdatei: sie enthält an Stelle %1 das Steuerzeichen 27.")
                             .arg(mark.size() + 2 * head.size() + 1));
    }
}

TEST(UnmarkedUtf16Test, ZerosOnOneSideOfMostPairs)
{
    EXPECT_EQ(UnmarkedUtf16(Utf16Bytes("AB", true)), TUnmarkedUtf16::LittleEndian);
    EXPECT_EQ(UnmarkedUtf16(Utf16Bytes("AB", false)), TUnmarkedUtf16::BigEndian);
    // Letters of another script beside Latin ones.
    EXPECT_EQ(UnmarkedUtf16(Utf16Bytes(QStringLiteral("Āda Łódka Müller"), true)), TUnmarkedUtf16::LittleEndian);
    EXPECT_EQ(UnmarkedUtf16(QByteArray("AB")), TUnmarkedUtf16::No);
    // A zero here and there, on both sides: binary, not UTF-16.
    EXPECT_EQ(UnmarkedUtf16(QByteArray("\0A\0BC\0D\0", 8)), TUnmarkedUtf16::No);
    EXPECT_EQ(UnmarkedUtf16(QByteArray("ABCDEFG\0", 8)), TUnmarkedUtf16::No);
}

} // namespace
