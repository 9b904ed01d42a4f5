// What the results window repaints when it becomes active again: after another window changed a
// finishing time, which none of its controls shows, and after a visit to another window with nothing
// changed, it repaints only its focus widget, which shows the focus coming back. Paint events are
// counted; no clock is read.

#include "view/zrg_view.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/paintcounter.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include "fakebrowser.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ViewPaintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Yardstick");
        rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "10:00:00");
        const QString group = rf->NewWertungsgruppeID();
        rf->Setkey(group, "Name", 0, 0, "Seekreuzer");
        rf->Setkey(group, "Wertungsart", 0, 0, "Yardstick");
        for (const char* sail : {"11", "12", "13"}) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, sail);
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, group + ";");
            rf->Setkey(id, "Zielzeit", 1, 0, QStringLiteral("11:%1:00").arg(sail));
        }
        rf->flushfile();
        auto fake = std::make_unique<FakeBrowser>();
        window = new TZRGView(*rf, std::move(fake));
        window->resize(1000, 700);
        officer::ShowActive(window);
        // The overall results of the groups, the list an officer keeps open during the races.
        ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
        // The mouse away from every window: a button under it is repainted as the pointer enters it.
        QCursor::setPos(QPoint(-1000, -1000));
        SettlePaints();
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    // What the window painted beyond its focus widget, which shows the focus it gets back.
    QRegion PaintedBeyondTheFocus(const PaintCounter& paints) const
    {
        QRegion painted = paints.Painted(window);
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window)
            painted -= QRect(focus->mapTo(window, QPoint(0, 0)), focus->size());
        return painted;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
    QStringList ids;
};

TEST_F(ViewPaintsTest, BackFromAWindowThatSetAFinishingTimeItRepaintsOnlyItsFocusWidget)
{
    PaintCounter paints;
    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey(ids[0], "Zielzeit", 1, 0, "11:10:30"); });
    SettlePaints();
    // The window read the file again (its settings, races, groups, sort choices and memos) and found
    // every control showing what it shows already.
    EXPECT_TRUE(PaintedBeyondTheFocus(paints).isEmpty()) << paints.Report().join(u'\n').toStdString();
    EXPECT_EQ(paints.Of(window->CheckListBoxgruppen->viewport()), 0);
}

TEST_F(ViewPaintsTest, BackFromAWindowThatChangedNothingItRepaintsOnlyItsFocusWidget)
{
    PaintCounter paints;
    officer::VisitAnotherWindow(window);
    SettlePaints();
    EXPECT_TRUE(PaintedBeyondTheFocus(paints).isEmpty()) << paints.Report().join(u'\n').toStdString();
}

} // namespace
