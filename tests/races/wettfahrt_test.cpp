/*
 * Drives the race window TZRGWettfahrt through its list boxes, keys and buttons and checks what
 * reaches the race file, the settings and the two lists. A fixture builds a fresh race file in a
 * temporary program folder. Each test first adds the keys or settings it needs, then calls Open(),
 * and acts on the window after that. Finishing an entry or giving it a status moves it from
 * ListBox1 to ListBox2, so the tests follow both the counts and the stored keys. The corrected
 * clock outlives a single test and is reset before and after each one.
 */
#include "races/zrg_wettfahrt.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "races/raceprotocoltabs.h"
#include "support/testsupport.h"
#include "core/programclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Five entries with the sail numbers 5, 12, 7, 120 and 3 in two races; the window opens on race 1.
class WettfahrtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 1, 0, "Q");
        const char* sails[] = {"5", "12", "7", "120", "3"};
        for (int i = 0; i < 5; ++i) {
            const QString id = "M " + QString::number(i + 1);
            rf->Setkey(id, "Nation", 0, 0, "AUT");
            rf->Setkey(id, "Segelnr", 0, 0, sails[i]);
        }
    }
    // The window is created with a reference to *rf, so it has to go before the fixture's members
    // are destroyed. The clock gets ProgramNow back because one test replaces its time source, and
    // later tests would inherit that fixed time. Last, a message recorded by ui fails the test,
    // even if its own checks passed.
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().SetNowFunction([] { return ProgramNow(); });
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    // Calls FormActivate directly, so the tests do not depend on the window system really
    // activating the window. Keys and settings that shape the window must be written before this
    // call.
    TZRGWettfahrt* Open()
    {
        window = new TZRGWettfahrt(*rf);
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        return window;
    }
    QStringList OpenTexts()
    {
        QStringList texts;
        for (int i = 0; i < window->ListBox1->count(); ++i)
            texts << window->ListBox1->item(i)->text().trimmed();
        return texts;
    }
    // Gives the row of the first selected result, or -1 when nothing is selected.
    int SelectedResultRow()
    {
        const auto selected = window->ListBox2->selectedItems();
        return selected.isEmpty() ? -1 : window->ListBox2->indexOfTopLevelItem(selected.first());
    }
    QString Key(const QString& id, const QString& key, int race = 1) { return rf->Getkey(id, key, race, 0); }
    // Sets the current row and the selection, which are separate states in a QListWidget. The row
    // must exist, since item() returns null outside the list.
    void SelectOpen(int row)
    {
        window->ListBox1->setCurrentRow(row);
        window->ListBox1->item(row)->setSelected(true);
    }

    // dir and ui are declared before rf, so they are destroyed after the race file that was built
    // with them.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // Becomes null if the window is destroyed elsewhere, for instance on closing; the delete in
    // TearDown then does nothing.
    QPointer<TZRGWettfahrt> window;
};

} // namespace

// The stored "Wf" is an index counted from 0, while Wettfahrt() counts from 1: a stored 1 opens
// race 2. SetUp gives race 2 no name and no group mark, so its text ends after "(2) ".
TEST_F(WettfahrtTest, TheRaceSelectorNamesEveryRaceAndTheStoredRaceIsChosen)
{
    ZrgSettings settings;
    settings.WriteInteger("Wettfahrt", "Wf", 1);
    settings.UpdateFile();
    Open();
    ASSERT_EQ(window->ComboBoxWettfahrt->count(), 2);
    EXPECT_EQ(window->ComboBoxWettfahrt->itemText(0), "(1) Auftakt (Q)");
    EXPECT_EQ(window->ComboBoxWettfahrt->itemText(1), "(2) ");
    EXPECT_EQ(window->Wettfahrt(), 2);
    EXPECT_EQ(window->ListBox1->count(), 5);
    EXPECT_EQ(window->windowTitle(), "Ostrel RS Wettfahrt");
}

