// The race window entered as a race officer enters a race: by keyboard only, the window's own correction
// dialog and message boxes (the real ones) answered by key, the activation after each handed back as a
// window manager does, and the race file saved, reopened and compared value by value.

#include "races/zrg_wettfahrt.h"
#include "races/zrg_dhyst_spec.h"
#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrtdefinition.h"

#include "core/keynames.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "gui/enhedit.h"
#include "gui/messageboxui.h"
#include "races/raceprotocoltabs.h"
#include "races/racedefinition.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kSortSegelnummer = 1;
constexpr int kSortNatSegelnummer = 0;

// Ten boats of one yardstick group in one race timed by hand: GER 101 to GER 110 (M 1 to M 10), except
// M 4, which sails as AUT 104.
class RaceKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "10:00:00");
        rf->Setkey("G 1", "Name", 0, 0, "Yardstick");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Yardstick");
        for (int i = 1; i <= 10; ++i) {
            const QString id = ID(i);
            rf->Setkey(id, "Nation", 0, 0, i == 4 ? "AUT" : "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
        rf->flushfile();
    }
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    static QString ID(int boat) { return "M " + QString::number(boat); }
    TZRGWettfahrt* Open(int sort)
    {
        ZrgSettings settings;
        settings.WriteInteger("Wettfahrt", "Sort", sort);
        settings.UpdateFile();
        window = new TZRGWettfahrt(*rf);
        window->resize(1200, 700);
        officer::ShowActive(window);
        return window;
    }
    // The officer's entry of one finish: the sail number into the filter, Enter, the time into the
    // correction dialog, Enter; then the window is active again.
    void Finish(const QString& sail, const QString& time)
    {
        officer::ModalAnswers answers;
        answers.Then([time](QWidget*) { officer::TypeAndEnter(time); });
        officer::TypeAndEnter(sail);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    QString Key(const QString& id, const QString& key) { return rf->Getkey(id, key, 1, 0); }
    // Tab (or Shift+Tab) until `target` has the focus.
    // Chooses the result row of `id` by keyboard: into the result list, then the arrow keys.
    void ChooseResultRow(const QString& id)
    {
        officer::TabTo(window->ListBox2);
        officer::Press(Qt::Key_End);
        officer::Press(Qt::Key_Home);
        // A list of one row has nowhere to move to: Space chooses its row.
        if (window->ListBox2->selectedItems().isEmpty())
            officer::Press(Qt::Key_Space);
        for (int i = 0; i < 12 && window->SelectedResultID() != id; ++i)
            officer::Press(Qt::Key_Down);
        ASSERT_EQ(window->SelectedResultID(), id);
    }
    // Opens the correction dialog for the chosen result row with its button, reached backwards from the
    // result list (forwards would pass through the open list and choose there).
    void PressCorrection() { officer::TabTo(window->SpeedButtonKOR, Qt::Key_Backtab); officer::Press(Qt::Key_Space); }
    // The ID of each result row, in the order shown.
    QStringList ResultRows()
    {
        QStringList ids;
        for (int row = 0; row < window->ListBox2->topLevelItemCount(); ++row)
            ids << window->ListBox2->topLevelItem(row)->data(0, Qt::UserRole).toString();
        return ids;
    }

    TempProgramDir dir;
    MessageBoxUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

// After the first finish the window's activation on the return from its correction dialog refilled the
// lists and put the focus into the open list: the next sail number went to the list's type-ahead.
TEST_F(RaceKeyboardTest, EveryTypedTimeReachesTheBoatItWasTypedFor)
{
    for (const int sort : {kSortSegelnummer, kSortNatSegelnummer}) {
        SCOPED_TRACE(sort);
        Open(sort);
        ASSERT_EQ(window->ComboBoxSort->currentIndex(), sort);
        window->EditFilter->setFocus(Qt::TabFocusReason);
        Finish("105", "114450");
        EXPECT_EQ(QApplication::focusWidget(), window->EditFilter);
        Finish("107", "114510");
        Finish("102", "114533");
        Finish("104", "114601");
        EXPECT_EQ(Key(ID(5), "Zielzeit"), "11:44:50");
        EXPECT_EQ(Key(ID(7), "Zielzeit"), "11:45:10");
        EXPECT_EQ(Key(ID(2), "Zielzeit"), "11:45:33");
        EXPECT_EQ(Key(ID(4), "Zielzeit"), "11:46:01");
        for (const int other : {1, 3, 6, 8, 9, 10})
            EXPECT_EQ(Key(ID(other), "Zielzeit"), "") << other;
        EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetWettfahrt);
        window->close();
        for (int boat = 1; boat <= 10; ++boat)
            rf->Setkey(ID(boat), "Zielzeit", 1, 0, QString());
    }
}

// A result row chosen with the arrow keys left the open list's selection standing, and the status went
// to the open list's boat.
TEST_F(RaceKeyboardTest, AStatusGoesToTheResultRowChosenByKeyboard)
{
    for (int boat = 1; boat <= 3; ++boat)
        rf->Setkey(ID(boat), "Zielzeit", 1, 0, "11:0" + QString::number(boat) + ":00");
    Open(kSortSegelnummer);
    // The open list's first boat is chosen, as after a finish.
    ASSERT_EQ(QApplication::focusWidget(), window->ListBox1);
    officer::Press(Qt::Key_Down);
    officer::Press(Qt::Key_Home);
    ASSERT_EQ(window->SelectedOpenID(), ID(4));

    officer::TabTo(window->ListBox2);
    ASSERT_EQ(ResultRows(), QStringList({ID(1), ID(2), ID(3)}));
    officer::Press(Qt::Key_Down);
    officer::Press(Qt::Key_Up);
    officer::Press(Qt::Key_Down);
    EXPECT_EQ(window->SelectedResultID(), ID(2));
    EXPECT_EQ(window->SelectedOpenID(), "");
    officer::TabTo(window->StatusButton.value("DSQ"));
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Key(ID(2), "Status"), "DSQ");
    EXPECT_EQ(Key(ID(4), "Status"), "");
    // Written to the working copy at once, as a finish is: a crash now keeps it.
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());

    // Back in the open list by keyboard, the next status goes to the open boat.
    officer::TabTo(window->ListBox1);
    officer::Press(Qt::Key_Down);
    const QString open = window->SelectedOpenID();
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(window->SelectedResultID(), "");
    officer::TabTo(window->StatusButton.value("DNC"));
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Key(open, "Status"), "DNC");
}

