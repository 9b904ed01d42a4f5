// The entry list the main window opens reaches the windows of the imports and the federation through
// the openers the main window gives it: each command opens the real window.

#include "app/zrg_main.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "entries/crewrows.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"
#include "gui/modaldialogs.h"
#include "imports/zrg_dbimport.h"
#include "imports/zrg_import.h"
#include "imports/zrg_swisssailing.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainWindowEntryList, ImportsClubWindowAndMemberSearchesOpenThroughTheMainWindowsOpeners)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nZentral_IRCFunktionen=Y\r\n\r\n[M 1]\r\nSegelnr=12\r\n"
                                         "Club=Alter Club\r\nClubKz=AC\r\n\r\n");
    QDir(dir.path()).mkpath(QStringLiteral("clubs"));
    // All four lists get the entry's club, so the club is found whichever of them the window
    // reads.
    for (const char* list : {"SSV", "DSV", "OESV", "CLUB"})
        dir.write(QStringLiteral("clubs/ZRG_DBCLUBS_%1.TXT").arg(QLatin1String(list)), "AC\tAC\tAlter Club\r\n");
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    main->ActionMeldungen->trigger();
    ASSERT_FALSE(ZRGMeldeliste.isNull());
    ZRGMeldeliste->RefreshFromRaceFile();
    ASSERT_EQ(ZRGMeldeliste->ListBox->count(), 1);
    // Selecting the row makes "M 1" the entry being edited, which the club window is later
    // expected to receive as its target.
    ZRGMeldeliste->ListBox->setCurrentRow(0);
    TMeldungDetailEditor& editor = *ZRGMeldeliste->DetailEditor();
    ASSERT_EQ(ZRGMeldeliste->rechteMeldeID, QStringLiteral("M 1"));

    // Every modal window is closed with Esc once it shows, as the user leaves it.
    QStringList opened;
    // Stands in for the dialogs' own modal loop, which would block the test. It notes each dialog
    // by type, and an unexpected one by its class name, so that a wrong window shows up in the
    // comparison of the list.
    SetModalRunner([&](QDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        if (auto* import = qobject_cast<TZRGImport*>(&dialog))
            opened << QStringLiteral("import ") + import->PageControl->currentWidget()->objectName();
        else if (auto* club = qobject_cast<TZRGDBImport*>(&dialog))
            opened << QStringLiteral("club %1 %2 %3").arg(club->AssignToID()).arg(club->AssignToPerson())
                                                      .arg(club->EditNr->text());
        else
            opened << QString::fromUtf8(dialog.metaObject()->className());
        // QDialog turns Esc into a rejection, so the caller gets the result of a cancelled dialog
        // and takes nothing over.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    });
    ZRGMeldeliste->zrgImport1->trigger();
    QTest::mouseClick(editor.ButtonDB_Clubs, Qt::LeftButton);
    // The runner holds the list of opened windows by reference, so it must not outlive this test.
    SetModalRunner({});
    // Opened from an entry, the club window carries its target: ID "M 1", person 0, and the
    // entry's club already in the search field.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("import TabSheetZRG"), QStringLiteral("club M 1 0 Alter Club")}));

    ZRGMeldeliste->ActionImportSwiss->trigger();
    ASSERT_FALSE(ZRGSwissSailing.isNull());
    EXPECT_TRUE(ZRGSwissSailing->isVisible());
    ZRGSwissSailing->close();

    // The searches that need the federation's service are there to be started.
    EXPECT_TRUE(editor.SpeedButtonOeSV1->isEnabled());
    // These searches are only checked for being enabled; a click could call the service.
    EXPECT_TRUE(editor.CrewRows->SpeedButtonOeSV2->isEnabled());
    EXPECT_TRUE(editor.SpeedButtonMessbriefSuchenIRC->isEnabled());
    EXPECT_TRUE(editor.ButtonSuchenYSZ->isEnabled());
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    // Deleted at once, before the main window; the editor reference taken from the list is invalid
    // from here on.
    delete ZRGMeldeliste.data();
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

} // namespace
