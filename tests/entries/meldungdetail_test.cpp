/*
 * Drives the entry detail editor against a real race file in a temporary program folder and checks
 * both sides of each edit: what the fields show and which keys the race file holds. The fixture
 * builds folder, race file, one entry and editor in that order; a test then seeds keys, shows the
 * entry, types or calls the handlers, and reads the keys back. Messages to the user land in a
 * recording UI, so a test can also demand silence. Further tests without the fixture check the
 * rules for yacht types and for which editor pages are shown.
 */
#include "entries/meldungdetail.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "entries/meldungdetailrules.h"
#include "entries/typedtext.h"
#include "gui/enhedit.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// "." as the decimal separator for the length of a test, whatever the system's locale.
class DecimalPoint {
public:
    // The old separator is taken in the initializer, which runs before the body overwrites it. The
    // destructor puts it back even when an assertion ends the test early, so later tests see the
    // setting they would have seen anyway.
    DecimalPoint() : m_before(LocaleDecimalSeparator()) { SetLocaleDecimalSeparator(u'.'); }
    ~DecimalPoint() { SetLocaleDecimalSeparator(m_before); }

private:
    QChar m_before;
};

// The fixture gives each test its own folder, race file, entry and editor. The editor is built but
// not filled: a test seeds its keys first and then calls Show(), since some of them check what
// filling itself does to the keys.
class MeldungDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is a global setting. It has to point at the temporary folder before
        // the editor is built and a club is looked up, and TearDown empties it again for the next
        // test.
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "clubs");
        // One club is enough for the look-ups: number 1234, abbreviation YCB and the long name,
        // separated by tabs. The club tests compare against exactly these texts.
        dir.write("clubs/ZRG_DBCLUBS_DSV.TXT", ToAnsi("1234\tYCB\tYacht Club Beispiel\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        // Three races, so that the participation tests can set one race apart from two that share
        // a label.
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        entry = rf->NewMeldungID();
        editor = std::make_unique<TMeldungDetailEditor>(*rf);
    }
    void TearDown() override
    {
        // The editor was built on *rf, so it goes first, while the race file still exists.
        editor.reset();
        SetProgramFolder(QString());
    }
    // The editor on the screen, in the active window, so that the focus moves as the user moves it.
    void ShowActive()
    {
        editor->resize(1200, 900);
        editor->show();
        editor->activateWindow();
        // A failed ASSERT in a helper returns only from the helper. The test body runs on and may
        // then report further failures about focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    // Reads the race file and not the editor, so a test sees what was stored rather than what is
    // on the screen. The indexes default to 0, the slot of a plain key.
    QString Key(const QString& key, int idx1 = 0, int idx2 = 0) { return rf->Getkey(entry, key, idx1, idx2); }
    void Show()
    {
        editor->SetMeldung(entry);
    }
    // Replaces the whole text of a line edit or an editable combo box by key events, so the
    // editor's change handling runs for the deletion and for each character. The events go
    // straight to the widget; neither focus nor a visible window is needed, and the field is not
    // left afterwards.
    void Type(QWidget* widget, const QString& text)
    {
        QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
        if (auto* box = qobject_cast<QComboBox*>(widget))
            edit = box->lineEdit();
        // Stays null for a combo box without a line edit and for a widget of another kind; the
        // assertion then stops before the pointer is used.
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Adds the group to the race file only. A test calls RefreshGruppenliste() afterwards so that
    // the editor lists it.
    QString AddGroup(const QString& name)
    {
        const QString id = rf->NewWertungsgruppeID();
        rf->Setkey(id, "Name", 0, 0, name);
        return id;
    }

    // Members are destroyed in reverse order, so folder and UI outlive the race file, which in
    // turn outlives the editor.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString entry;
    std::unique_ptr<TMeldungDetailEditor> editor;
};

TEST_F(MeldungDetailTest, FillingShowsTheStoredValuesAndWritesNothing)
{
    rf->Setkey(entry, "Nation", 0, 0, "GER");
    rf->Setkey(entry, "Steuermann", 0, 0, "Meier");
    rf->Setkey(entry, "Steuermann", 1, 0, "Hans");
    rf->Setkey(entry, "Meldedatum", 0, 0, "2024-05-01");
    rf->Setkey(entry, "Meldung_AmountPaid", 0, 0, "12.5");
    rf->Setkey(entry, "Meldung_AdditionalCharge", 0, 0, "Y");
    rf->Setkey(entry, "Club", 0, 0, "1234");
    rf->Setkey(entry, "ClubKz", 0, 0, "XX");
    rf->Setkey(entry, "ClubLangname", 0, 0, "Own name");
    rf->Setkey(entry, "Imsbrief_YachtTyp", 0, 0, "racer");
    // Seeding marks the file as changed; the flush clears that, so a change seen after Show() can
    // only come from the filling.
    rf->flushfile();
    QSignalSpy written(editor.get(), &TMeldungDetailEditor::meldungWritten);
    Show();
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(editor->EditNation->text(), "GER");
    EXPECT_EQ(editor->EditVorname->text(), "Hans");
    EXPECT_EQ(editor->EditMeldedatum->text(), "01.05.2024");
    // The separators are stripped because this test leaves the locale alone: "12.5" and "12,5"
    // both become "125".
    EXPECT_EQ(editor->Editbezahlt->text().remove(',').remove('.'), "125");
    EXPECT_TRUE(editor->EditNachmeldung->isChecked());
    EXPECT_EQ(editor->EditClubKz->text(), "XX"); // a complete club is not looked up
    // The stored "racer" selects the item "Racer", so case does not matter when a yacht type is
    // matched.
    EXPECT_EQ(editor->ComboBoxRaceTyp->currentText(), "Racer");
    EXPECT_TRUE(editor->WritesAllowed());
}

TEST_F(MeldungDetailTest, EachKindOfFieldIsWrittenKeyByKeyAsTyped)
{
    Show();
    // Each row names the control, the text typed and the key with both indexes. The indexes matter
    // because some keys hold several values: Yardstick has one at 0,0 and another at 0,1, and
    // Meldedatum keeps the date at 0,0 and the note at 0,2.
    struct Case {
        QWidget* control;
        const char* typed;
        const char* key;
        int idx1, idx2;
        const char* stored;
    } cases[] = {
        {editor->EditNation, "aut", "Nation", 0, 0, "AUT"},
        {editor->EditSegelnr, "4711", "Segelnr", 0, 0, "4711"},
        {editor->EditVorname, "Anna", "Steuermann", 1, 0, "Anna"},
        {editor->EditJahrgang, "19801234567", "SteuermannJG", 0, 0, "1980123456"}, // at most 10 characters
        {editor->EditBootsname, "Seeschwalbe", "Bootsname", 0, 0, "Seeschwalbe"},
        {editor->EditYSZ, "105", "Yardstick", 0, 0, "105"},
        {editor->EditYSZOeSV, "450", "Yardstick", 0, 1, "450"},
        {editor->EditTCF, "1.025", "TCFScoringFactor", 0, 0, "1.025"},
        {editor->Editstartnr, "7", "StartNr", 0, 0, "7"},
        {editor->EditNotiz, "bar", "Meldedatum", 0, 2, "bar"},
        {editor->EditMeldedatum, "03.04.2024", "Meldedatum", 0, 0, "2024-04-03"},
        {editor->EditHome, "Bodensee", "Herkunft", 0, 0, "Bodensee"},
        {editor->EditLoA, "8.5", "Bootslaenge", 0, 0, "8.5"},
    };
    for (const Case& c : cases) {
        // The key is compared right after typing, without leaving the field, so this also shows
        // that storing does not wait for the focus to move. "aut" is stored as "AUT", and the date
        // goes from 03.04.2024 to 2024-04-03.
        Type(c.control, QString::fromUtf8(c.typed));
        EXPECT_EQ(Key(c.key, c.idx1, c.idx2), QString::fromUtf8(c.stored)) << c.key;
    }
    // Unticking stores an explicit "N"; the key is not emptied.
    editor->EditInstruction->click();
    EXPECT_EQ(Key("Meldung_PickedUpInstructions"), "Y");
    editor->EditInstruction->click();
    EXPECT_EQ(Key("Meldung_PickedUpInstructions"), "N");
    // This tick is stored as "1", unlike the "Y" of the one above.
    editor->EditAdresseEigner->click();
    EXPECT_EQ(Key("ZuordnungAdresse"), "1");
}

// A number or date field holding a refused text leaves the key as it was before the edit began, never
// with a value typed on the way; the user is told once, on leaving the field, which keeps the focus;
// Esc shows the stored value again.
TEST_F(MeldungDetailTest, RefusedNumbersAndBrokenDatesAreNotStored)
{
    // Fixes the decimal separator so that a text such as "1.234,50" is refused whatever locale the
    // tests run under.
    const DecimalPoint point;
    struct Case {
        const char* control;
        const char* key;
        int idx2;
        const char* stored; // before the edit
        const char* typed;
        const char* message;
    } cases[] = {
        {"Editbezahlt", "Meldung_AmountPaid", 0, "10", "1.234,50", "Keine gültige Zahl: 1.234,50"},
        {"Editbezahlt", "Meldung_AmountPaid", 0, "10", "50 EUR", "Keine gültige Zahl: 50 EUR"},
        {"EditYSZ", "Yardstick", 0, "", "105,5", "Keine gültige ganze Zahl: 105,5"},
        {"Editstartnr", "StartNr", 0, "3", "12a", "Keine gültige ganze Zahl: 12a"},
        {"EditBAZ", "B.A.Z.", 0, "", "x", "Keine gültige Zahl: x"},
        {"EditMeldedatum", "Meldedatum", 0, "2026-05-01", "1.5.2", "Kein gültiges Datum: 1.5.2"},
        // A day its month lacks is no date, never a day of the next month.
        {"EditMeldedatum", "Meldedatum", 0, "2026-05-01", "31.02.2026", "Kein gültiges Datum: 31.02.2026"},
        {"EditMeldedatum", "Meldedatum", 0, "", "29.02.2025", "Kein gültiges Datum: 29.02.2025"},
    };
    ShowActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rf->Setkey(entry, c.key, 0, c.idx2, c.stored);
        Show();
        const QString before = Key(c.key, 0, c.idx2);
        auto* field = editor->findChild<QLineEdit*>(c.control);
        ASSERT_TRUE(field);
        // The shown text can differ from the key, for instance 01.05.2026 for 2026-05-01, so Esc
        // has to be checked against both.
        const QString shownBefore = field->text();
        // The previous round may have ended in the same field. Going through another field first
        // makes this a real entry, with a new starting value for Esc to return to.
        editor->EditNation->setFocus(Qt::TabFocusReason);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        // The keys go to whichever widget has the focus, as on a real screen. The key must still
        // hold its old value although "1.234,50" passes through valid numbers such as "1" on the
        // way.
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(Key(c.key, 0, c.idx2), before);
        EXPECT_TRUE(field->property("zrgRefused").toBool());
        EXPECT_TRUE(ui.shown.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Lets pending events run before the message and the focus are checked, so that work
        // queued on leaving the field is done.
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(Key(c.key, 0, c.idx2), before);
        // Leaving again says nothing new; Esc shows the stored value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.shown.size(), 1);
        // The next round expects an empty list before it leaves its field, so the message of this
        // one is dropped.
        ui.shown.clear();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(field->text(), shownBefore);
        EXPECT_FALSE(field->property("zrgRefused").toBool());
        EXPECT_EQ(Key(c.key, 0, c.idx2), before);
    }
    // A date typed character by character keeps the stored one until it is a date.
    rf->Setkey(entry, "Meldedatum", 0, 0, "2026-05-01");
    Show();
    editor->EditMeldedatum->setFocus(Qt::TabFocusReason);
    editor->EditMeldedatum->selectAll();
    // Nine characters with a three-digit year are not yet a date, so 2026-05-01 stays. The final
    // "6" completes 03.04.2026 and the key changes at once, before the field is left.
    QTest::keyClicks(QApplication::focusWidget(), "03.04.202");
    EXPECT_EQ(Key("Meldedatum"), "2026-05-01");
    QTest::keyClicks(QApplication::focusWidget(), "6");
    EXPECT_EQ(Key("Meldedatum"), "2026-04-03");
    editor->EditMeldedatum->selectAll();
    // 2028 is a leap year, so 29 February is accepted here while the same day in 2025 is refused
    // in the table above.
    QTest::keyClicks(QApplication::focusWidget(), "29.02.2028");
    EXPECT_EQ(Key("Meldedatum"), "2028-02-29");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// "1234" + Return on one entry, then "12" + Tab on the next: each box shows and stores what was typed,
// no item is added and no completion fills in the rest.
TEST_F(MeldungDetailTest, EditableBoxesStoreTheTextTheyShow)
{
    const QString second = rf->NewMeldungID();
    ShowActive();
    // Both texts typed on the second entry are beginnings of those on the first: "12" of "1234"
    // and "Bo" of "Bodensee". Had Return added the first text as an item, a completion could turn
    // the shorter one into the longer.
    for (QComboBox* box : {editor->EditSegelnr, editor->EditHome}) {
        const char* key = box == editor->EditSegelnr ? "Segelnr" : "Herkunft";
        const QString first = box == editor->EditSegelnr ? "1234" : "Bodensee";
        const QString prefix = box == editor->EditSegelnr ? "12" : "Bo";
        SCOPED_TRACE(key);
        editor->SetMeldung(entry);
        box->setFocus(Qt::TabFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), first);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(rf->Getkey(entry, key, 0, 0), first);
        editor->SetMeldung(second);
        box->setFocus(Qt::TabFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), prefix);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(box->currentText(), prefix);
        EXPECT_EQ(rf->Getkey(second, key, 0, 0), prefix);
        EXPECT_EQ(box->count(), 0);
        // Going back shows the first entry's own text, so typing on the second has not carried
        // over.
        editor->SetMeldung(entry);
        EXPECT_EQ(box->currentText(), first);
    }
}

// A letter the race file's code page lacks is kept as it is typed: no message while typing nor when the
// field is left, no mark, and the file keeps it.
TEST_F(MeldungDetailTest, ALetterTheCodePageLacksIsKeptWithoutAWord)
{
    ShowActive();
    Show();
    editor->EditVorname->setFocus(Qt::TabFocusReason);
    TypeText(QApplication::focusWidget(), QStringLiteral("Łukasz"));
    EXPECT_EQ(editor->EditVorname->text(), QStringLiteral("Łukasz"));
    EXPECT_EQ(Key("Steuermann", 1), QStringLiteral("Łukasz"));
    // An empty style sheet stands for an unmarked field.
    EXPECT_TRUE(editor->EditVorname->styleSheet().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), editor->EditVorname);
    // The text goes to whichever field follows in the tab order. The checks below need only that
    // it is not the first name and that no message appears.
    TypeText(QApplication::focusWidget(), QStringLiteral("Čć"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(Key("Steuermann", 1), QStringLiteral("Łukasz"));
}

// Esc after half typing a text field puts back what it held when the officer went into it, in the field
// and in the file (which took every keystroke).
TEST_F(MeldungDetailTest, EscAfterHalfTypingPutsTheValueBackInFieldAndFile)
{
    rf->Setkey(entry, "Bootsname", 0, 0, "Seeschwalbe");
    ShowActive();
    Show();
    editor->EditBootsname->setFocus(Qt::TabFocusReason);
    // Entering with Tab's focus selects the whole text in a QLineEdit. Moving to the end drops the
    // selection, so " II" is appended instead of replacing the name.
    editor->EditBootsname->end(false);
    QTest::keyClicks(QApplication::focusWidget(), " II");
    EXPECT_EQ(Key("Bootsname"), "Seeschwalbe II");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(editor->EditBootsname->text(), "Seeschwalbe");
    EXPECT_EQ(Key("Bootsname"), "Seeschwalbe");
    ASSERT_TRUE(rf->savefile());
    // The second race file gets its own UI, so messages from reading it cannot mix with those of
    // the editor checked below.
    RecordingUi quiet;
    TData_RaceFile saved(dir.path(), QStringList{dir.file("regatta.zrg")}, quiet);
    EXPECT_EQ(saved.Getkey(entry, "Bootsname", 0, 0), "Seeschwalbe");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// Showing an entry can itself write: when the first name is empty and the surname contains a
// blank, the name is split and both parts are stored. "Meier, Hans Peter" is cut at its first
// blank and loses the comma, giving "Meier" and "Hans Peter". "Meier,Hans" has no blank and stays
// whole, and a first name already present prevents the split.
TEST_F(MeldungDetailTest, HelmNameTypedAsOneTextIsSplitWhenShown)
{
    struct Case {
        const char* surname;
        const char* firstName;
        const char* storedSurname;
        const char* storedFirstName;
    } cases[] = {
        {"Meier, Hans", "", "Meier", "Hans"},
        {"Hans Meier", "", "Hans", "Meier"},
        {"Meier,Hans", "", "Meier,Hans", ""},
        {"Meier Hans", "Peter", "Meier Hans", "Peter"},
        {"Meier, Hans Peter", "", "Meier", "Hans Peter"},
    };
    for (const Case& c : cases) {
        rf->Setkey(entry, "Steuermann", 0, 0, c.surname);
        rf->Setkey(entry, "Steuermann", 1, 0, c.firstName);
        Show();
        EXPECT_EQ(Key("Steuermann", 0), c.storedSurname) << c.surname;
        EXPECT_EQ(Key("Steuermann", 1), c.storedFirstName) << c.surname;
        EXPECT_EQ(editor->EditSteuermann->text(), c.storedSurname);
    }
}

TEST_F(MeldungDetailTest, ClubNumberLookUpReplacesAbbreviationAndName)
{
    Show();
    // Enter and exit handlers are called by hand, since the window has no focus here. They belong
    // in pairs around the edit, because leaving looks a club up only after a change.
    editor->EditClubNrEnter();
    Type(editor->EditClubNr, "12 34");
    editor->EditClubNrExit();
    // The number is stored with its blank as typed, yet the look-up still finds 1234.
    EXPECT_EQ(Key("Club"), "12 34");
    EXPECT_EQ(Key("ClubKz"), "YCB");
    EXPECT_EQ(Key("ClubLangname"), "Yacht Club Beispiel");
    // A number the lists do not know empties both.
    editor->EditClubNrEnter();
    Type(editor->EditClubNr, "999");
    editor->EditClubNrExit();
    EXPECT_EQ(Key("ClubKz"), "");
    EXPECT_EQ(Key("ClubLangname"), "");
    // Entering and leaving without a change looks nothing up.
    rf->Setkey(entry, "ClubKz", 0, 0, "OWN");
    rf->Setkey(entry, "ClubLangname", 0, 0, "Own");
    Show();
    editor->EditClubNrEnter();
    editor->EditClubNrExit();
    EXPECT_EQ(Key("ClubKz"), "OWN");
}

// Filling treats two gaps differently. With both texts missing, the club's data is only shown;
// with an abbreviation present and the long name missing, the long name is also written and the
// abbreviation is left as it was.
TEST_F(MeldungDetailTest, ShownClubCompletionStoresOnlyTheLongName)
{
    rf->Setkey(entry, "Club", 0, 0, "1234");
    Show();
    EXPECT_EQ(editor->EditClubKz->text(), "YCB");
    EXPECT_EQ(editor->EditVereinsname->text(), "Yacht Club Beispiel");
    EXPECT_EQ(Key("ClubKz"), ""); // shown, stored only once a club field is edited
    EXPECT_EQ(Key("ClubLangname"), "");

    rf->Setkey(entry, "ClubKz", 0, 0, "OWN");
    Show();
    EXPECT_EQ(Key("ClubLangname"), "Yacht Club Beispiel");
    EXPECT_EQ(Key("ClubKz"), "OWN");
}

TEST_F(MeldungDetailTest, UnreadableClubListIsReportedOnceAndLeavesTheEntryUnchanged)
{
    // A folder with the name of the list takes the place of the file, which makes opening it fail
    // without relying on file permissions.
    QFile::remove(dir.file("clubs/ZRG_DBCLUBS_DSV.TXT"));
    QDir().mkpath(dir.file("clubs/ZRG_DBCLUBS_DSV.TXT")); // exists, but cannot be read
    rf->Setkey(entry, "Club", 0, 0, "1234");
    rf->Setkey(entry, "ClubLangname", 0, 0, "");
    Show();
    EXPECT_EQ(ui.shown.size(), 1);
    editor->EditClubNrEnter();
    Type(editor->EditClubNr, "1234");
    // Set after typing, so that only the exit handler could still replace them. An unreadable list
    // must not be treated like an unknown number, which would empty both.
    rf->Setkey(entry, "ClubKz", 0, 0, "KEEP");
    rf->Setkey(entry, "ClubLangname", 0, 0, "Keep");
    editor->EditClubNrExit();
    EXPECT_EQ(Key("ClubKz"), "KEEP");
    EXPECT_EQ(Key("ClubLangname"), "Keep");
    EXPECT_EQ(ui.shown.size(), 2);
}

TEST_F(MeldungDetailTest, LeavingTheDatePickerWritesOnlyAChosenDate)
{
    rf->Setkey(entry, "Meldedatum", 0, 0, "2024-05-01");
    Show();
    // Leaving with the picker untouched keeps the stored date. Once a date is chosen, the same
    // call updates the key as 2024-06-02 and the field as 02.06.2024.
    editor->DateTimePickerExit();
    EXPECT_EQ(Key("Meldedatum"), "2024-05-01");
    editor->DateTimePicker->setDate(QDate(2024, 6, 2));
    editor->DateTimePickerExit();
    EXPECT_EQ(Key("Meldedatum"), "2024-06-02");
    EXPECT_EQ(editor->EditMeldedatum->text(), "02.06.2024");
}

TEST_F(MeldungDetailTest, GroupTicksAndParticipationClicksAreStored)
{
    const QString g1 = AddGroup("Laser");
    const QString g2 = AddGroup("Optimist");
    // Races 2 and 3 get the same label, race 1 none. That label is what ties their ticks together
    // further down.
    rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 2, 0, "Q");
    rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 3, 0, "Q");
    editor->RefreshGruppenliste();
    Show();
    ASSERT_EQ(editor->CheckListBoxGruppenZuordnung->count(), 2);
    // Item 1 is the second group added. The key lists group IDs, not names, each followed by a
    // semicolon.
    editor->CheckListBoxGruppenZuordnung->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Key("ClassesAssignedToYacht"), g2 + ";");
    // The first choice is the entry's own participation and the second is the group just ticked.
    // In the race list, item 0 is race 1, so item 1 is race 2.
    ASSERT_EQ(editor->ComboBoxTeilnahme->count(), 2);
    EXPECT_EQ(editor->CheckListBoxTeilnahme->item(1)->text(), "Q1");

    // The entry's own participation: unticking race 2 unticks race 3 of the same label too.
    editor->CheckListBoxTeilnahme->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Key("ParticipationsOfYacht", 0, 2), "N");
    EXPECT_EQ(Key("ParticipationsOfYacht", 0, 3), "N");
    EXPECT_EQ(Key("ParticipationsOfYacht", 0, 1), "");
    // Ticking again stores "Y" rather than clearing the key, and again reaches race 3 through the
    // shared label.
    editor->CheckListBoxTeilnahme->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Key("ParticipationsOfYacht", 0, 3), "Y");

    // The group's participation gets its own element after the existing ones.
    rf->Setkey(entry, "ParticipationsOfYacht", 1, 0, g1);
    editor->ComboBoxTeilnahme->setCurrentIndex(1);
    editor->CheckListBoxTeilnahme->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Key("ParticipationsOfYacht", 2, 0), g2);
    EXPECT_EQ(Key("ParticipationsOfYacht", 2, 1), "N");

    editor->CheckListBoxGruppenZuordnung->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Key("ClassesAssignedToYacht"), "");
    EXPECT_EQ(editor->ComboBoxTeilnahme->count(), 1);
    EXPECT_EQ(Key("ParticipationsOfYacht", 2, 0), g2); // the group's participation stays
}