// A half-typed time deleted a stored finish and one stray letter wiped the shown time; the dialog's
// refusals opened beneath it.
TEST_F(RaceKeyboardTest, AHalfTypedTimeOrAStrayKeyLeavesAStoredFinishAsItWas)
{
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "10:00:00");
    Open(kSortSegelnummer);
    ChooseResultRow(ID(1));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
            auto* time = static_cast<TZRGWf_Korrektur*>(dialog)->EditTime;
            EXPECT_EQ(QApplication::focusWidget(), time);
            officer::Type("x");
            EXPECT_EQ(time->text(), "10:00:00");
            officer::Type("1144");
            officer::Press(Qt::Key_Return); // refused: the dialog stays
            EXPECT_TRUE(dialog->isVisible());
            officer::Press(Qt::Key_Escape);
        });
        answers.Then([](QWidget* box) {
            // The message is the dialog's own and shows above it.
            EXPECT_TRUE(qobject_cast<TZRGWf_Korrektur*>(box->parentWidget()));
            QTest::keyClick(box, Qt::Key_Return);
        });
        PressCorrection();
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Unvollständige Uhrzeit: 11:44: (Stunden, Minuten und Sekunden: hh:mm:ss)"});
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "10:00:00");
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 1);
}

// "31.02.2024" became 2 March without a word, in the correction dialog and in the protocol's start.
TEST_F(RaceKeyboardTest, AnImpossibleDateIsRefusedNotMovedOn)
{
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 1, 0, "N");
    rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "2024-06-01 10:00:00");
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "2024-06-01 11:00:00");
    Open(kSortSegelnummer);
    ChooseResultRow(ID(1));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            officer::Press(Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), static_cast<TZRGWf_Korrektur*>(dialog)->EditDate);
            officer::Type("31022024");
            officer::Press(Qt::Key_Tab);
            officer::Press(Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            officer::Press(Qt::Key_Escape);
        });
        answers.ThenMessageConfirmed();
        PressCorrection();
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Kein gültiges Datum: 31.02.2024"});
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "2024-06-01 11:00:00");

    ClickTab(window->PageControl, window->TabSheetProtokoll);
    window->TabSheetProtokoll->EditStartDate->setFocus(Qt::TabFocusReason);
    officer::Type("31022024");
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Tab);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Kein gültiges Datum: 31.02.2024"});
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtstart", 1, 0), "2024-06-01 10:00:00");
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetProtokoll);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->TabSheetProtokoll->EditStartDate->hasFocus(); }));
}

