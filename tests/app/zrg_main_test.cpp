/*
 * Checks the main window and the program's start block on race files in temporary folders: what
 * labels, buttons and menus show, how commands flush and refresh around the window they open, and
 * how closing asks, saves or drops changes. Most tests use one fixture that writes a race file,
 * builds the window on it, changes data through the global Racefile and reads the widgets. Message
 * boxes are replaced by an object whose answers must be queued before the step that asks and whose
 * shown texts are compared afterwards. Race file, settings folder and language are global, so
 * teardown matters as much as setup.
 */
#include "app/mainwindowstate.h"
#include "app/programblock.h"
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "entries/zrg_gruppen.h"

#include "core/errors.h"
#include "gui/urlopener.h"
#include "gui/translations.h"
#include "gui/helppages.h"
#include "gui/windowhelpers.h"

#include "core/ansicodepage.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Raw ANSI bytes as they stand in a race file. 0xFE parts the two lines of the regatta name, shown
// as a space; 0xFF parts the fields of "ueberschrift", whose first is empty here and whose next
// two are the dates. The literal is broken after \xFF because the digits that follow would
// otherwise be read as part of the hex escape.
const QByteArray kCup = "[STAMMDATEN]\r\n"
                        "yachtclub=Union Yacht Club Attersee\r\n"
                        "Verband=OeSV\r\n"
                        "regatta=Herbstpreis\xFEZweiter Tag\r\n"
                        "ueberschrift=\xFF" "01.09.2024\xFF" "02.09.2024\r\n"
                        "\r\n"
                        "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                        "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                        "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\n\r\n"
                        "[M 2]\r\nSegelnr=7\r\nNation=GER\r\n\r\n";

// A main window over a race file in a temporary program folder, without the single-instance test.
class MainWindowTest : public ::testing::Test {
protected:
    // Written before the window exists, so a test can still replace the file or add others before
    // it calls OpenCup().
    void SetUp() override { dir.write(QStringLiteral("Cup.zrg"), kCup); }
    // The order counts: destroying the window may leave deferred deletions, which are delivered
    // before the program folder is taken away.
    void TearDown() override
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    // The constructor reads the settings and asks about a left-over working copy, so "zrg.ini",
    // "Cup.~zrg" and the queued answers must be in place before this call.
    TZRGMain& Open(const QStringList& arguments)
    {
        main = std::make_unique<TZRGMain>(dir.path(), arguments, ui);
        return *main;
    }
    // The argument ends in ".txt", yet the program opens "Cup.zrg", as the first test below
    // checks; only the latter file exists.
    TZRGMain& OpenCup() { return Open({dir.file(QStringLiteral("Cup.txt"))}); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

// The expected texts follow from kCup and this "zrg.ini": two [M n] sections make 2 entries, and
// two recent files leave the third and fourth menu places hidden.
TEST_F(MainWindowTest, StartsWithTheFileNamedOnTheCommandLine)
{
    dir.write(QStringLiteral("zrg.ini"), "[Language]\r\nSelect=1\r\n[File]\r\n1=C:\\Segeln\\R&D.zrg\r\n2=/tmp/b.zrg\r\n");
    TZRGMain& w = OpenCup();
    const QString cup = dir.file(QStringLiteral("Cup.zrg"));
    EXPECT_EQ(Racefile->filename(), cup);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + cup);
    EXPECT_EQ(LanguageIndex, 1);
    EXPECT_EQ(w.LabelClub->text(), u"Union Yacht Club Attersee");
    EXPECT_EQ(w.LabelRegatta->text(), u"Herbstpreis Zweiter Tag");
    EXPECT_EQ(w.LabelDatum->text(), u"01.09.2024 - 02.09.2024");
    EXPECT_EQ(w.LabelAnzTln->text(), u"gemeldete Teilnehmer: 2");
    EXPECT_EQ(w.StatusPanels[2]->text(), u"Union Yacht Club Attersee - OeSV");
    EXPECT_EQ(w.StatusPanels[0]->text(), u"17.12.26"); // the program's clock, in German
    EXPECT_EQ(w.StatusPanels[3]->text(), QString());
    EXPECT_EQ(w.RecentFile(1), u"C:\\Segeln\\R&D.zrg");
    EXPECT_EQ(w.File[0]->text(), u"C:\\Segeln\\R&&D.zrg"); // shown with its "&", opened by its real name
    EXPECT_TRUE(w.File[0]->isVisible());
    EXPECT_TRUE(w.File[1]->isVisible());
    EXPECT_FALSE(w.File[2]->isVisible());
    EXPECT_FALSE(w.File[3]->isVisible());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(w.font().pointSize(), 10); // no section "FontSize"
    EXPECT_EQ(ZRGMain.data(), &w);
}

TEST_F(MainWindowTest, LeftOverWorkingCopyIsLoadedWhenAnsweredYes)
{
    dir.write(QStringLiteral("Cup.~zrg"), "[STAMMDATEN]\r\nyachtclub=Aus der Arbeitskopie\r\n");
    // Queued before OpenCup(), because the question comes while the main window is being built.
    ui.answers = {CoreUi::Answer::Yes};
    TZRGMain& w = OpenCup();
    ASSERT_EQ(ui.shown.size(), 1);
    // The question names the race file whose work it is about.
    EXPECT_TRUE(ui.shown[0].startsWith(QStringLiteral("Es wurden temporäre Daten zur OstrelNG-Datei gefunden.\r\"")
                                       + QDir::toNativeSeparators(dir.file(QStringLiteral("Cup.zrg"))) + QStringLiteral("\"\r")))
        << ui.shown[0].toStdString();
    EXPECT_EQ(w.LabelClub->text(), u"Aus der Arbeitskopie");
    // The loaded data is not what the race file on disk holds, so it counts as unsaved and closing
    // would ask about it.
    EXPECT_TRUE(Racefile->IsChanged());
}

// Declining does not fall back to the race file named on the command line: the program starts with
// an empty "noname.zrg" in the program folder, and neither the club nor the entries of "Cup.zrg"
// show up.
TEST_F(MainWindowTest, LeftOverWorkingCopyAnsweredNoStartsANewUnnamedFile)
{
    dir.write(QStringLiteral("Cup.~zrg"), "[STAMMDATEN]\r\nyachtclub=Aus der Arbeitskopie\r\n");
    ui.answers = {CoreUi::Answer::No};
    TZRGMain& w = OpenCup();
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("noname.zrg")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + dir.file(QStringLiteral("noname.zrg")));
    EXPECT_EQ(w.LabelClub->text(), QString());
    EXPECT_EQ(w.LabelAnzTln->text(), u"gemeldete Teilnehmer: 0");
    // Byte for byte as before: answering No does not discard the work in the left-over copy.
    EXPECT_EQ(dir.read(QStringLiteral("Cup.~zrg")), "[STAMMDATEN]\r\nyachtclub=Aus der Arbeitskopie\r\n");
}

