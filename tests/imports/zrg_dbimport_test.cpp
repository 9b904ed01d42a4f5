/*
 * Checks the window that looks up sailing clubs in text lists and copies the chosen one into an
 * entry of the race file, for the helm or for a crew member. Most tests call the window's handlers
 * directly; the last one works with real focus, keys and message boxes. The target is set first,
 * by person and entry ID, then the list is searched, a row selected and taken over, after which
 * the tests read the keys of the race file. The fixture's small club lists in the program folder
 * must exist before the window is created.
 */
#include "imports/zrg_dbimport.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "core/clublists.h"
#include "gui/messageboxui.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The race file has one fresh entry, whose ID is kept in entry. TearDown leaves the objects to
// their destructors, which run in reverse order of declaration: the window, then the race file,
// then ui and the folder.
class DBImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "clubs");
        // The column order differs between the lists: here it is number, short name, long name,
        // while the Austrian list below has the long name before the short one.
        dir.write("clubs/ZRG_DBCLUBS_DSV.TXT", ToAnsi("1234\tY C B\tYacht Club Beispiel\r\n0815\tSVH\tSegelverein Hafen\r\n"));
        dir.write("clubs/ZRG_DBCLUBS_OESV.TXT", ToAnsi("77\tUnion Yacht Club X\tUYCX\r\n"));
        // An empty list is a valid state; a search must simply find no club in it.
        dir.write("clubs/ZRG_DBCLUBS_SSV.TXT", QByteArray());
        dir.write("clubs/ZRG_DBCLUBS_CLUB.TXT", ToAnsi("1\tA\tAlpha\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        entry = rf->NewMeldungID();
        window = std::make_unique<TZRGDBImport>(*rf);
    }
    void TearDown() override { SetProgramFolder(QString()); }
    void Select(int row)
    {
        QTreeWidgetItem* item = window->ListViewClub->topLevelItem(row);
        window->ListViewClub->setCurrentItem(item);
        item->setSelected(true);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString entry;
    std::unique_ptr<TZRGDBImport> window;
};

TEST_F(DBImportTest, ActivationFillsTheSearchFromTheHelmsClubAndTakingOverWritesAllThreeKeys)
{
    // Set before activation, which takes the search number from the entry. Of the two German clubs
    // only number 1234 is then listed.
    rf->Setkey(entry, "Club", 0, 0, "1234");
    window->proc_AssignToPerson(0);
    window->proc_AssignToID(entry);
    window->FormActivate();
    EXPECT_EQ(window->EditNr->text(), "1234");
    ASSERT_EQ(window->ListViewClub->topLevelItemCount(), 1);
    EXPECT_EQ(window->ListViewClub->topLevelItem(0)->text(1), "YCB"); // blanks removed outside Austria
    Select(0);
    window->BitBtnUebernehmenClubClick();
    EXPECT_EQ(rf->Getkey(entry, "ClubKz", 0, 0), "YCB");
    EXPECT_EQ(rf->Getkey(entry, "Club", 0, 0), "1234");
    EXPECT_EQ(rf->Getkey(entry, "ClubLangname", 0, 0), "Yacht Club Beispiel");
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(DBImportTest, TakingOverForACrewMemberWritesItsElement)
{
    // Person 0 is the helm and uses the keys Club, ClubKz and ClubLangname; a higher number writes
    // the Vorschoter keys at that index, here 2.
    window->proc_AssignToPerson(2);
    window->proc_AssignToID(entry);
    window->ComboBoxClubDatabase->setCurrentText("Austria");
    // Qt does not send activated() for a choice made by code, so the handler is called directly.
    // It also stores the choice in dbland, as the next line shows.
    window->ComboBoxClubDatabaseChange();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "dbland", 0, 0), "Austria");
    ASSERT_EQ(window->ListViewClub->topLevelItemCount(), 1);
    Select(0);
    window->BitBtnUebernehmenClubClick();
    // "UYCX" is the third column of the Austrian line. Read in the German order, the long name
    // would end up here.
    EXPECT_EQ(rf->Getkey(entry, "VorschoterClubKz", 2, 0), "UYCX");
    EXPECT_EQ(rf->Getkey(entry, "VorschoterClub", 2, 0), "77");
    EXPECT_EQ(rf->Getkey(entry, "ClubKz", 0, 0), "");
}