TEST_F(MeldungDetailTest, ParticipationOfAVanishedGroupIsRefused)
{
    const QString g1 = AddGroup("Laser");
    rf->Setkey(entry, "ClassesAssignedToYacht", 0, 0, g1 + ";");
    editor->RefreshGruppenliste();
    Show();
    // The group is chosen while it still exists and deleted only afterwards, so the editor's
    // selection refers to an ID the race file no longer has.
    editor->ComboBoxTeilnahme->setCurrentIndex(1);
    rf->DeleteID(g1);
    // Clears the change made by the deletion. The check at the end then shows that the refused
    // click wrote nothing.
    rf->flushfile();
    editor->CheckListBoxTeilnahme->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(ui.shown, QStringList{"Internal error: Class unidentified. Data could not be saved!"});
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

TEST_F(MeldungDetailTest, WithoutAShownEntryNothingIsWritten)
{
    editor->SetMeldung(QString());
    rf->flushfile();
    Type(editor->EditBootsname, "X");
    // Calls the change handler directly as well, so the guard is tested even if typing did not
    // reach it.
    editor->GlobalChange(editor->EditBootsname);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    // isVisible() would say nothing here, since it is false for every child of a window that was
    // never shown.
    EXPECT_TRUE(editor->PanelTlnDaten->isHidden());
}

// A flag needs both a known letter code and an existing file. XYZ has a file but is no known code,
// and AUT has no file in this folder; both give an empty name.
TEST_F(MeldungDetailTest, FlagFileComesOnlyFromAKnownLetterCode)
{
    QDir().mkpath(dir.path() + "Flaggen");
    dir.write("Flaggen/GER.jpg", "x");
    dir.write("Flaggen/XYZ.jpg", "x");
    EXPECT_EQ(TMeldungDetailRules::FlagFileName(dir.path(), "GER"), dir.path() + "Flaggen/GER.jpg");
    for (const char* nation : {"XYZ", "../GER", "GE", "", "G R", "AUT"})
        EXPECT_EQ(TMeldungDetailRules::FlagFileName(dir.path(), nation), "") << nation;
}

TEST_F(MeldungDetailTest, DuplicateSailNumberTurnsBothEditsRed)
{
    rf->Setkey(entry, "Nation", 0, 0, "GER");
    rf->Setkey(entry, "Segelnr", 0, 0, "12");
    const QString other = rf->NewMeldungID();
    rf->Setkey(other, "Nation", 0, 0, "GER");
    rf->Setkey(other, "Segelnr", 0, 0, "12");
    QStringList listed{entry, other};
    // The lambda holds the list by reference, so assigning to it later changes what the next check
    // sees without setting the callback again.
    editor->ListedMeldungIDs = [&listed] { return listed; };
    editor->DuplicateCheckOn = [] { return true; };
    Show();
    editor->EditSegelnrExit();
    EXPECT_FALSE(editor->EditNation->styleSheet().isEmpty());
    listed = {entry}; // the other entry filtered out of the list
    // The check runs when the sail number is left and looks only at listed entries. With the other
    // one gone from the list there is no duplicate, and the same call removes the colour it set
    // before.
    editor->EditSegelnrExit();
    EXPECT_TRUE(editor->EditNation->styleSheet().isEmpty());
}

TEST(MeldungDetailRulesTest, RaceLabelsAndYachtTypes)
{
    EXPECT_EQ(TMeldungDetailRules::YachtTypeIndex(""), 0);
    // A leading blank and lower case are accepted and one letter suffices. Empty and unknown texts
    // both give index 0.
    EXPECT_EQ(TMeldungDetailRules::YachtTypeIndex(" r"), 1);
    EXPECT_EQ(TMeldungDetailRules::YachtTypeIndex("Sport"), 2);
    EXPECT_EQ(TMeldungDetailRules::YachtTypeIndex("X"), 0);
}

// One row of the table below: the switches and the pages expected from them. The crew page has no
// column because it must equal the crew switch in every row, and the test compares it with that
// directly.
struct EditorShownCase {
    const char* what;
    TEntryEditorSwitches switches;
    bool orcPage, ircPage, pages;
};

class EntryEditorShownTest : public ::testing::TestWithParam<EditorShownCase> {};

TEST_P(EntryEditorShownTest, PagesFollowTheSwitches)
{
    const EditorShownCase& c = GetParam();
    const TEntryEditorShown shown = EntryEditorShown(c.switches);
    EXPECT_EQ(shown.orcPage, c.orcPage) << c.what;
    EXPECT_EQ(shown.ircPage, c.ircPage) << c.what;
    EXPECT_EQ(shown.pages, c.pages) << c.what;
    EXPECT_EQ(shown.crewPage, c.switches.crew) << c.what;
}

// The arguments are six plain bools, so their order is the only thing that tells them apart in the
// table. Switches not named here keep their defaults.
TEntryEditorSwitches Switches(bool classOnly, bool classType, bool ims, bool orc, bool irc, bool crew)
{
    TEntryEditorSwitches s;
    s.classOnly = classOnly;
    s.classType = classType;
    s.ims = ims;
    s.orc = orc;
    s.irc = irc;
    s.crew = crew;
    return s;
}

// Either ims or orc is enough for the ORC page, while classOnly hides it together with the IRC
// page. With a class type and no crew no pages remain; adding crew brings them back.
INSTANTIATE_TEST_SUITE_P(Switches, EntryEditorShownTest, ::testing::Values(
    EditorShownCase{"nothing on", Switches(false, false, false, false, false, false), false, false, true},
    EditorShownCase{"ORCint", Switches(false, false, true, false, false, false), true, false, true},
    EditorShownCase{"ORC Club and IRC", Switches(false, false, false, true, true, false), true, true, true},
    EditorShownCase{"class-only hides ORC and IRC", Switches(true, true, true, true, true, false), false, false, false},
    EditorShownCase{"class type with crew", Switches(false, true, false, false, false, true), false, false, true},
    EditorShownCase{"class type without crew", Switches(false, true, false, false, false, false), false, false, false}));

TEST(EntryEditorSwitchesTest, ReadFromTheRegattaData)
{
    RecordingUi ui;
    TempProgramDir dir;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    // Writes a plain regatta setting at 0,0, the slot used by the settings in this test.
    const auto set = [&rf](const char* key, const char* value) { rf.Setkey(kStammdaten, key, 0, 0, value); };
    for (const char* key : {"Zentral_Gruppen", "Zentral_Mannschaften", "Zentral_IRCFunktionen", "Zentral_Vorschoter"})
        set(key, "N");
    set("keine teilnahmen Beschraenkung", "Y");
    set("Zentral_Jahrgang", "");
    set("Zentral_Verbandsclub", "");
    set("Zentral_VerbandID", "");
    // The settings do not all default the same way: an empty Zentral_Jahrgang counts as on and
    // only "N" turns the birth year off. "keine teilnahmen Beschraenkung" shows the participations
    // when it is "Y".
    TEntryEditorShown shown = EntryEditorShown(TEntryEditorSwitches::Read(rf));
    EXPECT_TRUE(shown.participations);
    EXPECT_TRUE(shown.birthYear);
    EXPECT_FALSE(shown.groups || shown.team || shown.crewPage || shown.memberSearch || shown.ircPage);
    rf.Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "N");
    rf.Setkey(kStammdaten, "Zentral_Jahrgang", 0, 0, "N");
    rf.Setkey(kStammdaten, "Zentral_Gruppen", 0, 0, "Y");
    rf.Setkey(kStammdaten, "Zentral_Mannschaften", 0, 0, "Y");
    rf.Setkey(kStammdaten, "Zentral_IRCFunktionen", 0, 0, "Y");
    rf.Setkey(kStammdaten, "Zentral_Verbandsclub", 0, 0, "YCB");
    // The result is a plain value that does not follow later changes, so the switches have to be
    // read again after each set of new keys.
    shown = EntryEditorShown(TEntryEditorSwitches::Read(rf));
    EXPECT_FALSE(shown.participations);
    EXPECT_FALSE(shown.birthYear);
    EXPECT_TRUE(shown.groups && shown.team && shown.ircPage);
    // The member search needs both the federation's club and its ID: "YCB" alone is not enough,
    // and adding "7" turns it on.
    EXPECT_FALSE(shown.memberSearch); // the federation's ID is still missing
    rf.Setkey(kStammdaten, "Zentral_VerbandID", 0, 0, "7");
    EXPECT_TRUE(EntryEditorShown(TEntryEditorSwitches::Read(rf)).memberSearch);
}

} // namespace

