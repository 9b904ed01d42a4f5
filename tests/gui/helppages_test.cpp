/*
 * Checks how the address of a help page is built and what happens when the page is opened. The
 * address test only turns a folder and a page name into a file URL. The other tests run on a
 * temporary program folder with a replaced URL opener, so no browser starts, and read the messages
 * from a recording UI. Folder and opener outlive a single test, so the fixture resets them
 * afterwards.
 */
#include "gui/helppages.h"

#include "gui/urlopener.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(HelpPageUrl, PointsIntoTheGermanDocumentationOfTheProgramFolder)
{
    struct Case {
        const char* folder;
        const char* page;
        const char* address; // fully encoded
    };
    // An empty page name means index.htm, and the folder works with or without its final slash. A
    // "#" in the page name starts the fragment, while one in the folder belongs to the path and
    // becomes %23; a percent sign there becomes %25.
    const Case cases[] = {
        {"/opt/ostrel/", "", "file:///opt/ostrel/documentation/german/index.htm"},
        {"/opt/ostrel", "yachts.htm", "file:///opt/ostrel/documentation/german/yachts.htm"},
        {"/opt/Ostrel Regatta/", "settings.htm#race",
         "file:///opt/Ostrel%20Regatta/documentation/german/settings.htm#race"},
        {"/opt/R#1 100%/", "races.htm#gps", "file:///opt/R%231%20100%25/documentation/german/races.htm#gps"},
    };
    for (const Case& c : cases) {
        const QUrl url = HelpPageUrl(QString::fromUtf8(c.folder), QString::fromUtf8(c.page));
        // The default form of toString() would show spaces decoded and hide a wrong encoding.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.address)) << c.folder << c.page;
    }
    // Looks at the parts after decoding: the "#" of the folder is back in the path, and the page's
    // anchor is only in the fragment.
    const QUrl anchored = HelpPageUrl(QStringLiteral("/opt/R#1/"), QStringLiteral("view.htm#selectwfsyntax"));
    EXPECT_EQ(anchored.toLocalFile(), u"/opt/R#1/documentation/german/view.htm");
    EXPECT_EQ(anchored.fragment(), u"selectwfsyntax");
}

class ShowHelpPageTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    // The openers set by the tests hold references to local variables of the test body, which are
    // gone by now, so the opener must be dropped before anything can call it.
    void TearDown() override
    {
        SetUrlOpener({});
        SetProgramFolder(QString());
    }
    TempProgramDir dir;
    RecordingUi ui;
};

TEST_F(ShowHelpPageTest, OpensThePageThroughTheUrlOpener)
{
    // The pages must exist on disk, or ShowHelpPage() shows a message instead of calling the
    // opener.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("documentation/german")));
    dir.write(QStringLiteral("documentation/german/index.htm"), "<html></html>");
    dir.write(QStringLiteral("documentation/german/groups.htm"), "<html></html>");
    QList<QUrl> opened;
    SetUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    ShowHelpPage(QString(), ui);
    ShowHelpPage(QStringLiteral("groups.htm#pickupscoring"), ui);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toLocalFile(), dir.file(QStringLiteral("documentation/german/index.htm")));
    EXPECT_EQ(opened[1].fragment(), u"pickupscoring");
    EXPECT_TRUE(ui.shown.isEmpty());
}

// The help pages are not shipped: without them the program says so in German and opens nothing.
TEST_F(ShowHelpPageTest, SaysInGermanWhenThePageIsNotInstalled)
{
    // The folder and its index page exist, so the check has to look for the requested page itself.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("documentation/german")));
    dir.write(QStringLiteral("documentation/german/index.htm"), "<html></html>");
    int opened = 0;
    SetUrlOpener([&opened](const QUrl&) {
        ++opened;
        return true;
    });
    ShowHelpPage(QStringLiteral("races.htm#gps"), ui);
    EXPECT_EQ(opened, 0);
    // The message names the file without the "#gps" anchor.
    EXPECT_EQ(ui.shown, QStringList{MissingHelpPageMessage(dir.file(QStringLiteral("documentation/german/races.htm")))});
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Die Hilfe ist nicht installiert: Die Seite \""));
    EXPECT_TRUE(ui.shown[0].endsWith(u"Die Hilfeseiten gehören in den Ordner \"documentation/german\" des Programmordners."));
}

TEST_F(ShowHelpPageTest, SaysSoWhenNoBrowserTakesThePage)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("documentation/german")));
    dir.write(QStringLiteral("documentation/german/index.htm"), "<html></html>");
    // Returning false stands for a system that could not open the address, although the page
    // itself is there.
    SetUrlOpener([](const QUrl&) { return false; });
    ShowHelpPage(QStringLiteral("index.htm"), ui);
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("No browser found to display help (Mozilla, Netscape or IExplorer)!")});
}

} // namespace
