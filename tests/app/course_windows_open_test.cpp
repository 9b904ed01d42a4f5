/*
 * Opens the course specification windows, the GPS calculator and the group window through the main
 * window's commands and the race window's buttons. The fixture starts from a regatta without
 * groups; the tests add settings and groups to the global Racefile in memory, where the windows
 * find them. Messages land in the RecordingUi instead of on the screen. A test that expects a
 * message has to clear ui.shown afterwards, because TearDown fails on whatever is left in it.
 */
#include "app/zrg_main.h"
#include "core/zrgsettings.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "entries/zrg_gruppen.h"
#include "races/zrg_dhyst_spec.h"
#include "races/zrg_gpsberechnung.h"
#include "races/zrg_orccoursespezification.h"
#include "races/zrg_imscoursespezification.h"
#include "races/zrg_wettfahrt.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The main window over an empty regatta in a temporary program folder.
class CourseWindowsOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nyachtclub=UYCAs\r\n");
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    }
    void TearDown() override
    {
        // The main window goes first, then the deletions still pending, while the program folder
        // is set and the temporary directory exists. The messages are checked last, so one shown
        // during closing counts too.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    TempProgramDir dir;
    RecordingUi ui;
    // Declared last, so it is destroyed before the directory and the RecordingUi it was built
    // with, even if TearDown did not reset it.
    std::unique_ptr<TZRGMain> main;
};

} // namespace

TEST_F(CourseWindowsOpenTest, TheGpsCommandOpensOneCourseCalculator)
{
    ASSERT_TRUE(main->MenuItemGPSBerechnung->isEnabled());
    main->MenuItemGPSBerechnung->trigger();
    ASSERT_FALSE(ZRGGPSBerechnung.isNull());
    TZRGGPSBerechnung* first = ZRGGPSBerechnung;
    EXPECT_TRUE(first->isVisible());
    // The second trigger comes while the first window is still open; it has to lead to the same
    // object, not to another calculator.
    main->MenuItemGPSBerechnung->trigger();
    EXPECT_EQ(ZRGGPSBerechnung.data(), first) << "one window at a time";
    first->close();
}

TEST_F(CourseWindowsOpenTest, TheORCintCommandNeedsAnORCintGroup)
{
    ASSERT_TRUE(main->ActionORCint->isEnabled());
    main->ActionORCint->trigger();
    // Carries out deletions queued with deleteLater, so that the null check below does not meet a
    // window that is only waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.shown, QStringList{"Keine Gruppen definiert!"});
    ui.shown.clear();
    EXPECT_TRUE(ZRGIMSCourseSpez.isNull());

    // The same command is triggered again without a refresh of the main window, so it has to look
    // at the groups each time it runs. The scoring type "IMS" is what makes this group count for
    // the ORCint window.
    Racefile->Setkey("G 1", "Name", 0, 0, "Alpha");
    Racefile->Setkey("G 1", "Wertungsart", 0, 0, "IMS");
    main->ActionORCint->trigger();
    ASSERT_FALSE(ZRGIMSCourseSpez.isNull());
    EXPECT_TRUE(ZRGIMSCourseSpez->isVisible());
    ZRGIMSCourseSpez->close();
}

TEST_F(CourseWindowsOpenTest, TheRaceWindowOpensTheORCintWindow)
{
    Racefile->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
    Racefile->Setkey("G 1", "Name", 0, 0, "Alpha");
    Racefile->Setkey("G 1", "Wertungsart", 0, 0, "IMS");
    main->ActionWettfahrt->trigger();
    ASSERT_FALSE(ZRGWettfahrt.isNull());
    QCoreApplication::processEvents();
    // Called directly, so the button's state does not depend on whether the platform really
    // activates the window during a test run.
    ZRGWettfahrt->FormActivate();
    ASSERT_TRUE(ZRGWettfahrt->SpeedButtonIMSCourseSpez->isEnabled());
    QTest::mouseClick(ZRGWettfahrt->SpeedButtonIMSCourseSpez, Qt::LeftButton);
    ASSERT_FALSE(ZRGIMSCourseSpez.isNull());
    EXPECT_TRUE(ZRGIMSCourseSpez->isVisible());
    ZRGIMSCourseSpez->close();
    ZRGWettfahrt->close();
}