// After its own message box the race window jumped to "Wettfahrt", and the start time was stored
// empty while it was typed.
TEST_F(RaceKeyboardTest, ARefusedStartTimeOrWeightingKeepsPageFocusAndStoredValue)
{
    Open(kSortSegelnummer);
    ClickTab(window->PageControl, window->TabSheetProtokoll);
    QLineEdit* start = window->TabSheetProtokoll->EditStartTime;
    start->setFocus(Qt::TabFocusReason);
    // The refused key opens no box while the officer types: the keys after it reach the field.
    officer::Type("126");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(start->displayText(), "12:__:__");
    officer::Type("3");
    EXPECT_EQ(start->displayText(), "12:3_:__");
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetProtokoll);
    EXPECT_EQ(QApplication::focusWidget(), start);
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtstart", 1, 0), "10:00:00");
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(start->text(), "10:00:00");

    ClickTab(window->PageControl, window->TabSheetOptionen);
    QLineEdit* weighting = window->TabSheetOptionen->EditPunktefak;
    const QString storedWeighting = rf->Getkey(kStammdaten, "wettfahrtpunktefak", 1, 0);
    weighting->setFocus(Qt::TabFocusReason);
    weighting->selectAll();
    officer::Type("x");
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Tab);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Keine gültige Zahl: x"});
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetOptionen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return weighting->hasFocus(); }));
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtpunktefak", 1, 0), storedWeighting);
    // Corrected, it is stored on leaving.
    weighting->selectAll();
    officer::Type("2");
    officer::Press(Qt::Key_Tab);
    EXPECT_EQ(ReadProtocolField(*rf, 1, TProtocolField::Weighting), "2");
}

// Esc in an open cell only puts the cell back; with no cell open Esc closes the race definition, the
// committed value in the file, and then the race window.
TEST_F(RaceKeyboardTest, EscClosesTheRaceDefinitionOnceNoCellIsOpenAndThenTheRaceWindow)
{
    Open(kSortSegelnummer);
    QTest::mouseClick(window->SpeedButtonWfDef, Qt::LeftButton);
    QPointer<TZRGWettfahrtDef> definition = ZRGWettfahrtDef;
    ASSERT_TRUE(definition);
    officer::ShowActive(definition);
    QTableWidget* grid = definition->StringGridWettfahrtDaten;
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(0, ColName);
    officer::Type("Lang");
    officer::Press(Qt::Key_Escape);
    EXPECT_TRUE(definition->isVisible());
    EXPECT_EQ(grid->item(0, ColName)->text(), "Auftakt");
    officer::TypeAndEnter("Kurz");
    officer::Press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !definition || !definition->isVisible(); }, 5000));
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtname", 1, 0), "Kurz");
    officer::ActivationComesBack(window);

    window->EditFilter->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window || !window->isVisible(); }, 5000));
}

// Esc in the race definition grid and in the protocol's group grid kept the half-typed value in the file.
TEST_F(RaceKeyboardTest, EscInAGridLeavesCellAndFileAsTheyWere)
{
    Open(kSortSegelnummer);
    QTest::mouseClick(window->SpeedButtonWfDef, Qt::LeftButton);
    QPointer<TZRGWettfahrtDef> definition = ZRGWettfahrtDef;
    ASSERT_TRUE(definition);
    officer::ShowActive(definition);
    QTableWidget* grid = definition->StringGridWettfahrtDaten;
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(0, ColStartZeit);
    officer::Type("103000");
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(grid->item(0, ColStartZeit)->text(), "10:00:00");
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtstart", 1, 0), "10:00:00");
    grid->setCurrentCell(0, ColName);
    officer::Type("Lang");
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(grid->item(0, ColName)->text(), "Auftakt");
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtname", 1, 0), "Auftakt");
    // Typed and committed, the name is stored; closed with an editor open, its text is stored first.
    officer::TypeAndEnter("Lang");
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtname", 1, 0), "Lang");
    grid->setCurrentCell(0, ColKuerzel);
    officer::Type("L");
    definition->close();
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtgruppenkennzeichen", 1, 0), "L");
    officer::ActivationComesBack(window);

    ClickTab(window->PageControl, window->TabSheetProtokoll);
    QTableWidget* groups = window->TabSheetProtokoll->GridStartzeiten;
    ASSERT_GE(groups->columnCount(), 2);
    const QString before = rf->Getkey("G 1", "ClassWettfahrtstart", 1, 0);
    groups->setFocus(Qt::TabFocusReason);
    groups->setCurrentCell(6, 1);
    officer::Type("0106202410300");
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(rf->Getkey("G 1", "ClassWettfahrtstart", 1, 0), before);
}

