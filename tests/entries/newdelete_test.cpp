/*
 * Exercises creating and deleting regatta entries through the entry-list window, against a real
 * race file in a temporary folder. The fixture fills the file with three boats. A test then opens
 * the window, triggers an action, button handler or key press, and compares four views of the
 * result: the list rows, the selected row, the detail editor and the keys stored in the race file.
 * Questions to the user go to a recording UI that answers from a prepared list and keeps the shown
 * texts. The two tests at the end do without the window and call the list model directly.
 */
#include "entries/zrg_meldeliste.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "entries/meldelistemodel.h"
#include "entries/meldungdetail.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shared state for the window tests. SetUp builds the race file but no window, so a test can still
// change settings or entries before it calls OpenWindow.
class NewDeleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        // Two races, which covers the results that a later test stores for races 1 and 2.
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 14, 0, "aut"); // "Vorbelegung Nation"
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 11, 0, "Y");   // the boat-name field is offered
        // Boat names in list order under the boat-name sort: M 1 Anna, M 2 Berta, M 3 Clara.
        for (const char* boat : {"Anna", "Berta", "Clara"}) {
            // The number comes from a counter kept in the race file, so a fresh file yields M 1, M
            // 2 and M 3. The tests rely on M 4 being the next one.
            const QString id = rf->NewMeldungID();
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Bootsname", 0, 0, boat);
        }
        rf->flushfile();
    }
    void TearDown() override
    {
        // The window works on *rf and has to go while rf still exists; the fixture's members are
        // destroyed only after TearDown. If no window was opened the pointer is null and delete
        // does nothing.
        delete window.data();
        // The program folder is set outside the fixture, so it is cleared here; otherwise the path
        // of this test's temporary folder would outlast the test.
        SetProgramFolder(QString());
    }
    // Opens the window on the race file and sorts it by the given combo box label. The label must
    // match the item text exactly, including double spaces, because findText otherwise returns -1.
    TZRGMeldeliste* OpenWindow(const QString& sortItem = QStringLiteral("Bootsname"))
    {
        window = new TZRGMeldeliste(*rf);
        window->RefreshMainWindow = [this] { ++mainRefreshes; };
        window->show();
        QCoreApplication::processEvents();
        window->RefreshFromRaceFile();
        const int index = window->ComboBoxSort->findText(sortItem);
        window->ComboBoxSort->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the
        // user, so the signal is sent by hand to apply the sort.
        Q_EMIT window->ComboBoxSort->activated(index);
        // Leaves no pending change from opening and sorting, so a later check of the changed state
        // concerns the tested action.
        rf->flushfile();
        return window;
    }
    // Reads the IDs from the item data and not from the visible text, which depends on the sort
    // and is blank for an entry without a boat name.
    QStringList RowIDs() const
    {
        QStringList ids;
        for (int i = 0; i < window->ListBox->count(); ++i)
            ids.append(window->ListBox->item(i)->data(Qt::UserRole).toString());
        return ids;
    }
    // Taken from the list, while ShownID asks the detail editor. Comparing both reveals a
    // selection that moved without the editor following.
    QString SelectedID() const { return window->RowID(window->ListBox->currentRow()); }
    QString ShownID() const { return window->DetailEditor()->MeldungID(); }
    bool Exists(const QString& id) const { return rf->MemIniFile.SectionExists(id); }

    // The order of these members matters: rf is given ui and a path inside dir, and destruction
    // runs in reverse, so rf goes before both.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGMeldeliste> window;
    int mainRefreshes = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// New blank entries

