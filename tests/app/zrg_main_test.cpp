#include "app/mainwindowstate.h"
#include "app/programblock.h"
#include "app/zrg_main.h"

#include "core/ansicodepage.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "gui/zrgsettings.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSysInfo>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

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
    void SetUp() override { dir.write(QStringLiteral("Cup.zrg"), kCup); }
    void TearDown() override
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    TZRGMain& Open(const QStringList& arguments)
    {
        main = std::make_unique<TZRGMain>(dir.path(), arguments, ui);
        return *main;
    }
    TZRGMain& OpenCup() { return Open({dir.file(QStringLiteral("Cup.txt"))}); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

TEST_F(MainWindowTest, StartsWithTheFileNamedOnTheCommandLine)
{
    dir.write(QStringLiteral("zrg.ini"), "[Language]\r\nSelect=1\r\n[File]\r\n1=C:\\Segeln\\R&D.zrg\r\n2=/tmp/b.zrg\r\n");
    TZRGMain& w = OpenCup();
    const QString cup = dir.file(QStringLiteral("Cup.zrg"));
    EXPECT_EQ(Racefile->s_filename, cup);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + cup);
    EXPECT_EQ(LanguageIndex, 1);
    EXPECT_EQ(w.LabelClub->text(), u"Union Yacht Club Attersee");
    EXPECT_EQ(w.LabelRegatta->text(), u"Herbstpreis Zweiter Tag");
    EXPECT_EQ(w.LabelDatum->text(), u"01.09.2024 - 02.09.2024");
    EXPECT_EQ(w.LabelAnzTln->text(), u"gemeldete Teilnehmer: 2");
    EXPECT_EQ(w.StatusPanels[2]->text(), u"Union Yacht Club Attersee - OeSV");
    EXPECT_EQ(w.StatusPanels[0]->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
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
    ui.answers = {CoreUi::Answer::Yes};
    TZRGMain& w = OpenCup();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Es wurden temporäre Daten zur OstrelNG-Datei gefunden."));
    EXPECT_EQ(w.LabelClub->text(), u"Aus der Arbeitskopie");
    EXPECT_TRUE(Racefile->b_filechanged);
}

TEST_F(MainWindowTest, LeftOverWorkingCopyAnsweredNoStartsANewUnnamedFile)
{
    dir.write(QStringLiteral("Cup.~zrg"), "[STAMMDATEN]\r\nyachtclub=Aus der Arbeitskopie\r\n");
    ui.answers = {CoreUi::Answer::No};
    TZRGMain& w = OpenCup();
    EXPECT_EQ(Racefile->s_filename, dir.file(QStringLiteral("noname.zrg")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + dir.file(QStringLiteral("noname.zrg")));
    EXPECT_EQ(w.LabelClub->text(), QString());
    EXPECT_EQ(w.LabelAnzTln->text(), u"gemeldete Teilnehmer: 0");
    EXPECT_EQ(dir.read(QStringLiteral("Cup.~zrg")), "[STAMMDATEN]\r\nyachtclub=Aus der Arbeitskopie\r\n");
}

struct SwitchCase {
    const char* what;
    const char* key;
    int idx1;
    const char* value;
    bool gruppen, portal, orcInt, orcSpez, team;
};

class MainWindowSwitchTest : public MainWindowTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MainWindowSwitchTest, CentralSwitchesShowButtonsAndEnableItems)
{
    const SwitchCase& c = GetParam();
    TZRGMain& w = OpenCup();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_VerbandID"), 0, 0, QStringLiteral("UYCAs"));
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QString::fromUtf8(c.key), c.idx1, 0, QString::fromUtf8(c.value));
    w.RefreshMainWindow();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(w.ButtonGruppen->isVisible(), c.gruppen);
    EXPECT_EQ(w.ActionGruppen->isEnabled(), c.gruppen);
    EXPECT_EQ(w.MenuItemGruppenStartzeiten->isEnabled(), c.gruppen);
    EXPECT_EQ(w.MenuItemWettfahrtStartzeiten->isEnabled(), c.gruppen);
    EXPECT_TRUE(w.MenuGruppen->menuAction()->isEnabled());
    EXPECT_EQ(w.ButtonWFNET->isVisible(), c.portal);
    EXPECT_EQ(w.ButtonORCint->isVisible(), c.orcInt);
    EXPECT_EQ(w.ActionORCint->isEnabled(), c.orcInt);
    EXPECT_EQ(w.ButtonORCSpez->isVisible(), c.orcSpez);
    EXPECT_EQ(w.ActionORCSpez->isEnabled(), c.orcSpez);
    EXPECT_EQ(w.ActionTeam->isEnabled(), c.team);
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

TEST_F(MainWindowTest, FontSizeAndButtonWidthsFollowZrgIni)
{
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=14\r\n");
    TZRGMain& w = OpenCup();
    EXPECT_EQ(w.font().pointSize(), 14);
    EXPECT_EQ(w.LabelClub->font().pointSize(), 14);
    const QFontMetrics metrics(w.font());
    for (QToolButton* button : w.Buttons)
        EXPECT_EQ(button->width(), metrics.horizontalAdvance(button->text()) + 60) << button->text().toStdString();
    EXPECT_EQ(w.Buttons[12]->text(), u"Ende");
}

TEST_F(MainWindowTest, NewsMemoShowsReadmeAndStaysHiddenWithoutLines)
{
    TZRGMain& w = OpenCup();
    w.LoadNews();
    EXPECT_TRUE(w.MemoUpdate->isHidden()); // no readme.txt

    dir.write(QStringLiteral("readme.txt"), "");
    w.LoadNews();
    EXPECT_TRUE(w.MemoUpdate->isHidden());

    dir.write(QStringLiteral("readme.txt"), "\xEF\xBB\xBFNeu: Gr\xC3\xBC\xC3\x9F" "e\r\nzweite Zeile\r\n");
    w.LoadNews();
    EXPECT_FALSE(w.MemoUpdate->isHidden());
    EXPECT_EQ(w.MemoUpdate->toPlainText(), u"Neu: Grüße\nzweite Zeile");

    dir.write(QStringLiteral("readme.txt"), "Regatta \x80 10\r\n");
    w.LoadNews();
    EXPECT_EQ(w.MemoUpdate->toPlainText(), u"Regatta € 10");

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
    EXPECT_EQ(Racefile, nullptr);
    EXPECT_FALSE(dir.exists(QStringLiteral("Cup.~zrg")));
    const ZrgSettings ini(dir.file(QStringLiteral("zrg.ini")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("ScreenWIDTH"), QStringLiteral("ZRGMain")));
}

TEST_F(MainWindowTest, CancelKeepsTheProgramAndItsWindowsOpen)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Neu"));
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(work.isNull());
    EXPECT_TRUE(work->isVisible());
    delete work.data();
}

