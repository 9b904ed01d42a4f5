// What the bytes of an unmarked text hold of UTF-8: counted, read with each fault a "�" of its own, and
// the lines of the faults named, as every reader of such a file has it.

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/textencoding.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

struct CensusCase {
    const char* name;
    QByteArray bytes;
    qsizetype sequences;
    qsizetype faults;
    bool holdsSequence;
};

} // namespace

TEST(Utf8Census, CountsLettersAndFaults)
{
    const QList<CensusCase> cases = {
        {"ASCII", "Kiel 10:45:00", 0, 0, false},
        {"code page, no pair", ToAnsi(QStringLiteral("Würmsee ÿ10:45:00þ1")), 0, 3, false},
        {"code page, ß– pairs up", ToAnsi(QStringLiteral("Groß–Glienicke")), 1, 0, true},
        {"code page, Ã¤ pairs up", ToAnsi(QStringLiteral("Ã¤rger")), 1, 0, true},
        {"UTF-8", QStringLiteral("Würmsee ÿ10:45:00 Łódź € 😀").toUtf8(), 7, 0, true},
        {"UTF-8, a stray byte", "W\xFCrmsee \xC3\xBF" "10:45:00", 1, 1, true},
        {"UTF-8, cut in a letter at the end", "\xC3\xBF" "10\xE2\x82", 1, 2, true},
        {"UTF-8, a letter cut inside", "10\xE2\x82 \xC3\xBF", 1, 2, true},
        {"overlong, surrogate, beyond U+10FFFF", "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", 0, 9, false},
    };
    for (const CensusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TUtf8Census census = Utf8Census(c.bytes);
        EXPECT_EQ(census.multiByteSequences, c.sequences);
        EXPECT_EQ(census.bytesNoUtf8, c.faults);
        EXPECT_EQ(HoldsUtf8MultiByteSequence(c.bytes), c.holdsSequence);
        // Cut into two pieces anywhere, the bytes count as they do whole.
        for (qsizetype at = 0; at <= c.bytes.size(); ++at) {
            TUtf8PieceCensus pieces;
            pieces.Add(QByteArrayView(c.bytes).first(at));
            pieces.Add(QByteArrayView(c.bytes).sliced(at));
            const TUtf8Census whole = pieces.Finish();
            EXPECT_EQ(whole.multiByteSequences, c.sequences) << "cut at " << at;
            EXPECT_EQ(whole.bytesNoUtf8, c.faults) << "cut at " << at;
        }
        // One "�" for each fault, and the valid letters as the strict decoder reads them.
        const QString text = Utf8WithReplacements(c.bytes);
        EXPECT_EQ(text.count(QChar::ReplacementCharacter), c.faults);
        if (c.faults == 0) {
            QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            EXPECT_EQ(text, QString(strict(c.bytes)));
        }
    }
    EXPECT_EQ(Utf8WithReplacements("W\xFCrmsee \xC3\xBF" "1\xC3"), QStringLiteral("W\uFFFDrmsee \u00FF1\uFFFD"));
}

TEST(Utf8Census, NamesTheLinesOfTheFaultsAsTheReadersCountLines)
{
    const TLinesNoUtf8 lines = LinesWithBytesNoUtf8("a\xFC\xFC\r\nb\r\n\xC3\xBF\nc\rd\xFE\r\n\r\n\xFF");
    EXPECT_EQ(lines.listed, (QList<int>{1, 5, 7}));
    EXPECT_EQ(lines.count, 3);
    EXPECT_EQ(LinesNoUtf8Text(lines), "den Zeilen 1, 5 und 7");
    EXPECT_EQ(LinesNoUtf8Text(LinesWithBytesNoUtf8("\r\n\r\nx\xFC")), "Zeile 3");
    QByteArray many;
    for (int i = 0; i < 8; ++i)
        many += "\xFC\n";
    const TLinesNoUtf8 eight = LinesWithBytesNoUtf8(many);
    EXPECT_EQ(eight.listed, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(LinesNoUtf8Text(eight), "den Zeilen 1, 2, 3, 4, 5 und 3 weiteren");
}

// A race file an editor wrote in UTF-8, cut inside a separator at its very end: UTF-8, its cut byte a
// "�", its line named. With a mark the same bytes are refused as before: a marked file is what it says.
TEST(Utf8Census, ARaceFileCutInsideASeparatorAtItsEndIsReadAsUtf8)
{
    const QByteArray bytes = "[STAMMDATEN]\r\nregatta=W\xC3\xBCrmsee\r\nwettfahrtstart=\xC3\xBF" "10:00:00\r\nx=\xC3";
    QString text, error;
    TLinesNoUtf8 lines;
    IniDocument::Encoding encoding = IniDocument::Encoding::Ansi;
    ASSERT_TRUE(IniDocument::Decode(bytes, text, encoding, error, &lines)) << error.toStdString();
    EXPECT_EQ(encoding, IniDocument::Encoding::Utf8);
    EXPECT_TRUE(text.endsWith(QStringLiteral("wettfahrtstart=\u00FF10:00:00\r\nx=\uFFFD")));
    EXPECT_EQ(lines.listed, QList<int>{4});

    EXPECT_FALSE(IniDocument::Decode("\xEF\xBB\xBF" + bytes, text, encoding, error, &lines));
    EXPECT_FALSE(error.isEmpty());
}
