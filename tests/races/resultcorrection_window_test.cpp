// The correction dialog as the race officer meets it: opened from the race window, the keys typed into
// the field that has the focus the moment the dialog is up, then Enter. What is refused stays out of the
// race file.

#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrt.h"

#include "core/racefile.h"
#include "gui/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Drives the race window and its correction dialog with simulated clicks and keys, then reads the
// race file back to see what was stored. A test writes its starting keys, calls Open(), and hands
// the user's steps to WhenTheDialogOpensType() before the click that brings the dialog up. Open()
// has to come before that, because the steps are hung on the window. They run inside the click, so
// the stored keys, the recorded messages and the two flags can be checked as soon as the click
// returns.
const QString kStamm = QStringLiteral("STAMMDATEN");

// Three entries of one class in one race, sail numbers 101 to 103, none finished.
class CorrectionDialogTypingTest : public ::testing::Test {
protected:
    // The program folder and the clock correction are reached through free functions and would
    // outlast a test, so both are set here and put back in TearDown(). No window is made yet: a
    // test can still add finishes or statuses that the lists must show from the start.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStamm, "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey("G 1", "Name", 0, 0, "Laser");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        for (int i = 1; i <= 3; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
    }
    // The window goes first, while the race file it was built on still exists; the members are
    // destroyed after this method. A test that deleted its window itself leaves the QPointer null,
    // and deleting null does nothing.
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    void Open()
    {
        // The window has no parent, and the QPointer follows it without owning it, so a test that
        // opens a second one must delete the first.
        window = new TZRGWettfahrt(*rf);
        window->resize(1200, 700);
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
    }
    // The dialog comes up as from exec(): shown and active. `before` are the user's first steps; then
    // `keys` go to whatever has the focus, and Enter to the field `enterIn` names (that one by default).
    using Step = std::function<void(TZRGWf_Korrektur&)>;
    void WhenTheDialogOpensType(const QString& keys, Step before = {}, Step enterIn = {})
    {
        // The arguments are captured by value because the hook runs at a later click, when this
        // method has long returned.
        window->RunKorrekturDialog = [this, keys, before, enterIn](TZRGWf_Korrektur& dialog) {
            dialog.show();
            dialog.activateWindow();
            // A failed ASSERT leaves just this lambda, not the test. The wait matters because
            // focusWidget() is null while no window of the application has the focus.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            if (before)
                before(dialog);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            typedIntoTime = focus == dialog.EditTime;
            QTest::keyClicks(focus, keys);
            if (enterIn)
                enterIn(dialog);
            // The focus is looked up again, since `enterIn` may have moved it away from the field
            // that got the keys.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // An accepted dialog has hidden itself by now. One that refused the input is still
            // visible, as no exec() loop is running that would hold the test here.
            stillOpen = dialog.isVisible();
        };
    }
    void DoubleClickOpenEntry(const QString& id)
    {
        for (int i = 0; i < window->ListBox1->count(); ++i) {
            QListWidgetItem* item = window->ListBox1->item(i);
            if (item->data(Qt::UserRole).toString() == id) {
                // visualItemRect() gives viewport coordinates, so the clicks go to the viewport
                // and not to the list itself.
                const QPoint point = window->ListBox1->visualItemRect(item).center();
                QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {}, point);
                QTest::mouseDClick(window->ListBox1->viewport(), Qt::LeftButton, {}, point);
                return;
            }
        }
        FAIL() << "not in the open list: " << id.toStdString();
    }
    // The row must be chosen before the button is pressed, as the button acts on the chosen
    // result. The dialog opens and its steps run within the last click.
    void ClickResultThenButton(const QString& id, const char* button)
    {
        for (int i = 0; i < window->ListBox2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = window->ListBox2->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == id)
                QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {},
                                  window->ListBox2->visualItemRect(item).center());
        }
        QTest::mouseClick(window->StatusButton.value(button), Qt::LeftButton);
    }
    QString Key(const QString& id, const char* key) { return rf->Getkey(id, key, 1, 0); }

    // Members are destroyed in reverse order: the race file was given the folder and `ui`, so it
    // is declared after both and goes before them.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
    bool typedIntoTime = false;
    bool stillOpen = false;
};

struct TypedFinishCase {
    const char* typed;
    const char* stored; // "Zielzeit" afterwards
    bool refused;       // a message, and the dialog stays open
};

// The third case shows why the range is checked: 25 h, 99 min and 99 s are 96039 s, and less one
// day of 86400 s that leaves 9639 s, which is 02:40:39. The second case makes sure that a leading
// zero survives.
const TypedFinishCase kTypedFinishes[] = {
    {"114450", "11:44:50", false},
    {"092005", "09:20:05", false},
    {"259999", "", true}, // would have been read as 02:40:39 of the next day
    {"116000", "", true}, // minutes over 59
    {"240000", "", true}, // a time of day ends at 23:59:59
};

} // namespace