// One row: a single key written over the defaults, then the state expected of each switched
// command. `idx1` tells apart values kept under the same key, such as the association's id at 0
// and the portal switch at 1 of "Zentral_VerbandID".
struct SwitchCase {
    const char* what;
    const char* key;
    int idx1;
    const char* value;
    bool gruppen, portal, orcInt, orcSpez, team;
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in Test a second time.
class MainWindowSwitchTest : public MainWindowTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MainWindowSwitchTest, CentralSwitchesShowButtonsAndEnableItems)
{
    const SwitchCase& c = GetParam();
    TZRGMain& w = OpenCup();
    // The switches decide only for commands whose windows exist.
    for (QAction* command : {w.ActionORCint, w.ActionORCSpez, w.ActionTeam, w.MenuItemSucheYardstick})
        w.SetOpener(command, [] {});
    // Set for every row, so the portal rows differ only in index 1. The "defaults" row shows that
    // an id alone does not bring up the portal button.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_VerbandID"), 0, 0, QStringLiteral("UYCAs"));
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QString::fromUtf8(c.key), c.idx1, 0, QString::fromUtf8(c.value));
    // Setkey changes only the data; the window shows the new switch after a refresh.
    w.RefreshMainWindow();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(w.ButtonGruppen->isVisible(), c.gruppen);
    EXPECT_EQ(w.ActionGruppen->isEnabled(), c.gruppen);
    EXPECT_EQ(w.MenuItemGruppenStartzeiten->isEnabled(), c.gruppen);
    EXPECT_EQ(w.MenuItemWettfahrtStartzeiten->isEnabled(), c.gruppen);
    // The menu itself stays usable without groups; only the entries checked above go off.
    EXPECT_TRUE(w.MenuGruppen->menuAction()->isEnabled());
    EXPECT_EQ(w.ButtonWFNET->isVisible(), c.portal);
    EXPECT_EQ(w.ButtonORCint->isVisible(), c.orcInt);
    EXPECT_EQ(w.ActionORCint->isEnabled(), c.orcInt);
    EXPECT_EQ(w.ButtonORCSpez->isVisible(), c.orcSpez);
    EXPECT_EQ(w.ActionORCSpez->isEnabled(), c.orcSpez);
    EXPECT_EQ(w.ActionTeam->isEnabled(), c.team);
    // Expected on in every row, because none of these switches governs the yardstick search.
    EXPECT_TRUE(w.MenuItemSucheYardstick->isEnabled());
}

// The defaults: groups, ORCint and ORC on, portal and teams off.
INSTANTIATE_TEST_SUITE_P(
    Switches, MainWindowSwitchTest,
    ::testing::Values(SwitchCase{"defaults", "Zentral_Gruppen", 0, "Y", true, false, true, true, false},
                      SwitchCase{"no groups", "Zentral_Gruppen", 0, "N", false, false, true, true, false},
                      SwitchCase{"portal on", "Zentral_VerbandID", 1, "Y", true, true, true, true, false},
                      SwitchCase{"portal off", "Zentral_VerbandID", 1, "N", true, false, true, true, false},
                      SwitchCase{"ORCint off", "Zentral_IMSFunktionen", 0, "N", true, false, false, true, false},
                      SwitchCase{"ORC off", "Zentral_ORCFunktionen", 0, "N", true, false, true, false, false},
                      SwitchCase{"only exactly Y is on", "Zentral_Mannschaften", 0, "y", true, false, true, true,
                                 false},
                      SwitchCase{"teams on", "Zentral_Mannschaften", 0, "Y", true, false, true, true, true}));

// On a bar with enough room each button is as wide as its caption in the current font plus 60
// pixels. The shrinking on a short bar is left to ButtonRoomTest.
TEST_F(MainWindowTest, FontSizeAndButtonWidthsFollowZrgIni)
{
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=14\r\n");
    TZRGMain& w = OpenCup();
    w.resize(2800, w.height()); // room for all buttons as designed
    w.RefreshMainWindow();
    EXPECT_EQ(w.font().pointSize(), 14);
    EXPECT_EQ(w.LabelClub->font().pointSize(), 14);
    // Taken after the refresh, which sets the font from "zrg.ini"; metrics from before it would
    // measure the captions in the old size.
    const QFontMetrics metrics(w.font());
    for (QToolButton* button : w.Buttons)
        EXPECT_EQ(button->width(), metrics.horizontalAdvance(button->text()) + 60) << button->text().toStdString();
    EXPECT_EQ(w.Buttons[12]->text(), u"Ende");
}

