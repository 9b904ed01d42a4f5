#include "core/textlistfile.h"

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

} // namespace