// Each kind of field typed as the user does (the field entered with Tab's focus, its text replaced,
// left with Tab), the race file saved and read anew: a fresh editor shows what was typed.
TEST_F(MeldungDetailTest, TypedFieldsComeBackAfterSavingAndReopening)
{
    const DecimalPoint point;
    // Controls are kept by name and not by pointer, because the editor that shows the values at
    // the end is a different object from the one typed into.
    struct Case {
        const char* control;
        const char* typed;
        const char* shown; // after reopening
    } cases[] = {
        {"EditNation", "aut", "AUT"},
        {"EditSegelnrText", "4711", "4711"},
        {"EditSteuermann", "Meier", "Meier"},
        {"EditVorname", "Anna", "Anna"},
        {"EditBootsname", "Seeschwalbe", "Seeschwalbe"},
        {"EditClass", "Laser", "Laser"},
        {"EditYSZ", "105", "105"},
        {"EditTCF", "1.025", "1.025"},
        {"Editstartnr", "7", "7"},
        {"EditMeldedatum", "03.04.2026", "03.04.2026"},
        {"Editkat", "Jugend", "Jugend"},
        {"EditNotiz", "bar", "bar"},
    };
    ShowActive();
    Show();
    for (const Case& c : cases) {
        auto* field = editor->findChild<QLineEdit*>(c.control);
        ASSERT_TRUE(field) << c.control;
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    // The editor goes before the race file it was built on. Dropping both also ensures that the
    // values checked below come from the saved file and not from memory.
    editor.reset();
    ASSERT_TRUE(rf->savefile());
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    editor = std::make_unique<TMeldungDetailEditor>(*rf);
    // The entry keeps its ID through saving and reading, so the ID from SetUp still finds it.
    Show();
    for (const Case& c : cases)
        EXPECT_EQ(editor->findChild<QLineEdit*>(c.control)->text(), QString::fromUtf8(c.shown)) << c.control;
}

// A race file held in UTF-8 or UTF-16 stores such a letter as it was typed, says nothing, and keeps it
// through saving and reading anew.
TEST_F(MeldungDetailTest, AUnicodeRaceFileStoresEveryLetterAsTyped)
{
    const QString text = QStringLiteral("[STAMMDATEN]\r\nanzahl_wettfahrten=3\r\n");
    const QByteArray utf8 = Utf8RaceFile(text);
    const QByteArray utf16 = Utf16RaceFile(text);
    for (const QByteArray& bytes : {utf8, utf16}) {
        // Names the failing round by the first two bytes of the file, which differ between the two
        // encodings.
        SCOPED_TRACE(bytes.left(2).toHex().toStdString());
        editor.reset();
        rf.reset();
        dir.write("unicode.zrg", bytes);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("unicode.zrg")}, ui);
        // The ID from SetUp belongs to the race file just dropped, so each round creates an entry
        // of its own.
        entry = rf->NewMeldungID();
        editor = std::make_unique<TMeldungDetailEditor>(*rf);
        ShowActive();
        Show();
        editor->EditVorname->setFocus(Qt::TabFocusReason);
        TypeText(QApplication::focusWidget(), QStringLiteral("Łukasz"));
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
        EXPECT_EQ(Key("Steuermann", 1), QStringLiteral("Łukasz"));
        EXPECT_TRUE(editor->EditVorname->styleSheet().isEmpty());
        editor.reset();
        ASSERT_TRUE(rf->savefile());
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("unicode.zrg")}, ui);
        EXPECT_EQ(Key("Steuermann", 1), QStringLiteral("Łukasz"));
        // Leaves the fixture complete again, so the next round and TearDown find an editor on a
        // live race file and can drop the two in the usual order.
        editor = std::make_unique<TMeldungDetailEditor>(*rf);
    }
}
