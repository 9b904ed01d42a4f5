#include "imports/rmssearch.h"

#include "core/ansicodepage.h"
#include "core/certificates.h"
#include "core/inidocument.h"
#include "core/texthelpers.h"
#include "imports/rmsfixture.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

QString RmsLine(const char* nat, const char* certnr, const char* fileID, const char* sail, const char* name,
                const char* klasse)
{
    RmsFixtureLine l;
    l.nat = nat;
    l.certnr = certnr;
    l.fileID = fileID;
    l.sailnumb = sail;
    l.name = name;
    l.type_ = klasse;
    return l.Text();
}

TEST(RmsSearchTest, MatchTable)
{
    const QString line = RmsLine("GER", "123456", "04000123", "GER 12-34", "Zora", "X-41");
    struct Case {
        TRmsSearch search;
        bool identification, sailNumber, nameAndClass;
    } cases[] = {
        {{"ger", "04000123", "", "", "", ""}, true, false, false},
        {{"GER", "", "123456", "", "", ""}, true, false, false},
        {{"GER", "99999999", "123456", "", "", ""}, true, false, false}, // the file ID fails, the number holds
        {{"AUT", "04000123", "", "", "", ""}, false, false, false},
        {{"GER", "", "", "", "", ""}, false, false, false},               // a nation alone matches nothing
        {{"", "04000123", "", "", "", ""}, true, false, false},
        {{"", "", "123456", "", "", ""}, true, false, false},
        {{"", "99999999", "123456", "", "", ""}, true, false, false},     // without a nation too
        {{"", "99999999", "654321", "", "", ""}, false, false, false},
        {{"", "", "", "ger1234", "", ""}, false, true, false},            // blanks and "-" removed
        {{"", "", "", "GER 12-34", "", ""}, false, true, false},
        {{"", "", "", "1235", "", ""}, false, false, false},
        {{"", "", "", "", "zo", ""}, false, false, true},
        {{"", "", "", "", "zo", "x41"}, false, false, true},
        {{"", "", "", "", "zo", "J/24"}, false, false, false},
    };
    for (const Case& c : cases) {
        const TRmsMatch m = MatchRmsLine(line, c.search);
        EXPECT_EQ(m.identification, c.identification) << c.search.nat.toStdString() << c.search.segelnr.toStdString();
        EXPECT_EQ(m.sailNumber, c.sailNumber) << c.search.segelnr.toStdString();
        EXPECT_EQ(m.nameAndClass, c.nameAndClass) << c.search.bootsname.toStdString();
    }
    // A line that ends before the certificate type matches nothing.
    const TRmsMatch shortLine = MatchRmsLine(line.left(200), {"", "04000123", "", "GER", "Zora", ""});
    EXPECT_FALSE(shortLine.identification || shortLine.sailNumber || shortLine.nameAndClass);
}

// Every byte a file may hold is compared as the fields' definition has it: decoded in the code page, taken
// in the DOS letters, cleaned of " " and "-" and upper-cased for the name, trimmed and upper-cased for the
// file ID; whether the line is matched from the file's bytes or from its decoded text.
TEST(RmsSearchTest, EveryByteIsComparedAsItsDosLetterWherever)
{
    QList<QByteArray> lines;
    for (int b = 1; b < 256; ++b) {
        if (b < 0x20 && b != '\t') // a control character makes it no text file
            continue;
        const QByteArray c(1, char(b));
        RmsFixtureLine l;
        l.fileID = "F"; // placeholders, set as bytes below
        l.name = "N";
        QByteArray line = ToAnsi(l.Text());
        line.replace(9, 8, c + "7" + c + "     ");  // the file ID's 8 columns
        line.replace(29, 24, "x" + c + "-y" + c + QByteArray(19, ' '));
        lines.append(line);
    }
    TempProgramDir dir;
    dir.write("x.rms", "titles\r\n" + lines.join("\r\n"));
    for (const QByteArray& bytes : lines) {
        const QString line = FromAnsi(bytes);
        const QString dos = DosCodePageToAnsi(line);
        QString name = dos.mid(29, 24);
        const QString fileID = dos.mid(9, 8).trimmed().toUpper();
        const struct {
            TRmsSearch search;
            bool TRmsMatch::*pass;
        } searches[] = {
            {{"", "", "", "", name.remove(u' ').remove(u'-').toUpper(), ""}, &TRmsMatch::nameAndClass},
            {{"", fileID, "", "", "", ""}, &TRmsMatch::identification},
        };
        for (const auto& s : searches) {
            const int b = static_cast<unsigned char>(bytes[9]);
            EXPECT_TRUE(MatchRmsLine(line, s.search).*s.pass) << b;
            QStringList kept;
            QString error;
            ASSERT_TRUE(ReadRmsSearchLines(dir.file("x.rms"), s.search, kept, error));
            EXPECT_TRUE(kept.contains(line)) << b;
        }
    }
}

