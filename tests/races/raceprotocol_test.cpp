/*
 * Drives the protocol and options tabs of the race window with simulated clicks and keys, then
 * reads the keys of the race file to see what was stored. Keys a test wants shown at opening are
 * set first; Open() then builds the window on the race file, and ShowTab() brings up the tab to
 * type into. Messages land in a recording ui instead of a box, so a test that expects one compares
 * it and clears the list before it ends. The first two tests need no window and check the text and
 * speed functions directly.
 */
#include "races/raceprotocol.h"
#include "races/raceprotocoltabs.h"
#include "races/zrg_wettfahrt.h"

#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds a race file in a temporary folder and, once Open() has run, a window on it. The window is
// made on demand because tests first fill in the keys it is to find.
class RaceProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder and the clock correction are reached through free functions, not
        // through the fixture, so they are set up afresh before each test.
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
    }
    void TearDown() override
    {
        // The window goes before the race file it was built on, which lives until the fixture is
        // destroyed. In a test without Open() the pointer is null, and deleting null does nothing.
        delete window.data();
        SetProgramFolder(QString());
        // A message that a test neither expected nor cleared fails it here, with its text in the
        // output.
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    // Two groups in race 1 starting at 10:00: G 1 "Laser" (three yachts finishing 10:45, 10:50, 10:55)
    // and G 2 "Alle", which includes G 1.
    void TwoGroups()
    {
        rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "10:00:00");
        rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey("G 1", "Name", 0, 0, "Laser");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        // An offset to the race start: 10:00:00 plus 00:05:00 gives the group start 10:05:00 that
        // the grid shows.
        rf->Setkey("G 1", "RelStartzeit", 1, 0, "00:05:00");
        rf->Setkey("G 2", "Name", 0, 0, "Alle");
        rf->Setkey("G 2", "Wertungsart", 0, 0, "Class");
        // For this key the index counts the entries of a list, not races: entry 1 names G 1.
        rf->Setkey("G 2", "includes", 0, 0, "1");
        rf->Setkey("G 2", "includes", 1, 0, "G 1");
        // Deliberately out of order: M 1 is the last to finish and M 2 the first, so the first and
        // last finish must be found by comparing times, not by entry order.
        const char* finishes[] = {"10:55:00", "10:45:00", "10:50:00"};
        for (int i = 1; i <= 3; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(i));
            // The yachts belong to G 1 alone; G 2 reaches them only by including that group.
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
            rf->Setkey(id, "Zielzeit", 1, 0, finishes[i - 1]);
        }
    }
    // Call this once per test. A second call would overwrite the pointer to the first window, and
    // TearDown could no longer delete it.
    void Open()
    {
        window = new TZRGWettfahrt(*rf);
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
    }
    void ShowTab(int index)
    {
        // The tab bar is what the user clicks.
        QTabBar* bar = window->PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Joins the texts of one column from top to bottom, hidden rows included. A cell without an
    // item gives "?", so a missing cell shows up as a failed comparison and not as a null access.
    QString GridColumn(int column)
    {
        QStringList cells;
        QTableWidget* grid = window->TabSheetProtokoll->GridStartzeiten;
        for (int row = 0; row < grid->rowCount(); ++row)
            cells << (grid->item(row, column) ? grid->item(row, column)->text() : "?");
        return cells.join('|');
    }
    QString Key(const QString& id, const char* key, int race = 1) { return rf->Getkey(id, key, race, 0); }

    // The texts below are written with the decimal point, the separator of an English desktop.
    LocaleGuard locale{QChar(u'.')};
    // Members are destroyed in reverse order, so the race file goes before the ui and the folder
    // it was constructed with. Keep rf below both.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

// Group starts are given in seconds: 36000 is 10 * 3600, so 10:00:00, and -1 gives no text. From
// 86400 on the date is shown too, counted from 01.01.2002, so one day more gives 02.01.2002.
TEST(RaceProtocolRules, GroupStartsAndDateTimeFields)
{
    EXPECT_EQ(GroupStartText(-1), "");
    EXPECT_EQ(GroupStartText(36000), "10:00:00");
    EXPECT_EQ(GroupStartText(86400 + 36000), "02.01.2002 10:00:00");
    EXPECT_EQ(JoinDateTime("01.06.2024", "14:03:10"), "2024-06-01 14:03:10");
    // ".." and "::" are what masked date and time fields return while they hold no digits. An
    // empty date leaves the time alone, and with both empty the result is empty.
    EXPECT_EQ(JoinDateTime("..", "14:03:10"), "14:03:10");
    EXPECT_EQ(JoinDateTime("..", "::"), "");
    // Blanks become zeros in place: "1 " turns into 10, "0 " into 00 and the two blanks into 00.
    EXPECT_EQ(RepairDateTimeText("1 :0 :  ", false), "10:00:00");
    EXPECT_EQ(RepairDateTimeText("10:05:00", false), "10:05:00");
    // Text that is no number gives the weighting 1 with two decimals. This test runs without the
    // fixture's LocaleGuard, so the expected separator is taken from the current locale.
    EXPECT_EQ(WeightingText("x"), QString("1") + LocaleDecimalSeparator() + "00");
}

TEST_F(RaceProtocolTest, TheAverageSpeedOfAClassOnlyRegatta)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "2024-06-01 10:00:00");
    rf->Setkey(kStammdaten, "wettfahrterster", 1, 0, "2024-06-01 12:00:00");
    rf->Setkey(kStammdaten, "wettfahrtbahnl", 1, 0, "10");
    // 10 miles in the 2 hours from 10:00 to 12:00 give 5.0, padded on the left to five characters.
    EXPECT_EQ(AverageSpeedText(*rf, 1), "  5.0");
    rf->Setkey(kStammdaten, "wettfahrtbahnl", 1, 0, "");
    // An empty length counts as 0, and 0 over 2 hours is still a speed, so it is shown as 0.0.
    EXPECT_EQ(AverageSpeedText(*rf, 1), "  0.0");
    // No time between start and first finish: nothing shown, nothing divided.
    rf->Setkey(kStammdaten, "wettfahrtbahnl", 1, 0, "10");
    rf->Setkey(kStammdaten, "wettfahrterster", 1, 0, "2024-06-01 10:00:00");
    EXPECT_EQ(AverageSpeedText(*rf, 1), "");
    // A first finish one hour before the start gives a negative span, which is treated like a span
    // of zero.
    rf->Setkey(kStammdaten, "wettfahrterster", 1, 0, "2024-06-01 09:00:00");
    EXPECT_EQ(AverageSpeedText(*rf, 1), "");
}