// With the type "Klasse", finishing hands out the next place instead of a time, and the clock
// controls are hidden. Row 2 of five is finished first and row 1 becomes current; then row 1 of
// the remaining four is finished by Enter and row 1 stays current.
TEST_F(WettfahrtTest, DoubleClickAndEnterFinishByPlaceInAClassOnlyRegatta)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    Open();
    EXPECT_FALSE(window->CheckBoxPCZeit->isVisibleTo(window));
    EXPECT_FALSE(window->SpeedButtonUhrPlus->isVisibleTo(window));
    SelectOpen(2);
    window->ListBox1DblClick();
    const QString first = window->SelectedResultID();
    EXPECT_EQ(Key(first, "Zielplatz"), "1");
    EXPECT_EQ(window->ListBox1->count(), 4);
    EXPECT_EQ(window->ListBox1->currentRow(), 1); // the item before the finished one

    // Enter finishes the selected entry and keeps the position.
    window->ListBox1->setFocus();
    SelectOpen(1);
    const QString second = window->SelectedOpenID();
    QTest::keyClick(window->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Key(second, "Zielplatz"), "2");
    EXPECT_EQ(window->ListBox1->currentRow(), 1);
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 2);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush()); // finishing writes the working copy
}

// "12" leaves the sail numbers 12 and 120; the added "0" leaves only 120, which is the fourth
// entry, M 4. Enter in the filter field finishes it and clears the filter, so the list shows the
// other four again.
TEST_F(WettfahrtTest, ATypedFilterWithOneMatchSelectsItAndEnterFinishesIt)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    Open();
    window->ComboBoxSort->setCurrentIndex(1); // "Segelnummer"
    QTest::keyClicks(window->EditFilter, "12");
    EXPECT_EQ(OpenTexts(), QStringList({"12", "120"}));
    QTest::keyClicks(window->EditFilter, "0");
    ASSERT_EQ(window->ListBox1->count(), 1);
    EXPECT_EQ(window->SelectedOpenID(), "M 4");
    QTest::keyClick(window->EditFilter, Qt::Key_Return);
    EXPECT_EQ(Key("M 4", "Zielplatz"), "1");
    EXPECT_TRUE(window->EditFilter->text().isEmpty());
    EXPECT_EQ(window->ListBox1->count(), 4);
}

TEST_F(WettfahrtTest, AutomaticTimeComesFromTheCorrectedClock)
{
    // "N" for race 2 makes its finishing time carry a date; race 1 keeps the time alone.
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 2, 0, "N");
    dir.write("zrg.ini", "[Time]\r\nCorrection=5\r\n");
    // Two seconds before midnight plus the correction of 5 gives 00:00:03 on the next day, so the
    // date stored for race 2 must be June 2, not June 1.
    UhrKorrektur().SetNowFunction([] { return QDateTime(QDate(2024, 6, 1), QTime(23, 59, 58)); });
    Open();
    // Called directly, so the test need not wait for the timer.
    window->TimerTimer();
    EXPECT_EQ(window->Uhrzeit->text(), "00:00:03");
    window->CheckBoxPCZeit->setChecked(true);
    SelectOpen(0);
    const QString id = window->SelectedOpenID();
    window->ListBox1DblClick();
    EXPECT_EQ(Key(id, "Zielzeit"), "00:00:03");

    window->ComboBoxWettfahrt->setCurrentIndex(1);
    window->ComboBoxWettfahrtChange();
    SelectOpen(0);
    const QString next = window->SelectedOpenID();
    window->ListBox1DblClick();
    EXPECT_EQ(Key(next, "Zielzeit", 2), "2024-06-02 00:00:03");

    // The clock buttons change and keep the correction.
    QTest::mouseClick(window->SpeedButtonUhrPlus, Qt::LeftButton);
    // One click raises the correction from 5 to 6, and the display follows without another timer
    // call: 23:59:58 plus 6 seconds is 00:00:04.
    EXPECT_EQ(window->Uhrzeit->text(), "00:00:04");
    EXPECT_EQ(ZrgSettings().ReadString("Time", "Correction"), "6");
}

