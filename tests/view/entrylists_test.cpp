/*
 * Checks the entry list as an HTML page and as CSV lines, on a small race file that is built
 * afresh for each test. The fixture stores three entries, a test then changes options or keys, and
 * Run() generates the list from whatever both hold at that moment. In the CSV output the tests
 * count on the heading at index 1 and on entries from index 2. Options and keys stay set between
 * runs inside one test, so the order of the changes matters.
 */
#include "view/entrylists.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class EntryListTest : public ::testing::Test {
protected:
    // Stores M 1 with sail number 12 and yardstick 120, M 2 with 7 and 110, M 3 with 301 and 100.
    // The expected rows and start times of the tests rest on these values.
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("entries.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
        const QStringList sails = {"12", "7", "301"};
        const QStringList yardsticks = {"120", "110", "100"};
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("M %1").arg(i + 1);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, sails.at(i));
            rf->Setkey(id, "Yardstick", 0, 0, yardsticks.at(i));
        }
    }
    GeneratedList Run(ListOutput output = ListOutput::Html)
    {
        // The fixed moment keeps the output independent of the clock.
        return CreateEntryList(options, *rf, output, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared after dir and ui, so it is destroyed before both.
    std::unique_ptr<TData_RaceFile> rf;
    ViewOptions options;
};

TEST_F(EntryListTest, AllEntriesWithAlternatingRowColours)
{
    const GeneratedList list = Run();
    EXPECT_EQ(list.pageFileName, "tempM.html");
    const QString page = PageText(list);
    EXPECT_TRUE(page.contains("<P><strong>3 Meldungen</strong><br></P>"));
    EXPECT_TRUE(page.contains("class=\"normalhead\">SEGELNR</TD>"));
    // The alternation runs over four rows, one more than there are entries, and begins with white.
    const QStringList rows = page.split("\r\n").filter("<TR BGCOLOR=");
    EXPECT_EQ(rows, (QStringList{"<TR BGCOLOR=\"#FFFFFF\">", "<TR BGCOLOR=\"#C0C0C0\">", "<TR BGCOLOR=\"#FFFFFF\">",
                                 "<TR BGCOLOR=\"#C0C0C0\">"}));
    // The entries keep the order of their IDs: sorted by sail number, M 2 with 7 would come before
    // M 1 with 12.
    EXPECT_EQ(list.entryIDs, (QStringList{"M 1", "M 2", "M 3"}));
}

TEST_F(EntryListTest, CsvHelmCellAddsItsFieldsAndQuotesEachOne)
{
    rf->Setkey("M 1", "Steuermann", 0, 0, "Berg");
    rf->Setkey("M 1", "Strasse", 0, 0, "Am Hafen; 1");
    rf->Setkey("M 1", "Bootsname", 0, 0, "<b>See</b>;adler");
    options.steuermann = true;
    options.adresse = true;
    options.bootsname = true;
    const QStringList lines = Run(ListOutput::Csv).csvLines;
    // The address fields have no headings of their own: the row below has eight fields under these
    // three headings. Tags stay as stored in CSV, and only values with a ";" are quoted here.
    EXPECT_EQ(lines.at(1), "SEGELNR;BOOTSNAME;STEUERMANN/-FRAU;");
    // The address name without a first name has no leading blank; ";" in values never makes a field.
    EXPECT_EQ(lines.at(2), "GER 12;\"<b>See</b>;adler\";Berg;Berg;\"Am Hafen; 1\";;;;");
}

// A handicap column follows its system's switch in the master data, whatever box a profile kept ticked.
TEST_F(EntryListTest, HandicapColumnsFollowTheirSwitches)
{
    options.handicapORC = true;
    options.handicapIMS = true;
    options.handicapYSZ = true;
    const struct {
        const char* orc;
        const char* ims;
        const char* ysz;
        const char* heading;
    } cases[] = {{"N", "N", "Y", "SEGELNR;YS;"},
                 {"N", "N", "N", "SEGELNR;"},
                 {"Y", "N", "N", "SEGELNR;ORC-CLUB;"},
                 {"Y", "Y", "Y", "SEGELNR;YS;ORC-CLUB;ORCINT;"}};
    for (const auto& c : cases) {
        rf->Setkey("STAMMDATEN", "Zentral_ORCFunktionen", 0, 0, c.orc);
        rf->Setkey("STAMMDATEN", "Zentral_IMSFunktionen", 0, 0, c.ims);
        rf->Setkey("STAMMDATEN", "Zentral_YSZFunktionen", 0, 0, c.ysz);
        const QStringList lines = Run(ListOutput::Csv).csvLines;
        // Ends the test before at(1) could read past the end of a shorter list.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(1), c.heading) << c.orc << c.ims << c.ysz;
        const QString page = PageText(Run());
        EXPECT_EQ(page.contains(">ORC-CLUB</TD>"), QString(c.orc) == "Y") << c.orc;
        EXPECT_EQ(page.contains(">ORCINT</TD>"), QString(c.ims) == "Y") << c.ims;
    }
}

TEST_F(EntryListTest, KangarooStartsFromTheYardsticks)
{
    options.kaenguruh = true;
    options.wfDauer = "60";
    options.ystNullboot = "100";
    options.startzeitKaenguruh = "10:00:00";
    options.formatTimeKanguruh = 1;
    struct Case {
        bool keepZeroBoat;
        int format;
        QStringList starts;
    };
    // With 60 minutes and a zero boat of 100, yardstick 120 is worth 60 * 20 / 100 = 12 minutes
    // and 110 is worth 6. Normally the slowest boat starts at 10:00 and the zero boat 12 minutes
    // later; with the zero boat's start kept, it starts at 10:00 and the others 12 and 6 minutes
    // before it. Format 0 drops the seconds.
    const Case cases[] = {{false, 1, {"10:00:00", "10:06:00", "10:12:00"}},
                          {true, 1, {"09:48:00", "09:54:00", "10:00:00"}},
                          {false, 0, {"10:00", "10:06", "10:12"}}};
    for (const Case& c : cases) {
        options.startzeitNullbootBelassen = c.keepZeroBoat;
        options.formatTimeKanguruh = c.format;
        const QStringList lines = Run(ListOutput::Csv).csvLines;
        QStringList starts;
        // Entry rows have exactly two fields here, sail number and start, each closed by ";". The
        // count skips lines of another shape.
        for (const QString& line : lines.mid(2))
            if (line.count(u';') == 2)
                starts << line.section(u';', 1, 1);
        EXPECT_EQ(starts, c.starts) << c.keepZeroBoat << c.format;
    }
    // A yardstick of 8 gets no start time, but the entry keeps its row with an empty cell.
    rf->Setkey("M 3", "Yardstick", 0, 0, "8");
    options.startzeitNullbootBelassen = false;
    EXPECT_TRUE(Run(ListOutput::Csv).csvLines.contains("GER 301;;"));
    // Without a duration the list carries an error line in its output.
    options.wfDauer.clear();
    EXPECT_TRUE(Run(ListOutput::Csv).csvLines.contains("ERROR - Race duration missing"));
}

TEST_F(EntryListTest, PerGroupListsOnlyTickedGroups)
{
    rf->Setkey("G 1", "Name", 0, 0, "Opti");
    rf->Setkey("G 1", "Wertungsart", 0, 0, "Yardstick");
    rf->Setkey("G 1", "GruppenRanglistenpkte", 0, 0, "0");
    options.entryMode = ModeNachWertungsgruppen;
    // The group heading shows the text after the ";" of the group line, and it appears although no
    // entry is assigned to G 1.
    options.groupLines = {{"G 1", "G 1;Opti (Yardstick)", true}, {"G 2", "G 2;Laser (Class)", false}};
    const QString page = PageText(Run());
    EXPECT_TRUE(page.contains("Gruppe:  Opti (Yardstick) "));
    EXPECT_FALSE(page.contains("Laser"));
}

} // namespace
