/*
 * Tests splitting a race file: the entries of one group, or all of them, go into a new file, and
 * either that file or the source is open afterwards. The first tests call the split functions
 * directly on a race file, and the later ones type and click through the dialog opened from the
 * main window. Results are judged by the section names found in the written files and by the file
 * that is open. Before it writes, the dialog has to get past an existing target, work windows that
 * refuse to close and unsaved changes, and a stop at any of these must leave no new file.
 */
#include "app/filesplit.h"
#include "app/zrg_filesplit.h"
#include "app/zrg_main.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "entries/grouprules.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Three groups: "Gesamt" (G 1) includes "Jugend" (G 2); "Opti" (G 3) stands alone. M 4 sails Gesamt
// and Opti.
const QByteArray kThreeGroups = "[STAMMDATEN]\r\nregatta=Herbstpreis\r\nanzahl_wettfahrten=2\r\n\r\n"
                                "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                "[G 1]\r\nName=Gesamt\r\nWertungsart=Class\r\nincludes=1\xFFG 2\r\n\r\n"
                                "[G 2]\r\nName=Jugend\r\nWertungsart=Class\r\n\r\n"
                                "[G 3]\r\nName=Opti\r\nWertungsart=Class\r\n\r\n"
                                "[M 1]\r\nSegelnr=1\r\nClassesAssignedToYacht=G 1;\r\nZielplatz=\xFF" "1\r\n\r\n"
                                "[M 2]\r\nSegelnr=2\r\nClassesAssignedToYacht=G 2;\r\n\r\n"
                                "[M 3]\r\nSegelnr=3\r\nClassesAssignedToYacht=G 3;\r\n\r\n"
                                "[M 4]\r\nSegelnr=4\r\nClassesAssignedToYacht=G 3;G 1;\r\n\r\n";

