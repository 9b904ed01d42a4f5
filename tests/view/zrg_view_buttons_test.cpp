#include "view/zrg_view.h"

#include "core/inidocument.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/programopeners.h"
#include "support/testsupport.h"

#include "fakebrowser.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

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
        delete window.data();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
};

} // namespace

TEST_F(ViewButtonsTest, LogoAndFontButtonsRunTheirDialogsOnceSet)
{
    int logoRuns = 0;
    QStringList offered;
    window->LogosDialog = [&] { ++logoRuns; };
    window->FontDialog = [&](QString& name) {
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
    EXPECT_EQ(offered, QStringList({"Arial", "Arial"}));
    EXPECT_EQ(window->ButtonSchriftart->text(), "Courier");
    window->FormDeactivate();
    EXPECT_EQ(IniDocument(rf->SettingsFileName()).ReadString("Default", "VSchriftart", "<none>"), "Courier");
}

TEST_F(ViewButtonsTest, SendButtonsAreHiddenWithoutTheirSwitchesAndTheMenuKeepsTheFederationEntry)
{
    const auto button = [this](QAction* action) -> QToolButton* {
        for (QToolButton* b : window->findChildren<QToolButton*>())
            if (b->defaultAction() == action)
                return b;
        return nullptr;
    };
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
        for (QAction* action : window->ExportMenu->actions())
            if (action->isVisible() && action->isEnabled() && !window->ExportMenu->actionGeometry(action).isEmpty())
                offered.append(action->text());
        EXPECT_EQ(offered, QStringList({"html", "csv", "zum OeSV senden"})) << on;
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
    SetProgramOpeners(*window, *rf);
    EXPECT_TRUE(window->ActionSendtoOeSV->isEnabled());
}
