/*
 * Checks the HTML pages and CSV lines that a TListWriter builds from view options, race file keys
 * and ini entries. A fixture test fills those three sources first, builds a writer over them,
 * calls its writing methods and reads the outcome from Result(), for pages mostly as text split at
 * CRLF. GoogleTest makes a new fixture for each test, so settings do not carry over from one test
 * to the next, but within a test they stay until overwritten. The quoting of CSV fields is a free
 * function and is tested without the fixture.
 */
#include "view/listwriter.h"
#include "view/listwritertext.h"

#include "core/racefile.h"
#include "support/localeguard.h"
#include "support/testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The moment a page names as generated.
const QDateTime kListTime(QDate(2024, 5, 1), QTime(10, 0));

// The race file is built from both dir and ui. They are declared ahead of rf, so they are
// destroyed after it; keep that order when adding members.
class ListWriterTest : public ::testing::Test {
protected:
    // Nothing writes frame.zrg into the folder first, so a test sees just the race file keys it
    // sets itself.
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("frame.zrg")}, ui);
        options.listType = ListGesamtergebnis;
    }
    // Builds a new writer on each call, so options or ini entries changed between two calls show
    // up in the second head. Since the page is split at CRLF, contains() on the returned list
    // matches a whole line and not a fragment; tests that look for a fragment join the lines
    // again.
    QStringList Head(int mode = 1)
    {
        TListWriter writer(options, *rf, ini, ListOutput::Html, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        writer.htmkopf(mode);
        return PageText(writer.Result()).split(QStringLiteral("\r\n"));
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    IniDocument ini;
    ViewOptions options;
};

TEST_F(ListWriterTest, StyleBlockFollowsOrientationAndFontSizes)
{
    options.ausrichtung = 1;
    // The font options hold positions in a list of sizes, not points: 4 must come out as 14pt, 2
    // as 10pt and 1 as 8pt.
    options.grGross = 4;  // 14
    options.grNormal = 2; // 10
    options.grKlein = 1;  // 8
    const QStringList lines = Head(0);
    EXPECT_TRUE(lines.contains("@page {size:landscape;}"));
    EXPECT_TRUE(lines.contains(".big {font-family: Arial, Helvetica; font-size:14pt; font-weight:bold}"));
    EXPECT_TRUE(lines.contains(".normal {font-family: Arial, Helvetica; font-size:10pt; font-weight:normal}"));
    EXPECT_TRUE(lines.contains(".normalhead {font-family: Arial, Helvetica; font-size:10pt; font-weight:bold}"));
    EXPECT_TRUE(lines.contains(".klein {font-family: Arial, Helvetica; font-size:8pt; font-weight:normal}"));
}

TEST_F(ListWriterTest, MissingFontChoicesAreSettledBeforeTheHead)
{
    // The same missing choice, -1, settles on a different size for each style: 10pt for .big and
    // 6pt for .normal.
    options.grGross = -1;
    options.grNormal = -1;
    // No size is expected for .klein here. The check for </HEAD> shows that the head is still
    // written to its end with this value.
    options.grKlein = 7;
    const QStringList lines = Head();
    EXPECT_TRUE(lines.contains(".big {font-family: Arial, Helvetica; font-size:10pt; font-weight:bold}"));
    EXPECT_TRUE(lines.contains(".normal {font-family: Arial, Helvetica; font-size:6pt; font-weight:normal}"));
    EXPECT_TRUE(lines.contains("</HEAD>"));
}

TEST_F(ListWriterTest, ThePageDateIsGermanWhateverTheDesktopsLocale)
{
    // 1 May 2024 must read 01.05.24 on both passes. A date formatted by the United States locale
    // would put the month first.
    for (const QLocale& desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const LocaleGuard locale(desktop);
        EXPECT_TRUE(Head().contains("<META NAME=\"GENDATE\" CONTENT=\"01.05.24\">")) << desktop.name().toStdString();
    }
}

TEST_F(ListWriterTest, PageIsDeclaredAndEncodedInOneCharset)
{
    struct Case {
        const char* typed;
        const char* declared;
        PageEncoding encoding;
    };
    // The typed name is matched without regard to case but declared in its usual spelling, so
    // iso-8859-1 becomes ISO-8859-1. An unknown name falls back to UTF-8 for both the declaration
    // and the bytes.
    const Case cases[] = {{"UTF-8", "UTF-8", PageEncoding::Utf8},
                          {"iso-8859-1", "ISO-8859-1", PageEncoding::Latin1},
                          {"windows-1252", "windows-1252", PageEncoding::Ansi},
                          {"x-unknown", "UTF-8", PageEncoding::Utf8}};
    // The euro sign tells the encodings apart: UTF-8 and windows-1252 can both write it, so just
    // the Latin-1 page needs the reference &#8364;, which is U+20AC in decimal.
    rf->Setkey("STAMMDATEN", "yachtclub", 0, 0, QString::fromUtf8("Segelclub € Süd"));
    for (const Case& c : cases) {
        options.charset = c.typed;
        TListWriter writer(options, *rf, ini, ListOutput::Html, kListTime);
        writer.htmkopf(1);
        const GeneratedList list = writer.Result();
        EXPECT_TRUE(PageText(list).contains(QStringLiteral("charset=") + c.declared + "\">")) << c.typed;
        EXPECT_EQ(list.pageEncoding, c.encoding) << c.typed;
        // Latin-1 lacks the euro sign: it goes in as a character reference, never as a wrong byte.
        EXPECT_EQ(PageText(list).contains("&#8364;"), c.encoding == PageEncoding::Latin1) << c.typed;
    }
}

TEST_F(ListWriterTest, InformationTableWithoutLogosIsWellFormed)
{
    const QStringList lines = Head();
    EXPECT_TRUE(lines.contains("<TD align=\"left\"></TD>"));
    EXPECT_TRUE(lines.contains("<TD align=\"right\"></TD>"));
    // The logo cells are opened as TD, so a closing TH anywhere in the head would leave the table
    // badly nested.
    EXPECT_FALSE(lines.join("").contains("</TH>"));
    EXPECT_FALSE(lines.join("").contains("<img"));
}

TEST_F(ListWriterTest, LogoSizeRoundsHalvesToEven)
{
    options.logoOben = true;
    ini.WriteString("Logos", "oben", "/pics/club\"logo.jpg");
    // The zoom is a percentage of both measures: the height is 100 * 50 / 100 = 50, the width 201
    // * 50 / 100 = 100.5. Rounding halves to even makes that 100px, where rounding halves up would
    // give 101px.
    ini.WriteString("Logos", "Zoomo", "50");
    ini.WriteString("Logos", "HoeheLo", "100");
    ini.WriteString("Logos", "BreiteLo", "201");
    const QStringList lines = Head();
    // The quote inside the path has to arrive as &quot;, because a bare one would end the src
    // attribute early.
    EXPECT_TRUE(lines.contains("<img src=\"/pics/club&quot;logo.jpg\" style=\"width:100px;height:50px;\" alt=\"+Logosoben\">"))
        << lines.join('\n').toStdString();
}

TEST_F(ListWriterTest, OfficialsDatesAndClubAddress)
{
    // Both entries hold the same day, and the page must show it once, on a line of its own.
    rf->Setkey("STAMMDATEN", "ueberschrift", 1, 0, "01.05.2024");
    rf->Setkey("STAMMDATEN", "ueberschrift", 2, 0, "01.05.2024");
    rf->Setkey("STAMMDATEN", "organisation", 0, 1, "2");
    // Element 0 is a filler, so that a position in the list equals the index passed to Setkey.
    // Empty elements are not stored at all, which leaves the second official without a club key.
    const QStringList row1 = {"", "Wettfahrtleiter", "Anna", "Berg", "YCB", ""};
    const QStringList row2 = {"", "Schiedsrichter", "Carl", "Dorn", "", ""};
    for (int col = 1; col <= 5; ++col) {
        if (!row1.at(col).isEmpty())
            rf->Setkey("STAMMDATEN", "organisation", col, 1, row1.at(col));
        if (!row2.at(col).isEmpty())
            rf->Setkey("STAMMDATEN", "organisation", col, 2, row2.at(col));
    }
    options.clubadresse = true;
    ini.WriteString("Vereinsdaten", "Str", "Hafen 1");
    const QStringList lines = Head();
    EXPECT_TRUE(lines.contains("01.05.2024<br><br>"));
    EXPECT_TRUE(lines.contains("Wettfahrtleiter: Anna Berg (YCB)<br>"));
    // Without a club the brackets disappear, but the blank after the surname stays.
    EXPECT_TRUE(lines.contains("Schiedsrichter: Carl Dorn <br>"));
    // No "Internet" entry: no link at all.
    EXPECT_FALSE(lines.join("").contains("<a href"));
}

TEST_F(ListWriterTest, ClubLinkAllowsOnlyWebAndMailSchemes)
{
    struct Case {
        const char* stored;
        const char* href; // empty: no link
    };
    const Case cases[] = {{"https://yc.example/", "https://yc.example/"},
                          {"www.yc.example", "http://www.yc.example"},
                          {"mailto:info@yc.example", "mailto:info@yc.example"},
                          {"javascript:alert(1)", ""},
                          {"x\" onmouseover=\"alert(1)", "http://x&quot; onmouseover=&quot;alert(1)"}};
    options.clubadresse = true;
    for (const Case& c : cases) {
        // Each pass overwrites the same ini entry, and Head() then builds a new writer that reads
        // the current one.
        ini.WriteString("Vereinsdaten", "Internet", c.stored);
        const QString page = Head().join('\n');
        if (QString(c.href).isEmpty())
            EXPECT_FALSE(page.contains("<a href")) << c.stored;
        else
            EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"") + c.href + "\" target=\"_blank\">")) << c.stored;
        // Once escaped, the attribute name is followed by &quot; and not by a real quote, so the
        // stored text stays inside the href value.
        EXPECT_FALSE(page.contains("onmouseover=\"")) << c.stored;
    }
}