// A test works either on a bare race file from OpenRaceFile() or through a main window, never
// both, since each brings its own race file.
class FileSplitTest : public ::testing::Test {
protected:
    // The file is written but not opened, so a test can put other content in its place first.
    void SetUp() override { dir.write("Cup.zrg", kThreeGroups); }
    void TearDown() override
    {
        // These windows work on the race file, one of them through a reference passed to its
        // constructor, so they go before rf and main. A window that was never opened is a null
        // pointer, which delete ignores.
        delete ZRGFileSplit.data();
        delete ZRGGruppen.data();
        delete ZRGMeldeliste.data();
        main.reset();
        rf.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    void OpenRaceFile()
    {
        // Without a main window the program folder is set by hand; TearDown() clears it again.
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("Cup.zrg")}, ui);
    }
    // The sections of a saved race file.
    QStringList Sections(const QString& name)
    {
        QStringList sections;
        // Latin-1 maps every byte to a character, so the 0xFF separators do no harm. Splitting at
        // the line feed leaves a carriage return that trimmed() removes: "[M 4]\r" becomes "M 4".
        for (const QString& line : QString::fromLatin1(dir.read(name)).split(u'\n'))
            if (line.startsWith(u'[') && line.trimmed().endsWith(u']'))
                sections.append(line.trimmed().mid(1).chopped(1));
        return sections;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

TEST_F(FileSplitTest, AGroupKeepsTheEntriesOfTheGroupsItIncludesAndEveryGroup)
{
    OpenRaceFile();
    EXPECT_EQ(RegattaEntryCount(*rf), 4);
    // M 1 and M 4 are assigned to G 1 themselves, and M 2 counts through G 2, which G 1 includes.
    // M 3 sails only G 3 and stays out.
    EXPECT_EQ(GroupEntryCount(*rf, "G 1"), 3);
    const QString target = SplitTargetPath(dir.path(), "Gesamt");
    EXPECT_EQ(target, dir.file("Gesamt.zrg"));
    // The last argument asks for the new file to be open afterwards, which also adds the last line
    // of the message.
    const QString message = SplitRaceFile(*rf, dir.file("Cup.zrg"), target, "G 1", true);
    EXPECT_EQ(message, "Datei gesplitet!\rOrginaldatei: " + dir.file("Cup.zrg") + "\rSplittdatei: " + target
                           + "\rDatei wird geöffnet: " + target);
    EXPECT_EQ(rf->filename(), target);
    const QStringList sections = Sections("Gesamt.zrg");
    for (const char* kept : {"STAMMDATEN", "G 1", "G 2", "G 3", "M 1", "M 2", "M 4"})
        EXPECT_TRUE(sections.contains(kept)) << kept;
    EXPECT_FALSE(sections.contains("M 3"));
    // An entry that is kept stays whole: M 4 still lists G 3, which is why the section of that
    // group has to be kept as well.
    EXPECT_EQ(rf->Getkey("M 4", "ClassesAssignedToYacht", 0, 0), "G 3;G 1;");
    // Index 1 reads the part behind the 0xFF separator; the part before it is empty in this file.
    EXPECT_EQ(rf->Getkey("M 1", "Zielplatz", 1, 0), "1");
    // The source keeps its entries.
    EXPECT_TRUE(Sections("Cup.zrg").contains("M 3"));
}

TEST_F(FileSplitTest, WithoutGroupTheNewFileIsACopyAndTheSourceIsOpenedAgain)
{
    OpenRaceFile();
    // An empty group ID means no selection by group, and false leads back to the source after the
    // split.
    SplitRaceFile(*rf, dir.file("Cup.zrg"), SplitTargetPath(dir.path(), "Kopie"), QString(), false);
    EXPECT_EQ(rf->filename(), dir.file("Cup.zrg"));
    for (const char* entry : {"M 1", "M 2", "M 3", "M 4"})
        EXPECT_TRUE(Sections("Kopie.zrg").contains(entry)) << entry;
}

TEST_F(FileSplitTest, DialogRefusesAnExistingTargetThenSplitsAndClosesTheWorkWindows)
{
    main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file("Cup.zrg")}, ui);
    main->ActionMeldungen->trigger();
    ASSERT_TRUE(ZRGMeldeliste);
    ASSERT_TRUE(main->MenuItemDateiTeilen->isEnabled());
    main->MenuItemDateiTeilen->trigger();
    ASSERT_TRUE(ZRGFileSplit);
    TZRGFileSplit* d = ZRGFileSplit;
    EXPECT_EQ(d->EditAktuelleDatei->text(), dir.file("Cup.zrg"));
    // The field starts with the source's own name, so clicking straight away is the case that must
    // be refused.
    EXPECT_EQ(d->EditNeueDatei->text(), "Cup.zrg");
    EXPECT_TRUE(d->LabelKeineGruppen->isHidden());
    EXPECT_EQ(d->ComboBoxGruppe->count(), 3);

    // The own name: the test run and the split both refuse it.
    QTest::mouseClick(d->ButtonTestlauf, Qt::LeftButton);
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    const QString exists = "Datei existiert bereits!\r" + dir.file("Cup.zrg");
    EXPECT_EQ(ui.shown, QStringList({exists, exists}));
    ui.shown.clear();

    // A name without extension is the same file for both.
    d->EditNeueDatei->clear();
    QTest::keyClicks(d->EditNeueDatei, "Cup");
    QTest::mouseClick(d->ButtonTestlauf, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({exists}));
    ui.shown.clear();

    d->EditNeueDatei->clear();
    QTest::keyClicks(d->EditNeueDatei, "Opti");
    d->ComboBoxGruppe->setFocus();
    // The End key picks the last of the three groups, "Opti", which M 3 and M 4 sail. That gives
    // the count of 2 out of 4 below.
    QTest::keyClick(d->ComboBoxGruppe, Qt::Key_End);
    QTest::mouseClick(d->ButtonTestlauf, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(d->LabelGesamt->text(), "Gesamt Teilnehmer: 4");
    EXPECT_EQ(d->LabelAnzahl->text(), "Anzahl Teilnehmer: 2");
    // The test run only counts; it must not leave a file.
    EXPECT_FALSE(dir.exists("Opti.zrg"));

    // The box starts unticked, so this click is what makes the new file the open one.
    QTest::mouseClick(d->CheckBoxOeffnen, Qt::LeftButton);
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("Datei gesplitet!")) << ui.shown[0].toStdString();
    EXPECT_EQ(Racefile->filename(), dir.file("Opti.zrg"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window may be deleted or merely hidden, and both count as closed. The split dialog
    // itself stays open.
    EXPECT_TRUE(!ZRGMeldeliste || !ZRGMeldeliste->isVisible());
    EXPECT_TRUE(ZRGFileSplit && ZRGFileSplit->isVisible());
    EXPECT_EQ(Sections("Opti.zrg").filter("M ").size(), 2);
}

TEST_F(FileSplitTest, RegattaWithoutGroupsOffersNoButton)
{
    dir.write("Cup.zrg", "[STAMMDATEN]\r\nregatta=Leer\r\n\r\n[FormatConversions]\r\n"
                         "ClassAndParticipationAssignments=DONE\r\nCertificatesIMSORCunificationV2=DONE\r\n\r\n");
    OpenRaceFile();
    auto* d = new TZRGFileSplit(*rf);
    // The global pointer is set by hand, as no main window does it here, so that TearDown() finds
    // the dialog and deletes it before the race file.
    ZRGFileSplit = d;
    d->show();
    EXPECT_FALSE(d->LabelKeineGruppen->isHidden());
    EXPECT_TRUE(d->ButtonTestlauf->isHidden());
    EXPECT_TRUE(d->ButtonSplit->isHidden());
}

TEST_F(FileSplitTest, AWorkWindowThatStaysOpenCancelsTheSplit)
{
    // "Opti" has no scoring type, so the group window asks before it closes.
    QByteArray untyped = kThreeGroups;
    // Takes the scoring type from "Opti" alone; the other two groups keep theirs.
    untyped.replace("Name=Opti\r\nWertungsart=Class\r\n", "Name=Opti\r\n");
    untyped.replace("[STAMMDATEN]\r\n", "[STAMMDATEN]\r\nZentral_Gruppen=Y\r\n");
    dir.write("Cup.zrg", untyped);
    main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file("Cup.zrg")}, ui);
    main->show();
    main->ActionGruppen->trigger();
    ASSERT_TRUE(ZRGGruppen);
    main->MenuItemDateiTeilen->trigger();
    ASSERT_TRUE(ZRGFileSplit);
    TZRGFileSplit* d = ZRGFileSplit;
    d->EditNeueDatei->clear();
    QTest::keyClicks(d->EditNeueDatei, "Gesamt");

    // No keeps the group window open. The windows are asked before anything is written, so there
    // is no new file and the source is still open.
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{GruppenTexte::FrageOhneWertungsart});
    ASSERT_TRUE(ZRGGruppen);
    EXPECT_TRUE(ZRGGruppen->isVisible());
    EXPECT_FALSE(dir.exists("Gesamt.zrg"));
    EXPECT_EQ(Racefile->filename(), dir.file("Cup.zrg"));

    // Let go, the window closes and the split runs.
    ui.shown.clear();
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    // The window's question comes again, now answered with Yes, and the split's report follows it.
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_TRUE(ui.shown[1].startsWith("Datei gesplitet!")) << ui.shown[1].toStdString();
    EXPECT_TRUE(dir.exists("Gesamt.zrg"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!ZRGGruppen || !ZRGGruppen->isVisible());
}

