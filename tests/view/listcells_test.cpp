// Cells both list writers share: club names looked up in the club lists, flag pictures; and the entry
// list's report of a failed preparation.

#include "view/entrylists.h"
#include "view/listwritertext.h"
#include "view/resultlists.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ListCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("cells.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        for (int i = 1; i <= 2; ++i) {
            const QString id = QStringLiteral("M %1").arg(i);
            rf->Setkey(id, "Nation", 0, 0, i == 1 ? "GER" : "DEN");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(10 * i));
        }
        raceHeader.wettfahrtnummer = 1;
        raceHeader.gesamtzahl = 2;
        for (const char* id : {"M 1", "M 2"}) {
            wErgInhType row;
            row.ID = id;
            row.platz = int(race.size()) + 1;
            race.push_back(row);
        }
    }
    GeneratedList Entries(ListOutput output)
    {
        options.listType = ListMeldeliste;
        return CreateEntryList(options, *rf, output, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    }
    GeneratedList Results(ListOutput output, int listType = ListWettfahrtergebnis)
    {
        options.listType = listType;
        ResultListEngine engine;
        engine.singleRace = [this](TData_RaceFile&, const QString&, const QString&, const QString&, bool, wErgType& rows,
                                   wDataType& header, QString&) {
            rows = race;
            header = raceHeader;
        };
        engine.series = [this](TData_RaceFile&, const QString&, const QString&, const QString&, gErgType& rows,
                               gDataType& header, QString&) {
            rows = seriesRows;
            header = seriesHeader;
        };
        return CreateResultList(options, *rf, output, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
    }
    static QString Text(const GeneratedList& list, ListOutput output)
    {
        return output == ListOutput::Csv ? list.csvLines.join('\n') : PageText(list);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    ViewOptions options;
    wErgType race;
    wDataType raceHeader;
    gDataType seriesHeader;
    gErgType seriesRows;
};

// The helm's club under its long name, and with crew on further lines each crew member's club as the
// club lists name it.
TEST_F(ListCellsTest, ClubNamesOfHelmAndCrewComeFromTheClubLists)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("clubs"));
    dir.write("clubs/ZRG_DBCLUBS_DSV.TXT", "1234\tSVH\tSegelverein Hafen\r\n5678\tYCS\tYacht-Club <See>\r\n");
    rf->Setkey("M 1", "Club", 0, 0, "1234");
    rf->Setkey("M 1", "Vorschoter", 1, 0, "Anna");
    rf->Setkey("M 1", "VorschoterClub", 1, 0, "5678");
    rf->Setkey("M 1", "Vorschoter", 2, 0, "Ben");
    rf->Setkey("M 1", "VorschoterClub", 2, 0, "9999"); // in no list
    rf->Setkey("M 2", "ClubLangname", 0, 0, "Eigener Club");
    rf->Setkey("M 2", "Club", 0, 0, "1234");
    options.clubname = true;
    options.vorschoterL = true;

    struct Case {
        bool entryList;
        ListOutput output;
        const char* first;  // the cell of M 1
        const char* second; // the cell of M 2
    };
    const Case cases[] = {
        // The entry list falls back to the club list for a helm without long name.
        {true, ListOutput::Html, ">Segelverein Hafen<br>Yacht-Club &lt;See&gt;<br></TD>", ">Eigener Club</TD>"},
        {true, ListOutput::Csv, "Segelverein Hafen/Yacht-Club <See>/;", "Eigener Club;"},
        // The result lists show the stored long name only, and the crew's clubs.
        {false, ListOutput::Html, "class=\"normal\"><br>Yacht-Club &lt;See&gt;<br></TD>", ">Eigener Club</TD>"},
        {false, ListOutput::Csv, ";/Yacht-Club <See>/;", "Eigener Club;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entryList ? "entry list " : "result list ") + c.first);
        const QString text = Text(c.entryList ? Entries(c.output) : Results(c.output), c.output);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.first))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.second))) << text.toStdString();
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(ListCellsTest, FlagsPointAtTheNationsPictureOrTheTransparentOne)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Flaggen"));
    dir.write("Flaggen/GER.jpg", "jpg");
    dir.write("Flaggen/transparent.gif", "gif");
    options.flaggen = true;
    for (bool entryList : {true, false}) {
        SCOPED_TRACE(entryList);
        const QString page = PageText(entryList ? Entries(ListOutput::Html) : Results(ListOutput::Html));
        EXPECT_TRUE(page.contains("<img src='Flaggen/GER.jpg' alt =\"\">")) << page.toStdString();
        EXPECT_TRUE(page.contains("<img src='Flaggen/transparent.gif' alt =\"\">"));
        const QString csv = Text(entryList ? Entries(ListOutput::Csv) : Results(ListOutput::Csv), ListOutput::Csv);
        EXPECT_FALSE(csv.contains("Flaggen/"));
    }
}