TEST(RmsSearchTest, PassesOrderIdentificationThenSailNumberThenNameAcrossFiles)
{
    const QList<TRmsFileLines> files = {
        {"a.rms", {RmsLine("GER", "1", "F1", "GER 7", "Alpha", "X"), RmsLine("GER", "2", "F2", "GER 77", "Beta", "X")}},
        {"b.rms", {RmsLine("AUT", "3", "F3", "AUT 5", "Gamma 7", "X"), RmsLine("GER", "4", "F7", "GER 7", "Delta", "X"),
                   QStringLiteral("short")}},
    };
    const TRmsSearch search{"", "F7", "", "GER7", "7", ""};
    QStringList order;
    for (const TRmsHit& hit : SearchRmsLines(files, search))
        order.append(hit.fileName + ":" + RmsResultCells(hit.line)[1]);
    // F7 matches by identification and sail number: listed once, first.
    EXPECT_EQ(order, (QStringList{"b.rms:F7", "a.rms:F1", "a.rms:F2", "b.rms:F3"}));
    // All fields empty: every line, short ones too.
    EXPECT_EQ(SearchRmsLines(files, TRmsSearch{}).size(), 5);
}

TEST(RmsSearchTest, ASearchKeepsTheLinesItListsWholeAndInFileOrder)
{
    RmsFixtureLine far;
    far.nat = "SUI";
    far.fileID = "F9";
    far.sailnumb = "SUI 7";
    far.name = QStringLiteral("Gamma");
    far.referenceno = QStringLiteral("REF €"); // far beyond the fields searched
    const QStringList lines{RmsLine("GER", "1", "F1", "GER 7", "Alpha", "X"), RmsLine("GER", "2", "F2", "GER 8", "Beta", "X"),
                            far.Text(), QStringLiteral("short")};
    TempProgramDir dir;
    dir.write("x.rms", ToAnsi("titles\r\n" + lines.join("\r\n")));
    const struct {
        TRmsSearch search;
        QList<int> kept;
    } cases[] = {
        {{"", "", "", "7", "", ""}, {0, 2}},
        {{"", "F2", "", "", "", ""}, {1}},
        {{"", "", "", "", "gam", ""}, {2}},
        {{"", "", "", "9", "", ""}, {}},
        {{}, {0, 1, 2}}, // every certificate; the short line is none, and is named
    };
    for (const auto& c : cases) {
        QStringList kept, cut;
        QString error;
        ASSERT_TRUE(ReadRmsSearchLines(dir.file("x.rms"), c.search, kept, error, &cut));
        QStringList expected;
        for (int i : c.kept)
            expected.append(lines[i]);
        EXPECT_EQ(kept, expected) << c.search.segelnr.toStdString() << c.search.fileID.toStdString();
        EXPECT_EQ(cut, c.search.IsEmpty() ? QStringList{RmsCutLineText(5, QByteArrayView("short"))} : QStringList());
    }
    QStringList kept{"left over"};
    QString error;
    EXPECT_FALSE(ReadRmsSearchLines(dir.file("missing.rms"), {}, kept, error));
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// A certificate line cut off inside its data is not offered to apply: the search names its line
// instead. Where the line ends at the end of a value, what it lacks may be blanks an editor dropped: it
// is listed. Cut at every column of a line of the published width, each cut with and without the
// blanks at its end; the values' ends come from where the fixture puts them.
TEST(RmsSearchTest, ALineCutInsideItsDataIsNotListed)
{
    RmsFixtureLine line;
    line.nat = "GER";
    line.fileID = "F7";
    line.sailnumb = "GER 7";
    line.name = "Alpha";
    line.referenceno = "REF 7";
    const QString whole = line.Published();
    ASSERT_EQ(whole.size(), RmsPublishedWidth);
    ASSERT_NE(whole.back(), u' ');
    QList<bool> valueEnds(whole.size() + 1, false);
    for (const RmsFixtureLine::Slot& slot : RmsFixtureLine::PublishedNumberSlots())
        valueEnds[slot.start + slot.width - 1] = true;
    valueEnds[346] = true; // the GPH, the head's last value
    for (int c = 1294; c < 1294 + 12; ++c) // the reference number, a text to the left of its columns
        valueEnds[c] = true;
    TempProgramDir dir;
    const TRmsSearch bySail{"", "", "", "GER7", "", ""};
    // A search finds a line by its sail number only where it reaches its certificate type; listing every
    // line takes any line that is not blank.
    const qsizetype typeColumn = RmsFieldColumns(&RMSdatatype::c_type).start;
    int listed = 0, refused = 0;
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        const QString kept = whole.left(cut);
        const QString trimmed = WithoutTrailingBlanks(kept);
        const bool isCut = trimmed.size() < 346 || !valueEnds[trimmed.size()];
        for (const QString& given : {kept, trimmed}) {
            dir.write("x.rms", ToAnsi("titles\r\n" + whole + "\r\n" + given));
            for (const TRmsSearch& search : {bySail, TRmsSearch{}}) {
                QStringList found, cutLines;
                QString error;
                ASSERT_TRUE(ReadRmsSearchLines(dir.file("x.rms"), search, found, error, &cutLines));
                const bool seen = search.IsEmpty() || cut >= typeColumn;
                const QStringList listedLines = seen && !isCut ? QStringList{whole, given} : QStringList{whole};
                EXPECT_EQ(found, listedLines) << cut;
                const QStringList named = seen && isCut ? QStringList{RmsCutLineText(3, given)} : QStringList();
                EXPECT_EQ(cutLines, named) << cut;
            }
        }
        (isCut ? refused : listed) += 1;
    }
    EXPECT_GT(listed, 200); // a cut at the end of each value
    EXPECT_GT(refused, 1000);
    // Inside a number the message names its columns.
    EXPECT_EQ(RmsCutLineText(9, whole.left(1442)), "line 9 ends in column 1442, inside the value of columns 1439 to 1444");
    EXPECT_EQ(RmsCutLineText(9, whole.left(300)),
              "line 9 ends in column 291, before the end of the GPH (column 346), which every certificate holds");
}

