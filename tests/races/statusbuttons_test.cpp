// The race window's status buttons and context menus, and the correction dialog they open, driven as
// the race officer does: clicks on list rows, buttons and menu entries, keys in the dialog.

#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettf_korrektur.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "races/resultcorrection.h"
#include "scoring/zrg_racecalculation.h"
#include "support/taborder.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "support/menuentries.h"
#include "support/officerkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Ten entries of one class G 1 in one race, sail numbers 101 to 110.
class StatusButtonsTest : public ::testing::Test {
protected:
    // Each test gets a fresh race file with ten unfinished entries and no window yet. It adds
    // places or statuses, calls Open(), and sets the dialog's steps with WhenTheDialogOpens(),
    // which needs the window. Clicks and keys then go through the window and, where one opens, the
    // dialog, whose steps run inside the click or key press that opened it. The outcome is read
    // back with Key() from the race file, with ResultCell() from the result list and from the
    // messages collected in `ui`.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey("G 1", "Name", 0, 0, "Laser");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        for (int i = 1; i <= 10; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
    }
    // Deletes the window while the race file it was built on is still there. Folder and clock
    // correction are reset because they are not members of the fixture and would reach into the
    // next test.
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    // Has to run before Open(), so that the window comes up scoring by places. The first `placed`
    // entries fill the result list and the others stay open: with 4, "M 1" to "M 4" are placed and
    // "M 5" to "M 10" are open; with 10, no entry is left open.
    void ClassOnlyWithPlaces(int placed)
    {
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        for (int i = 1; i <= placed; ++i)
            rf->Setkey("M " + QString::number(i), "Zielplatz", 1, 0, QString::number(i));
    }
    // The returned pointer is not the caller's to delete; `window` keeps track of it and
    // TearDown() deletes it.
    TZRGWettfahrt* Open()
    {
        window = new TZRGWettfahrt(*rf);
        window->resize(1200, 700);
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        return window;
    }
    // Clicks the row of `id` in the open list or the result list.
    void ClickOpen(const QString& id)
    {
        for (int i = 0; i < window->ListBox1->count(); ++i) {
            QListWidgetItem* item = window->ListBox1->item(i);
            if (item->data(Qt::UserRole).toString() == id) {
                // Scrolling comes before the rectangle is asked for, because it moves the rows,
                // and a row outside the viewport could not be hit by the click.
                window->ListBox1->scrollToItem(item);
                QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {},
                                  window->ListBox1->visualItemRect(item).center());
                return;
            }
        }
        // FAIL() ends this helper and not the test, which goes on and reports its own expectations
        // as well.
        FAIL() << "not in the open list: " << id.toStdString();
    }
    // Scrolls the row into view and gives its centre in viewport coordinates, ready for a click, a
    // double click or a right click. The point holds until the list is scrolled or filled again,
    // so take it just before use.
    QPoint ResultRowPoint(const QString& id)
    {
        for (int i = 0; i < window->ListBox2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = window->ListBox2->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == id) {
                window->ListBox2->scrollToItem(item);
                return window->ListBox2->visualItemRect(item).center();
            }
        }
        // ADD_FAILURE() and not FAIL(), which can be used in functions returning void only.
        ADD_FAILURE() << "not in the result list: " << id.toStdString();
        return {};
    }
    void ClickResult(const QString& id)
    {
        QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {}, ResultRowPoint(id));
    }
    // A right click at `pos` of the list's viewport, then a click on the menu entry `caption`.
    void ChooseFromMenu(QWidget* viewport, QMenu* menu, const QPoint& pos, const QString& caption)
    {
        // The event carries the position twice, for the viewport and for the screen, where the
        // menu opens. sendEvent() delivers it at once, so the menu must be up when the check below
        // is reached.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QCoreApplication::sendEvent(viewport, &event);
        QCoreApplication::processEvents();
        ASSERT_TRUE(menu->isVisible());
        QAction* chosen = EntryCaptioned(menu, caption);
        ASSERT_NE(chosen, nullptr) << caption.toStdString();
        // The menu itself gets the click, at the rectangle it gives the entry; that needs the menu
        // to be shown already.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QCoreApplication::processEvents();
    }
    // A double click starts with a click: the list takes the row from its press.
    void DoubleClick(QWidget* viewport, const QPoint& pos)
    {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
    }
    // The text of the result list's column `caption` in the row of `id`.
    QString ResultCell(const QString& id, const QString& caption)
    {
        // The column is found by its header, so the tests do not depend on the order of the
        // columns. A missing column or row gives a marker text and not an empty one, since an
        // empty cell is a result that tests expect, as for the place of "M 5" after "DSQ".
        int column = -1;
        for (int c = 0; c < window->ListBox2->columnCount(); ++c)
            if (window->ListBox2->headerItem()->text(c) == caption)
                column = c;
        for (int i = 0; i < window->ListBox2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = window->ListBox2->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == id)
                return column < 0 ? QStringLiteral("<no column>") : item->text(column);
        }
        return QStringLiteral("<no row>");
    }
    // An entry without text counts with an empty string, like the one after "Zeit/Platz
    // korrigieren" in the result list's menu.
    QStringList MenuCaptions(QMenu* menu)
    {
        return EntryCaptions(menu);
    }
    // The correction dialog runs as shown by the user's steps in `steps`.
    void WhenTheDialogOpens(std::function<void(TZRGWf_Korrektur&)> steps)
    {
        // Stands in for the modal run of the dialog. The steps are copied, as they run later, but
        // what they capture by reference must still exist at that click. They stay in place until
        // they are replaced, so one call can serve several dialogs. The dialog is shown here but
        // not made active; steps that depend on the focus do that themselves.
        window->RunKorrekturDialog = [this, steps](TZRGWf_Korrektur& dialog) {
            ++dialogsOpened;
            dialog.show();
            QCoreApplication::processEvents();
            steps(dialog);
        };
    }
    // Reads race 1, the one race of the fixture.
    QString Key(const QString& id, const char* key) { return rf->Getkey(id, key, 1, 0); }

    // The race file reports through `ui` and lies in `dir`, so it is declared after them and
    // destroyed before them.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
    // Counts over the whole test; setting new steps does not start it again at 0. A test with two
    // dialogs therefore expects 2 after the second.
    int dialogsOpened = 0;
};

} // namespace

