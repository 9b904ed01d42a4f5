// The member search window driven as the user does, against the fake federation service.

#include "online/zrg_oesvsuchemitglied.h"

#include "core/zrgsettings.h"
#include "online/oesvconnector.h"
#include "support/fakeoesvservice.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The second person carries no AD_Geburtsdatum, which lets one answer cover both a filled and an
// empty Jahrgang field. Both last names begin with "Muster", so a row check has to compare the
// whole text to tell them apart.
const QString kTwo = "<Personen><Person><AD_AdrID>12345</AD_AdrID><AD_Nachname>Muster</AD_Nachname>"
                     "<AD_Vorname>Anna</AD_Vorname><AD_Geburtsdatum>1990-05-17</AD_Geburtsdatum>"
                     "<ADYC_YCKBez>UYCX</ADYC_YCKBez></Person><Person><AD_AdrID>678</AD_AdrID>"
                     "<AD_Nachname>Musterer</AD_Nachname><AD_Vorname>Berta</AD_Vorname><ADYC_YCKBez>YCA</ADYC_YCKBez>"
                     "</Person></Personen>";

// Gives each test a fresh program folder, a fake service of its own and a shown dialog that is
// already logged in. The helpers type and click as a user would, so the tests pass through the
// dialog's signal handling instead of calling its search directly.
class MemberSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a dialog that was never created.
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        service.Configure();
        // Every test counts on getklassen being the first operation the service sees, so nothing
        // from an earlier test's connector may be carried over into this one.
        releaseOeSVConnector();
        service.answer("getklassen", kFakeOesvClassList);
        dialog = std::make_unique<TZRGoesvsuchemitglied>(ui);
        dialog->OeSVUser = "verein";
        dialog->OeSVPW = "geheim";
        dialog->show();
        // The visibility checks and the synthesized mouse clicks need a window that is really on
        // screen, so no test starts before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void TearDown() override
    {
        // The dialog goes first, while the connector, the service and the recorder it was working
        // with still exist.
        dialog.reset();
        releaseOeSVConnector();
        SetProgramFolder(QString());
    }
    void SearchFor(const QString& first, const QString& last)
    {
        // keyClicks adds to whatever a field already holds, and some tests search several times in
        // the same dialog, so both fields are emptied first.
        dialog->EditSuchVorname->clear();
        dialog->EditSuchName->clear();
        QTest::keyClicks(dialog->EditSuchVorname, first);
        QTest::keyClicks(dialog->EditSuchName, last);
        QTest::mouseClick(dialog->BitBtnSuch, Qt::LeftButton);
        // A search refused on the spot passes at once, because Searching() is already false. A
        // failed ASSERT leaves only this helper; the calling test goes on and reports its own
        // failures too.
        ASSERT_TRUE(WaitUntil([&] { return !dialog->Searching(); }, 15000)) << "the search did not end";
    }
    void ClickRow(int row)
    {
        QTableWidget* grid = dialog->StringGridOeSV;
        // visualRect answers in viewport coordinates, so the click must go to the viewport and not
        // to the grid itself, whose headers would shift the position.
        const QRect rect = grid->visualRect(grid->model()->index(row, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    TempProgramDir dir;
    FakeOesvService service;
    RecordingUi ui;
    // Declared last, so it is destroyed before the recorder and the service even if TearDown did
    // not get to reset it.
    std::unique_ptr<TZRGoesvsuchemitglied> dialog;
};

TEST_F(MemberSearchTest, FoundMembersAreListedAndTheChosenOneTakenOver)
{
    EXPECT_EQ(dialog->windowTitle(), "Ostrel RS OeSV Mitglied suchen");
    EXPECT_FALSE(dialog->BitBtnOK->isVisible());
    service.answer("searchperson", kTwo);
    SearchFor("Anna", "Muster");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    // The class list is fetched ahead of the search itself, so the last recorded call is the one
    // that carries the name parameters.
    EXPECT_EQ(service.operations(), (QStringList{"getklassen", "searchperson"}));
    EXPECT_EQ(service.calls.last().parameter("vorname"), "Anna");
    EXPECT_EQ(service.calls.last().parameter("nachname"), "Muster");
    EXPECT_EQ(dialog->LabelSuchErgebnis->text(), "OeSV Datensatz gefunden!");
    ASSERT_EQ(dialog->StringGridOeSV->rowCount(), 2);
    // Column 0 holds a running number starting at 1, not the member's id, which would be 12345
    // here. Column 3 holds the last name.
    EXPECT_EQ(dialog->StringGridOeSV->item(0, 0)->text(), "1");
    EXPECT_EQ(dialog->StringGridOeSV->item(1, 3)->text(), "Musterer");
    EXPECT_TRUE(dialog->BitBtnOK->isVisible());
    // The search alone fills nothing and takes nothing over.
    EXPECT_EQ(dialog->EditVorname->text(), "");
    // OK is visible now but no row has been picked, so the click must leave the dialog open.
    QTest::mouseClick(dialog->BitBtnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());

    ClickRow(1);
    EXPECT_EQ(dialog->EditVorname->text(), "Berta");
    EXPECT_EQ(dialog->EditJahrgang->text(), ""); // no birth date: nothing, never 1899
    // Picking another row replaces what the first pick filled in: the fields go from Berta to
    // Anna, and the service's 1990-05-17 is shown as 17.05.1990.
    ClickRow(0);
    EXPECT_EQ(dialog->EditKV->text(), "12345");
    EXPECT_EQ(dialog->EditJahrgang->text(), "17.05.1990");
    EXPECT_EQ(dialog->EditLizenzen->text(), "");
    QTest::mouseClick(dialog->BitBtnOK, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // ASSERT rather than EXPECT, because the lines below dereference the result and must not run
    // when it is empty.
    ASSERT_TRUE(dialog->Result().has_value());
    EXPECT_EQ(dialog->Result()->Name, "Muster");
    EXPECT_EQ(dialog->Result()->Vorname, "Anna");
    EXPECT_EQ(dialog->Result()->ClubKz, "UYCX");
}

TEST_F(MemberSearchTest, FailedSearchesSayWhyAndKeepTheDialogOpen)
{
    // Two blanks count as an empty name. The refusal comes before any request, so not even the
    // class list is fetched.
    SearchFor("  ", "");
    EXPECT_EQ(ui.shown, QStringList{"Vorname und Name dürfen nicht leer sein!"});
    EXPECT_TRUE(service.calls.isEmpty());

    // A first name alone is searched.
    const struct {
        // What the service returns, paired below with the text expected in LabelSuchErgebnis.
        // Broken XML gives error 3, an empty answer error 1, and well-formed XML without a person
        // counts as not found, not as an error.
        const char* answer;
        const char* line;
    } cases[] = {{"PARAMETER ERROR", "Suchtext zu kurz, min. 3 Zeichen!"},
                 {"<kaputt", "Fehler beim Zugriff auf die OeSV DB! (3)"},
                 {"", "Fehler beim Zugriff auf die OeSV DB! (1)"},
                 {"<Personen/>", "OeSV Datensatz nicht gefunden!"}};
    // All cases run in the same dialog, so each one also shows that a failed search leaves it
    // ready for the next.
    for (const auto& c : cases) {
        service.answer("searchperson", c.answer);
        // Two letters get past the dialog's own check for empty names; the message about short
        // text appears only when the service answers PARAMETER ERROR.
        SearchFor("Al", "");
        EXPECT_EQ(dialog->LabelSuchErgebnis->text(), QString(c.line)) << c.answer;
        EXPECT_FALSE(dialog->BitBtnOK->isVisible());
        EXPECT_TRUE(dialog->isVisible());
    }
    // Pressing "Suchen" again after a failure searches again; it never closes the dialog.
    SearchFor("Al", "");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Result().has_value());
    QTest::mouseClick(dialog->BitBtnAbbruch, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->Result().has_value());
}

TEST_F(MemberSearchTest, RefusedLoginAndUnreachableServiceHaveTheirOwnMessages)
{
    // The message for a refused login quotes this address, so the entry has to be saved before the
    // search starts.
    ZrgSettings settings;
    settings.WriteString("OeSV", "Support", "office@verband.example");
    settings.UpdateFile();
    service.answer("getklassen", "LOGIN ERROR");
    SearchFor("Anna", "Muster");
    EXPECT_EQ(ui.shown, QStringList{"OeSV Account ungültig. Bitte melde dich bei office@verband.example!"});
    // A refused login ends the search at the class list; searchperson is never sent.
    EXPECT_EQ(service.operations(), QStringList{"getklassen"});

    // The recorder keeps adding messages, so it is emptied to let the size check below count the
    // second search alone.
    ui.shown.clear();
    // The fault sits on getklassen, and its text does reach the user, so the class list is asked
    // for again after a refused login.
    service.answers["getklassen"].fault = "Wartung";
    SearchFor("Anna", "Muster");
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0], "Der OeSV-Server meldet einen Fehler: Wartung");
    EXPECT_FALSE(ui.shown[0].contains("Account"));
    EXPECT_TRUE(dialog->BitBtnSuch->isEnabled());
}

