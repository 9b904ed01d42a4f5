/*
 * Drives the fee rule window with key and mouse events and compares what its cells show, what the
 * race file stores under the fee keys and what an entry then owes. A test writes its rules first
 * and then calls Open, because the window reads them when it is activated. Edits go into the
 * shared `rf`, and SaveAndReopen shows what survives in the file. The window has to be deleted
 * before `rf` is replaced. Messages collect in `ui.shown`, and a test that expects one must clear
 * the list, since TearDown fails on any left over.
 */
#include "entries/zrg_meldegeld_window.h"

#include "core/racefile.h"
#include "core/meldegeld.h"
#include "core/zrgsettings.h"
#include "support/localeguard.h"
#include "support/officerkeys.h"
#include "support/taborder.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Three groups and three races; entry M 1 in G 2, 9 metres long.
class MeldegeldWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is set for the whole process, so TearDown sets it back to empty for
        // the tests that follow.
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "3");
        // The IDs follow the order of creation: Laser is G 1, Opti G 2 and Yardstick G 3. The
        // tests rely on this when they pick items by position and expect an ID.
        for (const char* name : {"Laser", "Opti", "Yardstick"}) {
            const QString id = rf->NewWertungsgruppeID();
            rf->Setkey(id, "Name", 0, 0, name);
            rf->Setkey(id, "Wertungsart", 0, 0, "Class");
        }
        entry = rf->NewMeldungID();
        // Membership in G 2 alone decides which group rules reach this entry: one for G 2 counts,
        // one for G 1 or G 3 adds nothing.
        rf->Setkey(entry, "ClassesAssignedToYacht", 0, 0, "G 2;");
        rf->Setkey(entry, "Bootslaenge", 0, 0, "9");
    }
    void TearDown() override
    {
        // The window works on `*rf`, so it goes first. The QPointer is null if the test has
        // already deleted the window, and deleting null does nothing.
        delete window.data();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    // A failed ASSERT in here leaves only this helper, not the calling test. An earlier window
    // must be deleted before the next call, as the QPointer then points to the new one and nothing
    // else keeps the old.
    void Open()
    {
        window = new TZRGMeldegeld(*rf);
        window->show();
        window->activateWindow();
        // Activation reads the rules; focus changes reach the window only while it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Writes two keys of rule j and leaves its other conditions and the counter alone, so callers
    // set "fee_counter" themselves where rows are to be shown.
    void Rule(int j, const char* group, const char* amount)
    {
        rf->Setkey(MeldegeldKeys::Section, "fee_group", j, 0, group);
        rf->Setkey(MeldegeldKeys::Section, "fee_amount", j, 0, amount);
    }
    // Saved, the store closed and the file read anew, as at the next start of the program.
    void SaveAndReopen()
    {
        // The window refers to the race file object that is destroyed two steps further on.
        delete window.data();
        ASSERT_TRUE(rf->savefile());
        // Assigning the new object directly would construct it while the old one still had the
        // file open; the reset closes the old one first.
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    // Keys sent to this widget land where a user's would, even after the program itself has moved
    // the focus.
    static QWidget* Focus() { return QApplication::focusWidget(); }
    QString Fee(const char* key, int j) { return rf->Getkey(MeldegeldKeys::Section, key, j, 0); }
    // Goes one arrow key at a time, so the box passes through the items between, and the rule is
    // stored as a user would have changed it. `item` must exist in the box: past the last item the
    // index stops growing and the loop would not end.
    static void Pick(QComboBox* box, int item)
    {
        box->setFocus();
        while (box->currentIndex() < item)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > item)
            QTest::keyClick(box, Qt::Key_Up);
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Selecting first makes the first key replace the old text. The characters arrive singly, so
    // typing "50" passes through "5", a number in its own right.
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // Does not own the window; it turns null when the window is deleted, which makes repeated
    // deletes harmless.
    QPointer<TZRGMeldegeld> window;
    QString entry;
};

// Column numbers for RowEdit and for the header sections, so the order must be that of the table.
// Group and race are boxes and are reached through functions of their own.
enum { Gruppe, Kategorie, Wettfahrt, LaengeVon, LaengeBis, Betrag, Nachmeldung };

} // namespace

TEST_F(MeldegeldWindowTest, NoRulesNoRowsAndNewAddsEmptyRules)
{
    Open();
    EXPECT_EQ(window->anz(), 0);
    // With no rows there is nothing to delete, and the count must not go below 0.
    Click(window->DeleteButton);
    EXPECT_EQ(window->anz(), 0);
    Click(window->NewButton);
    Click(window->NewButton);
    EXPECT_EQ(Fee("fee_counter", 0), "2");
    // Nothing of them is stored yet, and they stay rules when the window is activated again.
    window->FormActivate();
    // An ASSERT, because the loop reads rows 0 and 1 and must not run without them.
    ASSERT_EQ(window->anz(), 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(window->RowEdit(j, Betrag)->text(), "0.00");
        EXPECT_EQ(window->RowEdit(j, Nachmeldung)->text(), "0.00");
        EXPECT_EQ(window->ByGroupCombobox(j)->currentText(), "<not group dependend>");
        EXPECT_EQ(window->ByRaceCombobox(j)->currentText(), "<not race depended>");
    }
    // Every entry owes an empty rule's nothing.
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 0.0f);
}