// The main window shows what the file and "zrg.ini" hold as it is activated: after another window wrote
// the file, after one that wrote only "zrg.ini" (no change of the file), and back from a dialog of its own.
TEST_F(MainWindowTest, EveryActivationShowsTheFileAndTheSettingsAgain)
{
    TZRGMain& w = OpenCup();
    officer::ShowActive(&w);
    // Writes through a settings object of its own and leaves the race file alone, so the main
    // window can learn of the new size only by reading "zrg.ini" again.
    const auto writeFontSize = [](int size) {
        ZrgSettings settings;
        settings.WriteInteger(QStringLiteral("FontSize"), QStringLiteral("Faktor"), size);
        settings.UpdateFile();
    };

    // The write goes straight to the race file, with no signal and no call to the main window;
    // only its coming back to the front can bring the new name to the label.
    officer::ChangeInAnotherWindow(&w, [] {
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Anderswo"));
    });
    EXPECT_EQ(w.LabelClub->text(), u"Anderswo");

    officer::ChangeInAnotherWindow(&w, [&] { writeFontSize(14); });
    EXPECT_EQ(w.font().pointSize(), 14);

    {
        officer::ModalAnswers answers;
        // Queued before the click, because the modal dialog holds the test inside mouseClick until
        // it is closed. The size is written while the dialog is open, then Escape ends it.
        answers.Then([&](QWidget* about) {
            writeFontSize(9);
            QTest::keyClick(about, Qt::Key_Escape);
        });
        QTest::mouseClick(w.Buttons[10], Qt::LeftButton); // "Info"
        answers.WaitDone();
    }
    // The refresh belongs to the activation, so the fonts may be checked only once the main window
    // has it back.
    officer::ActivationComesBack(&w);
    EXPECT_EQ(w.font().pointSize(), 9);
    EXPECT_EQ(w.LabelClub->font().pointSize(), 9);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

TEST_F(MainWindowTest, AllThirteenButtonsShowOnASmallScreen)
{
    TZRGMain& w = OpenCup();
    for (QAction* command : {w.ActionORCint, w.ActionORCSpez})
        w.SetOpener(command, [] {});
    // The portal button is off by default and needs this switch; the buttons for groups, ORCint
    // and ORC are on by default, so all thirteen can show.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_VerbandID"), 1, 0, QStringLiteral("Y"));
    w.RefreshMainWindow();
    w.show();
    // 1366 pixels less the window's borders.
    w.resize(1358, 600);
    // The new size reaches the button bar through events, so the positions are not settled until
    // these are handled.
    QApplication::processEvents();
    for (QToolButton* button : w.Buttons) {
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        // Together with the next check this bounds the shrinking from both sides: no button runs
        // past the bar's right edge, and none gets narrower than its own caption.
        EXPECT_LE(button->geometry().right(), w.ButtonBar->contentsRect().right()) << button->text().toStdString();
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << button->text().toStdString();
    }
}

// `room` is the width of the bar, `captions` the text widths of the visible buttons, and `extra`
// the pixels each button is expected to get on top of its caption.
struct ButtonRoomCase {
    const char* what;
    int room;
    QList<int> captions;
    int extra;
};

class ButtonRoomTest : public ::testing::TestWithParam<ButtonRoomCase> {};

// The captions' sum is taken from the room and the rest is shared out, limited to 8 up to 60
// pixels. Room 240 with three captions of 40 leaves 120, so 40 each; 300 leaves 180, just the full
// 60; 100 is less than the captions need and gives 8. An empty list gives 60, a case where there
// is nothing to share among.
TEST_P(ButtonRoomTest, ButtonsShrinkTowardsTheirCaptionsOnlyWhereTheBarIsShort)
{
    EXPECT_EQ(ButtonExtraWidth(GetParam().room, GetParam().captions, 60), GetParam().extra) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Bars, ButtonRoomTest,
    ::testing::Values(ButtonRoomCase{"room enough", 1000, {40, 40, 40}, 60},
                      ButtonRoomCase{"just enough", 300, {40, 40, 40}, 60},
                      ButtonRoomCase{"short: the rest shared out", 240, {40, 40, 40}, 40},
                      ButtonRoomCase{"far too short: a few pixels stay", 100, {40, 40, 40}, 8},
                      ButtonRoomCase{"no visible button", 100, {}, 60}));

TEST_F(MainWindowTest, TheStatusBarShowsTheVersion)
{
    TZRGMain& w = OpenCup();
    // Compared with ProgramVersion() itself, so a new version needs no change here; the check
    // below rules out that both are merely empty.
    EXPECT_EQ(w.StatusPanels[1]->text(), QStringLiteral("Version:    ") + ProgramVersion());
    EXPECT_FALSE(ProgramVersion().isEmpty());
}

// A missing or empty "readme.txt" hides the memo, while one that is there but cannot be read as
// text shows a message in it. The same window loads each variant in turn, so every load must also
// replace what the one before left.
TEST_F(MainWindowTest, NewsMemoShowsReadmeAndStaysHiddenWithoutLines)
{
    TZRGMain& w = OpenCup();
    w.LoadNews();
    // isHidden() asks for the memo's own state and does not depend on whether the window around it
    // is on screen.
    EXPECT_TRUE(w.MemoUpdate->isHidden()); // no readme.txt

    dir.write(QStringLiteral("readme.txt"), "");
    w.LoadNews();
    EXPECT_TRUE(w.MemoUpdate->isHidden());

    dir.write(QStringLiteral("readme.txt"), "\xEF\xBB\xBFNeu: Gr\xC3\xBC\xC3\x9F" "e\r\nzweite Zeile\r\n");
    w.LoadNews();
    // This text is UTF-8 with a byte order mark, which must not appear in the memo; the final line
    // end adds no empty line either.
    EXPECT_FALSE(w.MemoUpdate->isHidden());
    EXPECT_EQ(w.MemoUpdate->toPlainText(), u"Neu: Grüße\nzweite Zeile");

    dir.write(QStringLiteral("readme.txt"), "Regatta \x80 10\r\n");
    w.LoadNews();
    // A lone 0x80 is not valid UTF-8, so the text is read in the ANSI code page, where that byte
    // is the euro sign.
    EXPECT_EQ(w.MemoUpdate->toPlainText(), u"Regatta € 10");

    // A zero byte (a crash's block, a picture) makes it no text: none of it is shown.
    dir.write(QStringLiteral("readme.txt"), QByteArray("Neu\r\nRegatta\0 10\r\n", 18));
    // The length 18 is given by hand and counts the zero byte and the last CRLF; taken as a plain
    // C string the data would end at the zero byte.
    w.LoadNews();
    EXPECT_EQ(w.MemoUpdate->toPlainText(), u"No Internet Connection or other problems (2)");

    // The file has to go first, since a folder cannot be made under a name that is in use.
    QFile::remove(dir.file(QStringLiteral("readme.txt")));
    QDir().mkdir(dir.file(QStringLiteral("readme.txt"))); // there, but cannot be read as a file
    w.LoadNews();
    EXPECT_FALSE(w.MemoUpdate->isHidden());
    EXPECT_EQ(w.MemoUpdate->toPlainText(), u"No Internet Connection or other problems (2)");
}

TEST_F(MainWindowTest, ClosingWithoutChangesAsksNothing)
{
    TZRGMain& w = OpenCup();
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(ui.shown.isEmpty());
    // A completed close also lets go of the global race file, so nothing may use Racefile after
    // it.
    EXPECT_EQ(Racefile, nullptr);
    EXPECT_FALSE(dir.exists(QStringLiteral("Cup.~zrg")));
    const ZrgSettings ini(dir.file(QStringLiteral("zrg.ini")));
    // Closing leaves the window's size in "zrg.ini" even when the race file itself had no changes
    // to save.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("ScreenWIDTH"), QStringLiteral("ZRGMain")));
}

TEST_F(MainWindowTest, CancelKeepsTheProgramAndItsWindowsOpen)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Neu"));
    // A plain top-level widget takes the place of a work window. The QPointer turns null if
    // closing the program deletes it, which is how this test and the next tell the two outcomes
    // apart.
    QPointer<QWidget> work = new QWidget;
    work->setWindowTitle(QStringLiteral("Meldungen"));
    work->show();
    ui.answers = {CoreUi::Answer::Cancel};
    EXPECT_FALSE(w.close());
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0], QStringLiteral("Ostrel wird geschlossen\rMöchten Sie die Änderungen speichern ? \r")
                               + dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(Racefile, nullptr);
    // Without this a deletion wrongly scheduled by the cancelled close would still be pending and
    // go unnoticed by the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(work.isNull());
    EXPECT_TRUE(work->isVisible());
    // Nothing else owns this window, and the cancelled close has left it alive.
    delete work.data();
}

