/*
 * Triggers the main window's club search over a regatta with one entry and checks that the club
 * window comes up modal, tied to no entry, and is gone once closed, with the entry's club
 * unchanged.
 */
#include "app/zrg_main.h"
#include "imports/zrg_dbimport.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainWindowClubSearch, SucheClubOpensTheClubWindowForALookUpOnly)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nyachtclub=YC\r\n\r\n[M 1]\r\nSegelnr=12\r\nClub=Alter Club\r\n\r\n");
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    ASSERT_TRUE(main->MenuItemSucheClub->isEnabled());
    main->MenuItemSucheClub->trigger(); // "Meldungen", "Suche Club"
    ASSERT_FALSE(ZRGDBImport.isNull());
    EXPECT_TRUE(ZRGDBImport->isVisible());
    // trigger() has returned with the modal window still open, so the test can go on to inspect it
    // and click in it.
    EXPECT_TRUE(ZRGDBImport->isModal());
    EXPECT_TRUE(ZRGDBImport->AssignToID().isEmpty());
    EXPECT_EQ(ZRGDBImport->AssignToPerson(), 0);
    EXPECT_FALSE(ZRGDBImport->BitBtnUebernehmenYardstick->isVisible());
    QTest::mouseClick(ZRGDBImport->BitBtnClose, Qt::LeftButton);
    // A deletion by deleteLater waits for an event loop, so it is carried out here, before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ZRGDBImport.isNull()); // freed after each use
    EXPECT_EQ(Racefile->Getkey(QStringLiteral("M 1"), QStringLiteral("Club"), 0, 0), QStringLiteral("Alter Club"));
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

} // namespace
