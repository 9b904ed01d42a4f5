// What the race window repaints: a change (a finish typed into the correction dialog) repaints each
// list it changed once, and a turn to another window and back with nothing changed repaints only what
// shows the focus (the frame of the list that has it and its current row). Paint events are counted;
// no clock is read.

#include "races/zrg_wettfahrt.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/officerkeys.h"
#include "support/paintcounter.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RaceListPaintsTest : public ::testing::Test {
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
        // More boats than either list shows: a list repainted whole and one repainted in a row differ.
        for (int i = 1; i <= 80; ++i) {
            const QString id = ID(i);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
            if (i > 40)
                rf->Setkey(id, "Zielzeit", 1, 0, QStringLiteral("11:%1:00").arg(i, 2, 10, QLatin1Char('0')));
        }
        rf->flushfile();
        window = new TZRGWettfahrt(*rf);
        // The clock's label changes every second, whatever else does.
        window->Timer.stop();
        window->resize(800, 600);
        officer::ShowActive(window);
        // The mouse away from every window: a button under it is repainted as the pointer enters it.
        QCursor::setPos(QPoint(-1000, -1000));
        SettlePaints();
    }
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    static QString ID(int boat) { return "M " + QString::number(boat); }
    void ClickOpen(const QString& id)
    {
        for (int row = 0; row < window->ListBox1->count(); ++row) {
            QListWidgetItem* item = window->ListBox1->item(row);
            if (item->data(Qt::UserRole).toString() == id) {
                window->ListBox1->scrollToItem(item);
                QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {},
                                  window->ListBox1->visualItemRect(item).center());
                ASSERT_EQ(window->SelectedOpenID(), id);
                SettlePaints();
                return;
            }
        }
        FAIL() << "not in the open list: " << id.toStdString();
    }
    // Enter on the boat chosen in the open list, the time typed into the correction dialog and Enter.
    void TypedFinish(const QString& time)
    {
        {
            officer::ModalAnswers answers;
            answers.Then([time](QWidget*) { officer::TypeAndEnter(time); });
            officer::Press(Qt::Key_Return);
            answers.WaitDone();
            officer::ActivationComesBack(window);
        }
        SettlePaints();
    }
    // The paints of `view`'s rows that covered more than a row or two: the view repainted whole.
    static int WholePaints(const PaintCounter& paints, QAbstractItemView* view)
    {
        int whole = 0;
        for (const QRegion& region : paints.RegionsOf(view->viewport()))
            if (region.boundingRect().height() > 3 * view->sizeHintForRow(0))
                ++whole;
        return whole;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

TEST_F(RaceListPaintsTest, ATypedFinishRepaintsEachListItChangedOnce)
{
    // The window's first change sizes the result list's columns to the list's width as shown (the
    // window filled its lists before it was laid out): a repaint of its own, not counted.
    ClickOpen(ID(2));
    TypedFinish(QStringLiteral("114510"));
    ClickOpen(ID(3));
    PaintCounter paints;
    TypedFinish(QStringLiteral("114530"));
    ASSERT_EQ(rf->Getkey(ID(3), "Zielzeit", 1, 0), "11:45:30");
    const QString report = paints.Report().join(u'\n');
    // The open list lost a row above the rows after it, and the result list gained one among the rows
    // shown, between the boats before and after it (whose texts stay): each is repainted whole once. The
    // turn to the dialog and back repaints the open list's row that shows the focus, not the list.
    EXPECT_EQ(WholePaints(paints, window->ListBox1), 1) << report.toStdString();
    EXPECT_EQ(WholePaints(paints, window->ListBox2), 1) << report.toStdString();
    EXPECT_LE(paints.Of(window->ListBox2->viewport()), 1) << report.toStdString();
}

TEST_F(RaceListPaintsTest, ATurnToAnotherWindowAndBackRepaintsOnlyWhatShowsTheFocus)
{
    ClickOpen(ID(3));
    const QRect row = window->ListBox1->visualItemRect(window->ListBox1->currentItem());
    PaintCounter paints;
    officer::VisitAnotherWindow(window);
    SettlePaints();
    const QString report = paints.Report().join(u'\n');
    // The open list has the focus: its frame and its current row show it, nothing else does.
    QWidget* viewport = window->ListBox1->viewport();
    const QRegion focusShown = QRegion(QRect(window->ListBox1->mapTo(window, QPoint(0, 0)), window->ListBox1->size()))
                                   .subtracted(QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size()))
                                   .united(QRect(viewport->mapTo(window, QPoint(0, row.top())),
                                                 QSize(viewport->width(), row.height())));
    EXPECT_TRUE(paints.Painted(window).subtracted(focusShown).isEmpty()) << report.toStdString();
    EXPECT_EQ(WholePaints(paints, window->ListBox1), 0) << report.toStdString();
    EXPECT_EQ(paints.Of(window->ListBox2->viewport()), 0) << report.toStdString();
}

} // namespace
