// The race official's member search opens the federation's member search window; a member taken over
// fills the official, a cancelled search leaves the fields alone.

#include "app/zrg_raceofficials_window.h"

#include "core/protectedlogin.h"
#include "core/zrgsettings.h"
#include "online/oesvconnector.h"
#include "online/zrg_oesvsuchemitglied.h"
#include "support/fakeoesvservice.h"
#include "support/membersearchscript.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class RaceOfficialSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        service.Configure();
        // Released before and after each test, so that no connector is carried over from one test
        // to the next.
        releaseOeSVConnector();
        service.answer("getklassen", "<Klassen/>");
        // The person in this answer has no licence number, which is why the chosen member later
        // leaves that field empty.
        service.answer("searchperson", "<Personen><Person><AD_AdrID>4242</AD_AdrID><AD_Nachname>Seefest</AD_Nachname>"
                                       "<AD_Vorname>Gerda</AD_Vorname></Person></Personen>");
        official.SetMemberSearch([this](const QString& user, const QString& password) {
            return FederationMemberSearch(ui, user, password);
        });
        official.OeSVUser = "verein";
        // The official holds the password in its protected form, while the service is expected to
        // receive the plain one.
        official.OeSVPW = ProtectPassword("geheim");
        // Values that differ from the found member, so that a filled field can be told from an
        // untouched one.
        official.EditName->setText("Alt");
        official.EditVorname->setText("Alfred");
        official.EditLizenznr->setText("L-1");
        official.show();
    }
    void TearDown() override
    {
        releaseOeSVConnector();
        SetProgramFolder(QString());
    }

    TempProgramDir dir;
    FakeOesvService service;
    RecordingUi ui;
    // Declared last and therefore destroyed first, while the ui that its search function uses
    // still exists.
    TFormRaceOffice official;
};

TEST_F(RaceOfficialSearchTest, ChosenMemberFillsTheOfficial)
{
    bool driven = false;
    // The script has to be in place before the click, because the checks right after the click
    // already expect the search to be finished. The flag proves that the search window really
    // opened.
    WhenMemberSearchOpens([&](TZRGoesvsuchemitglied* search) {
        SearchAndChooseMember(search, "Seefest", true);
        driven = true;
    });
    QTest::mouseClick(official.SpeedButtonOeSV, Qt::LeftButton);
    EXPECT_TRUE(driven);
    EXPECT_EQ(official.EditName->text(), "Seefest");
    EXPECT_EQ(official.EditVorname->text(), "Gerda");
    // The old L-1 must not stay beside the new name, as it belongs to another person.
    EXPECT_EQ(official.EditLizenznr->text(), "");
    // The kept password reached the service opened, never in its stored form.
    ASSERT_FALSE(service.calls.isEmpty());
    EXPECT_EQ(service.calls.last().parameter("password"), "geheim");
}

TEST_F(RaceOfficialSearchTest, CancelledSearchKeepsTheFields)
{
    // The same search as above, but the last argument makes the script leave without taking the
    // member over.
    WhenMemberSearchOpens([](TZRGoesvsuchemitglied* search) { SearchAndChooseMember(search, "Seefest", false); });
    QTest::mouseClick(official.SpeedButtonOeSV, Qt::LeftButton);
    EXPECT_EQ(official.EditName->text(), "Alt");
    EXPECT_EQ(official.EditVorname->text(), "Alfred");
    EXPECT_EQ(official.EditLizenznr->text(), "L-1");
}

} // namespace