namespace {

// Adds a start with an unsaved result, and each test gives another answer to the question about
// it.
class FileSplitUnsavedTest : public FileSplitTest {
protected:
    TZRGFileSplit* OpenSplitWithUnsavedResult()
    {
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file("Cup.zrg")}, ui);
        main->show();
        // A result typed since the last save, for a yacht of another group than the one split off.
        Racefile->Setkey("M 3", "Zielplatz", 1, 0, "7");
        // An ASSERT macro returns without a value and does not compile in a function that returns
        // a pointer, so the callers assert on the result.
        EXPECT_TRUE(Racefile->IsChanged());
        main->MenuItemDateiTeilen->trigger();
        TZRGFileSplit* d = ZRGFileSplit;
        EXPECT_TRUE(d);
        d->EditNeueDatei->clear();
        QTest::keyClicks(d->EditNeueDatei, "Gesamt");
        return d;
    }
};

} // namespace

TEST_F(FileSplitUnsavedTest, YesSavesTheSourceFirstSoNoResultIsLost)
{
    TZRGFileSplit* d = OpenSplitWithUnsavedResult();
    ASSERT_TRUE(d);
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(ui.shown[0], "Möchten Sie die Änderungen speichern?\r" + dir.file("Cup.zrg"));
    EXPECT_TRUE(ui.shown[1].startsWith("Datei gesplitet!")) << ui.shown[1].toStdString();
    // The source opened again holds the result, on disk and on screen.
    EXPECT_EQ(Racefile->filename(), dir.file("Cup.zrg"));
    // M 3 is not part of "Gesamt", so its result would be in neither file if the source were
    // opened again without being saved.
    EXPECT_EQ(Racefile->Getkey("M 3", "Zielplatz", 1, 0), "7");
    // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
    // the 7 would become part of it.
    EXPECT_TRUE(dir.read("Cup.zrg").contains(QByteArray("Zielplatz=\xFF" "7"))) << dir.read("Cup.zrg").toStdString();
    EXPECT_TRUE(dir.exists("Gesamt.zrg"));
}

