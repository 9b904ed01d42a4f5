/*
 * Checks that the entry list's import commands and club buttons open the right windows and that
 * the list follows what they change. SetProgramOpeners connects a list with those windows. Modal
 * dialogs go to the function given to SetModalRunner, which plays the user and returns the
 * dialog's result, while the Swiss Sailing window stays open beside the list and is reached
 * through a global pointer. TearDown takes the window down before the race file and removes the
 * runner.
 */
#include "entries/zrg_meldeliste.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "core/zrgsettings.h"
#include "entries/crewrows.h"
#include "entries/meldungdetail.h"
#include "imports/zrg_dbimport.h"
#include "imports/zrg_import.h"
#include "imports/zrg_swisssailing.h"
#include "support/programopeners.h"
#include "support/testsupport.h"
#include "support/menuentries.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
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
        // The file to import from. Its entry is M 1 as well, like the one in the target file, so a
        // correct import has to add a second entry rather than overwrite the first.
        dir.write("alt.zrg", ToAnsi("[M 1]\r\nNation=AUT\r\nSegelnr=5\r\nBootsname=Aria\r\n\r\n"));
        // Names the source file in the settings, because the test itself never picks one in the
        // import window.
        dir.write("zrg.ini", ToAnsi("[OSTRELNG]\r\nZRG_Files=1\r\nZRG_Files0=" + dir.file("alt.zrg") + "\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("M 1", "Segelnr", 0, 0, "1");
        window = std::make_unique<TZRGMeldeliste>(*rf);
        // Without this call the import commands are disabled and the tests could not trigger them.
        SetProgramOpeners(*window, *rf);
        window->show();
        window->RefreshFromRaceFile();
    }
    void TearDown() override
    {
        window.reset();
        // The runner captures local variables of the test by reference; they are gone by now, so
        // it must not be called again.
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
    // Called in place of the dialog's own event loop, so the trigger further down returns only
    // after the clicks made in here.
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGImport*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        pages.append(w->PageControl->currentWidget()->objectName());
        // Only the race file page carries out an import. The other openings are noted and closed,
        // so the entry count and the message come from a single import.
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
    EXPECT_EQ(EntryCaptions(menu).mid(0, 2), QStringList({"csv Import", "zrg Import"}));
    window->zrgImport1->trigger();
    // The text is compared exactly, down to its two spaces after the number.
    EXPECT_EQ(ui.shown, QStringList{"1  datasets have been imported."});
    EXPECT_EQ(window->ListBox->count(), 2);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush()); // written to the working copy afterwards

    QTest::mouseClick(window->ToolButtonImport, Qt::LeftButton); // the button: the window's own first page
    window->csvImport1->trigger();
    // One page for each opening, in order: the zrg command, the button, the csv command.
    EXPECT_EQ(pages, (QStringList{"TabSheetZRG", "TabSheetText", "TabSheetText"}));
}

TEST_F(MeldelisteImportTest, ImportSwissShowsTheSwissSailingWindowBesideTheListAfterWritingTheWorkingCopy)
{
    QAction* entry = EntryCaptioned(window->ToolButtonImport->menu(), "Import Swiss");
    ASSERT_NE(entry, nullptr);
    // An unwritten change, so that the later check proves that opening the window wrote the
    // working copy.
    rf->Setkey("M 1", "Bootsname", 0, 0, "Neu");
    entry->trigger();
    ASSERT_FALSE(ZRGSwissSailing.isNull());
    EXPECT_TRUE(ZRGSwissSailing->isVisible());
    EXPECT_FALSE(ZRGSwissSailing->isModal());
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_TRUE(window->isVisible());
    TZRGSwissSailing* first = ZRGSwissSailing;
    // A second trigger must find the open window instead of making another, hence the comparison
    // of the pointers.
    entry->trigger(); // the same window again
    EXPECT_EQ(ZRGSwissSailing.data(), first);
    QTest::mouseClick(first->BitBtnClose, Qt::LeftButton);
    // Closing only posts the deletion. Delivering that event here destroys the window, and the
    // global pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ZRGSwissSailing.isNull());
    EXPECT_TRUE(ui.shown.isEmpty());
}

// The import commands and the club buttons open windows of other parts of the program: a list made
// without their openers offers them disabled, and once the openers are set they open the real windows.
TEST_F(MeldelisteImportTest, ImportCommandsAndClubButtonsStayDisabledUntilTheirOpenersAreSet)
{
    // Crew member 1 needs a club: the button in that row later opens the club window with this
    // number and this text.
    rf->Setkey("M 1", "Vorschoter", 1, 0, "Anna");
    rf->Setkey("M 1", "VorschoterClub", 1, 0, "Alter Club");
    // A second list, since the one from SetUp already has its openers.
    auto bare = std::make_unique<TZRGMeldeliste>(*rf);
    bare->show();
    bare->RefreshFromRaceFile();
    bare->ListBox->setCurrentRow(0);
    ASSERT_EQ(bare->rechteMeldeID, "M 1");
    TMeldungDetailEditor& editor = *bare->DetailEditor();
    editor.ApplySettingsSlots([](int slot) { return slot == 4; }, false); // "Club-Nr." shown
    const QList<QAction*> imports{bare->ActionImport, bare->csvImport1, bare->zrgImport1, bare->ATPortal,
                                  bare->ActionImportSwiss};
    // Gives each command and button as its caption with "+" or "-", so one comparison covers them
    // all. A crew button that does not exist counts as "-" instead of being dereferenced.
    const auto enabled = [&] {
        QStringList on;
        for (QAction* action : imports)
            on << EntryCaption(action) + (action->isEnabled() ? "+" : "-");
        on << QStringLiteral("Import button") + (bare->ToolButtonImport->isEnabled() ? "+" : "-");
        on << QStringLiteral("Club") + (editor.ButtonDB_Clubs->isEnabled() ? "+" : "-");
        QPushButton* crewClub = editor.CrewRows->ButtonVorschoterDB(1);
        on << QStringLiteral("Crew club") + (crewClub && crewClub->isEnabled() ? "+" : "-");
        return on;
    };
    EXPECT_EQ(enabled(), (QStringList{"Import-", "csv Import-", "zrg Import-", "AT-Portal-", "Import Swiss-",
                                      "Import button-", "Club-", "Crew club-"}));

    // Set while the list is already showing an entry, so the buttons of crew rows that exist by
    // now have to be enabled as well.
    SetProgramOpeners(*bare, *rf);
    EXPECT_EQ(enabled(), (QStringList{"Import+", "csv Import+", "zrg Import+", "AT-Portal+", "Import Swiss+",
                                      "Import button+", "Club+", "Crew club+"}));
    QStringList opened;
    // Notes which window was opened and with what, then rejects it without showing it, so nothing
    // is imported or assigned.
    SetModalRunner([&](QDialog& dialog) {
        if (auto* import = qobject_cast<TZRGImport*>(&dialog))
            opened << QStringLiteral("import ") + import->PageControl->currentWidget()->objectName();
        else if (auto* club = qobject_cast<TZRGDBImport*>(&dialog))
            opened << QStringLiteral("club %1 %2").arg(club->AssignToPerson()).arg(club->EditNr->text());
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(bare->ToolButtonImport, Qt::LeftButton);
    QTest::mouseClick(editor.CrewRows->ButtonVorschoterDB(1), Qt::LeftButton);
    SetModalRunner({});
    EXPECT_EQ(opened, (QStringList{"import TabSheetText", "club 1 Alter Club"}));
}

} // namespace