// The rating office's lines end in column 1444, and a file passed through an editor or a mail program
// has lost the blanks at the ends of its lines: each is a whole certificate, listed and applied as it
// stands.
TEST(RmsSearchTest, PublishedAndTrimmedLinesAreListed)
{
    RmsFixtureLine line;
    line.nat = "GER";
    line.fileID = "F7";
    line.sailnumb = "GER 7";
    line.name = "Alpha";
    const qsizetype slots = RmsFixtureLine::PublishedNumberSlots().size();
    const QStringList lines{
        line.Published(),                                          // every value, to column 1444
        line.Published(slots - 4),                                 // no double-handed values: blanks to 1444
        WithoutTrailingBlanks(line.Published(slots - 4)),          // and those blanks dropped
        WithoutTrailingBlanks(line.Published(0)),                  // nothing beyond the GPH
        WithoutTrailingBlanks(line.Text()),                        // the same with its 1445 columns
    };
    ASSERT_EQ(lines[1].size(), RmsPublishedWidth);
    ASSERT_EQ(lines[2].size(), 1416);
    ASSERT_EQ(lines[3].size(), 346);
    TempProgramDir dir;
    dir.write("x.rms", ToAnsi("titles\r\n" + lines.join("\r\n") + "\r\n"));
    for (const TRmsSearch& search : {TRmsSearch{"", "", "", "GER7", "", ""}, TRmsSearch{}}) {
        QStringList found, cutLines;
        QString error;
        ASSERT_TRUE(ReadRmsSearchLines(dir.file("x.rms"), search, found, error, &cutLines));
        EXPECT_EQ(found, lines);
        EXPECT_TRUE(cutLines.isEmpty()) << cutLines.join(u'\n').toStdString();
    }
}