TEST_F(MeldegeldWindowTest, DeleteTakesTheRowLastEnteredAndNothingBeforeThat)
{
    // Three rules with amounts 10, 20 and 30, and a category only on the last, make it visible
    // which rule moves where.
    rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "3");
    Rule(0, "G 1", "10");
    Rule(1, "G 2", "20");
    Rule(2, "G 3", "30");
    rf->Setkey(MeldegeldKeys::Section, "fee_category", 2, 0, "Jugend");
    Open();
    Click(window->DeleteButton); // no row entered since the activation
    EXPECT_EQ(Fee("fee_counter", 0), "3");

    // Entering a cell is what marks row 1 for deletion; the button itself names no row.
    QTest::mouseClick(window->RowEdit(1, Kategorie), Qt::LeftButton);
    Click(window->DeleteButton);
    EXPECT_EQ(Fee("fee_counter", 0), "2");
    // Rule 2 has moved down to place 1 with all its keys, and the place it left is emptied, so a
    // rule added later cannot take over its group or category.
    EXPECT_EQ(Fee("fee_group", 1), "G 3");
    EXPECT_EQ(Fee("fee_amount", 1), "30");
    EXPECT_EQ(Fee("fee_category", 1), "Jugend");
    EXPECT_EQ(Fee("fee_group", 2), "");
    EXPECT_EQ(Fee("fee_category", 2), "");
    ASSERT_EQ(window->anz(), 2);
    EXPECT_EQ(window->ByGroupCombobox(1)->currentText(), "Yardstick");
    // The amount appears as stored, "30", and is not brought to two decimals.
    EXPECT_EQ(window->RowEdit(1, Betrag)->text(), "30");
    // After a deletion no row counts as entered.
    Click(window->DeleteButton);
    EXPECT_EQ(Fee("fee_counter", 0), "2");
}

TEST_F(MeldegeldWindowTest, GroupAndRaceBoxesStoreIDsAndNumbers)
{
    rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "2");
    rf->Setkey(MeldegeldKeys::Section, "fee_race", 1, 0, "4"); // the regatta has 3 races
    Open();
    // Race 4 does not exist in a regatta of 3, so the box shows item 0, the race-independent
    // choice.
    EXPECT_EQ(window->ByRaceCombobox(1)->currentIndex(), 0);
    // One item for "no race" and one for each of the 3 races, which makes the index of an item its
    // race number.
    EXPECT_EQ(window->ByRaceCombobox(0)->count(), 4);

    Pick(window->ByGroupCombobox(0), 3);
    EXPECT_EQ(Fee("fee_group", 0), "G 3");
    // Item 0 stores an empty text, which is how a rule without that condition is written.
    Pick(window->ByGroupCombobox(0), 0);
    EXPECT_EQ(Fee("fee_group", 0), "");
    Pick(window->ByRaceCombobox(0), 2);
    EXPECT_EQ(Fee("fee_race", 0), "2");
    Pick(window->ByRaceCombobox(0), 0);
    EXPECT_EQ(Fee("fee_race", 0), "");
}