TEST_F(DBImportTest, TakingOverWithoutRowOrEntryWritesNothing)
{
    window->proc_AssignToID(entry);
    window->BitBtnAktualisierenClubClick();
    window->BitBtnUebernehmenClubClick();
    // An empty ID means that there is no entry to write to, so this time the row is selected and
    // the target is lacking.
    window->proc_AssignToID(QString());
    Select(0);
    window->BitBtnUebernehmenClubClick();
    EXPECT_EQ(ui.shown, (QStringList{"Error", "IDS_NoID"}));
    EXPECT_EQ(rf->Getkey(entry, "Club", 0, 0), "");
}

TEST_F(DBImportTest, ListChoiceFollowsDblandWithoutWriting)
{
    rf->Setkey("STAMMDATEN", "dbland", 0, 0, "IndividualFile");
    // Flushing resets the change mark that Setkey has just caused; without it the check below
    // could not tell whether activation wrote anything.
    rf->flushfile();
    window->FormActivate();
    EXPECT_EQ(window->ComboBoxClubDatabase->currentText(), "IndividualFile");
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    window->BitBtnAktualisierenClubClick();
    EXPECT_EQ(window->ListViewClub->topLevelItemCount(), 1);
}

TEST_F(DBImportTest, EditedIndividualListSavesCompleteRowsAndShowsTheSameCellsAgain)
{
    window->TabSheetEditClubShow();
    // Row 0 of the grid holds the column titles, so one club makes two rows. The fields of a club
    // stand in columns 1 to 3.
    ASSERT_EQ(window->StringGridClub->rowCount(), 2);
    EXPECT_EQ(window->StringGridClub->item(0, 1)->text(), "ClubNO");
    EXPECT_EQ(window->StringGridClub->item(1, 3)->text(), "Alpha");
    window->SpeedButtonADDClick();
    window->StringGridClub->setItem(2, 1, new QTableWidgetItem("2"));
    window->StringGridClub->setItem(2, 2, new QTableWidgetItem("B"));
    window->StringGridClub->setItem(2, 3, new QTableWidgetItem("Beta"));
    window->SpeedButtonADDClick(); // an empty row is dropped
    window->BitBtnSaveClick();
    EXPECT_EQ(ui.shown, QStringList{"ready!"});
    window->TabSheetEditClubShow();
    // Titles, Alpha and Beta: of the two rows added, the blank one was not saved.
    ASSERT_EQ(window->StringGridClub->rowCount(), 3);
    EXPECT_EQ(window->StringGridClub->item(2, 0)->text(), "2");
    EXPECT_EQ(window->StringGridClub->item(2, 3)->text(), "Beta");
}

// A race file that names no club list: the first search shows "All" in the list choice. After the
// window's own "ready!" the choice, the page and the focus stay as they were.
TEST_F(DBImportTest, AfterItsOwnMessageTheListChoicePageAndFocusStay)
{
    // Rebuilt with real message boxes, as only these take the activation away from the window and
    // give it back.
    window.reset();
    rf.reset();
    MessageBoxUi boxes;
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    window = std::make_unique<TZRGDBImport>(*rf);
    officer::ShowActive(window.get());
    window->EditName->setFocus(Qt::TabFocusReason);
    officer::TypeAndEnter("Hafen");
    ASSERT_EQ(window->ComboBoxClubDatabase->currentText(), "All");

    window->PageControl->setCurrentWidget(window->TabSheetEditClub);
    window->BitBtnSave->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        // The space bar presses the button that has the focus, so the focus is already on
        // BitBtnSave when the message appears and can be compared afterwards.
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"ready!"});
    }
    officer::ActivationComesBack(window.get());
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetEditClub);
    EXPECT_EQ(QApplication::focusWidget(), window->BitBtnSave);
    EXPECT_EQ(window->ComboBoxClubDatabase->currentText(), "All");
    // "All" came from the search and not from the user's choice, so it must not be stored in the
    // race file.
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "dbland", 0, 0), "");
    // boxes ends with this function, so the objects using it are released here and not left to the
    // fixture.
    window.reset();
    rf.reset();
}

} // namespace