TEST_F(NewDeleteTest, NewEntryGetsDefaultNationAndTodayAndStandsOnTopWithoutText)
{
    OpenWindow();
    window->ActionNeu->trigger();
    EXPECT_EQ(window->rechteMeldeID, "M 4");
    // The setting holds "aut"; the entry receives it in upper case.
    EXPECT_EQ(rf->Getkey("M 4", "Nation", 0, 0), "AUT");
    EXPECT_EQ(rf->Getkey("M 4", "Meldedatum", 0, 0), "2026-12-17");
    EXPECT_EQ(rf->MemIniFile.ReadString("Counter", "Meldungen", ""), "4");
    EXPECT_EQ(RowIDs(), (QStringList{"M 4", "M 1", "M 2", "M 3"}));
    EXPECT_EQ(window->ListBox->item(0)->text(), "");
    EXPECT_EQ(SelectedID(), "M 4");
    EXPECT_EQ(ShownID(), "M 4");
    EXPECT_EQ(window->DetailEditor()->EditNation->text(), "AUT");
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:3/3"); // counted again at the next refill
    EXPECT_EQ(mainRefreshes, 1);

    // Typing the boat name refills the list, which puts the entry at its place.
    QTest::keyClicks(window->DetailEditor()->EditBootsname, "Bruni");
    // "Bruni" sorts between "Berta" and "Clara", so M 4 moves from row 0 to row 2 and stays
    // selected.
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 2", "M 4", "M 3"}));
    EXPECT_EQ(SelectedID(), "M 4");
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:4/4");
}

TEST_F(NewDeleteTest, SortedByNationTheNewEntryGoesToItsPlaceAtOnce)
{
    OpenWindow(QStringLiteral("Nation  Segelnr."));
    window->SpeedButtonNeuClick();
    EXPECT_EQ(RowIDs().first(), "M 4"); // AUT before GER
    EXPECT_EQ(window->ListBox->item(0)->text(), rf->Getkey("M 4", "Nat+Segelnr", 0, 0));
    EXPECT_EQ(SelectedID(), "M 4");
    // The new entry is counted at once here, whereas a blank one under the boat-name sort leaves
    // the label at 3/3 until the next refill.
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:4/4");
}

