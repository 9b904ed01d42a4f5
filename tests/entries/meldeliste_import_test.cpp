#include "entries/zrg_meldeliste.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "core/zrgsettings.h"
#include "imports/zrg_import.h"
#include "imports/zrg_swisssailing.h"
#include "support/programopeners.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MeldelisteImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        dir.write("alt.zrg", ToAnsi("[M 1]\r\nNation=AUT\r\nSegelnr=5\r\nBootsname=Aria\r\n"));
        dir.write("zrg.ini", ToAnsi("[OSTRELNG]\r\nZRG_Files=1\r\nZRG_Files0=" + dir.file("alt.zrg") + "\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("M 1", "Segelnr", 0, 0, "1");
        window = std::make_unique<TZRGMeldeliste>(*rf);
        SetProgramOpeners(*window, *rf);
        window->show();
        window->RefreshFromRaceFile();
    }
    void TearDown() override
    {
        window.reset();
        SetModalRunner({});
        SetProgramFolder(QString());
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGMeldeliste> window;
};

TEST_F(MeldelisteImportTest, ZrgImportOpensTheRaceFilePageAndTheListShowsTheCopiedEntry)
{
    ASSERT_EQ(window->ListBox->count(), 1);
    QStringList pages;
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGImport*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        pages.append(w->PageControl->currentWidget()->objectName());
        if (w->PageControl->currentWidget() == w->TabSheetZRG) {
            QTest::mouseClick(w->BitBtnAktualisieren, Qt::LeftButton);
            QTest::mouseClick(w->BitBtnMarkAll, Qt::LeftButton);
            QTest::mouseClick(w->BitBtnImport, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
        }
        return w->result();
    });
    QMenu* menu = window->ToolButtonImport->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().value(0)->text(), "csv Import");
    EXPECT_EQ(menu->actions().value(1)->text(), "zrg Import");
    window->zrgImport1->trigger();
    EXPECT_EQ(ui.shown, QStringList{"1  datasets have been imported."});
    EXPECT_EQ(window->ListBox->count(), 2);
    EXPECT_FALSE(rf->b_memorydatachanged); // written to the working copy afterwards

    QTest::mouseClick(window->ToolButtonImport, Qt::LeftButton); // the button: the window's own first page
    window->csvImport1->trigger();
    EXPECT_EQ(pages, (QStringList{"TabSheetZRG", "TabSheetText", "TabSheetText"}));
}

TEST_F(MeldelisteImportTest, ImportSwissShowsTheSwissSailingWindowBesideTheListAfterWritingTheWorkingCopy)
{
    QAction* entry = nullptr;
    for (QAction* action : window->ToolButtonImport->menu()->actions())
        if (action->text() == "Import Swiss")
            entry = action;
    ASSERT_NE(entry, nullptr);
    rf->Setkey("M 1", "Bootsname", 0, 0, "Neu");
    entry->trigger();
    ASSERT_FALSE(ZRGSwissSailing.isNull());
    EXPECT_TRUE(ZRGSwissSailing->isVisible());
    EXPECT_FALSE(ZRGSwissSailing->isModal());
    EXPECT_FALSE(rf->b_memorydatachanged);
    EXPECT_TRUE(window->isVisible());
    TZRGSwissSailing* first = ZRGSwissSailing;
    entry->trigger(); // the same window again
    EXPECT_EQ(ZRGSwissSailing.data(), first);
    QTest::mouseClick(first->BitBtnClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ZRGSwissSailing.isNull());
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