TEST_F(RaceProtocolTest, OpeningTheProtocolShowsAndStoresEachGroupsFinishes)
{
    TwoGroups();
    rf->Setkey(kStammdaten, "wettfahrtwetter", 1, 0, "sonnig");
    rf->Setkey(kStammdaten, "wettfahrtbahnl", 1, 0, "4.5");
    Open();
    ShowTab(1);
    TRaceProtocolTab* tab = window->TabSheetProtokoll;
    EXPECT_EQ(tab->EditName->text(), "Auftakt");
    EXPECT_EQ(tab->EditStartTime->text(), "10:00:00");
    EXPECT_EQ(tab->EditWetter->text(), "sonnig");
    EXPECT_FALSE(tab->EditFirstTime->isEnabled()); // computed in a timed race
    EXPECT_EQ(tab->EditFirstTime->text(), "10:45:00");
    EXPECT_EQ(tab->EditLastTime->text(), "10:55:00");
    // The rows run from the group's name down to its first finish in row 7 and its last in row 8;
    // the tests that edit the grid rely on these two numbers.
    EXPECT_EQ(GridColumn(1), "Laser|G 1|Class|10:00:00|10:00:00|00:05:00|10:05:00|10:45:00|10:55:00");
    // Sections 0 to 5 are the first six rows. A group that includes others shows asterisks in
    // place of start times of its own.
    EXPECT_EQ(GridColumn(2).section('|', 0, 5), "Alle|G 2|Class|***|***|***");
    // The row of group IDs is hidden but filled, which is why "G 1" still appears in the joined
    // column above.
    EXPECT_TRUE(tab->GridStartzeiten->isRowHidden(1));
    EXPECT_EQ(Key("G 1", "ClassWettfahrterster"), "10:45:00");
    EXPECT_EQ(Key("G 1", "ClassWettfahrtende"), "10:55:00");
    // Opening has just written the group finishes, yet it must not leave the race file marked as
    // changed.
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    // 4.5 nautical miles in 45 to 50 minutes (starts at 10:05).
    EXPECT_TRUE(tab->Geschwindigkeit->isVisible());
    // Only the padded width is checked here, five characters as in "  5.0".
    EXPECT_EQ(tab->Geschwindigkeit->text().size(), 5);

    // Typed fields land in their keys: plain texts as typed, a time on Enter.
    QTest::keyClicks(tab->EditWindr, "SW");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtwindr"), "SW");
    tab->EditStartTime->setFocus();
    tab->EditStartTime->setCursorPosition(0);
    // The field has an input mask, so digits replace what follows the cursor and the colons are
    // skipped: "110000" becomes 11:00:00.
    QTest::keyClicks(tab->EditStartTime, "110000");
    QTest::keyClick(tab->EditStartTime, Qt::Key_Return);
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart"), "11:00:00");
    tab->EditBahnl->setFocus();
    tab->EditBahnl->clear();
    QTest::keyClicks(tab->EditBahnl, "0");
    QTest::keyClick(tab->EditBahnl, Qt::Key_Return);
    EXPECT_FALSE(tab->Geschwindigkeit->isVisible()); // no course length
}