TEST_F(MainWindowTest, NoClosesEverythingAndDropsTheChanges)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Neu"));
    Racefile->flushfile();
    QPointer<QWidget> work = new QWidget;
    work->setWindowTitle(QStringLiteral("Meldungen"));
    work->show();
    ui.answers = {CoreUi::Answer::No};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(Racefile, nullptr);
    EXPECT_EQ(dir.read(QStringLiteral("Cup.zrg")), kCup);
    EXPECT_FALSE(dir.exists(QStringLiteral("Cup.~zrg")));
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
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.zrg"))).contains(u"yachtclub=Gespeichert"));
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheProgramOpenWithItsChanges)
{
    TZRGMain& w = OpenCup();
    w.show();
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Ungespeichert"));
    QFile::remove(dir.file(QStringLiteral("Cup.zrg")));
    QDir().mkdir(dir.file(QStringLiteral("Cup.zrg"))); // the race file can no longer be written
    ui.answers = {CoreUi::Answer::Yes};
    EXPECT_FALSE(w.close());
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_TRUE(ui.shown[1].contains(u"Cup.zrg"));
    ASSERT_NE(Racefile, nullptr);
    EXPECT_TRUE(Racefile->b_filechanged);
    EXPECT_EQ(Racefile->Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0), u"Ungespeichert");
    QDir().rmdir(dir.file(QStringLiteral("Cup.zrg")));
}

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
    ProgramStartOptions Options() const { return {programDir.path(), {}, lockDir.path()}; }
    TempProgramDir programDir;
    TempProgramDir lockDir;
    RecordingUi ui;
};

TEST_F(ProgramBlockTest, ASecondInstanceIsRefusedWithoutWindowOrChange)
{
    ProgramBlock first(Options(), ui);
    ASSERT_TRUE(first.Start());
    ASSERT_NE(first.MainWindow(), nullptr);
    EXPECT_TRUE(first.MainWindow()->isVisible());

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
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(shell.waitForFinished());
    const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
    const QString lockFile = SingleInstanceLock(lockDir.path()).FileName();
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(deadPid + "\nostrelng\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();

    ProgramBlock block(Options(), ui);
    EXPECT_TRUE(block.Start());
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ProgramBlockTest, WithoutTheLockTheProgramStartsAgainAndAgain)
{
    ProgramStartOptions options = Options();
    options.lockDirectory.clear();
    for (int run = 0; run < 2; ++run) {
        ProgramBlock block(options, ui);
        ASSERT_TRUE(block.Start());
        EXPECT_EQ(block.MainWindow()->windowTitle(),
                  QStringLiteral("Ostrel Regatta Scoring: ") + programDir.file(QStringLiteral("noname.zrg")));
        EXPECT_TRUE(block.MainWindow()->close()) << ui.shown.join(u'|').toStdString();
    }
}

TEST_F(ProgramBlockTest, AFailedStartEndsTheProgramWithItsMessage)
{
    // The program folder does not exist, so the working copy cannot be written.
    ProgramStartOptions options = Options();
    options.programPath = programDir.file(QStringLiteral("missing/"));
    options.lockDirectory.clear();
    ProgramBlock block(options, ui);
    EXPECT_FALSE(block.Start());
    EXPECT_FALSE(block.RefusedAsSecondInstance());
    EXPECT_EQ(block.MainWindow(), nullptr);
    EXPECT_FALSE(ui.shown.isEmpty());
    EXPECT_EQ(Racefile, nullptr);
}

} // namespace
