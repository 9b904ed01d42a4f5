// The page the results window shows after a refresh, in the real web engine: where the page shown before
// had the same frame, only what changed is changed in the engine's document; either way the document
// then equals the new page loaded afresh, read back from the engine.

#include "view/zrg_view.h"

#include "core/keynames.h"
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

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What a document is, as the engine holds it.
const QString kDocument = QStringLiteral("document.head.outerHTML + document.body.outerHTML");

class ShownPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BrowserTestsLeftOut())
            GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
        SetProgramFolder(dir.path());
        dir.write("cup.zrg", GenerateRaceFile({24, 4, 2}));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("cup.zrg")}, ui);
        auto engine = std::make_unique<WebEngineBrowser>();
        browser = engine.get();
        window = new TZRGView(*rf, std::move(engine));
        SetProgramOpeners(*window, *rf);
        window->resize(1000, 700);
        ShowResultsWindow(window);
        // The series list of both groups, races 1-4, as the officer chooses it.
        ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
        ClickListRow(window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
        QTest::mouseClick(window->ButtonAlleGruppen, Qt::LeftButton);
        window->EditWfs->setFocus();
        window->EditWfs->selectAll();
        QTest::keyClicks(window->EditWfs, "1-4");
    }
    void TearDown() override
    {
        delete window.data();
        QCoreApplication::processEvents();
        SetProgramFolder(QString());
    }
    void Refresh()
    {
        ClickActionButton(window, window->ActionRefresh);
        QCoreApplication::processEvents();
    }
    // The page file the window shows, loaded whole by a browser of its own.
    QString Afresh()
    {
        QWidget host;
        WebEngineBrowser fresh(&host);
        host.resize(window->size());
        host.show();
        fresh.Navigate(window->htmlDateiName);
        EXPECT_TRUE(fresh.WaitReady(60000)) << "the web engine did not load the page";
        return fresh.RunScript(kDocument, 20000).toString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
    WebEngineBrowser* browser = nullptr;
};

struct PageChange {
    const char* what;
    std::function<void(TData_RaceFile&)> change;
    bool inPlace; // the page's frame stays
};

TEST_F(ShownPageTest, APageChangedInPlaceEqualsThePageLoadedAfresh)
{
    // Each shows on the series page of two discards: a change in three of the four races.
    const auto inThreeRaces = [](const char* id, const char* key, const char* value) {
        return [=](TData_RaceFile& f) {
            for (int race = 1; race <= 3; ++race)
                f.Setkey(id, key, race, 0, value);
        };
    };
    const QList<PageChange> changes = {
        {"a finishing time", [](TData_RaceFile& f) { f.Setkey("M 1", "Zielzeit", 1, 0, "10:40:00"); }, true},
        {"a status", inThreeRaces("M 3", "Status", "DNF"), true},
        {"the status taken back", inThreeRaces("M 3", "Status", ""), true},
        {"finishes taken back for a status",
         [&](TData_RaceFile& f) {
             inThreeRaces("M 6", "Zielzeit", "")(f);
             inThreeRaces("M 6", "Status", "DNS")(f);
         },
         true},
        {"a sail number with characters the page writes as references",
         [](TData_RaceFile& f) { f.Setkey("M 2", "Segelnr", 0, 0, "Ö<1>&"); }, true},
        {"a boat without a result, its group's series waiting for it",
         [](TData_RaceFile& f) {
             f.Setkey("M 5", "Zielzeit", 1, 0, "");
             f.Setkey("M 5", "Zielplatz", 1, 0, "");
             f.Setkey("M 5", "Status", 1, 0, "");
         },
         true},
        {"the boat finished: its group's table in place of the message",
         [](TData_RaceFile& f) { f.Setkey("M 5", "Zielzeit", 1, 0, "10:50:00"); }, true},
        {"a boat leaving its group",
         [](TData_RaceFile& f) { f.Setkey("M 4", "ClassesAssignedToYacht", 0, 0, ""); }, true},
        {"the regatta's name, in the page's head",
         [](TData_RaceFile& f) { f.Setkey(kStammdaten, "regatta", 0, 0, "Herbstpreis"); }, false},
    };
    Refresh();
    ASSERT_FALSE(window->htmlDateiName.isEmpty()) << ui.shown.join('\n').toStdString();
    ASSERT_FALSE(browser->LastShowChangedInPlace()) << "the first page is loaded whole";
    for (const PageChange& c : changes) {
        SCOPED_TRACE(c.what);
        const QByteArray before = window->pageBytes;
        // The body's parts as shown now are marked: a change in place keeps those it did not reach.
        browser->RunScript("Array.prototype.forEach.call(document.body.children, function (n) { n.zrgKept = true; })", 20000);
        officer::ChangeInAnotherWindow(window, [&] { c.change(*rf); });
        Refresh();
        ASSERT_NE(window->pageBytes, before) << "the change shows on the page";
        EXPECT_EQ(browser->LastShowChangedInPlace(), c.inPlace);
        if (c.inPlace) {
            const int kept = browser->RunScript("Array.prototype.filter.call(document.body.children, function (n) "
                                                "{ return n.zrgKept === true; }).length", 20000).toInt();
            EXPECT_GT(kept, 0) << "every part of the page was replaced";
        }
        const QString shown = browser->RunScript(kDocument, 20000).toString();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown, Afresh());
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// A page loaded from elsewhere in the window's browser (a page of a print, a link followed) is no page to
// change: the next refresh loads its own whole.
TEST_F(ShownPageTest, AnotherPageShownMeansAWholeLoad)
{
    Refresh();
    ASSERT_FALSE(window->htmlDateiName.isEmpty());
    dir.write("other.html", "<HTML><BODY><P>anders</P></BODY></HTML>");
    browser->Navigate(dir.file("other.html"));
    ASSERT_TRUE(browser->WaitReady(60000));
    officer::ChangeInAnotherWindow(window, [&] { rf->Setkey("M 1", "Zielzeit", 1, 0, "11:31:10"); });
    Refresh();
    EXPECT_FALSE(browser->LastShowChangedInPlace());
    EXPECT_EQ(browser->RunScript(kDocument, 20000).toString(), Afresh());
}

} // namespace