TEST_F(MeldegeldWindowTest, RuleOfADeletedGroupShowsAsSuchAndKeepsItsID)
{
    rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "1");
    Rule(0, "G 3", "25");
    // Deleted after the rule was stored, so the rule refers to an ID the race file no longer has.
    rf->DeleteID("G 3");
    Open();
    QComboBox* box = window->ByGroupCombobox(0);
    EXPECT_EQ(box->currentText(), "<deleted group G 3>");
    // Item 0 would mean "no group" and turn the rule into one for everybody.
    EXPECT_NE(box->currentIndex(), 0);
    EXPECT_EQ(Fee("fee_group", 0), "G 3");
    // The entry is in G 2, so the orphaned rule for G 3 must not reach it.
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 0.0f);
}

TEST_F(MeldegeldWindowTest, EditedRulesChangeTheAmountDueAtOnce)
{
    rf->Setkey(entry, "Meldung_AdditionalCharge", 0, 0, "Y");
    rf->Setkey(entry, "Meldung_FeeCategory", 0, 0, "Jugend Damen");
    Open();
    Click(window->NewButton);
    Type(window->RowEdit(0, Betrag), "50");
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 50.0f);
    Type(window->RowEdit(0, Nachmeldung), "20");
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 70.0f);
    // The entry is 9 metres long: a lower limit of 9.5 shuts it out and the due amount drops from
    // 70 to 0, while 8 lets it in again.
    Type(window->RowEdit(0, LaengeVon), "9.5");
    EXPECT_EQ(Fee("fee_lengthfrom", 0), "9.5");
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 0.0f);
    window->RowEdit(0, LaengeVon)->clear();
    Type(window->RowEdit(0, LaengeVon), "8");

    Click(window->NewButton);
    Type(window->RowEdit(1, Betrag), "15.5");
    Type(window->RowEdit(1, Kategorie), "damen");
    // Item 2 is G 2, the entry's own group, and "damen" matches "Jugend Damen" in spite of its
    // case, so 15.5 joins the 70. Item 1, which is G 1, takes it away again.
    Pick(window->ByGroupCombobox(1), 2);
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 70.0f + 15.5f + 0.0f);
    Pick(window->ByGroupCombobox(1), 1);
    EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 70.0f);
}

TEST_F(MeldegeldWindowTest, ColumnsFollowTheHeader)
{
    rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "1");
    Open();
    window->resize(1000, 400);
    // Lets the layout settle at the new size before the position is measured.
    QTest::qWait(0);
    const int before = window->RowEdit(0, Betrag)->geometry().x();
    window->ScrollBox->horizontalHeader()->resizeSection(Wettfahrt, 200);
    QCoreApplication::processEvents();
    // The amount lies to the right of the race column, so it moves by what that column gains: 200
    // instead of 100.
    EXPECT_EQ(window->RowEdit(0, Betrag)->geometry().x(), before + 100);
}

TEST_F(MeldegeldWindowTest, ADamagedRuleCounterShowsTheStoredRulesAndSaysSoOnce)
{
    // Two rules are stored, which is what limits the claim of 5000 in the counter to 2 rows.
    Rule(0, "", "50");
    Rule(1, "G 1", "20");
    rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "5000");
    // From here on nothing is unwritten, so a later IsChangedSinceLastFlush shows whether opening
    // the window wrote anything.
    rf->flushfile();
    const bool changedBefore = rf->IsChanged();
    Open();
    EXPECT_EQ(window->anz(), 2);
    EXPECT_EQ(ui.shown, QStringList{MeldegeldTexte::ZaehlerBegrenzt(5000, 2)});
    // Activated again (as after the message box), it does not ask again; the file is left as it was.
    window->FormActivate();
    EXPECT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(Fee("fee_counter", 0), "5000");
    EXPECT_EQ(rf->IsChanged(), changedBefore);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    ui.shown.clear();

    // "Neu" goes on after the rules shown.
    Click(window->NewButton);
    // The new rule follows the 2 shown, so the damaged 5000 is replaced by 3.
    EXPECT_EQ(Fee("fee_counter", 0), "3");
    EXPECT_EQ(window->anz(), 3);
}

TEST_F(MeldegeldWindowTest, TabVisitsTheShownControlsInReadingOrder)
{
    Rule(1, "", "30");
    Open();
    ExpectTabOrderInReadingOrder(window);
}