// A file of an older layout is cut in every line: the message names the first five and counts the rest.
TEST(RmsSearchTest, TheCutLinesMessageNamesTheFirstFiveAndCountsTheRest)
{
    const QStringList one{"line 2 ends"};
    EXPECT_EQ(RmsCutLinesText("a.rms", one), "a.rms: certificates not listed: line 2 ends");
    const QStringList seven{"l2", "l3", "l4", "l5", "l6", "l7", "l8"};
    EXPECT_EQ(RmsCutLinesText("a.rms", seven), "a.rms: certificates not listed: l2; l3; l4; l5; l6; and 2 more");
}

TEST(RmsSearchTest, ResultCellsAndDosLetters)
{
    RmsFixtureLine l;
    l.nat = "SUI";
    l.fileID = "03100222";
    l.certnr = "000042";
    l.name = QString::fromLatin1("K\x84pt\x94n"); // "ä" and "ö" as the DOS code page writes them
    l.owner = QString::fromLatin1("Gro\xe1");        // "ß"
    l.referenceno = "REF1";
    const QStringList cells = RmsResultCells(l.Text());
    EXPECT_EQ(cells, (QStringList{"SUI", "03100222", "000042", "2024-03-15 10:20:30", "INTL", "",
                                  QStringLiteral("Käptön"), QStringLiteral("Groß"), "", "612.3",
                                  "R", "REF1"}));
}

TEST(RmsFileListTest, ReadAndSaveAndFileLines)
{
    IniDocument ini;
    SaveRmsFileList(ini, {"/a.rms", "/b.rms", "/c.rms"});
    SaveRmsFileList(ini, {"/c.rms"});
    EXPECT_EQ(ini.ReadString("OSTRELNG", "ZRG_IMSCount"), "1");
    EXPECT_EQ(ini.ReadString("OSTRELNG", "ZRG_IMS1"), "/b.rms");
    EXPECT_EQ(ReadRmsFileList(ini), QStringList{"/c.rms"});
    ini.WriteString("OSTRELNG", "ZRG_IMSCount", "99999999");
    EXPECT_EQ(ReadRmsFileList(ini).size(), 3);

    TempProgramDir dir;
    dir.write("x.rms", "header\r\nline 1\nline 2\r\n");
    QStringList lines;
    QString error;
    ASSERT_TRUE(ReadRmsFileLines(dir.file("x.rms"), lines, error));
    EXPECT_EQ(lines, (QStringList{"line 1", "line 2"}));
    EXPECT_FALSE(ReadRmsFileLines(dir.file("missing.rms"), lines, error));
}

TEST(RmsFileLines, EveryLineEndCutsALineAndTheCodePageIsDecodedPerLine)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"titles", {}},
        {"", {}},
        {"titles\r\n\r\nb\r\n", {"", "b"}},
        {"titles\rA\rB", {"A", "B"}},
        {"titles\n\rA\r\n\nB", {"", "A", "", "B"}},
        {"titles\r\nM\xfcller \x80\x9f\r\n\xe9t\xe9", {QStringLiteral("Müller €Ÿ"), QStringLiteral("été")}},
    };
    TempProgramDir dir;
    for (const Case& c : cases) {
        dir.write("x.rms", c.bytes);
        QStringList lines{"left over"};
        QString error;
        ASSERT_TRUE(ReadRmsFileLines(dir.file("x.rms"), lines, error)) << c.bytes.toStdString();
        EXPECT_EQ(lines, c.lines) << c.bytes.toStdString();
    }
}

