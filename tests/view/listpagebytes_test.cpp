// The bytes of a saved page in each of its encodings: characters beyond ASCII, beyond the 8-bit code
// pages and beyond the 16-bit range, written every way a writer puts text on a page. The expected bytes
// are those the program wrote when a page was still composed as text and encoded at the end.

#include "view/entrylists.h"
#include "view/listgenerator.h"
#include "view/listwriter.h"
#include "view/resultlists.h"

#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

// `bytes` as a C++ string literal, for a failure message that can be read and compared.
std::string Literal(const QByteArray& bytes)
{
    std::string out = "\"";
    bool hexBefore = false;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        const bool hexDigit = std::isxdigit(u) != 0;
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n\"\n\"";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F) {
            if (hexBefore && hexDigit)
                out += "\" \""; // the digit would join the escape before it
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
            hexBefore = true;
            continue;
        }
        hexBefore = false;
    }
    return out + "\"";
}

// The lines of `bytes` holding a boat name, the status or the heading beyond ASCII, each with its line end.
QByteArray NameAndStatusLines(const QByteArray& bytes)
{
    QByteArray lines;
    for (const QByteArray& line : bytes.split('\n'))
        if (line.contains("Boot ") || line.contains("Zur") || line.contains("SV<"))
            lines += line + '\n';
    return lines;
}

// "Ł" and "€" lie beyond Latin-1, "Ł" beyond windows-1252 as well, "ä" within both, "😀" is a
// surrogate pair.
const QString kBoatName = QString::fromUtf8("Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x");

class ListPageBytesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale.SetLocale(QLocale(QLocale::German, QLocale::Germany));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("bytes.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        for (int i = 1; i <= 2; ++i) {
            const QString id = QStringLiteral("M %1").arg(i);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(i));
            // The second name has nothing to escape: with its umlauts as they are, it shows as stored.
            rf->Setkey(id, "Bootsname", 0, 0, (i == 1 ? kBoatName : kBoatName.first(kBoatName.indexOf(u'&'))) + QString::number(i));
        }
    }

    QByteArray Saved(const GeneratedList& list)
    {
        return dir.read(QFileInfo(SaveGeneratedPage(list, dir.path())).fileName());
    }
    // A series page of both entries; the rows' lines are kept for the next page of the same file.
    QByteArray SeriesPage()
    {
        options.listType = ListGesamtergebnis;
        options.entryMode = ModeAlleMeldungen;
        options.raceSet = "1";
        options.bootsname = true;
        options.platz = true;
        ResultListEngine engine;
        engine.series = [](TData_RaceFile&, const QString&, const QString&, const QString&, gErgType& rows,
                           gDataType& header, QString&) {
            header.gesamtzahl = 2;
            header.wettfahrtanzahl = 1;
            header.wettfahrtnummern = {1};
            rows.clear();
            for (int i = 1; i <= 2; ++i) {
                gErgInhType row;
                row.ID = QStringLiteral("M %1").arg(i);
                row.gPlatz = i;
                row.gPunkte = float(i);
                gErgWfErg race;
                race.wPlatz = i;
                race.wPunkte = float(i);
                race.teilgenommen = true;
                if (i == 2) // a status the place cell shows as it is
                    race.wStatus = QString::fromUtf8("Zur\xC3\xBC" "ck \xE2\x82\xAC");
                row.wErgs = {race};
                rows.append(row);
            }
        };
        return Saved(CreateResultList(options, *rf, ListOutput::Html, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0))));
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    IniDocument ini;
    ViewOptions options;
};

struct EncodingCase {
    const char* charset;
    const char* writer; // what the writer's own ways give after "<BODY>"
    // The boat name cells of a series page (with its "YS-ÖSV" heading and a place cell showing a status)
    // and of an entry list, by "Sonderzeichen" (0: umlauts as
    // entities, 1: as they are). The race file keeps "Ł" and the pair as given, in windows-1252 too.
    const char* cells[2];
};