// Each number column: a number from 0 on is stored as the engine reads it and comes back after saving;
// any other text is refused with a message when the field is left, stays shown for correction, and the
// rule keeps the value it had before the edit, never the number typed on the way.
TEST_F(MeldegeldWindowTest, NumberColumnsStoreNumbersFromZeroOnAndRefuseAnyOtherTextWithAMessage)
{
    struct Case {
        int column;
        const char* key;
        const char* typed;
        const char* stored; // null: refused
    };
    // A comma is taken as the decimal sign and stored as a point, with the digits kept as typed:
    // "1234,50" becomes "1234.50". A thousands separator makes the text no number. The last row
    // holds two letters O after the 1, not zeros.
    const Case cases[] = {
        {LaengeVon, "fee_lengthfrom", "8,5", "8.5"},
        {LaengeBis, "fee_lengthto", "12", "12"},
        {Betrag, "fee_amount", "1234,50", "1234.50"},
        {Nachmeldung, "fee_additionalcharge", "0,25", "0.25"},
        {Betrag, "fee_amount", "1.234,50", nullptr},
        {Betrag, "fee_amount", "50 EUR", nullptr},
        {Betrag, "fee_amount", "abc", nullptr},
        {Betrag, "fee_amount", "-20", nullptr},
        {Nachmeldung, "fee_additionalcharge", "-5", nullptr},
        {LaengeVon, "fee_lengthfrom", "-1", nullptr},
        {LaengeBis, "fee_lengthto", "1OO", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Before the edit the entry owes 40 + 5 from rule 0 and 10 from rule 1, so 55. The lower
        // length limit is not reset: the first row leaves "8.5" there, which still admits 9 metres
        // and is the kept value when "-1" is refused later.
        rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "2");
        Rule(0, "", "40");
        Rule(1, "", "10");
        rf->Setkey(MeldegeldKeys::Section, "fee_lengthto", 0, 0, "20");
        rf->Setkey(MeldegeldKeys::Section, "fee_additionalcharge", 0, 0, "5");
        rf->Setkey(entry, "Meldung_AdditionalCharge", 0, 0, "Y");
        const QString before = Fee(c.key, 0);
        const float dueBefore = MeldegeldAmountDue(*rf, entry);
        Open();
        QLineEdit* field = window->RowEdit(0, c.column);
        Type(field, c.typed);
        // Leaving the field is what triggers the check, so the key goes to whatever has the focus
        // at this moment.
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (!c.stored) {
            ASSERT_EQ(ui.shown.size(), 1);
            EXPECT_TRUE(ui.shown[0].contains(QString::fromLatin1(c.typed))) << ui.shown[0].toStdString();
            ui.shown.clear();
            EXPECT_EQ(Focus(), field);
            EXPECT_EQ(field->text(), c.typed);
            EXPECT_EQ(Fee(c.key, 0), before);
            EXPECT_EQ(MeldegeldAmountDue(*rf, entry), dueBefore);
            // Leaving it again says nothing new; Esc shows the kept value again.
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_TRUE(ui.shown.isEmpty());
            // Esc acts on the field with the focus, so the focus is put back explicitly first.
            field->setFocus();
            QTest::keyClick(Focus(), Qt::Key_Escape);
            EXPECT_EQ(field->text(), before);
            EXPECT_EQ(Fee(c.key, 0), before);
        } else {
            EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
            EXPECT_NE(Focus(), field);
        }
        SaveAndReopen();
        // Read from the file opened anew, so a value that lived only in the window or in memory
        // would fail here.
        EXPECT_EQ(Fee(c.key, 0), c.stored ? QString::fromLatin1(c.stored) : before);
        Open();
        EXPECT_EQ(window->RowEdit(0, c.column)->text(), c.stored ? QString::fromLatin1(c.stored) : before);
        delete window.data();
    }
}

