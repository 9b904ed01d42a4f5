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
    const Case cases[] = {
        {"/opt/ostrel/", "", "file:///opt/ostrel/documentation/german/index.htm"},
        {"/opt/ostrel", "yachts.htm", "file:///opt/ostrel/documentation/german/yachts.htm"},
        {"/opt/Ostrel Regatta/", "settings.htm#race",
         "file:///opt/Ostrel%20Regatta/documentation/german/settings.htm#race"},
        {"/opt/R#1 100%/", "races.htm#gps", "file:///opt/R%231%20100%25/documentation/german/races.htm#gps"},
    };
    for (const Case& c : cases) {
        const QUrl url = HelpPageUrl(QString::fromUtf8(c.folder), QString::fromUtf8(c.page));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.address)) << c.folder << c.page;
    }
    const QUrl anchored = HelpPageUrl(QStringLiteral("/opt/R#1/"), QStringLiteral("view.htm#selectwfsyntax"));
    EXPECT_EQ(anchored.toLocalFile(), u"/opt/R#1/documentation/german/view.htm");
    EXPECT_EQ(anchored.fragment(), u"selectwfsyntax");
}

class ShowHelpPageTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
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
    EXPECT_TRUE(ui.shown.isEmpty()); // a missing page is the browser's to show
}

TEST_F(ShowHelpPageTest, SaysSoWhenNoBrowserTakesThePage)
{
    SetUrlOpener([](const QUrl&) { return false; });
    ShowHelpPage(QStringLiteral("index.htm"), ui);
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("No browser found to display help (Mozilla, Netscape or IExplorer)!")});
}

} // namespace
