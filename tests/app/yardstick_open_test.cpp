#include "app/zrg_main.h"
#include "imports/zrg_yardstick.h"

#include "core/racefile.h"
#include "gui/zrgsettings.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainWindowYardstick, SucheYardstickOpensTheTableWindowOnItsSearchPage)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nyachtclub=YC\r\n\r\n[M 1]\r\nSegelnr=12\r\n\r\n");
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=13\r\n");
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    ASSERT_TRUE(main->MenuItemSucheYardstick->isEnabled());
    main->MenuItemSucheYardstick->trigger();
    ASSERT_FALSE(ZRGYardstick.isNull());
    EXPECT_TRUE(ZRGYardstick->isVisible());
    EXPECT_TRUE(ZRGYardstick->isModal());
    EXPECT_EQ(ZRGYardstick->windowTitle(), QStringLiteral("Ostrel RS Yardstick"));
    EXPECT_EQ(ZRGYardstick->PageControl->currentWidget(), ZRGYardstick->TabSheetSuchen);
    ZRGYardstick->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ZRGYardstick.isNull()); // freed after each use
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

} // namespace