TEST_F(CourseWindowsOpenTest, TheORCClubCommandOpensItsWindowForAnORCClubGroup)
{
    Racefile->Setkey("STAMMDATEN", "Zentral_ORCFunktionen", 0, 0, "Y");
    // The ORC setting was written after the main window had been built, so the window has to read
    // the settings again before the action is expected to be enabled.
    main->RefreshMainWindow();
    ASSERT_TRUE(main->ActionORCSpez->isEnabled());
    main->ActionORCSpez->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.shown, QStringList{"Keine Gruppen definiert!"});
    ui.shown.clear();
    EXPECT_TRUE(ZRGORCCourseSpez.isNull());
    Racefile->Setkey("G 1", "Name", 0, 0, "Club");
    Racefile->Setkey("G 1", "Wertungsart", 0, 0, "ORC");
    main->ActionORCSpez->trigger();
    ASSERT_FALSE(ZRGORCCourseSpez.isNull());
    EXPECT_TRUE(ZRGORCCourseSpez->isVisible());
    ZRGORCCourseSpez->close();
}

TEST_F(CourseWindowsOpenTest, TheRaceWindowOpensTheORCClubAndYardstickWindows)
{
    // These settings are in place before the race window is opened, so the main window needs no
    // refresh here, unlike in the test of the ORC Club command.
    Racefile->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
    Racefile->Setkey("STAMMDATEN", "Zentral_ORCFunktionen", 0, 0, "Y");
    Racefile->Setkey("STAMMDATEN", "Zentral_YSZFunktionen", 0, 0, "Y");
    main->ActionWettfahrt->trigger();
    ASSERT_FALSE(ZRGWettfahrt.isNull());
    QCoreApplication::processEvents();
    ZRGWettfahrt->FormActivate();
    ASSERT_TRUE(ZRGWettfahrt->SpeedButtonYSSpez->isEnabled());
    // The button is enabled even without a group; the click is then answered with the message, and
    // no window remains.
    QTest::mouseClick(ZRGWettfahrt->SpeedButtonYSSpez, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.shown, QStringList{"Keine Gruppen definiert!"});
    ui.shown.clear();
    EXPECT_TRUE(zrg_Spez_DHYST.isNull());

    Racefile->Setkey("G 1", "Name", 0, 0, "Fahrten");
    Racefile->Setkey("G 1", "Wertungsart", 0, 0, "B.A.Z.");
    QTest::mouseClick(ZRGWettfahrt->SpeedButtonYSSpez, Qt::LeftButton);
    ASSERT_FALSE(zrg_Spez_DHYST.isNull());
    EXPECT_TRUE(zrg_Spez_DHYST->isVisible());
    EXPECT_EQ(zrg_Spez_DHYST->windowTitle(), u"OstrelNG YST Spezification");
    zrg_Spez_DHYST->close();

    // The ORC group is the second one, behind a "B.A.Z." group, so the ORC window has to open
    // although the first group has another scoring type. FormActivate runs again before the ORC
    // button is checked, as the group came after the last activation.
    Racefile->Setkey("G 2", "Name", 0, 0, "Club");
    Racefile->Setkey("G 2", "Wertungsart", 0, 0, "ORC");
    ZRGWettfahrt->FormActivate();
    ASSERT_TRUE(ZRGWettfahrt->SpeedButtonORCSpez->isEnabled());
    QTest::mouseClick(ZRGWettfahrt->SpeedButtonORCSpez, Qt::LeftButton);
    ASSERT_FALSE(ZRGORCCourseSpez.isNull());
    EXPECT_TRUE(ZRGORCCourseSpez->isVisible());
    ZRGORCCourseSpez->close();
    ZRGWettfahrt->close();
}

TEST_F(CourseWindowsOpenTest, TheRaceWindowsStartGroupsOpensTheGroupWindowOnItsStartTimes)
{
    Racefile->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
    Racefile->Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "Y");
    Racefile->Setkey("G 1", "Name", 0, 0, "Alpha");
    // The scoring type also matters for the end of the test: closing the group window with a group
    // that has none asks a question, which TearDown would report as an unexpected message.
    Racefile->Setkey("G 1", "Wertungsart", 0, 0, "Yardstick");
    main->ActionWettfahrt->trigger();
    ASSERT_FALSE(ZRGWettfahrt.isNull());
    QCoreApplication::processEvents();
    ZRGWettfahrt->FormActivate();
    ASSERT_TRUE(ZRGWettfahrt->BitBtnGruppen->isVisible());
    ASSERT_TRUE(ZRGWettfahrt->BitBtnGruppen->isEnabled());
    QTest::mouseClick(ZRGWettfahrt->BitBtnGruppen, Qt::LeftButton);
    ASSERT_FALSE(ZRGGruppen.isNull());
    EXPECT_TRUE(ZRGGruppen->isVisible());
    EXPECT_EQ(ZRGGruppen->PageControlGruppen->currentWidget(), ZRGGruppen->TabSheetStartzeit);
    ZRGGruppen->close();
    ZRGWettfahrt->close();
}