const EncodingCase kEncodings[] = {
    {"UTF-8",
     "Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x\r\n"
     "a \xF0\x9F\x98\x80 b\r\n"
     "Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x \xC3\xA4\r\n"
     "Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x\r\n"
     "\xF0\x9F\x98\x80\r\n"
     "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC&auml;\xF0\x9F\x98\x80 &amp; x</TD>\r\n"
     "<TD ALIGN=\"center\" valign=\"top\" class=\"normalhead\">Boot \xC5\x81\xE2\x82\xAC&auml;\xF0\x9F\x98\x80 &amp; x</TD>\r\n"
     "Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x\r\n"
     "<TD>Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x</TD>\r\n"
     "Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 & x\r\n",
     {"<TD align=\"center\" valign=\"top\" class=\"normalhead\">YS-&Ouml;SV</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC&auml;\xF0\x9F\x98\x80 &amp; x1</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC&auml;\xF0\x9F\x98\x80 2</TD>\r\n"
      "<TD align=\"center\" class=\"normal\">Zur&uuml;ck \xE2\x82\xAC</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normalhead\">YS-&Ouml;SV</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC&auml;\xF0\x9F\x98\x80 &amp; x1</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC&auml;\xF0\x9F\x98\x80 2</TD>\r\n",
      "<TD align=\"center\" valign=\"top\" class=\"normalhead\">YS-\xC3\x96SV</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 &amp; x1</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 2</TD>\r\n"
      "<TD align=\"center\" class=\"normal\">Zur\xC3\xBC" "ck \xE2\x82\xAC</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normalhead\">YS-\xC3\x96SV</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 &amp; x1</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot \xC5\x81\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80 2</TD>\r\n"}},
    {"ISO-8859-1",
     "Boot &#321;&#8364;\xE4&#128512; & x\r\n"
     "a &#128512; b\r\n"
     "Boot &#321;&#8364;\xE4&#128512; & x \xE4\r\n"
     "Boot &#321;&#8364;\xE4&#128512; & x\r\n"
     "&#128512;\r\n"
     "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;&#8364;&auml;&#128512; &amp; x</TD>\r\n"
     "<TD ALIGN=\"center\" valign=\"top\" class=\"normalhead\">Boot &#321;&#8364;&auml;&#128512; &amp; x</TD>\r\n"
     "Boot &#321;&#8364;\xE4&#128512; & x\r\n"
     "<TD>Boot &#321;&#8364;\xE4&#128512; & x</TD>\r\n"
     "Boot &#321;&#8364;\xE4&#128512; & x\r\n",
     {"<TD align=\"center\" valign=\"top\" class=\"normalhead\">YS-&Ouml;SV</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;&#8364;&auml;&#128512; &amp; x1</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;&#8364;&auml;&#128512; 2</TD>\r\n"
      "<TD align=\"center\" class=\"normal\">Zur&uuml;ck &#8364;</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normalhead\">YS-&Ouml;SV</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;&#8364;&auml;&#128512; &amp; x1</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;&#8364;&auml;&#128512; 2</TD>\r\n",
      "<TD align=\"center\" valign=\"top\" class=\"normalhead\">YS-\xD6SV</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;&#8364;\xE4&#128512; &amp; x1</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;&#8364;\xE4&#128512; 2</TD>\r\n"
      "<TD align=\"center\" class=\"normal\">Zur\xFC" "ck &#8364;</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normalhead\">YS-\xD6SV</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;&#8364;\xE4&#128512; &amp; x1</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;&#8364;\xE4&#128512; 2</TD>\r\n"}},
    {"windows-1252",
     "Boot &#321;\x80\xE4&#128512; & x\r\n"
     "a &#128512; b\r\n"
     "Boot &#321;\x80\xE4&#128512; & x \xE4\r\n"
     "Boot &#321;\x80\xE4&#128512; & x\r\n"
     "&#128512;\r\n"
     "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;\x80&auml;&#128512; &amp; x</TD>\r\n"
     "<TD ALIGN=\"center\" valign=\"top\" class=\"normalhead\">Boot &#321;\x80&auml;&#128512; &amp; x</TD>\r\n"
     "Boot &#321;\x80\xE4&#128512; & x\r\n"
     "<TD>Boot &#321;\x80\xE4&#128512; & x</TD>\r\n"
     "Boot &#321;\x80\xE4&#128512; & x\r\n",
     {"<TD align=\"center\" valign=\"top\" class=\"normalhead\">YS-&Ouml;SV</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;\x80&auml;&#128512; &amp; x1</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;\x80&auml;&#128512; 2</TD>\r\n"
      "<TD align=\"center\" class=\"normal\">Zur&uuml;ck \x80</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normalhead\">YS-&Ouml;SV</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;\x80&auml;&#128512; &amp; x1</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;\x80&auml;&#128512; 2</TD>\r\n",
      "<TD align=\"center\" valign=\"top\" class=\"normalhead\">YS-\xD6SV</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;\x80\xE4&#128512; &amp; x1</TD>\r\n"
      "<TD align=\"left\" class=\"normal\">Boot &#321;\x80\xE4&#128512; 2</TD>\r\n"
      "<TD align=\"center\" class=\"normal\">Zur\xFC" "ck \x80</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normalhead\">YS-\xD6SV</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;\x80\xE4&#128512; &amp; x1</TD>\r\n"
      "<TD ALIGN=\"left\" valign=\"top\" class=\"normal\">Boot &#321;\x80\xE4&#128512; 2</TD>\r\n"}},
};