TEST_F(MainWindowTest, NoClosesEverythingAndDropsTheChanges)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Neu"));
    // Puts the change into the working copy, so there is one on disk that answering No has to
    // remove.
    Racefile->flushfile();
    QPointer<QWidget> work = new QWidget;
    work->setWindowTitle(QStringLiteral("Meldungen"));
    work->show();
    ui.answers = {CoreUi::Answer::No};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(Racefile, nullptr);
    // Byte for byte the file from SetUp: the dropped change never reached the race file.
    EXPECT_EQ(dir.read(QStringLiteral("Cup.zrg")), kCup);
    EXPECT_FALSE(dir.exists(QStringLiteral("Cup.~zrg")));
    // The work window is deleted through a deferred deletion, so it is gone only after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(work.isNull());
}

TEST_F(MainWindowTest, YesSavesBeforeClosing)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Gespeichert"));
    ui.answers = {CoreUi::Answer::Yes};
    EXPECT_TRUE(w.close());
    // The file is stored in the ANSI code page, so it is decoded before the text is looked for.
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.zrg"))).contains(u"yachtclub=Gespeichert"));
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheProgramOpenWithItsChanges)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Ungespeichert"));
    // A folder under the race file's name makes the write fail for any user; taking away the write
    // permission would not stop a test run as root.
    QFile::remove(dir.file(QStringLiteral("Cup.zrg")));
    QDir().mkdir(dir.file(QStringLiteral("Cup.zrg"))); // the race file can no longer be written
    ui.answers = {CoreUi::Answer::Yes};
    EXPECT_FALSE(w.close());
    // The save question and then the failure message; only the first needs an answer, so one is
    // queued.
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_TRUE(ui.shown[1].contains(u"Cup.zrg"));
    // The close was called off after the failure: the race file is still loaded, still marked as
    // changed and still holds the value, so the user can try to save elsewhere.
    ASSERT_NE(Racefile, nullptr);
    EXPECT_TRUE(Racefile->IsChanged());
    EXPECT_EQ(Racefile->Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0), u"Ungespeichert");
    QDir().rmdir(dir.file(QStringLiteral("Cup.zrg")));
}

// The command has to go through the window's close question instead of ending the program
// directly, so Cancel leaves the window open here as well.
TEST_F(MainWindowTest, EndeRunsTheSameCloseQuestion)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Neu"));
    ui.answers = {CoreUi::Answer::Cancel};
    w.ActionEnde->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.shown.size(), 1);
}

// Works on the computation alone, without a window. An absent count is kept apart from zero, which
// is shown as the number 0.
TEST(MainWindowState, EntryCountFailureIsShownAsNotPossible)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile racefile(dir.path(), {}, ui);
    EXPECT_EQ(ComputeMainWindowState(racefile, std::nullopt).labelAnzTln, u"gemeldete Teilnehmer: nicht möglich");
    EXPECT_EQ(ComputeMainWindowState(racefile, 3).labelAnzTln, u"gemeldete Teilnehmer: 3");
}

