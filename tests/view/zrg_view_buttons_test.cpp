/*
 * Drives the buttons, menu entries and shortcuts of a TZRGView with simulated mouse clicks and key
 * presses, against a one-group race file in a temporary folder. The fixture builds the window
 * without dialogs or openers; a test supplies what it needs, either by setting the window's
 * callbacks and calling UpdateCommandStates or through SetProgramOpeners, and then checks which
 * commands are enabled and what they do. The tests share the fixture's window, race file and
 * recording UI. TearDown deletes the window first and then fails the test if any message is left
 * in ui.shown.
 */
#include "view/zrg_view.h"

#include "core/inidocument.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/programopeners.h"
#include "support/testsupport.h"
#include "support/menuentries.h"
#include "support/officerkeys.h"

#include "fakebrowser.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so rf goes before the ui and dir it was built with. The
// window was built on rf and has to be gone by then, which is why TearDown deletes it by hand.
class ViewButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("G 1", "Name", 0, 0, "Laser");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
    }
    void TearDown() override
    {
        // A QPointer turns null once its object is destroyed, so this also holds after a test that
        // closed the window, whether or not closing deleted it: deleting null does nothing.
        delete window.data();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
};

TEST_F(ViewButtonsTest, LogoAndFontButtonsRunTheirDialogsOnceSet)
{
    int logoRuns = 0;
    QStringList offered;
    // Both callbacks refer to locals of this test while the window lives on until TearDown, so
    // they must not run after the body ends.
    window->LogosDialog = [&] { ++logoRuns; };
    window->FontDialog = [&](QString& name) {
        // Records the font name handed in before it is changed. The size is therefore 1 in the
        // first call, which cancels, and 2 in the second, which picks "Courier".
        offered.append(name);
        if (offered.size() == 1)
            return false; // cancelled: nothing changes
        name = "Courier";
        return true;
    };
    window->UpdateCommandStates();
    window->show();
    QCoreApplication::processEvents();
    window->FormActivate();
    ASSERT_TRUE(window->ButtonLogos->isEnabled());
    ASSERT_TRUE(window->ButtonSchriftart->isEnabled());
    QTest::mouseClick(window->ButtonLogos, Qt::LeftButton);
    EXPECT_EQ(logoRuns, 1);

    QTest::mouseClick(window->ButtonSchriftart, Qt::LeftButton);
    EXPECT_EQ(window->ButtonSchriftart->text(), "Arial");
    QTest::mouseClick(window->ButtonSchriftart, Qt::LeftButton);
    // The second call is offered "Arial" again, which shows that the cancelled run left the font
    // as it was.
    EXPECT_EQ(offered, QStringList({"Arial", "Arial"}));
    EXPECT_EQ(window->ButtonSchriftart->text(), "Courier");
    window->FormDeactivate();
    // FormDeactivate has to come first, since it writes the settings; a fresh IniDocument then
    // reads the value from the file and not from the window.
    EXPECT_EQ(IniDocument(rf->SettingsFileName()).ReadString("Default", "VSchriftart", "<none>"), "Courier");
}

TEST_F(ViewButtonsTest, SendButtonsAreHiddenWithoutTheirSwitchesAndTheMenuKeepsTheFederationEntry)
{
    // Finds the tool button through its default action. The lambda reads the window member at each
    // call, so it keeps working after the loop below replaces the window.
    const auto button = [this](QAction* action) -> QToolButton* {
        for (QToolButton* b : window->findChildren<QToolButton*>())
            if (b->defaultAction() == action)
                return b;
        return nullptr;
    };
    // The keys are written before the window is rebuilt, so each pass checks a window created with
    // the switches already off or on.
    for (const bool on : {false, true}) {
        rf->Setkey("STAMMDATEN", "Zentral_Verbandsclub", 0, 0, on ? "YCA" : "");
        rf->Setkey("STAMMDATEN", "Zentral_VerbandID", 0, 0, on ? "4711" : "");
        rf->Setkey("STAMMDATEN", "Zentral_VerbandID", 1, 0, on ? "Y" : "N");
        delete window.data();
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
        SetProgramOpeners(*window, *rf);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (QAction* action : {window->ActionSenttoRO, window->ActionSendtoOeSV}) {
            QToolButton* b = button(action);
            ASSERT_NE(b, nullptr);
            // Only the visibility follows the switches. The openers are set in both passes, so the
            // buttons stay enabled even while they are hidden.
            EXPECT_EQ(b->isVisible(), on) << action->text().toStdString() << " " << on;
            EXPECT_TRUE(b->isEnabled()) << action->text().toStdString() << " " << on;
        }
        // The export menu, opened from its button, offers "zum OeSV senden" either way.
        QToolButton* exportButton = button(window->ActionExport);
        ASSERT_NE(exportButton, nullptr);
        QTest::mouseMove(exportButton);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->ExportMenu));
        QStringList offered;
        // An entry counts as offered only if it is visible, enabled and has a place in the opened
        // menu; an action without a rectangle could not be clicked.
        for (QAction* action : window->ExportMenu->actions())
            if (action->isVisible() && action->isEnabled() && !window->ExportMenu->actionGeometry(action).isEmpty())
                offered.append(EntryCaption(action));
        EXPECT_EQ(offered, QStringList({"html", "csv", "zum OeSV senden"})) << on;
        // The popup is closed before the next pass deletes the window it belongs to.
        window->ExportMenu->close();
    }
}

