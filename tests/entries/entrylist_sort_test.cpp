// Sorting the entry list is a view choice: it is kept with the list settings and asks for no save.
#include "entries/zrg_meldeliste.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QAbstractItemView>
#include <QListWidget>
#include <QTabWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Steps through the sort box by keyboard and checks that the choice is written among the race
// file's settings without marking the file as changed.
TEST(EntryListSort, ChoosingAnotherSortKeepsItWithTheSettingsAndLeavesTheFileUnchanged)
{
    TempProgramDir dir;
    SetProgramFolder(dir.path());
    RecordingUi ui;
    // The file is written out complete, with both conversions marked DONE, because the test needs
    // a race file that counts as unchanged right after loading.
    dir.write("regatta.zrg", "[STAMMDATEN]\r\nanzahl_wettfahrten=1\r\n\r\n"
                             "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                             "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                             "[M 1]\r\nNation=GER\r\nSegelnr=12\r\nSteuermann=Zeller\r\n\r\n"
                             "[M 2]\r\nNation=AUT\r\nSegelnr=9\r\nSteuermann=Albers\r\n\r\n");
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    ASSERT_FALSE(rf.IsChanged());
    // The guarded pointer becomes null if the window is destroyed elsewhere, and deleting null at
    // the end is then harmless.
    QPointer<TZRGMeldeliste> window = new TZRGMeldeliste(rf);
    window->show();
    QCoreApplication::processEvents();
    window->RefreshFromRaceFile();

    QComboBox* sort = window->ComboBoxSort;
    const int helm = sort->findText("Steuermann/-frau");
    // findText returns -1 for an unknown text. Index 0 is ruled out too, so that reaching the item
    // from the top takes at least one key press.
    ASSERT_GE(helm, 1);
    sort->setFocus();
    // Each key press moves one item, so the sorts in between are chosen on the way as well, and
    // none of them may mark the file as changed.
    for (int i = sort->currentIndex(); i < helm; ++i)
        QTest::keyClick(sort, Qt::Key_Down);
    ASSERT_EQ(sort->currentIndex(), helm);
    // The user role carries the entry ID. M 1 is Zeller, so M 2 in the first row shows that the
    // list was really sorted again.
    EXPECT_EQ(window->ListBox->item(0)->data(Qt::UserRole).toString(), "M 2"); // Albers first
    EXPECT_EQ(rf.Getkey("STAMMDATEN", "DiaDataYachtsDiologSettings", 23, 0), QString::number(helm));
    EXPECT_FALSE(rf.IsChanged());

    // A real edit still counts.
    rf.Setkey("M 1", "Segelnr", 0, 0, "13");
    // Guards the checks above: they would prove nothing if IsChanged stayed false whatever
    // happened.
    EXPECT_TRUE(rf.IsChanged());
    // The window refers to the race file on the stack, so it is deleted before rf goes out of
    // scope.
    delete window.data();
    SetProgramFolder(QString());
}

namespace {

// Picks `text` in the open list of `box`, as the user clicks it.
void ChooseInOpenList(QComboBox* box, const QString& text)
{
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    // The popup must be open before the row's rectangle is taken, since the click is aimed at its
    // position in the open list.
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(box->currentIndex(), row);
}

} // namespace

TEST(EntryListSort, ASortChosenInTheTableViewLeavesTheFileUnchangedOnEveryWayOut)
{
    TempProgramDir dir;
    SetProgramFolder(dir.path());
    RecordingUi ui;
    // The Y can follow the last escape directly because it is no hexadecimal digit; a digit or a
    // letter from A to F would be read as part of the escape.
    dir.write("regatta.zrg", "[STAMMDATEN]\r\nanzahl_wettfahrten=1\r\nZentral_YSZFunktionen=Y\r\n"
                             "DiaDataYachtsDiologSettings=\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFEY\r\n\r\n"
                             "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                             "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                             "[M 1]\r\nNation=GER\r\nSegelnr=12\r\nBootsname=Zora\r\nYardstick=101\r\n\r\n"
                             "[M 2]\r\nNation=AUT\r\nSegelnr=9\r\nBootsname=Anna\r\nYardstick=99\r\n\r\n");
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    QPointer<TZRGMeldeliste> window = new TZRGMeldeliste(rf);
    window->show();
    window->activateWindow();
    // The window must really be active first, or activating another one later would not deactivate
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->RefreshFromRaceFile();
    ASSERT_FALSE(rf.IsChanged());
    const auto slot = [&rf](int idx1) { return rf.Getkey("STAMMDATEN", "DiaDataYachtsDiologSettings", idx1, 0); };

    // Each choice switches its column on; none of it, nor the tab change or the deactivation that store
    // the settings, is a change of the regatta.
    ClickTab(window->PageControlTeilnehmer, window->TabSheetTabelle);
    for (const char* item : {"Bootsname", "Yardstick"}) {
        ChooseInOpenList(window->ComboBoxSort2, item);
        // Leaving the table tab makes the window store its settings, so the check follows the tab
        // change. The click at the end of the loop returns to the table for the next choice.
        ClickTab(window->PageControlTeilnehmer, window->TabSheetMeldeliste);
        EXPECT_FALSE(rf.IsChanged()) << item;
        EXPECT_EQ(slot(23), QString::number(window->ComboBoxSort2->findText(item))) << item;
        ClickTab(window->PageControlTeilnehmer, window->TabSheetTabelle);
    }
    EXPECT_EQ(slot(11), "Y"); // the boat-name column
    EXPECT_EQ(slot(15), "Y"); // the yardstick column
    // Activating a second window deactivates the entry list, the other occasion on which it stores
    // its settings.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(rf.IsChanged());

    // A real edit still counts.
    rf.Setkey("M 1", "Segelnr", 0, 0, "13");
    EXPECT_TRUE(rf.IsChanged());
    delete window.data();
    SetProgramFolder(QString());
}