TEST_F(RaceProtocolTest, AClassOnlyRegattaStoresTheTypedFinishesAndGroupTimes)
{
    TwoGroups();
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("G 1", "ClassWettfahrterster", 1, 0, "2024-06-01 11:00:00");
    Open();
    ShowTab(1);
    TRaceProtocolTab* tab = window->TabSheetProtokoll;
    // Typing into a disabled field would change nothing and make the later checks misleading, so
    // the test stops here if the field is off.
    ASSERT_TRUE(tab->EditFirstTime->isEnabled());
    EXPECT_EQ(tab->GridStartzeiten->item(7, 1)->text(), "01.06.2024 11:00:00");
    tab->EditFirstDate->setFocus();
    tab->EditFirstDate->setCursorPosition(0);
    // The date is typed without Enter. Enter in the time field then stores both fields joined,
    // 01.06.2024 and 12:00:00 as "2024-06-01 12:00:00".
    QTest::keyClicks(tab->EditFirstDate, "01062024");
    tab->EditFirstTime->setFocus();
    tab->EditFirstTime->setCursorPosition(0);
    QTest::keyClicks(tab->EditFirstTime, "120000");
    QTest::keyClick(tab->EditFirstTime, Qt::Key_Return);
    EXPECT_EQ(Key(kStammdaten, "wettfahrterster"), "2024-06-01 12:00:00");

    // Row 8 of a group column edits the group's last finish.
    QTableWidget* grid = tab->GridStartzeiten;
    grid->setFocus();
    grid->setCurrentCell(8, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 opens the cell's editor and gives it the focus, so the focus widget is the way to reach
    // it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, "01062024123000");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's data from the event loop
    EXPECT_EQ(Key("G 1", "ClassWettfahrtende"), "2024-06-01 12:30:00");
    // Row 3 holds a start time, which cannot be edited in the grid, unlike the finishes.
    EXPECT_FALSE(grid->item(3, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(RaceProtocolTest, TheOptionsWriteTheirOwnKeys)
{
    Open();
    ShowTab(2);
    TRaceOptionsTab* tab = window->TabSheetOptionen;
    EXPECT_EQ(tab->ComboBoxEintaegig->currentText(), "Ja");
    EXPECT_EQ(tab->ComboBoxTonnenwertung->currentText(), "Nein");
    tab->ComboBoxTonnenwertung->setFocus();
    // "Ja" stands above "Nein" in the list, so one step up switches the option on, and the key is
    // written without Enter.
    QTest::keyClick(tab->ComboBoxTonnenwertung, Qt::Key_Up);
    EXPECT_EQ(Key(kStammdaten, "Zentral_Tonnenwertung"), "Y");
    EXPECT_EQ(Key(kStammdaten, "Zentral_EintaegigeWf"), "Y"); // the one-day combo stays apart
    tab->ComboBoxKanguruh->setFocus();
    QTest::keyClick(tab->ComboBoxKanguruh, Qt::Key_Up);
    EXPECT_EQ(Key(kStammdaten, "KanguruhStart"), "Y");
    QTest::keyClicks(tab->EditKennzeichen, "ABCDEFG");
    // Seven letters are typed and five are kept.
    EXPECT_EQ(Key(kStammdaten, "wettfahrtgruppenkennzeichen"), "ABCDE");
    tab->EditPunktefak->setFocus();
    tab->EditPunktefak->clear();
    QTest::keyClicks(tab->EditPunktefak, "9.99");
    QTest::keyClick(tab->EditPunktefak, Qt::Key_Return);
    EXPECT_EQ(Key(kStammdaten, "wettfahrtpunktefak"), "9.99");
    tab->EditPunktefak->selectAll();
    QTest::keyClick(tab->EditPunktefak, Qt::Key_Backspace);
    QTest::keyClick(tab->EditPunktefak, Qt::Key_Return);
    EXPECT_EQ(tab->EditPunktefak->text(), "1");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtpunktefak"), "1.00"); // the default
    // Race 2 keeps its own values.
    EXPECT_EQ(Key(kStammdaten, "KanguruhStart", 2), "N");
}

TEST_F(RaceProtocolTest, TimesTypedRightAfterTheFocusComesAreStoredOrRefused)
{
    TwoGroups();
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("G 1", "ClassWettfahrterster", 1, 0, "2024-06-01 11:00:00");
    Open();
    window->activateWindow();
    // Focus events arrive only in an active window, and the checks below depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ShowTab(1);
    TRaceProtocolTab* tab = window->TabSheetProtokoll;
    // Sends the keys to whatever widget holds the focus, as a keyboard would. If something else
    // took the focus, the text would miss the field and the test would fail. No cursor is set, so
    // the field itself must be ready for typing.
    const auto typeAfterFocus = [](QLineEdit* field, const char* keys) {
        field->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), keys);
    };
    typeAfterFocus(tab->EditStartTime, "114450");
    QTest::keyClick(tab->EditStartTime, Qt::Key_Return);
    EXPECT_EQ(tab->EditStartTime->text(), "11:44:50");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart"), "11:44:50");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();

    // A sixty in the minutes is taken back without a box, which would take the keys typed on; typing on
    // gives the time, and nothing is told.
    tab->EditWindr->setFocus();
    // The two ones fill the hours. The 6 would start minutes of 60 or more, so it is dropped and
    // the field waits at 11:__:__ for "4450".
    typeAfterFocus(tab->EditStartTime, "116");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(tab->EditStartTime->displayText(), "11:__:__");
    QTest::keyClicks(tab->EditStartTime, "4450");
    QTest::keyClick(tab->EditStartTime, Qt::Key_Return);
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart"), "11:44:50");
    QTest::keyClick(tab->EditStartTime, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    // Left with the refused key as the last: the message comes once the focus has gone on.
    tab->EditStartTime->setFocus();
    // These keys put the cursor before the tens of the minutes, where the 7 would turn 11:44:50
    // into 11:74:50. The digit is refused and the old text stays, while the later message names
    // the refused time.
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_7})
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(tab->EditStartTime->text(), "11:44:50");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Uhrzeit: 11:74:50 (Stunden bis 23, Minuten und Sekunden bis 59)"}));
    EXPECT_NE(QApplication::focusWidget(), tab->EditStartTime);
    EXPECT_EQ(Key(kStammdaten, "wettfahrtstart"), "11:44:50");
    ui.shown.clear();
    // Where the field cannot be left half typed, the window's message about it is the one box.
    tab->EditWindr->setFocus();
    // 2 can begin an hour but 25 is past 23, so only the 2 stays. Tab then finds an unfinished
    // time, and the focus is put back into the field.
    typeAfterFocus(tab->EditFirstTime, "25");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(tab->EditFirstTime->displayText(), "2_:__:__");
    QTest::keyClick(tab->EditFirstTime, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(ui.shown[0].startsWith("Unvollständige Uhrzeit: 2")) << ui.shown[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), tab->EditFirstTime);
    QTest::keyClicks(tab->EditFirstTime, "230000"); // the focus back selects the whole field
    QTest::keyClick(tab->EditFirstTime, Qt::Key_Return);
    // The date field was left empty, so the time is stored without a day.
    EXPECT_EQ(Key(kStammdaten, "wettfahrterster"), "23:00:00");
    ui.shown.clear();

    // A group's finish in the grid: refused when committed, and the group keeps its stored finish.
    QTableWidget* grid = tab->GridStartzeiten;
    grid->setFocus();
    grid->setCurrentCell(7, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    // The cell's editor takes all digits, hour 25 included; the time is checked as a whole on
    // Enter.
    QTest::keyClicks(QApplication::focusWidget(), "01062024253000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's data from the event loop
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Uhrzeit: 01.06.2024 25:30:00 (Stunden bis 23, Minuten und "
                                     "Sekunden bis 59)"}));
    EXPECT_EQ(Key("G 1", "ClassWettfahrterster"), "2024-06-01 11:00:00");
    EXPECT_EQ(grid->item(7, 1)->text(), "01.06.2024 11:00:00");
    ui.shown.clear();

    // Half typed: refused the same way, never stored as no finish at all.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    grid->setFocus();
    grid->setCurrentCell(7, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    // Eight digits for the day and four for 11:44 leave the seconds blank.
    QTest::keyClicks(QApplication::focusWidget(), "010620241144");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("Keine gültige Uhrzeit: 01.06.2024 11:44:")) << ui.shown[0].toStdString();
    EXPECT_EQ(Key("G 1", "ClassWettfahrterster"), "2024-06-01 11:00:00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(grid->item(7, 1)->text(), "01.06.2024 11:00:00");
    ui.shown.clear();
}

TEST_F(RaceProtocolTest, AWeightingOrCourseLengthThatIsNoNumberIsRefusedAndNothingStored)
{
    rf->Setkey(kStammdaten, "wettfahrtpunktefak", 1, 0, "2");
    rf->Setkey(kStammdaten, "wettfahrtbahnl", 1, 0, "4.5");
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ShowTab(2);
    TRaceOptionsTab* options = window->TabSheetOptionen;
    // Read back after opening and not written as a literal, so the later comparisons hold whatever
    // form of the number the key has by then.
    const QString weighting = Key(kStammdaten, "wettfahrtpunktefak");
    EXPECT_EQ(options->EditPunktefak->text(), "2.00");
    options->EditPunktefak->setFocus();
    QTest::keyClick(options->EditPunktefak, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->EditPunktefak, "abc");
    QTest::keyClick(options->EditPunktefak, Qt::Key_Return);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: abc"}));
    EXPECT_EQ(QApplication::focusWidget(), options->EditPunktefak);
    EXPECT_EQ(Key(kStammdaten, "wettfahrtpunktefak"), weighting);
    // Escape brings the stored value back into the field in its two-decimal form.
    QTest::keyClick(options->EditPunktefak, Qt::Key_Escape);
    EXPECT_EQ(options->EditPunktefak->text(), "2.00");
    ui.shown.clear();
    // A number on its way is not refused; the finished one is stored.
    QTest::keyClick(options->EditPunktefak, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->EditPunktefak, "-");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(Key(kStammdaten, "wettfahrtpunktefak"), weighting);
    QTest::keyClick(options->EditPunktefak, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->EditPunktefak, "1.5");
    QTest::keyClick(options->EditPunktefak, Qt::Key_Return);
    // Compared as a number, because the stored text may carry more decimals than were typed.
    EXPECT_EQ(Key(kStammdaten, "wettfahrtpunktefak").toDouble(), 1.5);

    ShowTab(1);
    TRaceProtocolTab* protocol = window->TabSheetProtokoll;
    const QString length = Key(kStammdaten, "wettfahrtbahnl");
    protocol->EditBahnl->setFocus();
    QTest::keyClick(protocol->EditBahnl, Qt::Key_End);
    // Appended to the stored length, this gives "4.5sm". The whole text is refused; the valid
    // number at its start is not taken from it.
    QTest::keyClicks(protocol->EditBahnl, "sm");
    QTest::keyClick(protocol->EditBahnl, Qt::Key_Return);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: 4.5sm"}));
    EXPECT_EQ(Key(kStammdaten, "wettfahrtbahnl"), length);
    QTest::keyClick(protocol->EditBahnl, Qt::Key_Escape);
    EXPECT_EQ(protocol->EditBahnl->text(), "4.5");
    EXPECT_EQ(Key(kStammdaten, "wettfahrtbahnl"), length);
    ui.shown.clear();
}