TEST_F(WettfahrtTest, DeleteKeepsTheRowIndexAndShiftPlusNudgesTheTime)
{
    // Only M 1 to M 3 get times; M 4 and M 5 stay open. The times lie a minute apart, so a nudge
    // of one second cannot reorder the rows.
    const char* times[] = {"11:00:00", "11:01:00", "11:02:00"};
    for (int i = 0; i < 3; ++i)
        rf->Setkey("M " + QString::number(i + 1), "Zielzeit", 1, 0, times[i]);
    Open();
    ASSERT_EQ(window->ListBox2->topLevelItemCount(), 3);
    window->ListBox2->setFocus();
    window->ListBox2->setCurrentItem(window->ListBox2->topLevelItem(1));
    QTest::keyClick(window->ListBox2, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(Key("M 2", "Zielzeit"), "11:01:01");
    // The selection must survive the nudge, as the next key acts on the selected row.
    EXPECT_EQ(window->SelectedResultID(), "M 2");
    QTest::keyClick(window->ListBox2, Qt::Key_Underscore, Qt::ShiftModifier); // Shift and minus, German keys
    EXPECT_EQ(Key("M 2", "Zielzeit"), "11:01:00");

    QTest::keyClick(window->ListBox2, Qt::Key_Delete);
    EXPECT_EQ(Key("M 2", "Zielzeit"), "");
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 2);
    // M 3 has moved up into row 1, so the second Delete clears M 3. Its row is then gone too, and
    // the selection falls back to row 0.
    EXPECT_EQ(SelectedResultRow(), 1);
    QTest::keyClick(window->ListBox2, Qt::Key_Delete);
    EXPECT_EQ(SelectedResultRow(), 0); // the last row once the list got shorter
    EXPECT_EQ(Key("M 1", "Zielzeit"), "11:00:00");
    // The two entries never finished plus the two whose times were deleted.
    EXPECT_EQ(window->ListBox1->count(), 4);
}

// A status is enough to leave the open list, with neither a place nor a time entered.
TEST_F(WettfahrtTest, AStatusMovesTheSelectedEntryToTheResultList)
{
    Open();
    SelectOpen(0);
    const QString id = window->SelectedOpenID();
    window->SetzeStatus("DSQ");
    EXPECT_EQ(Key(id, "Status"), "DSQ");
    EXPECT_EQ(window->ListBox1->count(), 4);
    ASSERT_EQ(window->ListBox2->topLevelItemCount(), 1);
    EXPECT_EQ(window->ListBox2->topLevelItem(0)->text(2), "DSQ"); // the status alone in the time cell
}

TEST_F(WettfahrtTest, ClosingKeepsSortAndRace)
{
    Open();
    window->ComboBoxSort->setCurrentIndex(3);
    window->ComboBoxWettfahrt->setCurrentIndex(1);
    window->close();
    QCoreApplication::processEvents();
    ZrgSettings settings;
    // The default of -1 is no valid index, so a key that was not written fails here.
    EXPECT_EQ(settings.ReadInteger("Wettfahrt", "Sort", -1), 3);
    EXPECT_EQ(settings.ReadInteger("Wettfahrt", "Wf", -1), 1);
}

TEST_F(WettfahrtTest, StartzeitShowsTheProtocolTabOfTheChosenRace)
{
    Open();
    // Both conditions are checked before the click: the tab must not be in front already, and a
    // disabled button would ignore the mouse.
    ASSERT_NE(window->PageControl->currentWidget(), window->TabSheetProtokoll);
    ASSERT_TRUE(window->SpeedButtonEditStartzeit->isEnabled());
    QTest::mouseClick(window->SpeedButtonEditStartzeit, Qt::LeftButton);
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetProtokoll);
}
