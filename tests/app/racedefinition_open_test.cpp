/*
 * Opens the race-definition window from the menu and then from a button in the master-data window,
 * and checks that both lead to the same, non-modal window. It runs on a race file with two races.
 */
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "races/zrg_wettfahrtdefinition.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainWindowRaceDefinition, TheMenuAndTheMasterDataButtonOpenOneRaceDefinitionWindow)
{
    TempProgramDir dir;
    // The literal is split after \xFF because the A of the name would otherwise be read as a
    // further hex digit. The byte separates the elements, so the name is element 1 and belongs to
    // the first race.
    dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nanzahl_wettfahrten=2\r\nwettfahrtname=\xFF" "Auftakt\r\n\r\n");
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    ASSERT_TRUE(main->MenuItemWettfahrtDefinition->isEnabled());
    EXPECT_TRUE(main->MenuItemWettfahrtKopieren->isEnabled());
    main->MenuItemWettfahrtDefinition->trigger();
    ASSERT_FALSE(ZRGWettfahrtDef.isNull());
    TZRGWettfahrtDef* first = ZRGWettfahrtDef;
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->StringGridWettfahrtDaten->rowCount(), 2);
    EXPECT_EQ(first->StringGridWettfahrtDaten->item(0, 1)->text(), "Auftakt");

    // The master-data window's button finds the same window.
    main->ActionStammdaten->trigger();
    ASSERT_FALSE(ZRGStammdaten.isNull());
    ASSERT_TRUE(ZRGStammdaten->ButtonWettfahrtDef->isEnabled());
    QTest::mouseClick(ZRGStammdaten->ButtonWettfahrtDef, Qt::LeftButton);
    EXPECT_EQ(ZRGWettfahrtDef.data(), first);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();

    first->close();
    ZRGStammdaten->close();
    // The closed windows' pending deletions run while the main window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

} // namespace