// The flag pictures are not shipped: a nation without its picture, and no transparent picture either,
// gets an empty cell, never a picture the page cannot show.
TEST_F(ListCellsTest, AMissingFlagPictureLeavesTheCellEmpty)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Flaggen"));
    dir.write("Flaggen/GER.jpg", "jpg");
    options.flaggen = true;
    for (bool entryList : {true, false}) {
        SCOPED_TRACE(entryList);
        const QString page = PageText(entryList ? Entries(ListOutput::Html) : Results(ListOutput::Html));
        EXPECT_EQ(page.count("<img src='Flaggen/"), 1) << page.toStdString();
        EXPECT_TRUE(page.contains("<img src='Flaggen/GER.jpg' alt =\"\">")) << page.toStdString();
    }
}

TEST_F(ListCellsTest, OnlyANationOfLettersNamesAFlagFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Flaggen/sub"));
    dir.write("outside.jpg", "jpg");
    dir.write("Flaggen/sub/GER.jpg", "jpg");
    dir.write("Flaggen/DEN.jpg", "jpg");
    options.flaggen = true;
    for (const char* nation : {"../outside", "sub/GER", "./DEN"}) {
        rf->Setkey("M 2", "Nation", 0, 0, nation);
        for (bool entryList : {true, false}) {
            SCOPED_TRACE(std::string(nation) + (entryList ? " entry list" : " result list"));
            const QString page = PageText(entryList ? Entries(ListOutput::Html) : Results(ListOutput::Html));
            EXPECT_FALSE(page.contains("<img src='Flaggen/" + QString::fromUtf8(nation))) << page.toStdString();
        }
    }
}

// The race result shows a correction in yardstick points beside the yardstick; corrections of the time
// stay in the time column.
TEST_F(ListCellsTest, YardstickCellShowsACorrectionInYardstickPointsOnly)
{
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
    rf->Setkey("M 1", "Yardstick", 0, 0, "110");
    options.handicapYSZ = true;
    struct Case {
        const char* correction;
        const char* cell;
    };
    const Case cases[] = {{"2y", "110+2"}, {"-1Y", "110-1"}, {"105%", "110"}, {"30", "110"}, {"", "110"}};
    for (const Case& c : cases) {
        rf->Setkey("M 1", "Zeitkorr", 1, 0, c.correction);
        const QStringList lines = Results(ListOutput::Csv).csvLines;
        EXPECT_TRUE(lines.contains(QStringLiteral("1;GER 10;%1;").arg(c.cell))) << c.correction << "\n"
                                                                                   << lines.join('\n').toStdString();
    }
    // The entry list and the series show the yardstick as it is stored, the series page's cell escaped.
    rf->Setkey("M 1", "Zeitkorr", 1, 0, "2Y");
    EXPECT_TRUE(Entries(ListOutput::Csv).csvLines.contains("GER 10;110;"));
    rf->Setkey("M 1", "Yardstick", 0, 0, "110<&>ü");
    gErgInhType row;
    row.ID = "M 1";
    row.gPlatz = 1;
    seriesRows = {row};
    seriesHeader.gesamtzahl = 1;
    const QString page = PageText(Results(ListOutput::Html, ListGesamtergebnis));
    EXPECT_TRUE(page.contains(QStringLiteral(">110&lt;&amp;&gt;&uuml;<"))) << page.toStdString();
}

