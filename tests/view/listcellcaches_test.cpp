// What the lists keep from list to list (number texts, the series page's entry cells and table heads):
// each must give what making it afresh gives, and a change of the file must show on the next page.

#include "core/racefile.h"
#include "view/resultlists.h"
#include "support/generatedracefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The moment every page names as generated: pages compared with each other never differ by the clock.
const QDateTime kPageTime(QDate(2024, 5, 1), QTime(18, 0, 5));

TEST(ListNumberCacheAcrossLists, TextsFollowTheLocaleOfTheList)
{
    LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    {
        ListNumberCache numbers;
        EXPECT_EQ(numbers.Text(1234.5, 5, 2), "1.234,50");
    }
    locale.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        ListNumberCache numbers; // a later list in another locale
        EXPECT_EQ(numbers.Text(1234.5, 5, 2), "1,234.50");
        EXPECT_EQ(numbers.Text(1234.5, 6, 1), "1,234.5");
    }
}

// A series page of every group, as the results window asks for it.
ViewOptions SeriesPageOptions(int groups, int races)
{
    ViewOptions options;
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    for (int g = 1; g <= groups; ++g)
        options.groupLines.append({QStringLiteral("G %1").arg(g), QStringLiteral("G %1;Class %1 (Class)").arg(g), true});
    options.raceChoiceVisible = false;
    options.raceSet = QStringLiteral("1-%1").arg(races);
    options.platz = true;
    options.punkte = true;
    options.bootsname = true;
    return options;
}

// A generated file of 40 entries in 2 groups over 3 races: enough for a page to read each entry key
// for every entry.
struct SmallGeneratedFile {
    SmallGeneratedFile()
    {
        shape.entries = 40;
        shape.races = 3;
        shape.groups = 2;
        dir.write("small.zrg", GenerateRaceFile(shape));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("small.zrg")}, ui);
    }
    GeneratedRaceFileShape shape;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

TEST(SeriesPageAcrossStatesOfTheFile, AChangeOfTheFileShowsOnTheNextPage)
{
    struct Change {
        const char* name;
        std::function<void(TData_RaceFile&)> apply;
        const char* shown;      // a cell line the page shows after the change
        const char* shownBefore; // the line it showed before
        int races = 3;           // the races the page lists
    };
    const Change changes[] = {
        {"boat name set", [](TData_RaceFile& rf) { rf.Setkey("M 5", "Bootsname", 0, 0, "Möwe & Co"); },
         "<TD align=\"left\" class=\"normal\">M&ouml;we &amp; Co</TD>", "<TD align=\"left\" class=\"normal\">Yacht 5</TD>"},
        {"nation set", [](TData_RaceFile& rf) { rf.Setkey("M 6", "Nation", 0, 0, "ITALIA"); },
         "<TD align=\"left\" class=\"normal\">ITALIA   1006</TD>", "<TD align=\"left\" class=\"normal\">AUT   1006</TD>"},
        {"boat name emptied", [](TData_RaceFile& rf) { rf.Setkey("M 7", "Bootsname", 0, 0, ""); },
         "<TD align=\"left\" class=\"normal\">AUT   1007</TD>\r\n<TD align=\"left\" class=\"normal\">&nbsp;</TD>",
         "<TD align=\"left\" class=\"normal\">Yacht 7</TD>"},
        {"entry added",
         [](TData_RaceFile& rf) {
             rf.Setkey("M 41", "Nation", 0, 0, "GER");
             rf.Setkey("M 41", "Segelnr", 0, 0, "77");
             rf.Setkey("M 41", "Bootsname", 0, 0, "Nachzügler");
             rf.Setkey("M 41", "ClassesAssignedToYacht", 0, 0, "G 1;");
             for (int race = 1; race <= 3; ++race)
                 rf.Setkey("M 41", "Status", race, 0, "DNS");
         },
         "<TD align=\"left\" class=\"normal\">GER     77</TD>\r\n<TD align=\"left\" class=\"normal\">Nachz&uuml;gler</TD>",
         nullptr},
        {"race added",
         [](TData_RaceFile& rf) {
             rf.Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "4");
             rf.Setkey("STAMMDATEN", "wettfahrtstart", 4, 0, "10:00:00");
             for (const char* group : {"G 1", "G 2"})
                 rf.Setkey(group, "RelStartzeit", 4, 0, "00:05:00");
             for (int entry = 1; entry <= 40; ++entry)
                 rf.Setkey(QStringLiteral("M %1").arg(entry), "Status", 4, 0, "DNC");
         },
         "class=\"normalhead\">PL(4.Wf)</TD>", nullptr, 4},
    };
    const LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        SmallGeneratedFile file;
        TData_RaceFile* const rf = file.rf.get();
        const ViewOptions options = SeriesPageOptions(file.shape.groups, change.races);
        const QString before = PageText(CreateResultList(options, *rf, ListOutput::Html, ResultListEngine::Default(), kPageTime));
        ASSERT_FALSE(before.isEmpty());
        if (change.shownBefore) {
            EXPECT_TRUE(before.contains(change.shownBefore));
        }
        EXPECT_FALSE(before.contains(change.shown));
        EXPECT_EQ(PageText(CreateResultList(options, *rf, ListOutput::Html, ResultListEngine::Default(), kPageTime)), before); // the same state, the same page
        change.apply(*rf);
        const QString after = PageText(CreateResultList(options, *rf, ListOutput::Html, ResultListEngine::Default(), kPageTime));
        EXPECT_TRUE(after.contains(change.shown));
        if (change.shownBefore) {
            EXPECT_FALSE(after.contains(change.shownBefore));
        }
    }
}

TEST(SeriesPageAcrossLists, EachPageShowsTheColumnsOfItsOwnOptions)
{
    SmallGeneratedFile file;
    TData_RaceFile* const rf = file.rf.get();
    const GeneratedRaceFileShape& shape = file.shape;
    struct Page {
        bool nurSegelnr;
        bool bootsname;
        const char* shown;
        const char* notShown;
    };
    // Pages one after the other, as the user changes the options between them.
    const Page pages[] = {
        {false, true, "<TD align=\"left\" class=\"normal\">AUT   1005</TD>\r\n<TD align=\"left\" class=\"normal\">Yacht 5</TD>",
         "<TD align=\"left\" class=\"normal\">1005</TD>"},
        {true, true, "<TD align=\"left\" class=\"normal\">1005</TD>\r\n<TD align=\"left\" class=\"normal\">Yacht 5</TD>",
         "AUT   1005"},
        {true, false, "<TD align=\"left\" class=\"normal\">1005</TD>\r\n<TD align=\"center\" class=\"normal\">", "Yacht 5"},
        {false, true, "<TD align=\"left\" class=\"normal\">AUT   1005</TD>\r\n<TD align=\"left\" class=\"normal\">Yacht 5</TD>",
         "<TD align=\"left\" class=\"normal\">1005</TD>"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(std::string(page.nurSegelnr ? "nur Segelnr" : "Nat+Segelnr") + (page.bootsname ? ", Bootsname" : ""));
        ViewOptions options = SeriesPageOptions(shape.groups, shape.races);
        options.nurSegelnr = page.nurSegelnr;
        options.bootsname = page.bootsname;
        const QString text = PageText(CreateResultList(options, *rf, ListOutput::Html, ResultListEngine::Default(), kPageTime));
        EXPECT_TRUE(text.contains(page.shown));
        EXPECT_FALSE(text.contains(page.notShown));
    }
}

} // namespace
