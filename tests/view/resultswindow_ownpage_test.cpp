// Results windows in the real web engine: a window shows its own page, whatever another results window
// wrote to the page file they share since, and Esc in the page closes the window.

#include "view/zrg_view.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/generatedracefile.h"
#include "support/officerkeys.h"
#include "support/programopeners.h"
#include "support/resultswindowtest.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "view/browsercontrol.h"
#include "view/listselection.h"

#include "browsertests.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kShownText = QStringLiteral("document.body.innerText");

struct EngineWindow {
    QPointer<TZRGView> window;
    WebEngineBrowser* browser = nullptr;
};

class OwnPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BrowserTestsLeftOut())
            GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
        SetProgramFolder(dir.path());
        dir.write("cup.zrg", GenerateRaceFile({12, 4, 2}));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("cup.zrg")}, ui);
    }
    void TearDown() override
    {
        for (EngineWindow& w : windows)
            delete w.window.data();
        QCoreApplication::processEvents();
        SetProgramFolder(QString());
    }
    // A new results window showing `list`: the entry list, or the series of both groups over `races`.
    EngineWindow& Open(int list, const char* races = "")
    {
        auto engine = std::make_unique<WebEngineBrowser>();
        EngineWindow& w = windows.emplace_back(EngineWindow{nullptr, engine.get()});
        w.window = new TZRGView(*rf, std::move(engine));
        SetProgramOpeners(*w.window, *rf);
        w.window->resize(1000, 700);
        ShowResultsWindow(w.window);
        if (list == ListMeldeliste) {
            ClickListRow(w.window->CheckListBoxlisten, ListMeldeliste);
            Refresh(w);
        } else {
            ChooseSeries(w, races);
        }
        return w;
    }
    // The series of both groups over `races`, as the officer chooses it, then "Aktualisieren".
    void ChooseSeries(EngineWindow& w, const char* races)
    {
        ClickListRow(w.window->CheckListBoxlisten, ListGesamtergebnis);
        ClickListRow(w.window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
        QTest::mouseClick(w.window->ButtonAlleGruppen, Qt::LeftButton);
        w.window->EditWfs->setFocus();
        w.window->EditWfs->selectAll();
        QTest::keyClicks(w.window->EditWfs, races);
        Refresh(w);
    }
    void Refresh(EngineWindow& w)
    {
        ClickActionButton(w.window, w.window->ActionRefresh);
        QCoreApplication::processEvents();
        ASSERT_FALSE(w.window->htmlDateiName.isEmpty()) << ui.shown.join(u'\n').toStdString();
    }
    QString Shown(EngineWindow& w) { return w.browser->RunScript(kShownText, 20000).toString(); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::deque<EngineWindow> windows; // each stays where it is while more are opened
};

// A's series after its entry list, then B's series in the page file they share: whatever the officer
// does in A's page with the mouse, A shows its own series, which is what "Drucken" prints.
TEST_F(OwnPageTest, TheEnginesMenuAndMouseButtonsLeaveTheWindowItsOwnList)
{
    EngineWindow& a = Open(ListMeldeliste);
    ChooseSeries(a, "1-4");
    const QString own = Shown(a);
    ASSERT_FALSE(own.isEmpty());
    EngineWindow& b = Open(ListGesamtergebnis, "1-2");
    ASSERT_EQ(dir.read("tempE.html"), b.window->pageBytes);
    ASSERT_NE(Shown(b), own);
    QWebEngineView* view = a.browser->view();
    ASSERT_TRUE(view->history()->canGoBack()) << "A showed its entry list before";

    a.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == a.window; }, 5000));
    QWidget* page = view->focusProxy();
    ASSERT_NE(page, nullptr);
    const QPoint inPage(200, 200);
    QTest::mouseClick(page, Qt::LeftButton, {}, inPage);
    // The mouse's back button: the engine would go back to the entry list's file (and forward from there
    // to the page file, which holds B's list now).
    {
        bool finished = false;
        const auto connection = QObject::connect(view, &QWebEngineView::loadFinished, [&finished] { finished = true; });
        QTest::mouseClick(page, Qt::BackButton, {}, inPage);
        EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 20000)) << "the engine never answered";
        QObject::disconnect(connection);
        EXPECT_EQ(Shown(a), own);
    }
    // The engine's context menu: over the page it offers nothing that loads, saves or shows a page (the
    // window's buttons refresh, print and save), over the page selected what copies it.
    QList<QAction*> copying;
    for (const auto action : {QWebEnginePage::Copy, QWebEnginePage::SelectAll, QWebEnginePage::Unselect,
                              QWebEnginePage::CopyLinkToClipboard, QWebEnginePage::CopyImageToClipboard,
                              QWebEnginePage::CopyImageUrlToClipboard, QWebEnginePage::CopyMediaUrlToClipboard})
        copying.append(view->pageAction(action));
    const auto rightClick = [&] {
        QStringList offered;
        bool asked = false;
        const auto connection =
            QObject::connect(view, &QWidget::customContextMenuRequested, [&asked] { asked = true; });
        QTest::mouseClick(page, Qt::RightButton, {}, inPage);
        EXPECT_TRUE(QTest::qWaitFor([&asked] { return asked || QApplication::activePopupWidget(); }, 20000))
            << "the engine never asked for its menu";
        QObject::disconnect(connection);
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                offered << action->text();
                EXPECT_TRUE(copying.contains(action)) << "offered: " << action->text().toStdString();
            }
            officer::Press(Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        return offered;
    };
    rightClick();
    QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
    const QStringList offered = rightClick();
    EXPECT_TRUE(offered.contains(view->pageAction(QWebEnginePage::Copy)->text())) << offered.join(", ").toStdString();
    ASSERT_TRUE(a.window && a.window->isVisible()) << "the Esc that closed the menu closed the window too";
    EXPECT_EQ(Shown(a), own);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

TEST_F(OwnPageTest, EscInThePageClosesTheResultsWindow)
{
    EngineWindow& a = Open(ListGesamtergebnis, "1-4");
    QWidget* page = a.browser->view()->focusProxy();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == page; }, 5000));
    officer::Press(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.window.isNull() || !a.window->isVisible());
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

} // namespace
