/*
 * Runs the real main window over a small race file and checks that its commands, and the buttons
 * inside the group and entry windows, open the windows they stand for. Opened windows are found
 * through global pointers such as ZRGMeldegeld, so a test triggers a command first and then looks
 * at the pointer. The fixture writes the file, builds the main window and refreshes it; afterwards
 * it deletes the windows left over before the main window itself. A repeated command has to reuse
 * the window that is already there.
 */
#include "app/zrg_main.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_gruppenautozuord.h"
#include "entries/zrg_meldegeld_window.h"
#include "entries/zrg_meldeliste.h"
#include "entries/zrg_pickupspez.h"
#include "entries/zrg_team.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tests count on these sections: two groups give the pick-up window its 2 combo box items, and
// their order makes row 0 "G 1" and row 1 "G 2".
const QByteArray kEntryWindowsRegatta = "[STAMMDATEN]\r\nregatta=Herbstpreis\r\nZentral_Gruppen=Y\r\nZentral_Mannschaften=Y\r\n\r\n"
                                        "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                        "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                        "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\n\r\n"
                                        "[G 1]\r\nName=Laser\r\nWertungsart=Class\r\n\r\n"
                                        "[G 2]\r\nName=Gesamt\r\nWertungsart=PickUp\r\n\r\n";

class EntryWindowsOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), kEntryWindowsRegatta);
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        main->RefreshMainWindow();
    }
    void TearDown() override
    {
        // Deleting one window may take others with it. The QPointer of such a window turns null,
        // and deleting null does nothing, whereas a raw pointer would dangle. The main window is
        // left out because the unique_ptr owns it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && !w->parentWidget())
                windows.append(w);
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
        // A message box that turns up in a test here fails it, since none is expected.
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

TEST_F(EntryWindowsOpenTest, MainWindowCommandsOpenTheirWindows)
{
    // Triggering a disabled QAction does nothing, so this check tells a disabled command from one
    // that fails to open its window.
    for (QAction* command : {main->ActionPickUp, main->MenuItemAutoZuordnung, main->ActionMeldegeld, main->ActionTeam})
        ASSERT_TRUE(command->isEnabled()) << command->text().toStdString();
    main->ActionPickUp->trigger();
    ASSERT_TRUE(ZRGPickUpSpez);
    EXPECT_TRUE(ZRGPickUpSpez->isVisible());
    ZRGPickUpSpez->FormActivate();
    EXPECT_EQ(ZRGPickUpSpez->ComboBoxGruppe->count(), 2);
    main->MenuItemAutoZuordnung->trigger();
    ASSERT_TRUE(ZRGGruppenAutoZuord);
    EXPECT_TRUE(ZRGGruppenAutoZuord->isVisible());
    main->ActionMeldegeld->trigger();
    ASSERT_TRUE(ZRGMeldegeld);
    EXPECT_TRUE(ZRGMeldegeld->isVisible());
    main->ActionTeam->trigger();
    ASSERT_TRUE(zrgTeam);
    EXPECT_TRUE(zrgTeam->isVisible());
    // A second request brings the same window forward.
    TZRGMeldegeld* fees = ZRGMeldegeld;
    main->ActionMeldegeld->trigger();
    // Compared by address: a window closed and built anew would also be visible, but would not be
    // the same object.
    EXPECT_EQ(ZRGMeldegeld.data(), fees);
}

TEST_F(EntryWindowsOpenTest, GroupWindowOpensPickUpAndAssignmentForItsSelectedGroup)
{
    main->ActionGruppen->trigger();
    ASSERT_TRUE(ZRGGruppen);
    TZRGGruppen* groups = ZRGGruppen;
    groups->RefreshFromRaceFile();
    EXPECT_TRUE(groups->ActionPickUp->isEnabled());
    ASSERT_TRUE(groups->ButtonZuordnen->isEnabled());
    groups->ListBoxGruppen->setCurrentRow(0);
    QTest::mouseClick(groups->ButtonZuordnen, Qt::LeftButton);
    ASSERT_TRUE(ZRGGruppenAutoZuord);
    EXPECT_EQ(ZRGGruppenAutoZuord->actualClassID, "G 1");
    EXPECT_EQ(FormFontSize(ZRGGruppenAutoZuord), FormFontSize(main.get()));
    // Another group chosen while the assignment window exists is taken at its next activation.
    groups->ListBoxGruppen->setCurrentRow(1);
    EXPECT_EQ(ZRGGruppenAutoZuord->actualClassID, "G 2");
    groups->ActionPickUp->trigger();
    EXPECT_TRUE(ZRGPickUpSpez);
}

TEST_F(EntryWindowsOpenTest, EntryListButtonsOpenFeesAndAssignmentOnceEach)
{
    main->ActionMeldungen->trigger();
    main->ActionMeldungen->trigger(); // found again: still one connection per button
    ASSERT_TRUE(ZRGMeldeliste);
    TZRGMeldeliste* list = ZRGMeldeliste;
    ASSERT_TRUE(list->ToolButtonMeldegeld->isEnabled());
    ASSERT_TRUE(list->ToolButtonautoGr2->isEnabled());
    QTest::mouseClick(list->ToolButtonMeldegeld, Qt::LeftButton);
    ASSERT_TRUE(ZRGMeldegeld);
    QTest::mouseClick(list->ToolButtonautoGr2, Qt::LeftButton);
    ASSERT_TRUE(ZRGGruppenAutoZuord);
    int feeWindows = 0;
    // Counts the live windows, because a second one opened by a doubled connection would not show
    // in the single global pointer.
    for (QWidget* w : QApplication::topLevelWidgets())
        feeWindows += qobject_cast<TZRGMeldegeld*>(w) ? 1 : 0;
    EXPECT_EQ(feeWindows, 1);
}