// The program block with its single-instance test, in a lock folder of the test's own.
class ProgramBlockTest : public ::testing::Test {
protected:
    void TearDown() override { SetProgramFolder(QString()); }
    // The lock folder is separate from the program folder, so two instances with different program
    // folders can still compete for the same lock.
    ProgramStartOptions Options() const { return {programDir.path(), {}, lockDir.path()}; }
    TempProgramDir programDir;
    TempProgramDir lockDir;
    RecordingUi ui;
};

TEST_F(ProgramBlockTest, ASecondInstanceIsRefusedWithoutWindowOrChange)
{
    // Must stay alive to the end of the test, since the second start is refused only while this
    // instance holds the lock.
    ProgramBlock first(Options(), ui);
    ASSERT_TRUE(first.Start());
    ASSERT_NE(first.MainWindow(), nullptr);
    EXPECT_TRUE(first.MainWindow()->isVisible());

    // A fresh program folder: any file found in it later could only have been written by the
    // refused instance.
    TempProgramDir secondProgram;
    RecordingUi secondUi;
    ProgramBlock second({secondProgram.path(), {}, lockDir.path()}, secondUi);
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(second.RefusedAsSecondInstance());
    EXPECT_EQ(second.MainWindow(), nullptr);
    EXPECT_EQ(secondUi.shown, QStringList{ProgramBlock::SecondInstanceMessage()});
    EXPECT_EQ(ProgramBlock::SecondInstanceMessage(),
              u"This instance will be terminated because another instance of OstrelNG or OstrelRS is already running.");
    EXPECT_TRUE(QDir(secondProgram.path()).isEmpty()); // no "zrg.ini", no race file
    EXPECT_NE(Racefile, nullptr); // the running instance is not disturbed
}