TEST_F(FileSplitUnsavedTest, CancelLeavesTheFileAndItsChangesAsTheyAre)
{
    TZRGFileSplit* d = OpenSplitWithUnsavedResult();
    ASSERT_TRUE(d);
    ui.answers = {CoreUi::Answer::Cancel};
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Möchten Sie die Änderungen speichern?\r" + dir.file("Cup.zrg")});
    EXPECT_FALSE(dir.exists("Gesamt.zrg"));
    EXPECT_EQ(Racefile->filename(), dir.file("Cup.zrg"));
    EXPECT_TRUE(Racefile->IsChanged());
    EXPECT_EQ(Racefile->Getkey("M 3", "Zielplatz", 1, 0), "7");
    // Cancel stops the split with both states untouched: the disk still has the original bytes,
    // and the 7 exists only in memory.
    EXPECT_EQ(dir.read("Cup.zrg"), kThreeGroups);
}

// The source was opened cut off: Yes to saving the changes meets the question before the save over the
// cut file; its No saves nothing, and the split, which reopens the file from disk, does not run.
TEST_F(FileSplitUnsavedTest, ACutSourceWhoseSaveIsDeclinedIsNotSplit)
{
    // Drops "1;" and the two line ends, so the file stops at "ClassesAssignedToYacht=G 3;G ".
    const QByteArray cut = kThreeGroups.left(kThreeGroups.size() - 6); // inside M 4's last line
    dir.write("Cup.zrg", cut);
    TZRGFileSplit* d = OpenSplitWithUnsavedResult();
    ASSERT_TRUE(d);
    // Messages from opening the cut file do not belong to the split, and clearing them lets the
    // checks count from the first question.
    ui.shown.clear();
    // The answers are used in order: Yes to saving the changes, then No to writing over the cut
    // file.
    ui.answers = {CoreUi::Answer::Yes, CoreUi::Answer::No};
    QTest::mouseClick(d->ButtonSplit, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(ui.shown[0], "Möchten Sie die Änderungen speichern?\r" + dir.file("Cup.zrg"));
    EXPECT_TRUE(ui.shown[1].contains("ist abgeschnitten")) << ui.shown[1].toStdString();
    EXPECT_FALSE(dir.exists("Gesamt.zrg"));
    EXPECT_EQ(dir.read("Cup.zrg"), cut);
    // The declined save must not clear the flag, since the result is still only in memory.
    EXPECT_TRUE(Racefile->IsChanged());
    EXPECT_EQ(Racefile->Getkey("M 3", "Zielplatz", 1, 0), "7");
}