TEST_F(NewDeleteTest, EmptyDefaultNationStillCreatesTheEntryThroughItsDate)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 14, 0, "");
    OpenWindow();
    window->SpeedButtonNeuClick();
    EXPECT_TRUE(Exists("M 4"));
    EXPECT_EQ(rf->Getkey("M 4", "Nation", 0, 0), "");
    // With no nation to store, the date is what gives the new entry a stored value.
    EXPECT_FALSE(rf->Getkey("M 4", "Meldedatum", 0, 0).isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Deleting

TEST_F(NewDeleteTest, CreateTwoDeleteOneChecksFileAndSelectionAfterEachStep)
{
    OpenWindow();
    window->SpeedButtonNeuClick();
    QTest::keyClicks(window->DetailEditor()->EditBootsname, "Doris");
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 2", "M 3", "M 4"}));
    EXPECT_EQ(SelectedID(), "M 4");

    window->SpeedButtonNeuClick();
    QTest::keyClicks(window->DetailEditor()->EditBootsname, "Bert");
    EXPECT_EQ(rf->Getkey("M 5", "Bootsname", 0, 0), "Bert");
    // Typing the second name must reach M 5 alone, which shows that the editor switched entries
    // before the keys arrived.
    EXPECT_EQ(rf->Getkey("M 4", "Bootsname", 0, 0), "Doris");
    // "Bert" sorts before the longer "Berta", so M 5 lands ahead of M 2.
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 5", "M 2", "M 3", "M 4"}));
    EXPECT_EQ(SelectedID(), "M 5");

    window->ListBox->setCurrentRow(4); // M 4
    ui.answers = {CoreUi::Answer::Yes};
    window->ActionLoeschen->trigger();
    EXPECT_EQ(ui.shown.last(), "Teilnehmer löschen ?\nDoris");
    EXPECT_FALSE(Exists("M 4"));
    EXPECT_TRUE(Exists("M 5"));
    EXPECT_FALSE(rf->IsChangedSinceLastFlush()); // the working copy is written at once
    // Exists asks rf's MemIniFile, so the working file itself is read to see that the section has
    // left the disk too.
    EXPECT_FALSE(QString::fromLatin1(dir.read(QFileInfo(rf->WorkFileName()).fileName())).contains("[M 4]"));
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 5", "M 2", "M 3"}));
    EXPECT_EQ(SelectedID(), "M 3"); // the row above the deleted one
    EXPECT_EQ(ShownID(), "M 3");
    EXPECT_EQ(window->PanelLeftButton->text(), "Anzahl Meldungen.:4/4");
    // Two creations and one deletion; typing the names adds no refresh of the main window.
    EXPECT_EQ(mainRefreshes, 3);
}

TEST_F(NewDeleteTest, DeletingTheFirstRowShowsTheNewFirstRow)
{
    OpenWindow();
    window->ListBox->setCurrentRow(0);
    window->SpeedButtonLoeschenClick();
    EXPECT_FALSE(Exists("M 1"));
    EXPECT_EQ(RowIDs(), (QStringList{"M 2", "M 3"}));
    // Row 0 has no row above it, so the selection stays at row 0, where M 2 has moved up.
    EXPECT_EQ(SelectedID(), "M 2");
    EXPECT_EQ(ShownID(), "M 2");
}

TEST_F(NewDeleteTest, DelKeyInTheListDeletesTheSelectedEntry)
{
    OpenWindow();
    window->ListBox->setCurrentRow(1);
    QTest::keyClick(window->ListBox, Qt::Key_Delete);
    EXPECT_FALSE(Exists("M 2"));
    // Row 1 was deleted, so row 0 is selected, not M 3, which moved up into row 1.
    EXPECT_EQ(SelectedID(), "M 1");
}

TEST_F(NewDeleteTest, AnsweringNoDeletesNothing)
{
    OpenWindow();
    window->ListBox->setCurrentRow(2);
    ui.answers = {CoreUi::Answer::No};
    window->SpeedButtonLoeschenClick();
    EXPECT_TRUE(Exists("M 3"));
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 2", "M 3"}));
    EXPECT_EQ(SelectedID(), "M 3");
    EXPECT_EQ(mainRefreshes, 0);
}

// The question names the races whose results the deletion takes with it.
TEST_F(NewDeleteTest, TheQuestionSaysInWhichRacesTheEntryHasResults)
{
    // The first index is the race number. A finishing time, a status or a finishing place each
    // counts as a result, so M 2 is reported for race 2 and M 3 for races 1 and 2.
    rf->Setkey("M 2", "Zielzeit", 2, 0, "10:20:30");
    rf->Setkey("M 3", "Status", 1, 0, "DNF");
    rf->Setkey("M 3", "Zielplatz", 2, 0, "4");
    rf->flushfile();
    OpenWindow();
    // One refusal per question. Since nothing is deleted, the row numbers in the loop keep
    // pointing at the same entries.
    ui.answers = {CoreUi::Answer::No, CoreUi::Answer::No, CoreUi::Answer::No};
    for (int row : {0, 1, 2}) {
        window->ListBox->setCurrentRow(row);
        QTest::keyClick(window->ListBox, Qt::Key_Delete);
    }
    EXPECT_EQ(ui.shown, (QStringList{"Teilnehmer löschen ?\nAnna",
                                     "Der Teilnehmer hat Ergebnisse in Wettfahrt 2.\nTeilnehmer löschen ?\nBerta",
                                     "Der Teilnehmer hat Ergebnisse in Wettfahrt 1, 2.\nTeilnehmer löschen ?\nClara"}));
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 2", "M 3"}));
}

TEST_F(NewDeleteTest, DeletingTheOnlyEntryLeavesNothingShownAndNothingToWriteTo)
{
    rf->DeleteID("M 2");
    rf->DeleteID("M 3");
    OpenWindow();
    // Stops the test here if the list is not down to one entry, as the remaining checks assume it.
    // No row is chosen by hand, so the deletion also relies on opening the window having selected
    // M 1.
    ASSERT_EQ(RowIDs(), QStringList{"M 1"});
    window->SpeedButtonLoeschenClick();
    EXPECT_FALSE(Exists("M 1"));
    EXPECT_EQ(window->ListBox->count(), 0);
    EXPECT_TRUE(window->rechteMeldeID.isEmpty());
    EXPECT_TRUE(window->linkeMeldeID.isEmpty());
    EXPECT_TRUE(ShownID().isEmpty());
    EXPECT_TRUE(window->PanelTlnDaten->isHidden());

    QTest::keyClicks(window->DetailEditor()->EditBootsname, "Geist");
    // Text typed while no entry is shown must not create a section for an entry.
    EXPECT_TRUE(rf->MemIniFile.ReadSections().filter(QRegularExpression("^M ")).isEmpty());

    // Deleting in an empty list asks nothing.
    const qsizetype shown = ui.shown.size();
    window->SpeedButtonLoeschenClick();
    EXPECT_EQ(ui.shown.size(), shown);
}

// ---------------------------------------------------------------------------------------------------------
// New entries from a certificate

TEST_F(NewDeleteTest, CertificateCommandsStayDisabledWithoutTheSearch)
{
    rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "Y");
    rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "Y");
    OpenWindow();
    EXPECT_FALSE(window->ActionNeuIMS->isEnabled());
    EXPECT_FALSE(window->ActionNeuORC->isEnabled());
    EXPECT_FALSE(window->SubNeuIMS->isEnabled());
    // Calling the handler directly bypasses the disabled action. Even then no entry may appear and
    // the counter must stay at 3, so no number is used up.
    window->SpeedButtonIMSNeuClick();
    EXPECT_FALSE(Exists("M 4"));
    EXPECT_EQ(rf->MemIniFile.ReadString("Counter", "Meldungen", ""), "3");
}