// Back from its own message box the yardstick course window chose race 1 again.
TEST_F(RaceKeyboardTest, TheYardstickCourseWindowKeepsItsRaceAfterItsOwnBox)
{
    rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
    auto* course = new Tzrg_Spez_DHYST(*rf);
    course->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<Tzrg_Spez_DHYST> guard(course);
    officer::ShowActive(course);
    ASSERT_GE(course->ListBoxWf->count(), 2);
    course->ListBoxWf->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Down);
    const int race = course->ListBoxWf->currentRow();
    ASSERT_EQ(race, 1);
    // The distance fields show for a method that reads them, picked in the method box's open list.
    PickFromOpenList(course->ComboBoxArt, 1);
    ASSERT_TRUE(course->EditKurs->isVisible());
    course->EditKurs->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Type("x");
        answers.WaitDone();
        officer::ActivationComesBack(course);
    }
    EXPECT_EQ(course->ListBoxWf->currentRow(), race);
    EXPECT_EQ(QApplication::focusWidget(), course->EditKurs);
    delete guard.data();
}

// Enter did nothing in the penalty percentage, and Esc, the next key, dropped it.
TEST_F(RaceKeyboardTest, EnterAppliesAPenaltyPercentage)
{
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "11:00:00");
    Open(kSortSegelnummer);
    ChooseResultRow(ID(1));
    officer::TabTo(window->StatusButton.value("SCP"));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            auto* correction = static_cast<TZRGWf_Korrektur*>(dialog);
            ASSERT_TRUE(correction->EditSCP->isVisible());
            correction->EditSCP->setFocus(Qt::TabFocusReason);
            correction->EditSCP->selectAll();
            officer::TypeAndEnter("30");
            EXPECT_FALSE(dialog->isVisible());
        });
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Status"), "SCP");
    EXPECT_EQ(Key(ID(1), "SCP-PlacesPercentage"), "30");
}

// The correction dialog's buttons reached by Tab take Enter as they take Space: "Übernehmen" stores the
// time typed, "Abbrechen" leaves the stored one.
TEST_F(RaceKeyboardTest, EnterOnAFocusedButtonOfTheCorrectionDialogPressesIt)
{
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "11:00:00");
    Open(kSortSegelnummer);
    const struct {
        const char* typed;
        bool apply;
        const char* stored;
    } cases[] = {{"113000", true, "11:30:00"}, {"120000", false, "11:30:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ChooseResultRow(ID(1));
        officer::ModalAnswers answers;
        answers.Then([&c](QWidget* dialog) {
            auto* correction = static_cast<TZRGWf_Korrektur*>(dialog);
            ASSERT_EQ(QApplication::focusWidget(), correction->EditTime);
            officer::Type(c.typed);
            QWidget* button = c.apply ? static_cast<QWidget*>(correction->BitBtnOK) : correction->BitBtnAbbruch;
            for (int i = 0; i < 40 && QApplication::focusWidget() != button; ++i)
                officer::Press(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), button);
            officer::Press(Qt::Key_Return);
            EXPECT_FALSE(dialog->isVisible());
        });
        PressCorrection();
        answers.WaitDone();
        officer::ActivationComesBack(window);
        EXPECT_EQ(Key(ID(1), "Zielzeit"), c.stored);
    }
}

// "Wettfahrt:" has its letter: Alt+F goes to the race selector from anywhere in the window.
TEST_F(RaceKeyboardTest, AltFGoesToTheRaceSelector)
{
    Open(kSortSegelnummer);
    ASSERT_NE(QApplication::focusWidget(), window->ComboBoxWettfahrt);
    officer::Press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->ComboBoxWettfahrt);
}