// "zum OeSV senden" ends in the federation window, which the main window's opener shows: without it the
// command would write the results XML for nothing, so it waits for the opener (the federation send tests
// click it through the program's opener).
TEST_F(ViewButtonsTest, FederationSendStaysDisabledUntilItsOpenerIsSet)
{
    window->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->ActionSendtoOeSV->isEnabled());
    // Setting the openers must refresh the command states by itself: the test makes no call to
    // UpdateCommandStates before looking at the action again.
    SetProgramOpeners(*window, *rf);
    EXPECT_TRUE(window->ActionSendtoOeSV->isEnabled());
}

// The bar's commands by their keys (named in the tooltips), the pages by Ctrl+Tab and by their letters,
// and Esc closing the window.
TEST_F(ViewButtonsTest, TheBarsCommandsAndThePagesByKeysAndEscCloses)
{
    QStringList helpPages;
    window->ShowHelpPage = [&helpPages](const QString& page) { helpPages << page; };
    window->UpdateCommandStates();
    window->resize(1200, 900);
    officer::ShowActive(window);
    // The expected ending comes from the action's own shortcut, so a changed key stays covered:
    // with F5 the tooltip has to end in "(F5)".
    for (QAction* action : {window->ActionRefresh, window->ActionDrucken, window->ActionExport, window->ActionHilfe})
        EXPECT_TRUE(action->toolTip().endsWith(u'(' + action->shortcut().toString(QKeySequence::NativeText) + u')'))
            << action->toolTip().toStdString();
    // Its own tooltip is kept, the keys added.
    EXPECT_EQ(window->ActionSenttoRO->toolTip(),
              QStringLiteral("Liste zu RO senden (%1)")
                  .arg(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R).toString(QKeySequence::NativeText)));

    officer::Press(Qt::Key_F1);
    EXPECT_EQ(helpPages, QStringList{"view.htm"});
    int refreshed = 0;
    // A further connection on the signal, which counts the triggers without replacing what the
    // action already does.
    QObject::connect(window->ActionRefresh, &QAction::triggered, [&refreshed] { ++refreshed; });
    officer::Press(Qt::Key_F5);
    EXPECT_EQ(refreshed, 1);
    officer::Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activePopupWidget() == window->ExportMenu; }, 5000));
    // Below "Export", where the officer looks for it.
    const QPoint belowExport = window->SpeedButtonExport->mapToGlobal(QPoint(0, window->SpeedButtonExport->height()));
    // The distance is the horizontal plus the vertical offset, so one pixel off in both directions
    // still passes, while two and one does not.
    EXPECT_LE((window->ExportMenu->pos() - belowExport).manhattanLength(), 2)
        << window->ExportMenu->x() << "," << window->ExportMenu->y() << " for " << belowExport.x() << ","
        << belowExport.y();
    officer::Press(Qt::Key_Escape); // closes the menu only
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
    EXPECT_TRUE(window->isVisible());

    QTabWidget* pages = window->PageControlView;
    ASSERT_EQ(pages->currentWidget(), window->TabSheetView);
    officer::Press(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(pages->currentWidget(), window->TabSheetEinstellungen);
    // Inside the settings the focus is on their own pages: Ctrl+Tab goes through those.
    window->PageControlEinstellungen->tabBar()->setFocus(Qt::TabFocusReason);
    const int inner = window->PageControlEinstellungen->currentIndex();
    officer::Press(Qt::Key_Tab, Qt::ControlModifier);
    // The remainder wraps from the last page to the first: with three pages and index 2, (2 + 1) %
    // 3 gives 0.
    EXPECT_EQ(window->PageControlEinstellungen->currentIndex(),
              (inner + 1) % window->PageControlEinstellungen->count());
    EXPECT_EQ(pages->currentWidget(), window->TabSheetEinstellungen);
    // From the outer tab bar, the outer pages, every shown one in turn.
    pages->tabBar()->setFocus(Qt::TabFocusReason);
    // The starting page plus count - 1 key presses is enough to reach every page once. Where a
    // hidden page is skipped, the walk comes round early and adds a page twice, which does no harm
    // because only membership is checked below.
    QList<QWidget*> visited{pages->currentWidget()};
    for (int i = 1; i < pages->count(); ++i) {
        officer::Press(Qt::Key_Tab, Qt::ControlModifier);
        visited << pages->currentWidget();
    }
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->isTabVisible(i)) {
            EXPECT_TRUE(visited.contains(pages->widget(i))) << WithoutMnemonic(pages->tabText(i)).toStdString();
        }
    }

    officer::Press(Qt::Key_Escape);
    // Closing may hide the window or delete it. The null test comes first so that a deleted window
    // is not dereferenced.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window || !window->isVisible(); }, 5000));
}

} // namespace
