#include "entries/zrg_pickupspez.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "scoring/pickup.h"
#include "support/officerkeys.h"
#include "support/taborder.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Four races; G 1, G 2 and G 4 are ordinary groups, G 3 a pick-up group; G 2 does not sail race 2.
class PickUpSpezTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "4");
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    QString AddGroup(const QString& name, const QString& type)
    {
        const QString id = rf->NewWertungsgruppeID();
        rf->Setkey(id, "Name", 0, 0, name);
        rf->Setkey(id, "Wertungsart", 0, 0, type);
        return id;
    }
    void FourGroups()
    {
        AddGroup("Laser", "Class");
        AddGroup("Yardstick A", "Yardstick");
        AddGroup("Gesamt", "PickUp");
        AddGroup("Opti", "Class");
        rf->Setkey("G 2", "freigabe", 2, 0, "N");
    }
    void Open()
    {
        window = new TZRGPickUpSpez(*rf);
        window->show();
        window->FormActivate();
    }
    // Picks the combo's next item with the keyboard.
    void ChooseNextGroup()
    {
        window->ComboBoxGruppe->setFocus();
        QTest::keyClick(window->ComboBoxGruppe, Qt::Key_Down);
    }
    static QStringList Items(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }
    // Ticks or unticks the item with the space key, as the user does.
    static void Toggle(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setFocus();
        list->setCurrentItem(found.first());
        QTest::keyClick(list, Qt::Key_Space);
    }
    QString Picked(int race) { return rf->Getkey("G 3", "PickUp_Spez_GroupsToPick", race, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGPickUpSpez> window;
};

} // namespace

TEST_F(PickUpSpezTest, WithoutPickUpGroupOnlyTheFirstItemAndNoLists)
{
    AddGroup("Laser", "Class");
    Open();
    EXPECT_EQ(window->ComboBoxGruppe->count(), 1);
    EXPECT_EQ(window->ComboBoxGruppe->currentText(), "<select class>");
    EXPECT_TRUE(window->CheckListBoxes.isEmpty());
}

TEST_F(PickUpSpezTest, OneListPerRaceWithReleasedGroupsWithoutThePickUpGroup)
{
    FourGroups();
    Open();
    ASSERT_EQ(window->ComboBoxGruppe->count(), 2);
    EXPECT_EQ(window->ComboBoxGruppe->itemText(1), "G 3; Gesamt");
    ChooseNextGroup();
    EXPECT_EQ(window->SelectedPickUpID(), "G 3");
    ASSERT_EQ(window->CheckListBoxes.size(), 4);
    const QStringList all = {"G 1; Laser", "G 2; Yardstick A", "G 4; Opti"};
    for (int r = 1; r <= 4; ++r) {
        const QListWidget* list = window->CheckListBoxes[r - 1];
        EXPECT_EQ(list->objectName(), QStringLiteral("CheckListBox__%1").arg(r - 1));
        const QStringList items = Items(list);
        ASSERT_FALSE(items.isEmpty());
        // The header cannot be ticked.
        EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsUserCheckable);
        QStringList expected = all;
        if (r == 2)
            expected.removeAt(1);
        EXPECT_EQ(items.mid(1), expected) << r;
    }
    // Going back to "<select class>" removes the lists.
    QTest::keyClick(window->ComboBoxGruppe, Qt::Key_Up);
    EXPECT_TRUE(window->CheckListBoxes.isEmpty());
}

TEST_F(PickUpSpezTest, TicksStoreTheRaceListInListOrderAndTheEngineFollows)
{
    FourGroups();
    Open();
    ChooseNextGroup();
    QListWidget* race2 = window->CheckListBoxes[1];
    Toggle(race2, "G 4; Opti");
    EXPECT_EQ(Picked(2), "G 4;");
    Toggle(race2, "G 1; Laser");
    EXPECT_EQ(Picked(2), "G 1;G 4;");
    EXPECT_EQ(Picked(1), "");

    // The pick-up class stands for the groups ticked in that race.
    QString collected;
    CollectPickUpGroups(*rf, "G 3;", collected, 2);
    EXPECT_TRUE(collected.contains("G 1;") && collected.contains("G 4;")) << collected.toStdString();
    EXPECT_FALSE(collected.contains("G 2;"));

    Toggle(race2, "G 1; Laser");
    Toggle(race2, "G 4; Opti");
    EXPECT_EQ(Picked(2), "");
}

