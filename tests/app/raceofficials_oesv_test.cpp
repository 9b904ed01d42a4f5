// The race official's member search opens the federation's member search window; a member taken over
// fills the official, a cancelled search leaves the fields alone.

#include "app/zrg_raceofficials_window.h"

#include "core/protectedlogin.h"
#include "core/zrgsettings.h"
#include "online/oesvconnector.h"
#include "online/zrg_oesvsuchemitglied.h"
#include "support/fakeoesvservice.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Runs `script` on the member search window once it is shown modally.
void WhenSearchOpens(std::function<void(TZRGoesvsuchemitglied*)> script)
{
    QTimer::singleShot(20, [script] {
        auto* dialog = qobject_cast<TZRGoesvsuchemitglied*>(QApplication::activeModalWidget());
        if (!dialog) {
            WhenSearchOpens(script);
            return;
        }
        const QPointer<TZRGoesvsuchemitglied> search(dialog);
        script(dialog);
        // A script that stopped at a failed check leaves the window open: closed here, the test goes on
        // to report the failure instead of waiting for a click that never comes.
        if (search && search->isVisible())
            search->reject();
    });
}

class RaceOfficialSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        service.Configure();
        releaseOeSVConnector();
        service.answer("getklassen", "<Klassen/>");
        service.answer("searchperson", "<Personen><Person><AD_AdrID>4242</AD_AdrID><AD_Nachname>Seefest</AD_Nachname>"
                                       "<AD_Vorname>Gerda</AD_Vorname></Person></Personen>");
        official.SetMemberSearch([this](const QString& user, const QString& password) {
            return FederationMemberSearch(ui, user, password);
        });
        official.OeSVUser = "verein";
        official.OeSVPW = ProtectPassword("geheim");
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
    TFormRaceOffice official;
};

TEST_F(RaceOfficialSearchTest, ChosenMemberFillsTheOfficial)
{
    bool driven = false;
    WhenSearchOpens([&](TZRGoesvsuchemitglied* search) {
        QTest::keyClicks(search->EditSuchName, "Seefest");
        QTest::mouseClick(search->BitBtnSuch, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return search->StringGridOeSV->rowCount() == 1; }, 15000))
            << "the search did not list the one member";
        QTableWidget* grid = search->StringGridOeSV;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
        QTest::mouseClick(search->BitBtnOK, Qt::LeftButton);
        driven = true;
    });
    QTest::mouseClick(official.SpeedButtonOeSV, Qt::LeftButton);
    EXPECT_TRUE(driven);
    EXPECT_EQ(official.EditName->text(), "Seefest");
    EXPECT_EQ(official.EditVorname->text(), "Gerda");
    EXPECT_EQ(official.EditLizenznr->text(), "");
    // The kept password reached the service opened, never in its stored form.
    ASSERT_FALSE(service.calls.isEmpty());
    EXPECT_EQ(service.calls.last().parameter("password"), "geheim");
}

TEST_F(RaceOfficialSearchTest, CancelledSearchKeepsTheFields)
{
    WhenSearchOpens([&](TZRGoesvsuchemitglied* search) {
        QTest::keyClicks(search->EditSuchName, "Seefest");
        QTest::mouseClick(search->BitBtnSuch, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return search->StringGridOeSV->rowCount() == 1; }, 15000))
            << "the search did not list the one member";
        QTest::mouseClick(search->BitBtnAbbruch, Qt::LeftButton);
    });
    QTest::mouseClick(official.SpeedButtonOeSV, Qt::LeftButton);
    EXPECT_EQ(official.EditName->text(), "Alt");
    EXPECT_EQ(official.EditVorname->text(), "Alfred");
    EXPECT_EQ(official.EditLizenznr->text(), "L-1");
}

} // namespace
