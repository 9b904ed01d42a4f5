#include "app/zrg_main.h"
#include "gui/zrgsettings.h"
#include "races/zrg_gpsberechnung.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QMenu>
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
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    TempProgramDir dir;
    RecordingUi ui;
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
    main->MenuItemGPSBerechnung->trigger();
    EXPECT_EQ(ZRGGPSBerechnung.data(), first) << "one window at a time";
    first->close();
}
