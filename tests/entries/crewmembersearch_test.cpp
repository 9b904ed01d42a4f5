// "OeSV Segler suchen und hinzufügen" on the crew tab: the federation's member search driven as the user
// does, against the fake federation service; the member lands in a new crew row.

#include "entries/crewmembersearch.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "entries/crewrows.h"
#include "core/protectedlogin.h"
#include "core/zrgsettings.h"
#include "online/oesvconnector.h"
#include "online/zrg_oesvsuchemitglied.h"
#include "support/fakeoesvservice.h"
#include "support/membersearchscript.h"
#include "support/programopeners.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Sets up a race file with one crew member, a stored federation account and the crew rows on their
// own, without the editor around them. The requests go to a fake service that returns prepared
// answers and records its calls. The connector is shared beyond the fixture, so it is released
// both before and after a test.
class CrewMemberSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake service depends on this certificate. A fatal failure in SetUp skips the test
        // body, while TearDown still runs.
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        service.Configure();
        // Drops a connector left from earlier, so that the next one is created after the service
        // has been configured.
        releaseOeSVConnector();
        service.answer("getklassen", "<Klassen/>");
        dir.write("crew.zrg", "[STAMMDATEN]\r\n");
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("crew.zrg")}, ui);
        rf->Setkey(kStammdaten, "OeSV_Account", 0, 0, "verein");
        // Stored in protected form; the service must receive the plain text, which the first test
        // checks.
        rf->Setkey(kStammdaten, "OeSV_PW", 0, 0, ProtectPassword("geheim"));
        id = rf->NewMeldungID();
        rf->Setkey(id, "Vorschoter", 1, 0, "Max Vorn");
        // The rows take the flag from the fixture, which declares it before them so that it lives
        // longer.
        rows = std::make_unique<TCrewRows>(*rf, clubNumberChanged);
        SetProgramOpeners(*rows, *rf);
        rows->BuildCrewRows(id);
        rows->show();
    }
    void TearDown() override
    {
        // The rows go first, while the connector and the program folder they may use still exist.
        rows.reset();
        releaseOeSVConnector();
        SetProgramFolder(QString());
    }
    // Searches for `name` in the opened window and takes the first member over, or aborts.
    void SearchAndTake(const QString& name, bool take)
    {
        // The script has to be in place before the click, because the click opens the search
        // window that it drives.
        WhenMemberSearchOpens(
            [name, take](TZRGoesvsuchemitglied* search) { SearchAndChooseMember(search, name, take); });
        QTest::mouseClick(rows->SpeedButtonOeSV2, Qt::LeftButton);
    }

    TempProgramDir dir;
    FakeOesvService service;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    bool clubNumberChanged = false;
    std::unique_ptr<TCrewRows> rows;
    QString id;
};

// Traces one person from the service's answer into the race file. The first and last name are
// joined to "Gerda Seefest", the address ID becomes the member ID, and 1988-02-29 is cut down to
// the year 1988. Member 1 is already there, so the data lands at place 2.
TEST_F(CrewMemberSearchTest, TakenOverMemberFillsANewCrewRow)
{
    ASSERT_TRUE(rows->SpeedButtonOeSV2->isEnabled());
    service.answer("searchperson", "<Personen><Person><AD_AdrID>4242</AD_AdrID><AD_Nachname>Seefest</AD_Nachname>"
                                   "<AD_Vorname>Gerda</AD_Vorname><AD_Geburtsdatum>1988-02-29</AD_Geburtsdatum>"
                                   "<ADYC_YCKBez>UYCX</ADYC_YCKBez></Person></Personen>");
    SearchAndTake("Seefest", true);
    EXPECT_EQ(rf->Getkey(id, "Vorschoter", 1, 0), "Max Vorn");
    EXPECT_EQ(rf->Getkey(id, "Vorschoter", 2, 0), "Gerda Seefest");
    EXPECT_EQ(rf->Getkey(id, "Vorschoter", 2, 3), "4242");
    EXPECT_EQ(rf->Getkey(id, "VorschoterJG", 2, 0), "1988");
    EXPECT_EQ(rf->Getkey(id, "VorschoterClubKz", 2, 0), "UYCX");
    EXPECT_EQ(rows->VorschoterArraySize(), 2);
    EXPECT_EQ(service.calls.last().parameter("password"), "geheim");
    // The take-over writes the race file out at once, so no change is left pending.
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

TEST_F(CrewMemberSearchTest, MemberWithoutBirthDateGetsNoYear)
{
    service.answer("searchperson", "<Personen><Person><AD_AdrID>7</AD_AdrID><AD_Nachname>Ohne</AD_Nachname>"
                                   "<AD_Vorname>Datum</AD_Vorname></Person></Personen>");
    SearchAndTake("Ohne", true);
    EXPECT_EQ(rf->Getkey(id, "Vorschoter", 2, 0), "Datum Ohne");
    // A missing date gives an empty year and not a zero, and the member is still taken over.
    EXPECT_EQ(rf->Getkey(id, "VorschoterJG", 2, 0), "");
}

TEST_F(CrewMemberSearchTest, CancelledSearchWritesNothing)
{
    service.answer("searchperson", "<Personen><Person><AD_AdrID>7</AD_AdrID><AD_Nachname>Ohne</AD_Nachname>"
                                   "</Person></Personen>");
    SearchAndTake("Ohne", false);
    // The search did find a person; aborting must leave place 2 empty all the same.
    EXPECT_EQ(rf->Getkey(id, "Vorschoter", 2, 0), "");
    EXPECT_EQ(rf->Getkey(id, "Vorschoter", 1, 0), "Max Vorn");
}

} // namespace