TEST_F(ProgramBlockTest, ALockLeftByACrashedInstanceIsTakenOver)
{
    QProcess shell;
    // The shell prints its own process id and ends. After waitForFinished() that id belongs to a
    // process that is gone, like the one of a crashed instance.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(shell.waitForFinished());
    const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
    // This object serves only to ask for the file name; the lock file itself is written by hand
    // below.
    const QString lockFile = SingleInstanceLock(lockDir.path()).FileName();
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three lines: process id, program name and host name. The host is this machine's, because a
    // process id can be looked up only on the machine that gave it out.
    file.write(deadPid + "\nostrelng\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();

    ProgramBlock block(Options(), ui);
    EXPECT_TRUE(block.Start());
    EXPECT_TRUE(ui.shown.isEmpty());
}

// An empty lock folder turns the single-instance test off. The block is destroyed at the end of
// each pass, so the second pass also shows that the first left nothing behind which prevents a new
// start.
TEST_F(ProgramBlockTest, WithoutTheLockTheProgramStartsAgainAndAgain)
{
    ProgramStartOptions options = Options();
    options.lockDirectory.clear();
    for (int run = 0; run < 2; ++run) {
        ProgramBlock block(options, ui);
        ASSERT_TRUE(block.Start());
        // No file is named on the command line, so the title shows "noname.zrg" in the program
        // folder.
        EXPECT_EQ(block.MainWindow()->windowTitle(),
                  QStringLiteral("Ostrel Regatta Scoring: ") + programDir.file(QStringLiteral("noname.zrg")));
        // A display name set would be appended to every title by the window system.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        EXPECT_TRUE(block.MainWindow()->close()) << ui.shown.join(u'|').toStdString();
    }
}

TEST_F(ProgramBlockTest, AStartFileWithoutWorkingCopyIsReportedAndTheProgramRunsOn)
{
    // The program folder does not exist, so no working copy can be written: the user hears why, and
    // the program keeps running on an empty regatta instead of ending.
    ProgramStartOptions options = Options();
    options.programPath = programDir.file(QStringLiteral("missing/"));
    options.lockDirectory.clear();
    ProgramBlock block(options, ui);
    EXPECT_TRUE(block.Start());
    EXPECT_FALSE(block.RefusedAsSecondInstance());
    ASSERT_NE(block.MainWindow(), nullptr);
    ASSERT_FALSE(ui.shown.isEmpty());
    // Only the first message is compared, as the failing writes may bring more than one.
    EXPECT_TRUE(ui.shown.first().contains(QStringLiteral("konnte nicht geschrieben werden"))) << ui.shown.first().toStdString();
    ASSERT_NE(Racefile, nullptr);
    EXPECT_TRUE(Racefile->MemIniFile.ReadSections().contains(QStringLiteral("FormatConversions")));
    // The regatta in memory is empty apart from the conversion marks: no master data section has
    // been made up for it.
    EXPECT_FALSE(Racefile->MemIniFile.ReadSections().contains(QStringLiteral("STAMMDATEN")));
    // Queued before the close, which asks about saving.
    ui.answers.push_back(CoreUi::Answer::No); // do not save the empty regatta
    block.MainWindow()->close();
}

// ---------------------------------------------------------------------------------------------------------
// Menus and actions

TEST_F(MainWindowTest, CommandsWithTheirWindowAreOnAndTheOthersPresentAndOff)
{
    TZRGMain& w = OpenCup();
    // Teams are off by default, so this switch has to be set for ActionTeam to come on.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_Mannschaften"), 0, 0, QStringLiteral("Y"));
    w.RefreshMainWindow(); // every switch on: only a missing window keeps its command off
    // Every command whose window exists is on; the others are present and off until their window comes.
    const std::vector<std::pair<QAction*, bool>> expected = {
        {w.ActionStammdaten, true},          {w.MenuItemEinstellungen, true},      {w.ActionGruppen, true},
        {w.MenuItemGruppenStartzeiten, true}, {w.MenuItemWettfahrtStartzeiten, true}, {w.ActionMeldungen, true},
        {w.ActionWettfahrt, true},           {w.MenuItemSucheClub, true},          {w.MenuItemSucheYardstick, true},
        {w.ActionListen, true},              {w.ActionYSSpez, true},               {w.ActionHilfe, true},
        {w.ActionNeu, true},                 {w.ActionOeffnen, true},              {w.MenuItemSpeichern, true},
        {w.MenuItemSpeichernUnter, true},    {w.ActionEnde, true},
        {w.MenuItemAutoZuordnung, true},     {w.ActionPickUp, true},               {w.ActionMeldegeld, true},
        {w.ActionTeam, true},                {w.MenuItemImport, true},            {w.MenuItemRefreshCertificates, true},
        {w.MenuItemSucheCertificates, true}, {w.MenuItemWettfahrtDefinition, true},
        {w.MenuItemWettfahrtKopieren, true}, {w.MenuItemGPSBerechnung, true},    {w.ActionORCint, true},
        {w.ActionORCSpez, true},            {w.ActionWFNET, true},                {w.MenuItemDateiTeilen, true},
        {w.ActionAuswaehlen, true},         {w.ActionAnsicht, true},             {w.ActionInfo, true},
    };
    // Each command must also be visible, so one that is off would stay in the menu greyed out.
    // ActionWFNET is on although the portal switch is not set:
    // CentralSwitchesShowButtonsAndEnableItems ties that switch only to the visibility of
    // ButtonWFNET.
    for (const auto& [command, enabled] : expected) {
        EXPECT_EQ(command->isEnabled(), enabled) << command->text().toStdString();
        EXPECT_TRUE(command->isVisible()) << command->text().toStdString();
    }
    EXPECT_TRUE(w.MenuListen->isEnabled());
    EXPECT_TRUE(w.MenuItemImpressum->isEnabled());
    EXPECT_TRUE(w.Buttons[10]->isEnabled()); // "Info"

    // A window given later switches its command on, and its menu entry with it; a switch turned off wins.
    w.SetOpener(w.ActionInfo, {});
    // An empty opener means the command has no window: the action goes off, and the separate
    // "Impressum" entry for the same window follows it.
    EXPECT_FALSE(w.ActionInfo->isEnabled());
    EXPECT_FALSE(w.MenuItemImpressum->isEnabled());
    w.SetOpener(w.ActionInfo, [] {});
    EXPECT_TRUE(w.ActionInfo->isEnabled());
    EXPECT_TRUE(w.MenuItemImpressum->isEnabled());
    w.SetOpener(w.ActionTeam, [] {});
    EXPECT_TRUE(w.ActionTeam->isEnabled());
    // The opener for teams is still set here, so only the switch can turn the command off: it
    // needs both, an opener and the switch.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_Mannschaften"), 0, 0, QStringLiteral("N"));
    w.RefreshMainWindow();
    EXPECT_FALSE(w.ActionTeam->isEnabled());
}

TEST_F(MainWindowTest, StammdatenFlushesAndOpensOneWindowFromMenuEntryAndButton)
{
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=14\r\n");
    TZRGMain& w = OpenCup();
    // Left unflushed on purpose of the checks below: after the command has run, the value must be
    // in the working copy, and no change may be waiting.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Vor dem Öffnen"));
    w.ActionStammdaten->trigger();
    ASSERT_FALSE(ZRGStammdaten.isNull());
    TZRGStammdaten* first = ZRGStammdaten.data();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(FormFontSize(first), 14);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.~zrg"))).contains(u"yachtclub=Vor dem Öffnen"));
    EXPECT_TRUE(ui.shown.isEmpty());

    w.MenuItemEinstellungen->trigger(); // the menu entry brings the same window to the front
    EXPECT_EQ(ZRGStammdaten.data(), first);
    int windows = 0;
    // Counts the visible windows of this class instead of trusting the global pointer, which would
    // not show a second window next to the first.
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += qobject_cast<TZRGStammdaten*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(first->ButtonHilfe->isEnabled()); // given the help pages

    // What the window writes reaches the main window's labels.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Geändert"));
    // Sent by hand in place of an edit in the window; the main window's labels follow this signal,
    // not the Setkey before it.
    Q_EMIT first->masterDataChanged();
    EXPECT_EQ(w.LabelClub->text(), u"Geändert");
    first->close();
}

// All three commands share one window object. Each sets the page anew, so going back through
// ActionGruppen must leave the start time page that the command before had chosen.
TEST_F(MainWindowTest, GruppenAndBothStartzeitenOpenTheScoringGroupWindowOnTheirPage)
{
    TZRGMain& w = OpenCup();
    w.ActionGruppen->trigger();
    ASSERT_FALSE(ZRGGruppen.isNull());
    TZRGGruppen* groups = ZRGGruppen.data();
    EXPECT_TRUE(groups->isVisible());
    EXPECT_EQ(groups->PageControlGruppen->currentWidget(), groups->TabSheetGruppen);
    EXPECT_EQ(FormFontSize(groups), FormFontSize(&w));
    w.MenuItemWettfahrtStartzeiten->trigger();
    EXPECT_EQ(ZRGGruppen.data(), groups);
    EXPECT_EQ(groups->PageControlGruppen->currentWidget(), groups->TabSheetStartzeit);
    w.MenuItemGruppenStartzeiten->trigger();
    EXPECT_EQ(groups->PageControlGruppen->currentWidget(), groups->TabSheetStartzeit);
    w.ActionGruppen->trigger();
    EXPECT_EQ(groups->PageControlGruppen->currentWidget(), groups->TabSheetGruppen);
    groups->close();
}

TEST_F(MainWindowTest, AFailingWindowIsReportedUnderItsLabelAndTheRestOfTheCommandIsSkipped)
{
    TZRGMain& w = OpenCup();
    // Writes a value and then fails, so there is a change waiting that the flush after a
    // successful command would have taken along.
    w.SetOpener(w.MenuItemImport, [] {
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("halb"));
        throw EZrgError(QStringLiteral("Vorlage fehlt"));
    });
    w.MenuItemImport->trigger();
    ASSERT_EQ(ui.shown.size(), 1);
    // The text ends with the source line, which moves with every edit of that file, so only the
    // part before the number is compared.
    EXPECT_TRUE(ui.shown[0].startsWith(u"Create Import: Vorlage fehlt (zrg_main.cpp, line ")) << ui.shown[0].toStdString();
    EXPECT_TRUE(Racefile->IsChangedSinceLastFlush()); // the flush afterwards did not run

    // A standard exception has to be caught and reported like the program's own error class.
    w.SetOpener(w.ActionListen, [] { throw std::runtime_error("kein Speicher"); });
    w.MenuListen->trigger(); // the top item "Listen" runs the same command
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_TRUE(ui.shown[1].startsWith(u"Create ZRGView: kein Speicher"));
}