namespace {

// A boat more or less in a group's table: the rows in front of it that did not change stay the rows the
// officer was looking at (the same nodes, not laid out again); only the rows from the change on are new.
TEST_F(ShownPageTest, TheRowsInFrontOfAChangedRowStayAsTheyWere)
{
    // Each row of every table marked, with its text as shown now.
    const QString mark = QStringLiteral(
        "(function () { var all = []; Array.prototype.forEach.call(document.querySelectorAll('table'), function (t) {"
        " var rows = []; Array.prototype.forEach.call(t.rows, function (r) { r.zrgKept = true; rows.push(r.outerHTML); });"
        " all.push(rows); }); window.zrgRowsBefore = all; return all.length; })()");
    // Per table, the rows in front that are as they were: how many there are, and how many of them are new nodes.
    const QString inFront = QStringLiteral(
        "(function () { var before = window.zrgRowsBefore, tables = document.querySelectorAll('table'), same = 0, made = 0;"
        " for (var i = 0; i < tables.length && i < before.length; ++i) {"
        "  var rows = tables[i].rows;"
        "  for (var j = 0; j < rows.length && j < before[i].length && rows[j].outerHTML === before[i][j]; ++j) {"
        "   ++same; if (rows[j].zrgKept !== true) ++made; } }"
        " return same + ' ' + made; })()");
    Refresh();
    ASSERT_FALSE(window->htmlDateiName.isEmpty()) << ui.shown.join('\n').toStdString();
    // Boats leaving their groups one by one: each takes a row out of its group's table.
    int sameRows = 0;
    for (const char* boat : {"M 4", "M 9", "M 22"}) {
        SCOPED_TRACE(boat);
        ASSERT_GT(browser->RunScript(mark, 20000).toInt(), 0) << "the page holds no table";
        const QByteArray before = window->pageBytes;
        officer::ChangeInAnotherWindow(window, [&] { rf->Setkey(boat, "ClassesAssignedToYacht", 0, 0, ""); });
        Refresh();
        ASSERT_NE(window->pageBytes, before) << "the change shows on the page";
        ASSERT_TRUE(browser->LastShowChangedInPlace());
        const QStringList counts = browser->RunScript(inFront, 20000).toString().split(u' ');
        ASSERT_EQ(counts.size(), 2);
        sameRows += counts[0].toInt();
        EXPECT_EQ(counts[1], QStringLiteral("0")) << counts[1].toStdString() << " of " << counts[0].toStdString()
                                                  << " rows in front of the change were made anew";
    }
    EXPECT_GT(sameRows, 0);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

} // namespace