// Each race's ORC Club cell shows the certificate value of the handicap that race is scored with.
TEST_F(ListCellsTest, OrcClubCellFollowsTheHandicapOfItsRace)
{
    rf->Setkey("G 1", "Wertungsart", 0, 0, "ORC");
    rf->Setkey("G 1", "ORC_Handicap", 1, 0, "Single Number Inshore");
    rf->Setkey("G 1", "ORC_Handicap", 2, 0, "Single Number Offshore");
    rf->Setkey("M 1", "Imsbrief_Version", 0, 0, "ORC1.1");
    rf->Setkey("M 1", "Imsbrief_tmf", 0, 0, "0.9500");
    rf->Setkey("M 1", "Imsbrief_tmfoff", 0, 0, "1.0500");
    ResultFootnotes flags;
    bool buoy = false;
    const double expected[] = {0.95, 1.05};
    for (const int wf : {1, 2}) {
        options.race = wf;
        raceHeader.wettfahrtnummer = wf;
        const ResultCellContext context{options, *rf, true, "G 1", true, raceHeader, seriesHeader, flags, buoy};
        EXPECT_EQ(RaceCellValue(context, "ORC-Club", race.front(), 0), QLocale().toString(expected[wf - 1], 'f', 4))
            << "race " << wf;
    }
}

// The protocol of a series: a row per item with a cell per race, the race labels left-aligned, the
// finishes of a class-only regatta in display form.
TEST_F(ListCellsTest, SeriesProtocolHasACellPerRace)
{
    rf->Setkey("STAMMDATEN", "wettfahrterster", 1, 0, "10:15:00");
    rf->Setkey("STAMMDATEN", "wettfahrterster", 2, 0, "11:20:30");
    rf->Setkey("STAMMDATEN", "wettfahrtbahnl", 2, 0, "3.5");
    seriesHeader.wettfahrtnummern = {1, 2};
    seriesHeader.wettfahrtanzahl = 2;
    options.raceSet = "1-2";
    options.protoErster = true;
    options.protoBahnlaenge = true;
    const QString page = PageText(Results(ListOutput::Html, ListGesamtergebnis));
    const QStringList lines = page.split("\r\n");
    const QString label = "<TR valign=top><TD align=\"left\" class=\"klein\">";
    EXPECT_TRUE(lines.contains(label + "Wettfahrt:</TD><TD align=\"left\" class=\"klein\">1.Wf</TD>"
                               "<TD align=\"left\" class=\"klein\">2.Wf</TD></TR>"))
        << page.toStdString();
    EXPECT_TRUE(lines.contains(label + "Erster::</TD><TD class=\"klein\">10:15:00</TD><TD class=\"klein\">11:20:30</TD></TR>"));
    EXPECT_TRUE(lines.contains(label + QString::fromUtf8("Bahnlänge::</TD><TD class=\"klein\"> sm</TD><TD class=\"klein\">3.5 sm</TD></TR>")))
        << page.toStdString();
}