TEST_F(StatusButtonsTest, EveryStatusHasItsButtonAndTheMenusTheirEntries)
{
    Open();
    const char* captions[] = {"DNC", "DNS", "OCS", "BFD", "DNF", "RET", "DSQ", "DNE",
                              "UFD", "NSC", "DGM", "RDG", "SCP", "ZFP", "DPI"};
    for (const char* caption : captions) {
        QToolButton* button = window->StatusButton.value(caption);
        ASSERT_NE(button, nullptr) << caption;
        // No row has been clicked yet, and the penalty buttons are enabled too. Choosing an open
        // entry is what disables "ZFP", "SCP" and "RDG".
        EXPECT_EQ(button->isEnabled(), QString(caption) != "DGM") << caption;
    }
    EXPECT_EQ(window->StatusButton.value("DGM")->toolTip(), "mit WFR 2025-2028 nicht merh möglich");
    EXPECT_EQ(window->StatusButton.value("NSC")->toolTip(), "NSC - Did not sail the course");
    EXPECT_EQ(MenuCaptions(window->PopupMenuOffen),
              QStringList({"DNC", "DNS", "OCS", "BFD", "DNF", "RAF", "DSQ", "DNE"}));
    // The result list's menu corrects a result; it also gives "DGM", whose button stays disabled.
    EXPECT_EQ(MenuCaptions(window->PopupMenuErgebnis),
              QStringList({"Löschen", "Zeit/Platz korrigieren", "", "DNC", "DNS", "OCS", "BFD", "DNF", "RAF", "DSQ",
                           "DNE", "DGM", "RDG", "SCP", "ZFP", "DPI"}));
    EXPECT_TRUE(window->SpeedButtonKOR->isEnabled());
}

