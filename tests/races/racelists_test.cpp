// The race window's two lists after each change the officer makes at the finishing line (a typed
// finish, a place, a status, "DEL", Shift and plus, a correction): the rows that changed are changed in
// the lists shown, and what they show equals the lists a window opened afresh on the same file fills.

#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettf_korrektur.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTest>
#include <QTime>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What both lists show, row by row: IDs, texts, hints, alignments, the result list's columns with
// their captions, widths and hidden ones.
QStringList Shown(TZRGWettfahrt& w)
{
    QStringList shown;
    shown << QStringLiteral("open enabled %1").arg(w.ListBox1->isEnabled());
    for (int row = 0; row < w.ListBox1->count(); ++row) {
        const QListWidgetItem* item = w.ListBox1->item(row);
        shown << QStringLiteral("open %1 | %2 | %3").arg(item->data(Qt::UserRole).toString(), item->text(), item->toolTip());
    }
    shown << QStringLiteral("results enabled %1").arg(w.ListBox2->isEnabled());
    QTreeWidget* results = w.ListBox2;
    for (int c = 0; c < results->columnCount(); ++c)
        shown << QStringLiteral("column %1 %2 %3")
                     .arg(results->headerItem()->text(c))
                     .arg(results->isColumnHidden(c) ? -1 : results->columnWidth(c))
                     .arg(results->header()->sectionSize(c));
    for (int row = 0; row < results->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = results->topLevelItem(row);
        QString line = QStringLiteral("result ") + item->data(0, Qt::UserRole).toString();
        for (int c = 0; c < results->columnCount(); ++c)
            line += QStringLiteral(" | %1 %2 %3").arg(item->text(c)).arg(int(item->textAlignment(c))).arg(item->toolTip(c));
        shown << line;
    }
    return shown;
}

struct Step {
    const char* what;
    std::function<void()> make;
    std::function<void()> check; // the change itself reached the file
};

class RaceListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "10:00:00");
        rf->Setkey("G 1", "Name", 0, 0, "Yardstick");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Yardstick");
        // Sail numbers of different lengths, so the sail column's width follows the rows it holds.
        const QStringList sails = {"7", "12", "104", "1234567890123456789012345678", "88", "3", "2010", "56", "9", "310"};
        for (int i = 1; i <= sails.size(); ++i) {
            const QString id = ID(i);
            rf->Setkey(id, "Nation", 0, 0, i == 4 ? "AUT" : "GER");
            rf->Setkey(id, "Segelnr", 0, 0, sails.at(i - 1));
            rf->Setkey(id, "Bootsname", 0, 0, QStringLiteral("Boot %1").arg(i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
    }
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    static QString ID(int boat) { return "M " + QString::number(boat); }
    void ClassOnly() { rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse"); }
    void Open()
    {
        rf->flushfile();
        window = new TZRGWettfahrt(*rf);
        window->resize(800, 600);
        officer::ShowActive(window);
    }
    // The lists a window opened afresh on the file shows.
    QStringList Afresh()
    {
        QStringList shown;
        {
            TZRGWettfahrt fresh(*rf);
            fresh.setAttribute(Qt::WA_DeleteOnClose, false);
            fresh.resize(window->size());
            officer::ShowActive(&fresh);
            shown = Shown(fresh);
            fresh.close();
        }
        officer::ActivationComesBack(window);
        return shown;
    }

    // Each step made in the open window: the change reaches the file, and the lists shown equal those a
    // window opened afresh shows; no step says a word.
    void TakeEachStep(const QList<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.make();
            step.check();
            const QStringList shown = Shown(*window);
            EXPECT_EQ(shown, Afresh());
        }
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    QTreeWidgetItem* ResultRow(const QString& id)
    {
        for (int row = 0; row < window->ListBox2->topLevelItemCount(); ++row)
            if (window->ListBox2->topLevelItem(row)->data(0, Qt::UserRole).toString() == id)
                return window->ListBox2->topLevelItem(row);
        return nullptr;
    }
    void ClickOpen(const QString& id)
    {
        for (int row = 0; row < window->ListBox1->count(); ++row) {
            QListWidgetItem* item = window->ListBox1->item(row);
            if (item->data(Qt::UserRole).toString() == id) {
                window->ListBox1->scrollToItem(item);
                QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {}, window->ListBox1->visualItemRect(item).center());
                ASSERT_EQ(window->SelectedOpenID(), id);
                return;
            }
        }
        FAIL() << "not in the open list: " << id.toStdString();
    }
    void ClickResult(const QString& id)
    {
        QTreeWidgetItem* item = ResultRow(id);
        ASSERT_TRUE(item) << "not in the result list: " << id.toStdString();
        window->ListBox2->scrollToItem(item);
        QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {}, window->ListBox2->visualItemRect(item).center());
        ASSERT_EQ(window->SelectedResultID(), id);
    }
    // Enter on the boat in the open list; in time mode the time typed into the correction dialog.
    void Finish(const QString& id, const QString& time = QString())
    {
        ClickOpen(id);
        officer::ModalAnswers answers;
        if (!time.isEmpty())
            answers.Then([time](QWidget*) { officer::TypeAndEnter(time); });
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    // A double click on the boat's result row, the dialog's field (time or new place) typed and Enter.
    void Correct(const QString& id, const QString& typed)
    {
        QTreeWidgetItem* item = ResultRow(id);
        ASSERT_TRUE(item);
        officer::ModalAnswers answers;
        answers.Then([typed](QWidget* dialog) {
            auto* d = static_cast<TZRGWf_Korrektur*>(dialog);
            if (d->EditneuerPlatz->isVisible())
                d->EditneuerPlatz->selectAll();
            officer::TypeAndEnter(typed);
        });
        // A double click starts with a click: the list takes the row from its press.
        const QPoint row = window->ListBox2->visualItemRect(item).center();
        QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(window->ListBox2->viewport(), Qt::LeftButton, {}, row);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString Key(const QString& id, const char* key) { return rf->Getkey(id, key, 1, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

TEST_F(RaceListsTest, TheListsAfterEveryChangeInTimeModeEqualAFreshWindows)
{
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "11:10:00");
    rf->Setkey(ID(2), "Zielzeit", 1, 0, "11:12:00");
    rf->Setkey(ID(3), "Status", 1, 0, "DNS");
    Open();
    const QList<Step> steps = {
        {"a finish typed into the dialog", [&] { Finish(ID(4), "110500"); },
         [&] { EXPECT_EQ(Key(ID(4), "Zielzeit"), "11:05:00"); }},
        {"a finish between two others", [&] { Finish(ID(5), "111100"); },
         [&] { EXPECT_EQ(Key(ID(5), "Zielzeit"), "11:11:00"); }},
        {"a status for a boat of the open list",
         [&] {
             ClickOpen(ID(6));
             Click(window->StatusButton.value("DNF"));
         },
         [&] { EXPECT_EQ(Key(ID(6), "Status"), "DNF"); }},
        {"a status for a result",
         [&] {
             ClickResult(ID(2));
             Click(window->StatusButton.value("DSQ"));
         },
         [&] { EXPECT_EQ(Key(ID(2), "Status"), "DSQ"); }},
        {"Shift and plus moving a time past another",
         [&] {
             ClickResult(ID(1));
             for (int i = 0; i < 61; ++i)
                 officer::Press(Qt::Key_Plus, Qt::ShiftModifier);
         },
         [&] { EXPECT_EQ(Key(ID(1), "Zielzeit"), "11:11:01"); }},
        {"DEL of the result with the widest sail number",
         [&] {
             ClickResult(ID(4));
             Click(window->SpeedButtonDEL);
         },
         [&] { EXPECT_EQ(Key(ID(4), "Zielzeit"), ""); }},
        {"a correction moving a finish to the front", [&] { Correct(ID(5), "100900"); },
         [&] { EXPECT_EQ(Key(ID(5), "Zielzeit"), "10:09:00"); }},
        {"the widest sail number finished again", [&] { Finish(ID(4), "120000"); },
         [&] { EXPECT_EQ(Key(ID(4), "Zielzeit"), "12:00:00"); }},
        {"a sail number and a time changed in another window",
         [&] {
             officer::ChangeInAnotherWindow(window, [&] {
                 rf->Setkey(ID(1), "Segelnr", 0, 0, "4711");
                 rf->Setkey(ID(2), "Zielzeit", 1, 0, "10:30:00");
             });
         },
         [&] { EXPECT_EQ(rf->Getkey(ID(1), "Segelnr", 0, 0), "4711"); }},
        {"a finish after the change elsewhere", [&] { Finish(ID(7), "113000"); },
         [&] { EXPECT_EQ(Key(ID(7), "Zielzeit"), "11:30:00"); }},
    };
    TakeEachStep(steps);
}

TEST_F(RaceListsTest, TheListsAfterEveryChangeOfPlacesEqualAFreshWindows)
{
    ClassOnly();
    for (int i = 1; i <= 5; ++i)
        rf->Setkey(ID(i), "Zielplatz", 1, 0, QString::number(i));
    Open();
    const QList<Step> steps = {
        {"the next place", [&] { Finish(ID(8)); }, [&] { EXPECT_EQ(Key(ID(8), "Zielplatz"), "6"); }},
        {"DEL of a place in the middle, the places behind moving up",
         [&] {
             ClickResult(ID(2));
             Click(window->SpeedButtonDEL);
         },
         [&] {
             EXPECT_EQ(Key(ID(2), "Zielplatz"), "");
             EXPECT_EQ(Key(ID(8), "Zielplatz"), "5");
         }},
        {"a place moved to the front", [&] { Correct(ID(8), "1"); },
         [&] {
             EXPECT_EQ(Key(ID(8), "Zielplatz"), "1");
             EXPECT_EQ(Key(ID(1), "Zielplatz"), "2");
         }},
        {"a status beside a place",
         [&] {
             ClickResult(ID(3));
             Click(window->StatusButton.value("DNF"));
         },
         [&] { EXPECT_EQ(Key(ID(3), "Status"), "DNF"); }},
    };
    TakeEachStep(steps);
}

} // namespace

namespace {

// The filter field narrows the open list to one boat near its end, and the filter deleted at once
// brings every boat back: more than 64 rows come in before the one still shown, and past the first 64
// the rest are made anew (as the rows of both lists are at opening). The lists then show what a fresh
// window shows.
TEST_F(RaceListsTest, TheOpenListBackFromItsFilterEqualsAFreshWindows)
{
    constexpr int kFirst = 11, kOpen = 70, kFinished = 70;
    for (int k = 0; k < kOpen + kFinished; ++k) {
        const QString id = ID(kFirst + k);
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, QString::number(500 + k));
        rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        if (k >= kOpen)
            rf->Setkey(id, "Zielzeit", 1, 0, QTime(11, 0, 0).addSecs(k).toString(QStringLiteral("HH:mm:ss")));
    }
    Open();
    const int boats = kOpen + 10; // with the ten boats of every test, none finished
    ASSERT_EQ(window->ListBox1->count(), boats);
    ASSERT_EQ(window->ListBox2->topLevelItemCount(), kFinished);
    EXPECT_EQ(Shown(*window), Afresh());

    QTest::mouseClick(window->EditFilter, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), window->EditFilter);
    // GER 565 stands 75th of the 80 boats, before GER 2010.
    officer::Type(QStringLiteral("565"));
    ASSERT_EQ(window->ListBox1->count(), 1);
    officer::Press(Qt::Key_A, Qt::ControlModifier);
    officer::Press(Qt::Key_Backspace);
    EXPECT_EQ(window->EditFilter->text(), QString());
    EXPECT_EQ(window->ListBox1->count(), boats);
    EXPECT_EQ(Shown(*window), Afresh());
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

} // namespace
