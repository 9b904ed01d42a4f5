#include "app/zrg_main.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "gui/zrgsettings.h"
#include "imports/zrg_import.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ImportsOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nregatta=Herbstpreis\r\n");
        dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=9\r\n");
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    }
    void TearDown() override
    {
        SetModalRunner({});
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

TEST_F(ImportsOpenTest, ImportCommandOpensTheImportWindowModallyOnItsTextPageAndFreesIt)
{
    ASSERT_TRUE(main->MenuItemImport->isEnabled());
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("regatta"), 0, 0, QStringLiteral("Neu"));
    bool shown = false;
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGImport*>(&dialog);
        EXPECT_NE(w, nullptr);
        if (!w)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_FALSE(Racefile->b_memorydatachanged); // the working copy was written first
        EXPECT_EQ(w->PageControl->currentWidget(), w->TabSheetText);
        EXPECT_EQ(FormFontSize(w), FormFontSize(main.get()));
        w->show();
        QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
        return w->result();
    });
    main->MenuItemImport->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ZRGImport.isNull());
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