// In time mode every boat got the one clock time, the file's own times were ignored, and a quoted
// file imported nothing and said "Done!".
TEST_F(RaceKeyboardTest, TheResultImportTakesEachLinesOwnTime)
{
    ScriptedFileDialogs files;
    SetFileDialogs(&files);
    struct Restore {
        ~Restore() { SetFileDialogs(nullptr); }
    } restore;
    UhrKorrektur().SetNowFunction([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0)); });
    files.names = {dir.file("result.csv")};
    dir.write("result.csv", "#Importcode: OSTREL ng V1.00\r\n\"ZRGID\";\"Sailno\";\"\";\"Result-Time\";\"Result-Day\"\r\n"
                            "\"M 5\";\"GER 105\";\"DNF\"\r\n"
                            "\"M 1\";\"GER 101\";\"\";\"11:05:10\";\"\"\r\n"
                            "\"M 2\";\"GER 102\";\"\";\"\";\"\"\r\n"
                            "\"M 3\";\"GER 103\";\"\";\"25:00:00\";\"\"\r\n"
                            "\"M 99\";\"GER 199\";\"\";\"11:06:00\";\"\"\r\n");
    Open(kSortSegelnummer);
    // A result row chosen last before the import: the file's statuses go to the boats of their lines.
    window->EditFilter->setFocus(Qt::TabFocusReason);
    Finish("104", "110000");
    Finish("106", "110100");
    ChooseResultRow(ID(4));
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed(); // "Einlesen ??"
        answers.ThenMessageConfirmed(); // the refused line
        answers.ThenMessageConfirmed(); // "Done!"
        answers.ThenMessageConfirmed(); // written back
        window->SpeedButtonImport->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages().size(), 4) << answers.Messages().join("|").toStdString();
        EXPECT_TRUE(answers.Messages().value(1).startsWith("Keine gültige Uhrzeit: 25:00:00"))
            << answers.Messages().value(1).toStdString();
        EXPECT_EQ(answers.Messages().value(2), "Done!\r1 Zeilen ohne passende ID");
        officer::ActivationComesBack(window);
    }
    UhrKorrektur().SetNowFunction([] { return ProgramNow(); });
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "11:05:10");
    EXPECT_EQ(Key(ID(2), "Zielzeit"), "12:00:00");
    EXPECT_EQ(Key(ID(3), "Zielzeit"), "");
    EXPECT_EQ(Key(ID(5), "Status"), "DNF");
    EXPECT_EQ(Key(ID(4), "Status"), "");
    EXPECT_EQ(Key(ID(4), "Zielzeit"), "11:00:00");
    EXPECT_EQ(Key(ID(6), "Status"), "");
}