TEST_F(ListPageBytesTest, EveryWayOfWritingGivesTheBytesOfThePagesEncoding)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.charset);
        options.charset = c.charset;
        options.listType = ListScratchSheets; // a head that ends at "<BODY>"
        TListWriter writer(options, *rf, ini, ListOutput::Html, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        writer.htmkopf(1);
        writer.Line(kBoatName);
        writer.Line({u"a ", QStringView(pair).first(1), QStringView(pair).sliced(1), u" b"}); // the pair cut in two
        writer.Write(kBoatName.first(6));
        writer.Write(kBoatName.sliced(6));
        writer.Line(QString::fromUtf8(" \xC3\xA4"));
        writer.Lines(kBoatName + "\r\n" + pair + "\r\n");
        writer.WriteTableCell(kBoatName, "1", "left"); // umlauts as entities, the value escaped
        writer.WriteTableCell(kBoatName, "normalhead", "center");
        RowLines row;
        row.Line(kBoatName);
        row.Cell(u"<TD>", kBoatName, true);
        row.WriteTo(writer);
        writer.Write(kBoatName); // a line the page ends without its line end
        const QByteArray bytes = Saved(writer.Result());
        EXPECT_TRUE(bytes.contains(QByteArray("charset=") + c.charset + "\">"));
        const QByteArray body = bytes.sliced(bytes.indexOf("<BODY>\r\n") + 8);
        EXPECT_EQ(body, QByteArray(c.writer)) << Literal(body);
    }
}

TEST_F(ListPageBytesTest, SeriesRowsAndEntryRowsGiveTheBytesOfThePagesEncoding)
{
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick"); // a column headed "YS-ÖSV"
    for (const int sonderzeichen : {0, 1}) { // umlauts as entities, and as they are
        for (const EncodingCase& c : kEncodings) {
            SCOPED_TRACE(std::string(c.charset) + " " + std::to_string(sonderzeichen));
            options = ViewOptions();
            options.charset = c.charset;
            options.sonderzeichen = sonderzeichen;
            options.handicapYSZOeSV = true;
            const QByteArray first = NameAndStatusLines(SeriesPage());
            const QByteArray again = NameAndStatusLines(SeriesPage()); // from the lines kept by the first
            options.listType = ListMeldeliste;
            options.sortKey = "Nat+Segelnr";
            const QByteArray entries = NameAndStatusLines(
                Saved(CreateEntryList(options, *rf, ListOutput::Html, QDateTime(QDate(2024, 5, 1), QTime(9, 0)))));
            const QByteArray cells = first + entries;
            EXPECT_EQ(again, first);
            EXPECT_EQ(cells, QByteArray(c.cells[sonderzeichen])) << Literal(cells);
        }
    }
}

} // namespace