// A group line whose group was deleted since the window filled its list: the message asks for the
// file, and the list of the groups prepared before it is still written to its end.
TEST_F(ListCellsTest, FailedPreparationIsReportedAndTheListStillWritten)
{
    rf->Setkey("G 1", "Name", 0, 0, "Opti");
    rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
    rf->Setkey("G 1", "GruppenRanglistenpkte", 0, 0, "0");
    rf->Setkey("M 1", "ClassesAssignedToYacht", 0, 0, "G 1;");
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Opti (Class)", true}, {"G 7", "G 7;Laser (Class)", true}};

    const GeneratedList list = Entries(ListOutput::Html);
    ASSERT_EQ(ui.shown, QStringList{EntryListPreparationMessage()});
    EXPECT_TRUE(ui.shown.first().startsWith("ERROR 5! Please send this information (screenshot + zrg File) to "));
    EXPECT_TRUE(PageText(list).contains("Gruppe:  Opti (Class) 1 Meldungen"));
    EXPECT_FALSE(PageText(list).contains("Laser"));
    EXPECT_TRUE(PageText(list).endsWith("</body></html>\r\n") || PageText(list).endsWith("</body></html>"));

    // With every group known there is nothing to report.
    ui.shown.clear();
    options.groupLines.removeLast();
    Entries(ListOutput::Csv);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// Each character HTML escapes, alone in a value: the fast ways, which copy a value that needs nothing as
// it stands, and the ways that make the cell's text all escape it, in every list.
TEST_F(ListCellsTest, EveryEscapedCharacterIsEscapedOnEveryWayIntoACell)
{
    const struct {
        char16_t character;
        const char* entity;
    } escapes[] = {{u'&', "&amp;"}, {u'<', "&lt;"}, {u'>', "&gt;"}, {u'"', "&quot;"}, {u'\'', "&#39;"}};
    const struct {
        const char* way;
        int listType; // 0: the entry list
        const char* after; // after the character: an umlaut sends the cell the long way where it becomes an entity
        int sonderzeichen;
    } ways[] = {
        {"entry list, as stored", 0, "B", 0},
        {"entry list, made", 0, "B\u00f6", 0},
        {"entry list, umlaut as stored", 0, "B\u00f6", 1},
        {"race result", ListWettfahrtergebnis, "B", 0},
        {"race result, made", ListWettfahrtergebnis, "B\u00f6", 0},
        {"series, as stored", ListGesamtergebnis, "B", 0},
        {"series, made", ListGesamtergebnis, "B\u00f6", 0},
        {"series, umlaut as stored", ListGesamtergebnis, "B\u00f6", 1},
    };
    gErgInhType row;
    row.ID = "M 1";
    row.gPlatz = 1;
    seriesRows = {row};
    seriesHeader.gesamtzahl = 1;
    options.bootsname = true;
    for (const auto& e : escapes) {
        const QString raw = QStringLiteral("A") + QChar(e.character) + u'B';
        const QString escaped = QStringLiteral("A") + QString::fromLatin1(e.entity) + u'B';
        EXPECT_EQ(HtmlValue(raw), escaped);
        EXPECT_FALSE(CellShowsAsStored(raw, false)) << raw.toStdString();
        EXPECT_FALSE(CellShowsAsStored(raw, true)) << raw.toStdString();
        for (const auto& w : ways) {
            SCOPED_TRACE(raw.toStdString() + " " + w.way);
            rf->Setkey("M 1", "Bootsname", 0, 0, QStringLiteral("A") + QChar(e.character) + QString::fromUtf8(w.after));
            options.sonderzeichen = w.sonderzeichen;
            const QString page = PageText(w.listType == 0 ? Entries(ListOutput::Html) : Results(ListOutput::Html, w.listType));
            EXPECT_TRUE(page.contains(escaped)) << page.toStdString();
            EXPECT_FALSE(page.contains(raw)) << page.toStdString();
        }
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST(CellShowsAsStored, OnlyAValueNothingInWhichIsEscapedOrReplacedShowsAsItStands)
{
    struct Case {
        const char16_t* value;
        bool entities;      // the umlauts become entities
        bool asStored;
        bool beyondAscii;   // where it shows as stored
    };
    const Case cases[] = {
        {u"GER    12", true, true, false},
        {u"  Wind", true, true, false},       // blanks in front are data
        {u"", true, false, false},            // blank: "&nbsp;"
        {u" \t\u00A0", false, false, false},  // blank too, a no-break space among them
        {u"A&B", false, false, false},
        {u"<b>", false, false, false},
        {u"x>y", false, false, false},
        {u"\"q\"", false, false, false},
        {u"it's", false, false, false},
        {u"?@[", false, true, false},         // beyond the escaped ones
        {u"M\u00F6we", true, false, false},    // an umlaut, with entities
        {u"M\u00F6we", false, true, true},     // and without
        {u"\u00C0 \u00C3", true, true, true},  // below the first umlaut
        {u"\u00A0Seg", true, true, true},      // a no-break space in front
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf16(c.value);
        SCOPED_TRACE(value.toStdString() + (c.entities ? " entities" : ""));
        bool beyondAscii = !c.beyondAscii;
        EXPECT_EQ(CellShowsAsStored(value, c.entities, beyondAscii), c.asStored);
        EXPECT_EQ(CellShowsAsStored(value, c.entities), c.asStored);
        if (c.asStored) {
            EXPECT_EQ(beyondAscii, c.beyondAscii);
        }
    }
}

} // namespace
