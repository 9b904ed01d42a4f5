/*
 * Opens the entry list from the main window's command and checks that the two windows stay in
 * step. The fixture writes a race file with two entries and a settings file into a temporary
 * folder and builds the main window on them. The test runs the command twice, then adds and
 * deletes an entry in the list and reads the new count from the main window's label.
 */
#include "app/zrg_main.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "entries/zrg_meldeliste.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kEntryListOpenRegatta = "[STAMMDATEN]\r\nregatta=Herbstpreis\r\n\r\n"
                                         "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                         "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                         "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\n\r\n"
                                         "[M 2]\r\nSegelnr=7\r\nNation=GER\r\n\r\n";

class MeldelisteOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), kEntryListOpenRegatta);
        dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=9\r\n");
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    }
    void TearDown() override
    {
        // The list goes before the main window; if it was never opened the pointer is null and the
        // delete does nothing.
        delete ZRGMeldeliste.data();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

TEST_F(MeldelisteOpenTest, MeldungenOpensOneEntryListWithTheMainFontAndRefreshesAfterEdits)
{
    ASSERT_TRUE(main->ActionMeldungen->isEnabled());
    // Leaves an unwritten change in the store, without which the check after the command would
    // prove nothing.
    Racefile->Setkey(QStringLiteral("M 1"), QStringLiteral("Bootsname"), 0, 0, QStringLiteral("Zora"));
    main->ActionMeldungen->trigger();
    ASSERT_TRUE(ZRGMeldeliste);
    TZRGMeldeliste* window = ZRGMeldeliste;
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush()); // written to the working copy before opening
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Neustart);
    EXPECT_EQ(FormFontSize(window), FormFontSize(main.get()));
    window->RefreshFromRaceFile();
    EXPECT_EQ(window->ListBox->count(), 2);

    // A second command brings the same window to the front.
    main->ActionMeldungen->trigger();
    EXPECT_EQ(ZRGMeldeliste.data(), window);

    // The two entries of the file become three, and deleting one brings the label back to two.
    window->SpeedButtonNeuClick();
    EXPECT_EQ(main->LabelAnzTln->text(), u"gemeldete Teilnehmer: 3");
    window->SpeedButtonLoeschenClick();
    EXPECT_EQ(main->LabelAnzTln->text(), u"gemeldete Teilnehmer: 2");
    // The question must have been asked exactly once, and the lower count above shows that it was
    // answered with consent.
    EXPECT_TRUE(ui.shown.filter(QStringLiteral("Teilnehmer löschen ?")).size() == 1) << ui.shown.join('|').toStdString();
}