// A certificate file saved in UTF-8, with its mark or without, is decoded before its fixed columns are
// cut: they count its letters, which come out whole in the search and its cells. Without a mark a byte
// that is no UTF-8 (a letter pasted from the DOS file) is a "?" of one column, and a line cut inside its
// last letter is a cut line; a letter the DOS code page lacks is a "?", as in a DOS file.
TEST(RmsFileLines, AFileInUtf8IsDecodedBeforeItsColumnsAreCut)
{
    const auto line = [](const QString& name, const QString& owner) {
        RmsFixtureLine l;
        l.nat = "GER";
        l.fileID = "04000123";
        l.certnr = "000042";
        l.sailnumb = "GER 12";
        l.name = name;
        l.owner = owner;
        l.type_ = QStringLiteral("Dehler 34");
        return l.Text();
    };
    const QString first = line(QStringLiteral("Käptön"), QStringLiteral("Groß Łukasz"));
    const QString second = line(QStringLiteral("Möwe"), QStringLiteral("Été"));
    const QByteArray text = ("titles\r\n" + first + "\r\n" + second).toUtf8();
    QByteArray stray = text;
    stray.replace(QStringLiteral("Möwe").toUtf8(), "M\x94we"); // "ö" as the DOS file has it
    const QByteArray cut = text + "\r\n" + QStringLiteral("Sé").toUtf8().chopped(1);
    const struct {
        const char* name;
        QByteArray bytes;
        QString secondName;
        QStringList cutLines;
    } cases[] = {
        {"with its mark", "\xEF\xBB\xBF" + text, QStringLiteral("Möwe"), {}},
        {"without a mark", text, QStringLiteral("Möwe"), {}},
        {"a byte that is no UTF-8", stray, QStringLiteral("M?we"), {}},
        {"cut inside its last letter", cut, QStringLiteral("Möwe"), {RmsCutLineText(4, QStringLiteral("S?"))}},
    };
    TempProgramDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("utf8.rms", c.bytes);
        QStringList lines, cutLines;
        QString error;
        ASSERT_TRUE(ReadRmsSearchLines(dir.file("utf8.rms"), {}, lines, error, &cutLines));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(cutLines, c.cutLines);
        const QStringList cells = RmsResultCells(lines[0]);
        EXPECT_EQ(cells, (QStringList{"GER", "04000123", "000042", "2024-03-15 10:20:30", "INTL", "GER 12",
                                      QStringLiteral("Käptön"), QStringLiteral("Groß ?ukasz"), "Dehler 34", "612.3",
                                      "R", ""}));
        EXPECT_EQ(RmsResultCells(lines[1]).value(6), c.secondName);
        EXPECT_EQ(RmsResultCells(lines[1]).value(7), QStringLiteral("Été"));
        // Found by its letters, on the file's lines as on the lines kept.
        QStringList found;
        ASSERT_TRUE(ReadRmsSearchLines(dir.file("utf8.rms"), {"", "", "", "", QStringLiteral("käpt"), ""}, found, error));
        EXPECT_EQ(found, QStringList{lines[0]});
        EXPECT_EQ(SearchRmsLines({{"utf8.rms", lines}}, {"", "", "", "", QStringLiteral("käpt"), ""}).size(), 1);
    }
}

TEST(RmsFileLines, LinesAcrossTheReadingsPiecesComeOutWhole)
{
    // The file is read 1 MB at a time: a CR LF split by a piece's end, and a line longer than a piece.
    constexpr qsizetype kPiece = 1 << 20;
    const QByteArray head = "titles\r\n";
    const QByteArray first(kPiece - 1 - head.size(), 'a');
    const QByteArray longLine(kPiece + kPiece / 2, 'b');
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {head + first + "\r\n" + longLine + "\r\nlast", {QString::fromLatin1(first), QString::fromLatin1(longLine), "last"}},
        {head + first + "\r" + "\r\nx\r", {QString::fromLatin1(first), "", "x"}},
        {head + first + "\n\r", {QString::fromLatin1(first), ""}},
    };
    TempProgramDir dir;
    for (const auto& c : cases) {
        dir.write("x.rms", c.bytes);
        QStringList lines;
        QString error;
        ASSERT_TRUE(ReadRmsFileLines(dir.file("x.rms"), lines, error));
        EXPECT_EQ(lines, c.lines) << c.bytes.size();
    }
}

} // namespace