TEST_F(ListWriterTest, ScratchSheetHeadEndsAtBody)
{
    options.listType = ListScratchSheets;
    QStringList lines = Head();
    // Text that ends in CRLF leaves an empty last element after the split, which would hide the
    // <BODY> line from last().
    lines.removeAll(QString());
    EXPECT_EQ(lines.last(), "<BODY>");
}

TEST_F(ListWriterTest, CellsEscapeValuesAndConvertUmlauts)
{
    TListWriter writer(options, *rf, ini, ListOutput::Html, kListTime);
    // The class argument "1" comes out as class "normal", while "normalhead" in the next call is
    // used as it stands.
    writer.WriteTableCell(QString::fromUtf8("Müller"), "1", "left");
    writer.WriteTableCell("<b>Bold</b> & co", "normalhead", "center");
    // A value of blanks alone becomes a non-breaking space, and its cell carries no valign
    // attribute.
    writer.WriteTableCell("  ", "1", "left");
    const QStringList lines = PageText(writer.Result()).split("\r\n");
    EXPECT_EQ(lines.at(0), "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">M&uuml;ller</TD>");
    EXPECT_EQ(lines.at(1), "<TD ALIGN=\"center\" valign=\"top\" class=\"normalhead\">&lt;b&gt;Bold&lt;/b&gt; &amp; co</TD>");
    EXPECT_EQ(lines.at(2), "<TD ALIGN=\"left\" class=\"normal\">&nbsp;</TD>");

    // With this option set the umlaut stays a letter instead of becoming &uuml;. A second writer
    // is built after the change to show it.
    options.sonderzeichen = 1;
    TListWriter original(options, *rf, ini, ListOutput::Html, kListTime);
    original.WriteTableCell(QString::fromUtf8("Müller"), "1", "left");
    EXPECT_TRUE(PageText(original.Result()).contains(QString::fromUtf8(">Müller<")));
}

TEST(CsvFieldText, QuotesFieldsThatWouldBreakTheRecord)
{
    struct Case {
        const char* value;
        const char* field;
    };
    // A field is quoted just when it holds a separator, a quote or a line break, and inner quotes
    // are doubled. Die "Möwe" therefore ends in three quotes: two for the inner one and one that
    // closes the field. An empty value stays empty, without quotes.
    const Case cases[] = {{"Seeadler", "Seeadler"},
                          {"See;adler", "\"See;adler\""},
                          {"Die \"Möwe\"", "\"Die \"\"Möwe\"\"\""},
                          {"zwei\r\nZeilen", "\"zwei\r\nZeilen\""},
                          {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CsvFieldText(QString::fromUtf8(c.value)), QString::fromUtf8(c.field)) << c.value;
}

TEST_F(ListWriterTest, MemoBlocksAndFooter)
{
    options.memoTop = QStringList{"Hinweis <1>", "Zeile 2"};
    TListWriter writer(options, *rf, ini, ListOutput::Html, kListTime);
    writer.WriteMemoTopLines(false);
    writer.WriteHtmlFooter(0);
    const QStringList lines = PageText(writer.Result()).split("\r\n");
    EXPECT_EQ(lines.at(0), "<TABLE><br>");
    EXPECT_TRUE(lines.contains("<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Hinweis &lt;1&gt;<br></TD>"));
    EXPECT_TRUE(lines.contains("</body></html>"));

    TListWriter csv(options, *rf, ini, ListOutput::Csv, kListTime);
    csv.WriteMemoTopLines(true);
    // The CSV side takes the memo lines as typed: <1> is not escaped there as it is on the page.
    EXPECT_EQ(csv.Result().csvLines, options.memoTop);
}

TEST_F(ListWriterTest, ResultHeadRowNamesRacesByLabel)
{
    // The ID column gets no heading, neither on the page nor in the CSV line, so five columns make
    // four headings.
    const ResultColumns columns = {{"ID"}, {"Laufende Nr"}, {"PL(1.Wf)"}, {"PKT(1.Wf)"}, {"G-PKT"}};
    TListWriter writer(options, *rf, ini, ListOutput::Html, kListTime);
    writer.WriteResultTableHead(columns, QStringList{"1.Wf"});
    const QStringList lines = PageText(writer.Result()).split("\r\n");
    EXPECT_EQ(lines.at(0), "<TABLE BORDER=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    EXPECT_EQ(lines.at(1), "<TR BGCOLOR=\"#FFFFFF\">");
    EXPECT_EQ(lines.at(2), "<TD align=\"left\" valign=\"top\" class=\"normalhead\">LAUFENDE NR</TD>");
    EXPECT_EQ(lines.at(3), "<TD align=\"center\" valign=\"top\" class=\"normalhead\">PL(1.Wf)</TD>");
    EXPECT_EQ(lines.at(4), "<TD align=\"center\" valign=\"top\" class=\"normalhead\">PKT(1.Wf)</TD>");
    EXPECT_EQ(lines.at(6), "</TR>");

    TListWriter csv(options, *rf, ini, ListOutput::Csv, kListTime);
    csv.WriteResultTableHead(columns, QStringList{"1.Wf"});
    // Each column its own heading in a spreadsheet too, as on the page.
    EXPECT_EQ(csv.Result().csvLines.first(), "LAUFENDE NR;PL(1.Wf);PKT(1.Wf);G-PKT;");
}

TEST_F(ListWriterTest, ALongPageKeepsEveryLineAndReferencesWhatItsCodePageLacks)
{
    // Megabytes of lines, written every way a writer can, some with a character Latin-1 lacks.
    options.charset = "ISO-8859-1";
    TListWriter writer(options, *rf, ini, ListOutput::Html, kListTime);
    QString expected;
    const QString filler(40, u'-');
    for (int i = 0; i < 30000; ++i) {
        // The test for 7 comes first, so an i such as 35, divisible by both 7 and 5, gets the euro
        // sign and not the umlaut.
        const QString text = QString::number(i) + (i % 7 == 0 ? QString::fromUtf8(" € ") : i % 5 == 0 ? QString::fromUtf8(" ü ") : " x ") + filler;
        QString shown = text;
        // Just the euro sign is replaced in the expected text; ü exists in Latin-1 and must come
        // through unchanged.
        shown.replace(QString::fromUtf8("€"), "&#8364;");
        if (i % 3 == 0) {
            writer.Write("w");
            writer.Line(text);
            expected += "w" + shown + "\r\n";
        } else if (i % 3 == 1) {
            writer.Lines(text + "\r\n" + text + "\r\n");
            expected += shown + "\r\n" + shown + "\r\n";
        } else {
            writer.Line({u"a", text});
            expected += "a" + shown + "\r\n";
        }
        if (i % 4 == 0) { // written in place as the page's bytes, after text still open on its line, growing halfway
            writer.Write("p");
            QByteArray line;
            // The in-place calls take finished bytes, so the text is encoded for the page
            // beforehand, with the euro sign already turned into its reference.
            AppendPageBytes(line, text + "\r\n", writer.encoding());
            char* out = writer.BeginInPlace(3);
            std::copy(line.begin(), line.begin() + 3, out);
            // The 3 bytes already written must survive the growth, and the rest goes through the
            // newly returned pointer, not the old one. The request exceeds the need by i % 5000
            // bytes, for example 4 at i = 4; EndInPlace then names the length really used, so the
            // surplus must not reach the page.
            out = writer.GrowInPlace(3, line.size() + i % 5000);
            std::copy(line.begin() + 3, line.end(), out + 3);
            writer.EndInPlace(line.size());
            expected += "p" + shown + "\r\n";
        }
    }
    writer.Write(QString::fromUtf8("end €"));
    // The last line was left open by Write, yet the page is expected to end it with CRLF.
    expected += "end &#8364;\r\n";
    EXPECT_EQ(PageText(writer.Result()), expected);
}

TEST_F(ListWriterTest, EachResultHeadNamesItsOwnColumnsAndRaces)
{
    // A page of several tables, each head as a writer of its own makes it.
    const ResultColumns series = {{"ID"}, {"Bootsname"}, {"PL(1.Wf)"}, {"PKT(1.Wf)"}, {"G-PKT"}};
    const ResultColumns other = {{"ID"}, {"Schiffsfarbe"}, {"PKT(1.Wf)"}, {"PL(1.Wf)"}, {"G-PL"}};
    const struct {
        const ResultColumns& columns;
        // The order covers an exact repeat, new labels with the same columns, new columns with the
        // same labels, and a return to earlier columns. A head carried over wrongly from a
        // previous table would differ from the one made alone.
        QStringList labels;
    } tables[] = {{series, {"1.Wf"}}, {series, {"1.Wf"}}, {series, {"2.Wf"}}, {other, {"2.Wf"}}, {series, {"2.Wf"}}};
    TListWriter page(options, *rf, ini, ListOutput::Html, kListTime);
    QString expected;
    for (const auto& table : tables) {
        TListWriter alone(options, *rf, ini, ListOutput::Html, kListTime);
        EXPECT_EQ(page.WriteResultTableHead(table.columns, table.labels), alone.WriteResultTableHead(table.columns, table.labels));
        expected += PageText(alone.Result());
        page.Line("<TR><TD>row</TD></TR>");
        expected += "<TR><TD>row</TD></TR>\r\n";
    }
    EXPECT_EQ(PageText(page.Result()), expected);
}

} // namespace