TEST_F(CorrectionDialogTypingTest, AFinishingTimeTypedRightAwayIsStoredOrRefused)
{
    for (const TypedFinishCase& c : kTypedFinishes) {
        // Clearing the finish brings "M 1" back to the open list for the next case. It has to
        // happen before Open(), so that the new window is filled from the cleared key.
        rf->Setkey("M 1", "Zielzeit", 1, 0, QString());
        ui.shown.clear();
        Open();
        WhenTheDialogOpensType(QString::fromLatin1(c.typed));
        DoubleClickOpenEntry("M 1");
        EXPECT_TRUE(typedIntoTime) << c.typed;
        EXPECT_EQ(Key("M 1", "Zielzeit"), c.stored) << c.typed;
        EXPECT_EQ(stillOpen, c.refused) << c.typed;
        // The later colon is inserted first, so that it does not shift the place of the other:
        // "116000" becomes "1160:00", then "11:60:00".
        const QString shown = QString::fromLatin1(c.typed).insert(4, u':').insert(2, u':');
        if (c.refused)
            EXPECT_EQ(ui.shown, QStringList({"Keine gültige Uhrzeit: " + shown
                                             + " (Stunden bis 23, Minuten und Sekunden bis 59)"}))
                << c.typed;
        else
            EXPECT_TRUE(ui.shown.isEmpty()) << c.typed << ui.shown.join('\n').toStdString();
        delete window.data();
    }
}

TEST_F(CorrectionDialogTypingTest, AFinishingTimeAlreadyStoredIsReplacedByTheTypedOne)
{
    rf->Setkey("M 2", "Zielzeit", 1, 0, "10:00:00");
    Open();
    WhenTheDialogOpensType("114450");
    // "M 2" is the one entry with a finish, so its row is the first in the result list.
    QTreeWidgetItem* item = window->ListBox2->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    const QPoint point = window->ListBox2->visualItemRect(item).center();
    QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(window->ListBox2->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(typedIntoTime);
    EXPECT_EQ(Key("M 2", "Zielzeit"), "11:44:50");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(CorrectionDialogTypingTest, APenaltyPercentageMustBeAWholeNumberBeforeAnythingIsStored)
{
    rf->Setkey(kStamm, "Zentral_ZRGTyp", 0, 0, "Klasse");
    for (int i = 1; i <= 3; ++i)
        rf->Setkey("M " + QString::number(i), "Zielplatz", 1, 0, QString::number(i));
    for (const char* code : {"ZFP", "SCP"}) {
        ui.shown.clear();
        Open();
        // Enter in the status list with the percentage left empty.
        WhenTheDialogOpensType(QString(), [](TZRGWf_Korrektur& d) { d.EditneuerStatus->setFocus(); });
        ClickResultThenButton("M 2", code);
        EXPECT_TRUE(stillOpen) << code;
        EXPECT_EQ(ui.shown, QStringList({"Der Prozentsatz muss eine ganze Zahl ab 0 sein: \"\""})) << code;
        // Status and percentage are both checked, because a refusal must not leave half of a
        // penalty in the race file.
        EXPECT_EQ(Key("M 2", "Status"), "") << code;
        EXPECT_EQ(Key("M 2", (QString(code) + "-PlacesPercentage").toLatin1().constData()), "") << code;

        // Typed right after the field takes the focus, the percentage is stored with the status.
        ui.shown.clear();
        // "ZFP" and "SCP" take their percentage from the same field, EditSCP, but store it under a
        // key that begins with their own code.
        WhenTheDialogOpensType(
            "20", [](TZRGWf_Korrektur& d) { d.EditSCP->setFocus(); },
            [](TZRGWf_Korrektur& d) { d.EditneuerStatus->setFocus(); });
        ClickResultThenButton("M 2", code);
        EXPECT_FALSE(stillOpen) << code;
        EXPECT_TRUE(ui.shown.isEmpty()) << code << ui.shown.join('\n').toStdString();
        EXPECT_EQ(Key("M 2", "Status"), code);
        EXPECT_EQ(Key("M 2", (QString(code) + "-PlacesPercentage").toLatin1().constData()), "20") << code;
        // Takes the status away again, so that the next code starts from a result without one.
        rf->Setkey("M 2", "Status", 1, 0, QString());
        delete window.data();
    }
}

TEST_F(CorrectionDialogTypingTest, PointsAndTimeCorrectionsThatAreNoNumberAreRefused)
{
    rf->Setkey("M 2", "Zielzeit", 1, 0, "10:00:00");
    rf->Setkey("M 2", "Zeitkorr", 1, 0, "30");
    Open();
    // The DPI points, then Enter in the status list.
    WhenTheDialogOpensType(QString(), [](TZRGWf_Korrektur& d) {
        d.EditDPI->setFocus();
        QTest::keyClicks(d.EditDPI, "abc");
        d.EditneuerStatus->setFocus();
    });
    ClickResultThenButton("M 2", "DPI");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: abc"}));
    EXPECT_EQ(Key("M 2", "Status"), "");
    EXPECT_EQ(Key("M 2", "DPI-Points"), "");

    // Seconds of the time correction.
    ui.shown.clear();
    WhenTheDialogOpensType(QString(), [](TZRGWf_Korrektur& d) {
        d.EditZeitkorr->setFocus();
        // The field opens with the stored 30. Selecting it lets the typed text replace the number
        // instead of adding to it.
        d.EditZeitkorr->selectAll();
        // A digit 3 and a capital letter O, which looks like the stored 30 but is no number.
        QTest::keyClicks(d.EditZeitkorr, "3O");
        d.EditTime->setFocus();
    });
    QTreeWidgetItem* item = window->ListBox2->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    const QPoint point = window->ListBox2->visualItemRect(item).center();
    QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(window->ListBox2->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: 3O"}));
    EXPECT_EQ(Key("M 2", "Zeitkorr"), "30");
}