TEST_F(StatusButtonsTest, PlainCodesFromButtonsAndMenusKeepPlaceAndDetails)
{
    // "M 1" to "M 4" are results, so the first row of the open list is "M 5".
    ClassOnlyWithPlaces(4);
    rf->Setkey("M 3", "Status", 1, 0, "SCP");
    rf->Setkey("M 3", "SCP-Count", 1, 0, "2");
    Open();

    // "DSQ" from the open list's menu: the entry leaves it and shows in the result list without a place.
    ChooseFromMenu(window->ListBox1->viewport(), window->PopupMenuOffen,
                   window->ListBox1->visualItemRect(window->ListBox1->item(0)).center(), "DSQ");
    EXPECT_EQ(Key("M 5", "Status"), "DSQ");
    // Ten entries less four placed ones leave six open, and the disqualified one is gone from
    // these.
    EXPECT_EQ(window->ListBox1->count(), 5);
    EXPECT_EQ(ResultCell("M 5", "Status"), "DSQ");
    EXPECT_EQ(ResultCell("M 5", "Pl"), "");

    // "DNF" on the entry at place 4 keeps the place; the result list shows both.
    ClickResult("M 4");
    QTest::mouseClick(window->StatusButton.value("DNF"), Qt::LeftButton);
    EXPECT_EQ(Key("M 4", "Status"), "DNF");
    // The status does not take the place out of the race file, so removing the status later brings
    // the entry back to where it finished.
    EXPECT_EQ(Key("M 4", "Zielplatz"), "4");
    EXPECT_EQ(ResultCell("M 4", "Pl"), "4");
    EXPECT_EQ(ResultCell("M 4", "Status"), "DNF");

    // "DSQ" replaces "SCP"; its count stays stored.
    ChooseFromMenu(window->ListBox2->viewport(), window->PopupMenuErgebnis, ResultRowPoint("M 3"), "DSQ");
    EXPECT_EQ(Key("M 3", "Status"), "DSQ");
    EXPECT_EQ(Key("M 3", "SCP-Count"), "2");
    EXPECT_EQ(ResultCell("M 3", "Status"), "DSQ");

    // The entries captioned "RAF" write "RET"; "NSC" and "UFD" come from their buttons.
    ChooseFromMenu(window->ListBox2->viewport(), window->PopupMenuErgebnis, ResultRowPoint("M 1"), "RAF");
    EXPECT_EQ(Key("M 1", "Status"), "RET");
    // "M 6" is still open here, so this status goes to an entry that has neither a place nor an
    // earlier code.
    ClickOpen("M 6");
    QTest::mouseClick(window->StatusButton.value("NSC"), Qt::LeftButton);
    EXPECT_EQ(Key("M 6", "Status"), "NSC");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(StatusButtonsTest, PenaltiesAreForResultsOnly)
{
    ClassOnlyWithPlaces(2);
    Open();
    // No dialog is expected in this test. Should one open, it is closed without storing anything,
    // and the counter makes the test fail.
    WhenTheDialogOpens([](TZRGWf_Korrektur& d) { d.reject(); });
    ClickOpen("M 5");
    for (const char* caption : {"ZFP", "SCP", "RDG"})
        EXPECT_FALSE(window->StatusButton.value(caption)->isEnabled()) << caption;
    // "DPI" stays clickable but needs a result row, and says so.
    QTest::mouseClick(window->StatusButton.value("DPI"), Qt::LeftButton);
    EXPECT_EQ(dialogsOpened, 0);
    // The size is asserted first because takeFirst() needs a filled list. Taking the message out
    // also leaves the list empty for the exact comparison further down.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown.takeFirst().startsWith("Kein Ergebnis gewählt"));

    ClickResult("M 2");
    for (const char* caption : {"ZFP", "SCP", "RDG"})
        EXPECT_TRUE(window->StatusButton.value(caption)->isEnabled()) << caption;
    // With an open entry chosen as well (by keyboard, which leaves the result row), the penalty waits.
    window->ListBox1->item(0)->setSelected(true);
    QTest::mouseClick(window->StatusButton.value("SCP"), Qt::LeftButton);
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_EQ(ui.shown, QStringList({"Strafe kann nur für gewerteten Teilnehmer vergeben werden !"}));
    EXPECT_EQ(Key("M 2", "Status"), "");
}

TEST_F(StatusButtonsTest, ScpFromTheButtonIsStoredByEnterAndScored)
{
    // All ten entries are placed, which makes the sum below easy: 20 % of ten yachts are two
    // places for each penalty.
    ClassOnlyWithPlaces(10);
    Open();
    bool scpShown = false;
    // The lambda may capture by reference, since it runs during the button click below, while
    // `scpShown` still exists.
    WhenTheDialogOpens([&](TZRGWf_Korrektur& d) {
        scpShown = d.PanelSCP->isVisible();
        EXPECT_EQ(d.windowTitle(), "Platzkorrektur");
        EXPECT_EQ(d.EditneuerStatus->currentText(), "SCP");
        EXPECT_FALSE(d.PanelDPI->isVisible());
        QTest::keyClicks(d.EditSCP, "20");
        d.EditStrafen->setFocus();
        // One step up takes the number of penalties from 1 to 2, the count that is stored.
        QTest::keyClick(d.EditStrafen, Qt::Key_Up);
        d.EditneuerStatus->setFocus();
        QTest::keyClick(d.EditneuerStatus, Qt::Key_Return);
    });
    ClickResult("M 2");
    QTest::mouseClick(window->StatusButton.value("SCP"), Qt::LeftButton);
    ASSERT_EQ(dialogsOpened, 1);
    EXPECT_TRUE(scpShown);
    // The code of the pressed button must be used up once the dialog is done.
    EXPECT_TRUE(window->KlickStatus.isEmpty());
    EXPECT_EQ(Key("M 2", "Status"), "SCP");
    EXPECT_EQ(Key("M 2", "SCP-Count"), "2");
    EXPECT_EQ(Key("M 2", "SCP-PlacesPercentage"), "20");
    // The finishing place stays as sailed; the penalty changes the place in the scoring, not the
    // stored one.
    EXPECT_EQ(Key("M 2", "Zielplatz"), "2");

    // Two penalties of 20 % of ten yachts: place 2 + 2 x 2 = 6.
    wErgType rows;
    wDataType header;
    QString errText;
    // Scores straight from the race file, so this also proves that the keys written by the dialog
    // are those the calculation reads.
    SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, errText);
    ASSERT_EQ(errText, "");
    for (const wErgInhType& r : rows) {
        if (r.ID == "M 2") {
            EXPECT_EQ(r.platz, 6);
            EXPECT_FLOAT_EQ(r.punkte, 6.0f);
        } else if (r.ID == "M 3") {
            // "M 2" is scored as sixth, but the entries behind it do not move up: the third stays
            // third.
            EXPECT_EQ(r.platz, 3);
        }
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(StatusButtonsTest, ADoubleClickInTimeModeOpensTheDialogForTheFinishingTime)
{
    Open();
    // The double click is tested with this box off, so the test stops here if the window starts
    // otherwise.
    ASSERT_FALSE(window->CheckBoxPCZeit->isChecked());
    WhenTheDialogOpens([](TZRGWf_Korrektur& d) {
        EXPECT_EQ(d.windowTitle(), "Zeitkorrektur");
        EXPECT_TRUE(d.EditTime->isVisible());
        EXPECT_FALSE(d.EditDate->isVisible()); // a one-day race
        d.EditTime->setFocus();
        // The digits are to fill the field from its first position, and the colons need no typing:
        // "120530" is stored as "12:05:30".
        d.EditTime->setCursorPosition(0);
        QTest::keyClicks(d.EditTime, "120530");
        QTest::keyClick(d.EditTime, Qt::Key_Return);
    });
    const QPoint point = window->ListBox1->visualItemRect(window->ListBox1->item(0)).center();
    // The id is read before the double click, because the row leaves the open list once the finish
    // is stored.
    const QString id = window->ListBox1->item(0)->data(Qt::UserRole).toString();
    DoubleClick(window->ListBox1->viewport(), point);
    ASSERT_EQ(dialogsOpened, 1);
    EXPECT_EQ(Key(id, "Zielzeit"), "12:05:30");
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 1);
    EXPECT_EQ(window->ListBox1->count(), 9);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

namespace {

// What became of keys typed into the correction dialog.
struct TypedIntoDialog {
    bool intoTime = false;  // they went to the finishing time
    bool stillOpen = false; // after Enter: a refusal keeps the dialog open
};
using DialogStep = std::function<void(TZRGWf_Korrektur&)>;

// The dialog becomes active as exec() makes it. `before` are the user's first steps; then `keys` go to
// whatever has the focus, and Enter to the field `enterIn` puts the focus on (that one by default).
DialogStep TypeRightAway(TypedIntoDialog& result, const QString& keys, DialogStep before = {}, DialogStep enterIn = {})
{
    // `result` is captured by reference and must outlive the dialog's run; the other arguments are
    // copied, since they are often temporaries of the call that sets the steps.
    return [&result, keys, before, enterIn](TZRGWf_Korrektur& d) {
        d.activateWindow();
        // Without an active window there is no focus widget, and the keys would have no receiver.
        // A failure here ends the steps, not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        if (before)
            before(d);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Noted before the keys are sent, because typing or Enter can move the focus.
        result.intoTime = focus == d.EditTime;
        QTest::keyClicks(focus, keys);
        if (enterIn)
            enterIn(d);
        // Asks for the focus again: after `enterIn` it can be on another field than the one typed
        // into.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        result.stillOpen = d.isVisible();
    };
}

// One typed time with its expected outcome. Six digits are typed, hours, minutes and seconds with
// two each.
struct TypedFinishCase {
    const char* typed;
    const char* stored; // "Zielzeit" afterwards
    bool refused;       // a message, and the dialog stays open
};

// The refused cases step over one limit after another: "259999" breaks all three, "116000" has a
// valid hour but 60 minutes, and "240000" is just one second past the last time allowed.
const TypedFinishCase kTypedFinishes[] = {
    {"114450", "11:44:50", false},
    {"092005", "09:20:05", false},
    {"259999", "", true}, // would have been read as 02:40:39 of the next day
    {"116000", "", true}, // minutes over 59
    {"240000", "", true}, // a time of day ends at 23:59:59
};

} // namespace

TEST_F(StatusButtonsTest, AFinishingTimeTypedRightAwayIsStoredOrRefused)
{
    // Gives "M 10" a finish before the window opens. It is then no open entry, so the loop cannot
    // use it up, and it serves as the stored finish to be replaced at the end.
    rf->Setkey("M 10", "Zielzeit", 1, 0, "10:00:00");
    Open();
    for (const TypedFinishCase& c : kTypedFinishes) {
        ui.shown.clear();
        TypedIntoDialog typed;
        WhenTheDialogOpens(TypeRightAway(typed, QString::fromLatin1(c.typed)));
        // The first open entry is taken anew for each case: an accepted time moves it to the
        // result list, while a refused one leaves it there with an empty finish. The two accepted
        // cases use up two of the nine open entries.
        QListWidgetItem* item = window->ListBox1->item(0);
        ASSERT_NE(item, nullptr);
        const QString id = item->data(Qt::UserRole).toString();
        DoubleClick(window->ListBox1->viewport(), window->ListBox1->visualItemRect(item).center());
        EXPECT_TRUE(typed.intoTime) << c.typed;
        EXPECT_EQ(Key(id, "Zielzeit"), c.stored) << c.typed;
        EXPECT_EQ(typed.stillOpen, c.refused) << c.typed;
        // Puts the colons in from the back, so that the first insertion does not shift the second:
        // "259999" becomes "2599:99", then "25:99:99", as the message quotes it.
        const QString shown = QString::fromLatin1(c.typed).insert(4, u':').insert(2, u':');
        if (c.refused)
            EXPECT_EQ(ui.shown, QStringList({"Keine gültige Uhrzeit: " + shown
                                             + " (Stunden bis 23, Minuten und Sekunden bis 59)"}))
                << c.typed;
        else
            EXPECT_TRUE(ui.shown.isEmpty()) << c.typed << ui.shown.join('\n').toStdString();
    }
    // A stored finish is replaced by the one typed.
    TypedIntoDialog typed;
    // `typed` is a new variable here. The steps left from the loop refer to one that is gone, so
    // new ones must be set before the next dialog opens.
    WhenTheDialogOpens(TypeRightAway(typed, "114450"));
    DoubleClick(window->ListBox2->viewport(), ResultRowPoint("M 10"));
    EXPECT_TRUE(typed.intoTime);
    EXPECT_EQ(Key("M 10", "Zielzeit"), "11:44:50");
}

TEST_F(StatusButtonsTest, APenaltyPercentageMustBeAWholeNumberBeforeAnythingIsStored)
{
    ClassOnlyWithPlaces(3);
    Open();
    for (const char* code : {"ZFP", "SCP"}) {
        // Kept in a variable because Key() takes a plain character pointer, which is valid only as
        // long as the byte array it comes from.
        const QByteArray percentageKey = QByteArray(code) + "-PlacesPercentage";
        // Enter in the status list with the percentage left empty.
        ui.shown.clear();
        TypedIntoDialog typed;
        WhenTheDialogOpens(TypeRightAway(typed, QString(), [](TZRGWf_Korrektur& d) { d.EditneuerStatus->setFocus(); }));
        ClickResult("M 2");
        QTest::mouseClick(window->StatusButton.value(code), Qt::LeftButton);
        EXPECT_TRUE(typed.stillOpen) << code;
        EXPECT_EQ(ui.shown, QStringList({"Der Prozentsatz muss eine ganze Zahl ab 0 sein: \"\""})) << code;
        // The empty percentage must stop the whole entry: neither the status nor its detail may be
        // written.
        EXPECT_EQ(Key("M 2", "Status"), "") << code;
        EXPECT_EQ(Key("M 2", percentageKey.constData()), "") << code;

        // Typed right after the field takes the focus, the percentage is stored with the status.
        ui.shown.clear();
        // First the focus is put on the percentage, then "20" is typed, then Enter is pressed in
        // the status list. The field is the same for both codes.
        WhenTheDialogOpens(TypeRightAway(
            typed, "20", [](TZRGWf_Korrektur& d) { d.EditSCP->setFocus(); },
            [](TZRGWf_Korrektur& d) { d.EditneuerStatus->setFocus(); }));
        // The row is chosen again, so that the second try does not depend on the selection that
        // the refused one left.
        ClickResult("M 2");
        QTest::mouseClick(window->StatusButton.value(code), Qt::LeftButton);
        EXPECT_FALSE(typed.stillOpen) << code;
        EXPECT_TRUE(ui.shown.isEmpty()) << code << ui.shown.join('\n').toStdString();
        EXPECT_EQ(Key("M 2", "Status"), code);
        EXPECT_EQ(Key("M 2", percentageKey.constData()), "20") << code;
        // The next code must find a result without status. The percentage can stay, as the other
        // code stores its own under another key.
        rf->Setkey("M 2", "Status", 1, 0, QString());
    }
}

TEST_F(StatusButtonsTest, PointsAndTimeCorrectionsThatAreNoNumberAreRefused)
{
    rf->Setkey("M 2", "Zielzeit", 1, 0, "10:00:00");
    rf->Setkey("M 2", "Zeitkorr", 1, 0, "30");
    Open();
    // The DPI points, then Enter in the status list.
    TypedIntoDialog typed;
    // The empty key text means that TypeRightAway() types nothing itself. The typing is done in
    // the first steps, and what follows is Enter in the field that has the focus last.
    WhenTheDialogOpens(TypeRightAway(typed, QString(), [](TZRGWf_Korrektur& d) {
        d.EditDPI->setFocus();
        QTest::keyClicks(d.EditDPI, "abc");
        d.EditneuerStatus->setFocus();
    }));
    ClickResult("M 2");
    QTest::mouseClick(window->StatusButton.value("DPI"), Qt::LeftButton);
    EXPECT_TRUE(typed.stillOpen);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: abc"}));
    EXPECT_EQ(Key("M 2", "Status"), "");
    EXPECT_EQ(Key("M 2", "DPI-Points"), "");

    // Seconds of the time correction, then Enter in the time field.
    ui.shown.clear();
    WhenTheDialogOpens(TypeRightAway(typed, QString(), [](TZRGWf_Korrektur& d) {
        d.EditZeitkorr->setFocus();
        // Without the selection the typed text would be added to the 30 that the field shows.
        d.EditZeitkorr->selectAll();
        // The second character is the letter O and not a zero, a slip that must not be stored as 3
        // seconds.
        QTest::keyClicks(d.EditZeitkorr, "3O");
        d.EditTime->setFocus();
    }));
    DoubleClick(window->ListBox2->viewport(), ResultRowPoint("M 2"));
    EXPECT_TRUE(typed.stillOpen);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: 3O"}));
    EXPECT_EQ(Key("M 2", "Zeitkorr"), "30");
}

TEST_F(StatusButtonsTest, TheDialogWritesNothingUntilAppliedAndAbortKeepsTheResult)
{
    ClassOnlyWithPlaces(6);
    // "M 4" opens with a stored redress of type c, so that the dialog has a filled panel to show
    // and something to lose if the abort wrote anything.
    rf->Setkey("M 4", "Status", 1, 0, "RDG");
    rf->Setkey("M 4", "RDG-Type", 1, 0, "RDGc");
    rf->Setkey("M 4", "RDGc-Points", 1, 0, "3.5");
    Open();
    WhenTheDialogOpens([](TZRGWf_Korrektur& d) {
        EXPECT_TRUE(d.PanelRDG->isVisible());
        EXPECT_TRUE(d.EditRDGc->isVisible());
        // With this redress on display the new place cannot be edited.
        EXPECT_FALSE(d.EditneuerPlatz->isEnabled());
        d.EditneuerStatus->setFocus();
        QTest::keyClick(d.EditneuerStatus, Qt::Key_Down); // "DPI"
        // The panels follow the status list at once, before anything is applied; the race file is
        // still at "RDG".
        EXPECT_TRUE(d.PanelDPI->isVisible());
        EXPECT_FALSE(d.PanelRDG->isVisible());
        QTest::mouseClick(d.BitBtnAbbruch, Qt::LeftButton);
    });
    DoubleClick(window->ListBox2->viewport(), ResultRowPoint("M 4"));
    ASSERT_EQ(dialogsOpened, 1);
    EXPECT_EQ(Key("M 4", "Status"), "RDG");

    // Moving place 3 to place 5 in the dialog renumbers 4 and 5.
    WhenTheDialogOpens([](TZRGWf_Korrektur& d) {
        EXPECT_EQ(d.editalterplatz->text(), "3");
        // Six entries are placed, so 6 is the highest place that can be given.
        EXPECT_EQ(d.maxPlatz, 6);
        d.EditneuerPlatz->setFocus();
        d.EditneuerPlatz->selectAll();
        QTest::keyClicks(d.EditneuerPlatz, "5");
        QTest::keyClick(d.EditneuerPlatz, Qt::Key_Return);
    });
    ClickResult("M 3");
    QTest::mouseClick(window->SpeedButtonKOR, Qt::LeftButton);
    ASSERT_EQ(dialogsOpened, 2);
    EXPECT_EQ(Key("M 3", "Zielplatz"), "5");
    // "M 4" still has the status "RDG" and moves up like an entry without one: a status does not
    // take a placed entry out of the renumbering. "M 3" goes from 3 to 5, 4 becomes 3, 5 becomes
    // 4, and 6 is beyond the move.
    EXPECT_EQ(Key("M 4", "Zielplatz"), "3");
    EXPECT_EQ(Key("M 5", "Zielplatz"), "4");
    EXPECT_EQ(Key("M 6", "Zielplatz"), "6");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// The status list refills itself when it is entered; the focus coming back from its own list is no entry.
TEST_F(StatusButtonsTest, AStatusPickedInTheOpenListIsApplied)
{
    const struct {
        const char* way;
        // Both ways are helper functions of one signature, so the loop differs in nothing but how
        // the entry is picked.
        void (*pick)(QComboBox*, int);
    } ways[] = {{"click", PickFromOpenList}, {"Return", PickWithReturnInOpenList}};
    ClassOnlyWithPlaces(6);
    Open();
    for (const auto& way : ways) {
        // Clears what the first way stored; otherwise the second would find "DSQ" even if its own
        // pick were lost.
        rf->Setkey("M 4", "Status", 1, 0, "");
        QString shown;
        WhenTheDialogOpens([&](TZRGWf_Korrektur& d) {
            // The position in KorrekturStatusListe() is used as the position in the combo box, so
            // both must have the same order.
            way.pick(d.EditneuerStatus, int(KorrekturStatusListe().indexOf("DSQ")));
            // Read after the list has closed and before OK is clicked. This tells a pick that was
            // lost on the way back from one that was not stored.
            shown = d.EditneuerStatus->currentText();
            QTest::mouseClick(d.BitBtnOK, Qt::LeftButton);
        });
        ClickResult("M 4");
        QTest::mouseClick(window->SpeedButtonKOR, Qt::LeftButton);
        EXPECT_EQ(shown, "DSQ") << way.way;
        EXPECT_EQ(Key("M 4", "Status"), "DSQ") << way.way;
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// A message box over the dialog takes the activation; coming back the dialog keeps what was typed.
TEST_F(StatusButtonsTest, BackFromAMessageBoxTheDialogKeepsWhatWasTyped)
{
    ClassOnlyWithPlaces(6);
    Open();
    QString shownAfterTheBox;
    WhenTheDialogOpens([&](TZRGWf_Korrektur& d) {
        d.EditneuerPlatz->setFocus();
        d.EditneuerPlatz->selectAll();
        QTest::keyClicks(d.EditneuerPlatz, "5");
        {
            // The inner block destroys the box before the dialog is made active again, so that it
            // cannot keep the focus or block the input.
            QMessageBox box(QMessageBox::Information, "Ostrel", "Hinweis", QMessageBox::Ok, &d);
            box.setWindowModality(Qt::ApplicationModal);
            MakeActiveWindow(&box);
            QTest::keyClick(&box, Qt::Key_Return);
        }
        MakeActiveWindow(&d);
        // Taken before Enter, so a text lost on reactivation shows up here and not just as a wrong
        // place.
        shownAfterTheBox = d.EditneuerPlatz->text();
        QTest::keyClick(d.EditneuerPlatz, Qt::Key_Return);
    });
    ClickResult("M 3");
    QTest::mouseClick(window->SpeedButtonKOR, Qt::LeftButton);
    ASSERT_EQ(dialogsOpened, 1);
    EXPECT_EQ(shownAfterTheBox, "5");
    EXPECT_EQ(Key("M 3", "Zielplatz"), "5");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(StatusButtonsTest, TheDialogsTabOrderVisitsOnlyShownControlsInReadingOrder)
{
    ClassOnlyWithPlaces(6);
    rf->Setkey("M 4", "Status", 1, 0, "RDG");
    rf->Setkey("M 4", "RDG-Type", 1, 0, "RDGc");
    Open();
    WhenTheDialogOpens([](TZRGWf_Korrektur& d) {
        ExpectTabOrderInReadingOrder(&d);
        // Rejecting leaves the race file as it is, so the second dialog opens on the prepared
        // state.
        d.reject();
    });
    // Two different layouts: "M 3" has no status, while "M 4" shows the controls of a redress of
    // type c.
    for (const char* id : {"M 3", "M 4"}) {
        ClickResult(id);
        QTest::mouseClick(window->SpeedButtonKOR, Qt::LeftButton);
    }
    EXPECT_EQ(dialogsOpened, 2);
}

TEST_F(StatusButtonsTest, TheRaceWindowsTabOrderVisitsOnlyShownControlsInReadingOrder)
{
    // Four of ten entries are placed, so both lists have rows when the order is checked.
    ClassOnlyWithPlaces(4);
    Open();
    ExpectTabOrderInReadingOrder(window);
}

TEST_F(StatusButtonsTest, ANewPlaceAboveTheHighestIsRefused)
{
    ClassOnlyWithPlaces(3);
    Open();
    WhenTheDialogOpens([](TZRGWf_Korrektur& d) {
        d.EditneuerPlatz->setFocus();
        d.EditneuerPlatz->selectAll();
        QTest::keyClicks(d.EditneuerPlatz, "9");
        // The place is refused while typing, before Enter. The field then holds the highest place,
        // 3, and not the old place of "M 1", which is 1.
        EXPECT_EQ(d.EditneuerPlatz->text(), "3");
        d.reject();
    });
    ClickResult("M 1");
    QTest::mouseClick(window->SpeedButtonKOR, Qt::LeftButton);
    ASSERT_EQ(dialogsOpened, 1);
    EXPECT_EQ(ui.shown, QStringList({"MaxPlatz überschritten ! (max:3)"}));
}

// By keyboard only: the Menu key opens the list's status menu at the chosen entry and a letter picks the
// status; Enter on a result opens its correction.
TEST_F(StatusButtonsTest, TheMenuKeyGivesTheStatusesAndEnterOnAResultItsCorrection)
{
    ClassOnlyWithPlaces(4);
    Open();
    // The keys below go to whatever has the focus, so the window must really be active first.
    officer::ShowActive(window);
    window->ListBox1->setFocus(Qt::TabFocusReason);
    // The second row and not the first, so that a menu working on the wrong entry would be
    // noticed.
    window->ListBox1->setCurrentRow(1);
    // The id has to be read now, as the entry leaves the open list with its new status.
    const QString chosen = window->ListBox1->currentItem()->data(Qt::UserRole).toString();
    officer::PressMenuKey();
    // Waits for the menu itself to be the active popup, up to five seconds; a letter sent earlier
    // would go to the list.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activePopupWidget() == window->PopupMenuOffen; }, 5000));
    officer::Press(Qt::Key_S); // "DNS"
    EXPECT_EQ(Key(chosen, "Status"), "DNS");

    // "DGM", whose button is disabled, from the result list's menu.
    window->ListBox2->setFocus(Qt::TabFocusReason);
    const QString placed = window->ListBox2->topLevelItem(1)->data(0, Qt::UserRole).toString();
    window->ListBox2->setCurrentItem(window->ListBox2->topLevelItem(1));
    officer::PressMenuKey();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activePopupWidget() == window->PopupMenuErgebnis; }, 5000));
    // Many captions in this menu begin with D, yet the single key must pick "DGM" and close the
    // menu.
    officer::Press(Qt::Key_D);
    EXPECT_EQ(Key(placed, "Status"), "DGM");

    int opened = 0;
    // Set after the menu part, which needs no dialog. The steps abort, so opening by Enter is
    // tested without changing the result.
    WhenTheDialogOpens([&opened](TZRGWf_Korrektur& d) {
        ++opened;
        QTest::mouseClick(d.BitBtnAbbruch, Qt::LeftButton);
    });
    window->ListBox2->setFocus(Qt::TabFocusReason);
    window->ListBox2->setCurrentItem(window->ListBox2->topLevelItem(0));
    officer::Press(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}