TEST_F(MainWindowTest, ListenWithABrowserEngineThatCannotStartIsAMessageAndTheProgramGoesOn)
{
    TZRGMain& w = OpenCup();
    // The environment belongs to the whole process, so the old value is kept and put back right
    // after the command; otherwise later tests would look for the browser's helper at the wrong
    // path as well.
    const QByteArray helper = qgetenv("QTWEBENGINE_PROCESS_PATH");
    qputenv("QTWEBENGINE_PROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    w.MenuListen->trigger();
    if (helper.isEmpty())
        qunsetenv("QTWEBENGINE_PROCESS_PATH");
    else
        qputenv("QTWEBENGINE_PROCESS_PATH", helper);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Die Listenansicht kann nicht geöffnet werden: Das Hilfsprogramm des Browsers"))
        << ui.shown[0].toStdString();
    // The failed start must not leave a list window on screen without content.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->objectName() == u"ZRGView");
}

TEST_F(MainWindowTest, CommandTableRunsFlushBeforeAndFlushOrRefreshAfter)
{
    TZRGMain& w = OpenCup();
    struct Seen {
        bool flushedBefore = false;
        int opened = 0;
    } seen;
    // Notes whether changes were still waiting when the window opened, then writes a new value
    // each time. The running number makes every write differ from the last, so there is always
    // something for the flush or the refresh afterwards to show.
    const auto opener = [&seen] {
        seen.flushedBefore = !Racefile->IsChangedSinceLastFlush();
        ++seen.opened;
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0,
                         QStringLiteral("vom Fenster ") + QString::number(seen.opened));
    };
    const auto change = [] {
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Verband"), 0, 0, QStringLiteral("vorher"));
    };

    // "Wettfahrt kopieren / löschen": flush before and after.
    w.SetOpener(w.MenuItemWettfahrtKopieren, opener);
    change();
    // The change made just before lets the opener see whether the flush came first; its own write
    // then shows whether a second flush followed.
    w.MenuItemWettfahrtKopieren->trigger();
    EXPECT_TRUE(seen.flushedBefore);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());

    // "Suche Club": nothing before, nothing after.
    w.SetOpener(w.MenuItemSucheClub, opener);
    change();
    // `change` writes the same value as in the first part; a different one makes sure that
    // something is waiting to be flushed.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Verband"), 0, 0, QStringLiteral("neu"));
    w.MenuItemSucheClub->trigger();
    EXPECT_FALSE(seen.flushedBefore);
    EXPECT_TRUE(Racefile->IsChangedSinceLastFlush());

    // "Wettfahrt": flush before, refresh after (the label shows what the window wrote).
    w.SetOpener(w.ActionWettfahrt, opener);
    // The button runs the command too. The changes of the part before are still unflushed, so they
    // serve as the ones to be flushed first, and the opener's third call writes the "3" expected
    // in the label.
    w.Buttons[8]->click();
    EXPECT_TRUE(seen.flushedBefore);
    EXPECT_EQ(w.LabelClub->text(), u"vom Fenster 3");
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(MainWindowTest, SucheCertificatesAsksFirstAndOnlyYesOpens)
{
    TZRGMain& w = OpenCup();
    int opened = 0;
    w.SetOpener(w.MenuItemSucheCertificates, [&opened] { ++opened; });
    // The answers are used up in order: No for the first trigger, which opens nothing, and Yes for
    // the second.
    ui.answers = {CoreUi::Answer::No, CoreUi::Answer::Yes};
    w.MenuItemSucheCertificates->trigger();
    EXPECT_EQ(opened, 0);
    w.MenuItemSucheCertificates->trigger();
    EXPECT_EQ(opened, 1);
    const QString question = QStringLiteral("Sie können IMS Certifikate suchen, diese werden keinen Teilnehmer zugewiesen !");
    EXPECT_EQ(ui.shown, (QStringList{question, question}));
}

// Although the command is enabled, triggering it leaves everything as it was: no message, no
// flush, no refresh. The waiting change is there so that a flush or a refresh would be noticed.
TEST_F(MainWindowTest, YsSpezIsEnabledAndDoesNothing)
{
    TZRGMain& w = OpenCup();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("ungesichert"));
    EXPECT_TRUE(w.ActionYSSpez->isEnabled());
    w.ActionYSSpez->trigger();
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(Racefile->IsChangedSinceLastFlush()); // not even flushed
    EXPECT_EQ(w.LabelClub->text(), u"Union Yacht Club Attersee"); // not refreshed
}