TEST_F(NewDeleteTest, CertificateChosenSelectsTheNewEntry)
{
    rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "Y");
    rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "N");
    QStringList searched;
    OpenWindow();
    // Plays the part of a successful search by storing a boat name under the ID it is handed. It
    // captures a local by reference while the window lives on until TearDown, so it may run only
    // within this test body.
    window->SearchOrcCertificate = [&](const QString& id, bool orcInt) {
        searched.append(id + (orcInt ? " int" : " club"));
        rf->Setkey(id, "Bootsname", 0, 0, "Bora");
    };
    // The callback was set after the window had opened, so a refresh is needed before the actions
    // reflect it.
    window->RefreshFromRaceFile();
    EXPECT_TRUE(window->ActionNeuIMS->isEnabled());
    EXPECT_FALSE(window->ActionNeuORC->isEnabled()); // ORC Club is off
    window->ActionNeuIMS->trigger();
    EXPECT_EQ(searched, QStringList{"M 4 int"});
    EXPECT_EQ(RowIDs(), (QStringList{"M 1", "M 2", "M 4", "M 3"}));
    EXPECT_EQ(SelectedID(), "M 4");
    EXPECT_EQ(ShownID(), "M 4");
    EXPECT_EQ(rf->Getkey("M 4", "Nation", 0, 0), ""); // no default nation or date from a certificate
    EXPECT_EQ(rf->Getkey("M 4", "Meldedatum", 0, 0), "");
}

TEST_F(NewDeleteTest, CertificateSearchWithoutChoiceUsesUpTheNumberAndKeepsTheSelection)
{
    OpenWindow();
    // Returning without storing anything stands for a search in which no certificate was chosen.
    window->SearchOrcCertificate = [](const QString&, bool) {};
    window->ListBox->setCurrentRow(1);
    window->SpeedButtonORCNeuClick();
    EXPECT_FALSE(Exists("M 4"));
    EXPECT_EQ(rf->MemIniFile.ReadString("Counter", "Meldungen", ""), "4");
    EXPECT_EQ(SelectedID(), "M 2");
    EXPECT_EQ(window->rechteMeldeID, "M 2");
    EXPECT_EQ(ShownID(), "M 2");

    window->SpeedButtonNeuClick(); // the next entry gets the next number
    EXPECT_EQ(window->rechteMeldeID, "M 5");
}

// ---------------------------------------------------------------------------------------------------------
// Plain rules

TEST(NewDeleteRules, RowAfterDeleteIsTheRowAboveOrTheFirst)
{
    struct Case {
        // The expected row is deleted - 1, but not below 0, and -1 once nothing remains. Deleting
        // row 3 with 3 rows left gives 2, deleting row 0 with 2 left gives 0.
        int deleted, remaining, expected;
    } cases[] = {{0, 2, 0}, {2, 2, 1}, {1, 3, 0}, {3, 3, 2}, {0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TMeldelisteModel::RowAfterDelete(c.deleted, c.remaining), c.expected)
            << c.deleted << "/" << c.remaining;
}

TEST(NewDeleteRules, DeletingWithoutAnIdOnlySaysSo)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("r.zrg")}, ui);
    TMeldelisteModel model(rf);
    // An empty ID makes the model return false and show a message without asking a question. The
    // window's delete button on an empty list, by contrast, shows nothing.
    EXPECT_FALSE(model.DeleteEntry(QString()));
    EXPECT_EQ(ui.shown, QStringList{"Kein Teilnehmer selektiert !"});
}
