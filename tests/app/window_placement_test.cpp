// Where windows open beside a shown main window: the whole frame on the screen, a first opening below
// the main window's button bar (never over it) or, where the window is a centred one, in the middle.

#include "app/zrg_main.h"
#include "entries/zrg_pickupspez.h"
#include "races/zrg_orccoursespezification.h"
#include "races/zrg_wettfahrtdefinition.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts with a main window that is already shown over a race file in a temporary
// folder. It opens a second window, by menu action or directly over the global Racefile, and
// compares that window's outer frame with the primary screen's available area. Events are
// processed after showing, so that positions are settled before they are read.
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nanzahl_wettfahrten=2\r\n\r\n");
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Windows a test left open go before the main window does. Closing one that has
        // WA_DeleteOnClose only posts its deletion, so the DeferredDelete events are sent before
        // main is reset.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // An axis the frame fills is not compared, as containment already fixes it. The tolerance of 1
    // covers odd free space: 301 pixels in 0..799 centre on 399 or 400, depending on the rounding.
    void ExpectCentred(QWidget* w) const
    {
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(Area().contains(frame)) << w->objectName().toStdString();
        if (frame.width() < Area().width()) {
            EXPECT_NEAR(frame.center().x(), Area().center().x(), 1) << w->objectName().toStdString();
        }
        if (frame.height() < Area().height()) {
            EXPECT_NEAR(frame.center().y(), Area().center().y(), 1) << w->objectName().toStdString();
        }
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

TEST_F(WindowPlacementTest, TheRaceDefinitionOpensCentredOnTheScreen)
{
    main->MenuItemWettfahrtDefinition->trigger();
    // Stops here on null, before ExpectCentred would dereference it.
    ASSERT_FALSE(ZRGWettfahrtDef.isNull());
    ExpectCentred(ZRGWettfahrtDef);
}

TEST_F(WindowPlacementTest, TheOrcClubWindowOpensCentredOnTheScreen)
{
    auto* window = new TZRGORCCourseSpez(*Racefile);
    window->show();
    QCoreApplication::processEvents();
    ExpectCentred(window);
}

TEST_F(WindowPlacementTest, APickUpWindowOpensBelowTheButtonBarWithinTheScreen)
{
    auto* window = new TZRGPickUpSpez(*Racefile);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QCoreApplication::processEvents();
    const QRect frame = window->frameGeometry();
    // Mapped to screen coordinates to match frameGeometry(). Touching is allowed: a bar ending at
    // y 59 and a frame starting at 60 do not intersect.
    const QRect bar(main->ButtonBar->mapToGlobal(QPoint(0, 0)), main->ButtonBar->size());
    EXPECT_TRUE(Area().contains(frame));
    EXPECT_FALSE(frame.intersects(bar)) << "over the main window's buttons";
}

} // namespace
