// The entry list's "OeSV Update": the federation window on its participant page, for the entries the
// list shows.

#include "app/zrg_main.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "entries/zrg_meldeliste.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "online/zrg_oesv.h"
#include "support/testhttpsserver.h"
#include "support/testsupport.h"
#include "support/closedport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One entry sails for AUT and two for GER, so a filter on GER leaves exactly M 2 and M 3.
const QByteArray kOesvOpenRegatta = "[STAMMDATEN]\r\nregatta=Herbstpreis\r\n\r\n"
                                    "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                    "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                    "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\n\r\n"
                                    "[M 2]\r\nSegelnr=7\r\nNation=GER\r\n\r\n"
                                    "[M 3]\r\nSegelnr=8\r\nNation=GER\r\n\r\n";

class MeldelisteOeSVOpenTest : public ::testing::Test {
protected:
    // Both files have to be in the folder before the main window is built, since its constructor
    // is given the folder and the path of the race file.
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), kOesvOpenRegatta);
        // The online test only ever knocks at a port of this computer that the test holds closed.
        ASSERT_NE(closed.port(), 0);
        // The port is known only at run time, so the setting is put together here and not kept as
        // a constant.
        dir.write(QStringLiteral("zrg.ini"), "[OeSV]\r\nHost=127.0.0.1:" + QByteArray::number(closed.port()) + "\r\n");
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    }
    void TearDown() override
    {
        // The windows opened from the main window go before it. Deleting a null pointer does
        // nothing, so this also works when the test ended before a window was opened.
        delete federation.data();
        delete ZRGMeldeliste.data();
        main.reset();
        QCoreApplication::sendPostedEvents();
        // Deferred deletes are asked for by their type, because no event loop runs here that would
        // carry them out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    ClosedPort closed;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
    // Becomes null by itself when the window is destroyed, so TearDown cannot delete it twice.
    QPointer<TZRGOeSV> federation;
};

} // namespace

TEST_F(MeldelisteOeSVOpenTest, OeSVUpdateShowsTheParticipantPageForTheListedEntries)
{
    main->ActionMeldungen->trigger();
    main->ActionMeldungen->trigger(); // found again: still one connection
    ASSERT_TRUE(ZRGMeldeliste);
    TZRGMeldeliste* list = ZRGMeldeliste;
    list->RefreshFromRaceFile();
    QTest::keyClicks(list->EditFilter, "GER");
    QTest::keyClick(list->EditFilter, Qt::Key_Return);
    ASSERT_EQ(list->ListBox->count(), 2);
    // These two changes leave the store unwritten, which gives the later check on the last flush
    // something to prove. The second one also sets the club that is expected as the search text.
    Racefile->Setkey(QStringLiteral("M 1"), QStringLiteral("Bootsname"), 0, 0, QStringLiteral("Zora"));
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_VerbandID"), 0, 0, QStringLiteral("YCA"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("oesv"))));
    // Only the second event belongs to YCA, and the first one's club, UYCX, does not contain that
    // text. A calendar filtered by the club therefore has one row.
    dir.write(QStringLiteral("oesv/OeSVKalender.csv"), "1;Alt;UYCX;;;LASER;KR\r\n2;Herbst;YCA;;;OPTI;KR\r\n");

    ASSERT_TRUE(list->ToolButtonOeSVUpdate->isEnabled());
    QTest::mouseClick(list->ToolButtonOeSVUpdate, Qt::LeftButton);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush()); // written to the working copy before opening
    int windows = 0;
    // The window is found by its type among the top-level widgets, and counting the hits shows
    // that the click opened just one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TZRGOeSV*>(w)) {
            federation = f;
            ++windows;
        }
    ASSERT_EQ(windows, 1);
    EXPECT_TRUE(federation->isVisible());
    EXPECT_EQ(FormFontSize(federation), FormFontSize(main.get()));
    EXPECT_EQ(federation->PageControl->currentWidget(), federation->TabUpdate);
    // The participant page is the current one although its tab is hidden.
    EXPECT_FALSE(federation->PageControl->isTabVisible(federation->PageControl->indexOf(federation->TabUpdate)));
    EXPECT_FALSE(federation->PanelUpdate->isVisible());
    // M 1 is filtered out of the list, so both the caption and the window's own list count two
    // entries.
    EXPECT_EQ(federation->PanelUpdateTop->text(), "2");
    EXPECT_EQ(federation->Meldeliste.anzahl(), 2);
    EXPECT_EQ(federation->Meldeliste.id(0), "M 2");
    // Offline here: the activation ends at once, sets the club as the search text, and the calendar is
    // shown filtered with it.
    ASSERT_TRUE(WaitUntil([&] { return federation->EditSuchen->text() == "YCA"; }, 10000))
        << "the federation window did not search for the club";
    ASSERT_EQ(federation->StringGridKal->rowCount(), 1);
    EXPECT_EQ(federation->StringGridKal->item(0, 1)->text(), "Herbst");
    // Filling the calendar must not switch away from the participant page.
    EXPECT_EQ(federation->PageControl->currentWidget(), federation->TabUpdate);
    // The window keeps its copy when the entry list closes.
    list->close();
    // Carries out a deletion that closing the list may have posted, so that the id below is read
    // after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(federation->Meldeliste.id(1), "M 3");
}