TEST_F(PickUpSpezTest, ActivationKeepsTheChosenGroupAndItsTicksAndDropsStaleIDs)
{
    FourGroups();
    // G 2 is stored for race 2 but not released there; "G 9" is no group.
    rf->Setkey("G 3", "PickUp_Spez_GroupsToPick", 2, 0, "G 2;G 9;G 4;");
    Open();
    ChooseNextGroup();
    window->FormActivate(); // back from another window
    EXPECT_EQ(window->SelectedPickUpID(), "G 3");
    ASSERT_EQ(window->CheckListBoxes.size(), 4);
    QListWidget* race2 = window->CheckListBoxes[1];
    EXPECT_EQ(race2->findItems("G 4; Opti", Qt::MatchExactly).first()->checkState(), Qt::Checked);
    EXPECT_EQ(race2->findItems("G 1; Laser", Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
    // Showing changes nothing; the next tick in that race writes what is shown.
    EXPECT_EQ(Picked(2), "G 2;G 9;G 4;");
    Toggle(race2, "G 1; Laser");
    EXPECT_EQ(Picked(2), "G 1;G 4;");
}

// The race lists are made when a group is chosen, after the buttons: Tab still goes from the group box
// through the lists to "Hilfe" and "Schließen".
TEST_F(PickUpSpezTest, TabVisitsTheGroupTheRaceListsAndThenTheButtons)
{
    FourGroups();
    Open();
    MakeActiveWindow(window);
    PickFromOpenList(window->ComboBoxGruppe, 1);
    ASSERT_EQ(window->CheckListBoxes.size(), 4);
    ExpectTabOrderInReadingOrder(window, window->ComboBoxGruppe);
    window->ComboBoxGruppe->setFocus(Qt::MouseFocusReason);
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName().isEmpty()
                           ? qobject_cast<QPushButton*>(QApplication::focusWidget())->text()
                           : QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited, QStringList({"CheckListBox__0", "CheckListBox__1", "CheckListBox__2", "CheckListBox__3",
                                    "&Hilfe", "Schließen"}));
}

namespace {

// The window with its real message boxes, answered by key.
class PickUpOwnBoxTest : public PickUpSpezTest {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "4");
    }
    void TearDown() override
    {
        delete window.data();
        rf.reset();
        PickUpSpezTest::TearDown();
    }
    static Qt::CheckState State(const QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        return found.size() == 1 ? found.first()->checkState() : Qt::PartiallyChecked;
    }

    MessageBoxUi boxes;
};

} // namespace

// Turning to another window writes the ticks; where the folder of the working copy is gone the window says
// so in its own message, answered by key. Back in the window the officer is still in the race list and on
// the group just ticked; a change another window made is read, and the list and group stay.
TEST_F(PickUpOwnBoxTest, BackFromItsOwnMessageTheListsStayAndAnotherWindowsChangeIsRead)
{
    FourGroups();
    Open();
    officer::ShowActive(window);
    PickFromOpenList(window->ComboBoxGruppe, 1);
    ASSERT_EQ(window->SelectedPickUpID(), "G 3");
    ASSERT_EQ(window->CheckListBoxes.size(), 4);
    window->ComboBoxGruppe->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Tab);
    officer::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->CheckListBoxes[1]);
    officer::Press(Qt::Key_End);
    officer::Press(Qt::Key_Space);
    ASSERT_EQ(Picked(2), "G 4;");

    const QString workFile = rf->MemIniFile.FileName();
    const QString gone = dir.file("gone/regatta.~zrg");
    rf->MemIniFile.SetFileName(gone);
    // The tick is in the working copy already; what the turn to another window has to write is a change
    // still only in memory.
    rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        QWidget other;
        other.setWindowTitle(QStringLiteral("another window"));
        other.show();
        other.activateWindow();
        answers.WaitDone();
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(answers.Messages().first().contains(gone)) << answers.Messages().first().toStdString();
        other.close();
    }
    officer::ActivationComesBack(window);
    ASSERT_EQ(window->CheckListBoxes.size(), 4);
    QListWidget* race2 = window->CheckListBoxes[1];
    EXPECT_EQ(QApplication::focusWidget(), race2);
    ASSERT_TRUE(race2->currentItem());
    EXPECT_EQ(race2->currentItem()->text(), "G 4; Opti");
    EXPECT_EQ(State(race2, "G 4; Opti"), Qt::Checked);

    rf->MemIniFile.SetFileName(workFile);
    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey("G 3", "PickUp_Spez_GroupsToPick", 3, 0, "G 2;"); });
    EXPECT_EQ(window->SelectedPickUpID(), "G 3");
    ASSERT_EQ(window->CheckListBoxes.size(), 4);
    EXPECT_EQ(State(window->CheckListBoxes[2], "G 2; Yardstick A"), Qt::Checked);
    race2 = window->CheckListBoxes[1];
    EXPECT_EQ(QApplication::focusWidget(), race2);
    ASSERT_TRUE(race2->currentItem());
    EXPECT_EQ(race2->currentItem()->text(), "G 4; Opti");
    // The next key acts on the group kept: Space unticks it again.
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Picked(2), "");
}