TEST_F(MainWindowTest, HilfeOpensTheIndexPageThroughTheUrlOpener)
{
    TZRGMain& w = OpenCup();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("documentation/german")));
    dir.write(QStringLiteral("documentation/german/index.htm"), "<html></html>");
    QList<QUrl> opened;
    // Takes the place of the real opener, so no browser starts; returning true reports success.
    SetUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    w.ActionHilfe->trigger();
    // The opener is global and refers to the local list, so it is reset before that list goes out
    // of scope.
    SetUrlOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), dir.file(QStringLiteral("documentation/german/index.htm")));
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(MainWindowTest, HilfeWithoutTheHelpPagesSaysSoInsteadOfOpeningAMissingFile)
{
    TZRGMain& w = OpenCup();
    int opened = 0;
    // Counts calls instead of keeping the address, since here none may come at all.
    SetUrlOpener([&opened](const QUrl&) {
        ++opened;
        return true;
    });
    w.ActionHilfe->trigger();
    SetUrlOpener({});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(ui.shown, QStringList{MissingHelpPageMessage(dir.file(QStringLiteral("documentation/german/index.htm")))});
}

TEST_F(MainWindowTest, LanguageChoiceIsStoredHoweverTheDialogClosed)
{
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=9\r\n");
    TZRGMain& w = OpenCup();
    EXPECT_TRUE(w.ActionAuswaehlen->isEnabled()); // the program's own dialog until another is set
    std::vector<std::pair<int, int>> calls;
    // The replacement gets the current language index and font size and returns the language to
    // store; there is no separate result for a cancelled dialog.
    w.SetLanguageDialog([&calls](int languageIndex, int fontSize) {
        calls.emplace_back(languageIndex, fontSize);
        return 1;
    });
    ASSERT_TRUE(w.ActionAuswaehlen->isEnabled());
    Q_EMIT w.MenuSprache->aboutToShow(); // the top menu shows the dialog at once
    ASSERT_EQ(calls.size(), 1u);
    // Index 0 because this "zrg.ini" has no [Language] section, and 9 is the size stored in it.
    EXPECT_EQ(calls[0], std::make_pair(0, 9));
    EXPECT_EQ(LanguageIndex, 1);
    // The default -1 is no language index, so a key that was never written cannot pass for a
    // stored choice.
    EXPECT_EQ(ZrgSettings(dir.file(QStringLiteral("zrg.ini"))).ReadInteger(QStringLiteral("Language"),
                                                                            QStringLiteral("Select"), -1),
              1);
    // LanguageIndex is global and not reset by TearDown, so the choice made here must not carry
    // over to the tests that follow.
    LanguageIndex = 0;
}

// The slider position runs from 1 to 5, while the stored value is a font size; ScaleMapping below
// checks how one is turned into the other.
struct ScaleCase {
    const char* stored; // [FontSize] Faktor, empty for none
    int shownPosition;
    int chosenPosition;
    int storedAfter;
};

class ScaleCommandTest : public MainWindowTest, public ::testing::WithParamInterface<ScaleCase> {};

// A stored size of 30 lies outside the scale, so the dialog starts at position 3 for size 11;
// choosing position 4 then stores 14. With 14 stored it starts at 4, and choosing 2 stores 9. A
// returned 0 is no position on the slider and stores 11.
TEST_P(ScaleCommandTest, FontSizeDialogStartsFromTheStoredSizeAndStoresTheChosenOne)
{
    const ScaleCase& c = GetParam();
    // An empty string writes no "zrg.ini" at all, which is not the same as a file with an empty
    // value.
    if (*c.stored)
        dir.write(QStringLiteral("zrg.ini"), QByteArray("[FontSize]\r\nFaktor=") + c.stored + "\r\n");
    TZRGMain& w = OpenCup();
    int shown = 0;
    int dialogFont = 0;
    w.SetScaleDialog([&](int position, int fontSize) {
        shown = position;
        dialogFont = fontSize;
        return c.chosenPosition;
    });
    w.Buttons[11]->click(); // "Ansicht"
    EXPECT_EQ(shown, c.shownPosition);
    EXPECT_EQ(dialogFont, ScaleStartFontSize(*c.stored ? QByteArray(c.stored).toInt() : 11));
    EXPECT_EQ(ZrgSettings(dir.file(QStringLiteral("zrg.ini"))).ReadInteger(QStringLiteral("FontSize"),
                                                                            QStringLiteral("Faktor"), -1),
              c.storedAfter);
    // The chosen size is not only stored but already applied to the open window when the command
    // returns.
    EXPECT_EQ(w.font().pointSize(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaleCommandTest,
                         ::testing::Values(ScaleCase{"10", 3, 3, 11}, // the refresh's default stored as 11
                                           ScaleCase{"", 3, 5, 18},   ScaleCase{"7", 1, 1, 7},
                                           ScaleCase{"14", 4, 2, 9},  ScaleCase{"30", 3, 4, 14},
                                           ScaleCase{"6", 3, 0, 11}));

TEST(ScaleMapping, SliderPositionsAndFontSizesMapBothWays)
{
    // The five steps in both directions; any other size or position falls to a default, as the
    // checks after the loop show.
    const std::pair<int, int> steps[] = {{1, 7}, {2, 9}, {3, 11}, {4, 14}, {5, 18}};
    for (auto [position, size] : steps) {
        EXPECT_EQ(ScaleSliderPosition(size), position);
        EXPECT_EQ(ScaleFontSize(position), size);
    }
    // 10 lies between two steps and takes the middle position, so opening the dialog at 10 and
    // confirming stores 11.
    EXPECT_EQ(ScaleSliderPosition(10), 3);
    // 0 and 6 lie just outside the positions 1 to 5 and give the middle size.
    EXPECT_EQ(ScaleFontSize(0), 11);
    EXPECT_EQ(ScaleFontSize(6), 11);
    // Sizes outside 7 to 18 start the dialog at 11: 6 and 19 are one step beyond the ends, while
    // 18 is still taken as it is.
    EXPECT_EQ(ScaleStartFontSize(6), 11);
    EXPECT_EQ(ScaleStartFontSize(19), 11);
    EXPECT_EQ(ScaleStartFontSize(18), 18);
}

} // namespace