// A rule just made with "Neu" follows the commit rule from its first keystroke, as every other row does.
TEST_F(MeldegeldWindowTest, ANewRulesAmountRefusesWhatIsNoAmountFromItsFirstKeystroke)
{
    struct Case {
        const char* typed;
        const char* stored; // null: refused, the rule keeps "0.00"
    };
    const Case cases[] = {{"1.234,50", nullptr}, {"-20", nullptr}, {"50 EUR", nullptr}, {"abc", nullptr}, {"45,50", "45.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Takes back the previous pass. "Neu" fills element 0 again, and an amount left there
        // would show up in the new rule.
        rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "0");
        for (const char* key : {"fee_amount", "fee_group"})
            rf->Setkey(MeldegeldKeys::Section, key, 0, 0, "");
        Open();
        Click(window->NewButton);
        ASSERT_EQ(window->anz(), 1);
        QLineEdit* amount = window->RowEdit(0, Betrag);
        QTest::mouseClick(amount, Qt::LeftButton);
        // Ctrl+A selects the "0.00" of the new rule, so the typed text replaces it instead of
        // joining it.
        QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Focus(), c.typed);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (!c.stored) {
            ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('\n').toStdString();
            EXPECT_TRUE(ui.shown[0].contains(QString::fromLatin1(c.typed))) << ui.shown[0].toStdString();
            ui.shown.clear();
            EXPECT_EQ(Focus(), amount);
            EXPECT_EQ(amount->text(), c.typed);
            EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 0.0f);
        } else {
            EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
        }
        SaveAndReopen();
        const QString stored = Fee("fee_amount", 0);
        // A refused text leaves the rule either without an amount or with "0.00"; both owe
        // nothing, so both are accepted.
        EXPECT_TRUE(c.stored ? stored == QString::fromLatin1(c.stored) : (stored.isEmpty() || stored == "0.00"))
            << stored.toStdString();
    }
}

// The same by keyboard alone, as an officer makes a rule: "Neu" by its shortcut, Tab into the new row's
// amount, the text typed and Tab, under a German and a C locale. Reached by Tab, the amount's "0.00" is
// selected, so what is typed replaces it and is what is taken or refused.
TEST_F(MeldegeldWindowTest, ANewRuleMadeByKeyboardRefusesWhatIsNoAmount)
{
    struct Case {
        const char* typed;
        const char* stored; // null: refused, the rule keeps "0.00"
    };
    const Case cases[] = {{"1.234,50", nullptr}, {"-20", nullptr}, {"50 EUR", nullptr}, {"abc", nullptr}, {"45,50", "45.50"}};
    // Expected values are the same under both locales: "45,50" is stored as "45.50" even where the
    // locale writes a decimal point.
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        const LocaleGuard guard(locale);
        for (const auto [typed, storedAs] : cases) {
            SCOPED_TRACE(locale.name().toStdString() + ' ' + typed);
            rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "0");
            for (const char* key : {"fee_amount", "fee_group"})
                rf->Setkey(MeldegeldKeys::Section, key, 0, 0, "");
            Open();
            officer::Press(Qt::Key_N, Qt::AltModifier);
            // The shortcut presses the button as a click seen on the screen, released a moment later.
            ASSERT_TRUE(QTest::qWaitFor([this] { return window->anz() == 1; }, 5000)) << "\"Neu\" made no rule";
            QLineEdit* amount = window->RowEdit(0, Betrag);
            // The limit of 40 ends the loop when Tab never gets there, and the ASSERT behind it
            // then reports the failure.
            for (int tabs = 0; Focus() != amount && tabs < 40; ++tabs)
                officer::Press(Qt::Key_Tab);
            ASSERT_EQ(Focus(), amount) << "Tab never reached the new row's amount";
            officer::Type(QString::fromLatin1(typed));
            officer::Press(Qt::Key_Tab);
            if (!storedAs) {
                ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('\n').toStdString();
                // Compares the whole message, where the tests above only look for the typed text
                // in it.
                EXPECT_EQ(ui.shown[0], FeeNumberRefusal(QString::fromLatin1(typed)));
                ui.shown.clear();
                EXPECT_EQ(Focus(), amount);
                EXPECT_EQ(amount->text(), QString::fromLatin1(typed));
                EXPECT_EQ(MeldegeldAmountDue(*rf, entry), 0.0f);
            } else {
                EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
            }
            SaveAndReopen();
            const QString stored = Fee("fee_amount", 0);
            EXPECT_TRUE(storedAs ? stored == QString::fromLatin1(storedAs) : (stored.isEmpty() || stored == "0.00"))
                << stored.toStdString();
        }
    }
}