// A search shows its progress while it waits; closing the dialog then ends it, and nothing follows.
TEST_F(MemberSearchTest, ClosingTheDialogDuringASearchEndsIt)
{
    service.answer("searchperson", kTwo);
    // A held answer keeps the request open until ReleaseHeld, which freezes the dialog in the
    // middle of its search.
    service.answers["searchperson"].held = true;
    // SearchFor would not do here, since it waits for the search to end and this one ends only
    // when it is cancelled.
    QTest::keyClicks(dialog->EditSuchName, "Muster");
    QTest::mouseClick(dialog->BitBtnSuch, Qt::LeftButton);
    // Cancelling earlier would not show that a request already under way is dropped. The check
    // uses contains because getklassen comes first in the list.
    ASSERT_TRUE(WaitUntil([&] { return service.operations().contains("searchperson"); }, 15000))
        << "the search never reached the service";
    EXPECT_TRUE(dialog->ProgressBarSuche->isVisible());
    QTest::mouseClick(dialog->BitBtnAbbruch, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Checked without waiting: the search must be over by the time the click on BitBtnAbbruch
    // returns.
    EXPECT_FALSE(dialog->Searching());
    EXPECT_FALSE(dialog->ProgressBarSuche->isVisible());
    // The search ended with the dialog: the service sees its client hang up, and the answer sent now
    // reaches nobody.
    EXPECT_TRUE(WaitUntil([&] { return service.heldWaiting() == 0; }, 15000))
        << "the cancelled search still holds its connection";
    service.ReleaseHeld();
    // Lets events still queued be delivered, so that a late answer reaching the dialog would show
    // up in the checks below as a message, a result or a filled row.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    EXPECT_FALSE(dialog->Result().has_value());
    EXPECT_EQ(dialog->StringGridOeSV->rowCount(), 0);
}

} // namespace