// The whole race as a race officer enters it from a list of sail numbers and times: finishes with sort
// "Segelnummer" and, after reopening, "Nat + Segelnummer", a status on an open boat and one on a result
// row chosen by keyboard, a correction, an Esc in each grid; then saved, reopened and compared value by
// value.
TEST_F(RaceKeyboardTest, AWholeRaceEnteredByKeyboardIsInTheSavedFile)
{
    Open(kSortSegelnummer);
    window->EditFilter->setFocus(Qt::TabFocusReason);
    Finish("105", "114450");
    Finish("107", "114510");
    Finish("102", "114533");
    Finish("104", "114601");
    Finish("101", "114622");
    window->close();
    delete window.data();

    Open(kSortNatSegelnummer);
    ASSERT_EQ(window->ComboBoxSort->currentIndex(), kSortNatSegelnummer);
    window->EditFilter->setFocus(Qt::TabFocusReason);
    Finish("108", "114700");
    Finish("103", "114715");
    Finish("110", "114733");

    // DNC on an open boat chosen by keyboard (the row the window chose after the finish is no choice
    // of the officer's: a status then goes to the boat just finished).
    officer::TabTo(window->ListBox1);
    officer::Press(Qt::Key_End);
    for (int i = 0; i < 4 && window->SelectedOpenID() != ID(6); ++i)
        officer::Press(i == 0 ? Qt::Key_Home : Qt::Key_Down);
    ASSERT_EQ(window->SelectedOpenID(), ID(6));
    officer::TabTo(window->StatusButton.value("DNC"));
    officer::Press(Qt::Key_Space);

    // DSQ on a result row and a correction of another, both rows chosen by keyboard.
    ChooseResultRow(ID(3));
    officer::TabTo(window->StatusButton.value("DSQ"));
    officer::Press(Qt::Key_Space);
    ChooseResultRow(ID(7));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("114511"); });
        PressCorrection();
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }

    // An Esc in the race definition grid and in the protocol's group grid changes nothing.
    QTest::mouseClick(window->SpeedButtonWfDef, Qt::LeftButton);
    QPointer<TZRGWettfahrtDef> definition = ZRGWettfahrtDef;
    ASSERT_TRUE(definition);
    officer::ShowActive(definition);
    QTableWidget* grid = definition->StringGridWettfahrtDaten;
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(0, ColStartZeit);
    officer::Type("103000");
    officer::Press(Qt::Key_Escape);
    grid->setCurrentCell(0, ColName);
    officer::Type("Lang");
    officer::Press(Qt::Key_Escape);
    definition->close();
    officer::ActivationComesBack(window);
    ClickTab(window->PageControl, window->TabSheetProtokoll);
    QTableWidget* groups = window->TabSheetProtokoll->GridStartzeiten;
    ASSERT_GE(groups->columnCount(), 2);
    const QString groupStart = rf->Getkey("G 1", "ClassWettfahrtstart", 1, 0);
    groups->setFocus(Qt::TabFocusReason);
    groups->setCurrentCell(6, 1);
    officer::Type("0106202410300");
    officer::Press(Qt::Key_Escape);
    window->close();

    ASSERT_TRUE(rf->savefile());
    delete window.data();
    rf.reset(); // the program closed: its working copy is gone
    RecordingUi reopenedUi;
    TData_RaceFile reopened(dir.path(), QStringList{dir.file("regatta.zrg")}, reopenedUi);
    const auto key = [&reopened](int boat, const char* name) {
        return reopened.Getkey(ID(boat), QString::fromUtf8(name), 1, 0);
    };
    const char* const finishes[] = {"11:46:22", "11:45:33", "11:47:15", "11:46:01", "11:44:50",
                                    "",         "11:45:11", "11:47:00", "",         "11:47:33"};
    const char* const statuses[] = {"", "", "DSQ", "", "", "DNC", "", "", "", ""};
    for (int boat = 1; boat <= 10; ++boat) {
        SCOPED_TRACE(boat);
        EXPECT_EQ(key(boat, "Zielzeit"), finishes[boat - 1]);
        EXPECT_EQ(key(boat, "Status"), statuses[boat - 1]);
    }
    EXPECT_EQ(reopened.Getkey(kStammdaten, "wettfahrtstart", 1, 0), "10:00:00");
    EXPECT_EQ(reopened.Getkey(kStammdaten, "wettfahrtname", 1, 0), "Auftakt");
    EXPECT_EQ(reopened.Getkey("G 1", "ClassWettfahrtstart", 1, 0), groupStart);
    EXPECT_TRUE(reopenedUi.shown.isEmpty()) << reopenedUi.shown.join('\n').toStdString();
}

// A result row chosen by the item made the list's current cell one of its hidden first columns; the arrow
// keys then selected the row at the top of the list while the current row moved, so a status or a
// correction chosen by keyboard went to the first boat. The same after a refresh that kept the choice.
TEST_F(RaceKeyboardTest, AStatusAndACorrectionOnResultRowsChosenByKeyboardAfterManyFinishes)
{
    Open(kSortNatSegelnummer);
    window->EditFilter->setFocus(Qt::TabFocusReason);
    for (const auto& [sail, time] : {std::pair{"105", "114450"}, {"107", "114510"}, {"102", "114533"},
                                     {"104", "114601"}, {"101", "114622"}, {"108", "114700"},
                                     {"103", "114715"}, {"110", "114733"}})
        Finish(sail, time);
    ChooseResultRow(ID(3));
    officer::TabTo(window->StatusButton.value("DSQ"));
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Key(ID(3), "Status"), "DSQ");
    ChooseResultRow(ID(7));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("114511"); });
        PressCorrection();
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(7), "Zielzeit"), "11:45:11");

    // Another window times GER 109 meanwhile: back in the race window the lists are read again, the
    // chosen row and the focus stay, and the arrow keys go on from that row.
    ChooseResultRow(ID(2));
    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey(ID(9), "Zielzeit", 1, 0, "11:48:00"); });
    ASSERT_EQ(ResultRows().size(), 9);
    ASSERT_EQ(QApplication::focusWidget(), window->ListBox2);
    EXPECT_EQ(window->SelectedResultID(), ID(2));
    officer::Press(Qt::Key_Down);
    EXPECT_EQ(window->SelectedResultID(), ID(4));
    officer::TabTo(window->StatusButton.value("DNF"));
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Key(ID(4), "Status"), "DNF");
    for (const int other : {1, 2, 5, 7, 8, 9, 10})
        EXPECT_EQ(Key(ID(other), "Status"), "") << other;
}
