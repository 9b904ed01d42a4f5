/*
 * Tests the commands that create, open and save race files, together with the recent-file list and
 * the settings they write to "zrg.ini". Each test sets up files on disk, queues the file names and
 * answers the user would give, triggers an action and then compares messages, open file, disk
 * content and list. The queues in dialogs and ui have to be filled before the trigger, because the
 * command runs through its questions within that call. File content that differs only in the club
 * name shows which file was really loaded or written. Work windows stand in for open forms:
 * commands that change to another file close them, while refused, cancelled or failed ones leave
 * them alone.
 */
#include "app/filecommands.h"
#include "app/zrg_main.h"

#include "core/ansicodepage.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QCoreApplication>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Answers the file dialogs with scripted names (an empty name cancels) and records what was asked.
QByteArray RaceFileText(const char* club)
{
    // The club name is the only part that varies, so a test can call this again with the same name
    // and compare the result byte for byte with a file that must not have changed.
    return QByteArray("[STAMMDATEN]\r\nyachtclub=") + club
           + "\r\n\r\n[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
             "CertificatesIMSORCunificationV2=DONE\r\n\r\n";
}

// The user's home for the length of the object: a folder of the test's own, made when missing.
class HomeGuard {
public:
    // The old value is taken in the initializer list, before the body replaces the variable.
    explicit HomeGuard(const QString& home) : m_old(qgetenv("HOME"))
    {
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
    }
    ~HomeGuard() { qputenv("HOME", m_old); }
    // A copy would put the old value back a second time, possibly while the original is still
    // meant to be in force.
    HomeGuard(const HomeGuard&) = delete;
    HomeGuard& operator=(const HomeGuard&) = delete;

private:
    QByteArray m_old;
};

// A main window over "Cup.zrg" in a temporary program folder, with "Other.zrg" beside it.
class FileCommandsTest : public ::testing::Test {
protected:
    // Only files and dialogs are prepared here. The window is built by Open(), so a test can first
    // write "zrg.ini" or a left-over working copy for it to find.
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), RaceFileText("Cup Club"));
        dir.write(QStringLiteral("Other.zrg"), RaceFileText("Other Club"));
        SetFileDialogs(&dialogs);
    }
    void TearDown() override
    {
        // The dialogs object dies with the fixture, so the global hook is released first. The
        // deferred deletes run after the main window is gone and before the program folder is
        // cleared.
        SetFileDialogs(nullptr);
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    // The reference is good until main is reset or assigned again. Racefile, which Change() and
    // Club() use, belongs to the opened window's file, so Open() comes before them.
    TZRGMain& Open()
    {
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        return *main;
    }
    // A work window that must be closed before another file is opened.
    QPointer<QWidget> OpenWorkWindow()
    {
        // The window has no parent and no owner. A test that expects it to survive the command has
        // to delete it itself, which is why several end with "delete work.data()".
        QPointer<QWidget> work = new QWidget;
        work->setWindowTitle(QStringLiteral("Meldungen"));
        work->show();
        return work;
    }
    static bool Closed(const QPointer<QWidget>& work)
    {
        // A window closed through deleteLater() still exists until its event is delivered. Without
        // this step the pointer would not be null yet and the window would look open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return work.isNull();
    }
    void Change(const QString& club)
    {
        // Alters the file in memory only, which is what makes the later commands see unsaved
        // changes.
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, club);
    }
    QString Club() { return Racefile->Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0); }
    // Builds a new settings object for each read, so the test keeps no object with values from
    // before the command.
    ZrgSettings Ini() const { return ZrgSettings(dir.file(QStringLiteral("zrg.ini"))); }
    // The keys are the item numbers "1" to "4", counted like RecentFile() and unlike the File
    // array, which starts at 0.
    QString IniFile(int k) const { return Ini().ReadString(QStringLiteral("File"), QString::number(k)); }
    QString IniArbeit() const { return Ini().ReadString(QStringLiteral("Pfade"), QStringLiteral("Arbeit")); }
    // Written in the code page, as the program writes "zrg.ini": a program folder with umlauts reads back.
    void WriteRecentList(const QString& fileSection)
    {
        // The text goes right behind the "[File]" header, so a caller can end its items with a
        // "[Pfade]" section of its own.
        dir.write(QStringLiteral("zrg.ini"), ToAnsi("[File]\r\n" + fileSection));
    }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    // Declared last and so destroyed first, while the ui it was given still exists.
    std::unique_ptr<TZRGMain> main;
};

// ---------------------------------------------------------------------------------------------------------
// The recent-file list

TEST(RecentFiles, OpeningPushesOnTopAndMayHoldANameTwice)
{
    // Pushing d, c, b, a leaves a, b, c, d. Pushing c then gives c, a, b, c: the older c stays as
    // item 4 and d drops off the end. Items count from 1, and numbers outside 1 to 4 read as an
    // empty string.
    TRecentFiles list;
    for (const char* name : {"d", "c", "b", "a"})
        list.PushTop(QString::fromLatin1(name));
    list.PushTop(QStringLiteral("c")); // already item 3
    EXPECT_EQ(list.Item(1), u"c");
    EXPECT_EQ(list.Item(2), u"a");
    EXPECT_EQ(list.Item(3), u"b");
    EXPECT_EQ(list.Item(4), u"c");
    EXPECT_EQ(list.Item(0), QString());
    EXPECT_EQ(list.Item(5), QString());
}

TEST(RecentFiles, AClickMovesTheItemOnTopWithoutDuplicating)
{
    struct Case {
        int k;
        const char* order;
    };
    // Each order is the list after a click on item k of "abcd". For k = 3 the c moves to the front
    // and a and b shift down by one, giving "cabd". The numbers 0 and 5 lie outside the list and
    // must leave it as it was.
    const Case cases[] = {{1, "abcd"}, {2, "bacd"}, {3, "cabd"}, {4, "dabc"}, {0, "abcd"}, {5, "abcd"}};
    for (const Case& c : cases) {
        TRecentFiles list;
        for (int k = 1; k <= 4; ++k)
            list.SetItem(k, QString(QChar(u'a' + k - 1)));
        list.MoveToTop(c.k);
        QString order;
        for (int k = 1; k <= 4; ++k)
            order += list.Item(k);
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << "item " << c.k;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The unsaved-changes question

struct QuestionCase {
    // Chooses the action in Run() and also serves as the name of the test instance.
    const char* command;
    const char* before; // the text before the carriage return
    const char* after;  // after the name
};

// Runs each test once for every command that may leave a changed file behind. The commands share
// the behaviour but not the wording of the question, so the expected text comes with the
// parameter.
class UnsavedChangesTest : public FileCommandsTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    void Run(TZRGMain& w)
    {
        const QString command = QString::fromLatin1(GetParam().command);
        // A name other than "Neu" and "Oeffnen" means the first recent-file item.
        if (command == u"Neu")
            w.ActionNeu->trigger();
        else if (command == u"Oeffnen")
            w.ActionOeffnen->trigger();
        else
            w.File[0]->trigger();
    }
};

TEST_P(UnsavedChangesTest, YesSavesTheChangedFileFirst)
{
    // Gives the recent-file command an item to open. The other two commands get no scripted name,
    // so their dialog is cancelled after the save.
    WriteRecentList("1=" + dir.file(QStringLiteral("Other.zrg")) + "\r\n");
    TZRGMain& w = Open();
    Change(QStringLiteral("Gespeichert"));
    ui.answers = {CoreUi::Answer::Yes};
    Run(w);
    ASSERT_FALSE(ui.shown.isEmpty());
    // For "Oeffnen" this gives "Möchten Sie die Änderungen in ", a carriage return, the path and "
    // speichern?". For the other two the path ends the text.
    EXPECT_EQ(ui.shown[0], QString::fromUtf8(GetParam().before) + u'\r' + dir.file(QStringLiteral("Cup.zrg"))
                               + QString::fromUtf8(GetParam().after));
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.zrg"))).contains(u"yachtclub=Gespeichert"));
}

TEST_P(UnsavedChangesTest, NoFlushesToTheWorkingCopyOnly)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Nur Arbeitskopie"));
    ui.answers = {CoreUi::Answer::No};
    Run(w); // the dialog is cancelled (or the list empty): the old file stays open
    EXPECT_EQ(ui.shown.size(), 1);
    // The answer No keeps the race file byte for byte, while the edit goes to "Cup.~zrg". The
    // change flag stays set, because the race file itself still lacks the edit.
    EXPECT_EQ(dir.read(QStringLiteral("Cup.zrg")), RaceFileText("Cup Club"));
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.~zrg"))).contains(u"yachtclub=Nur Arbeitskopie"));
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_TRUE(Racefile->IsChanged());
}

// The blank after the question mark in the "Neu" text is part of the comparison; the recent-file
// text has none. googletest accepts only letters, digits and underscores in instance names, hence
// "Oeffnen" without the umlaut.
INSTANTIATE_TEST_SUITE_P(
    Commands, UnsavedChangesTest,
    ::testing::Values(QuestionCase{"Neu", "Möchten Sie die Änderungen speichern? ", ""},
                      QuestionCase{"Oeffnen", "Möchten Sie die Änderungen in ", " speichern?"},
                      QuestionCase{"Recent", "Möchten Sie die Änderungen speichern?", ""}),
    [](const auto& info) { return std::string(info.param.command); });

TEST_F(FileCommandsTest, WithoutChangesNothingIsAsked)
{
    TZRGMain& w = Open();
    w.ActionOeffnen->trigger();
    EXPECT_TRUE(ui.shown.isEmpty());
    // One request shows that the command went on to its dialog and did not merely end in silence.
    ASSERT_EQ(dialogs.requests.size(), 1u);
}

// A file nobody changed is never offered for saving: neither the unnamed file the program starts on
// nor an older file whose upgrades find nothing to rewrite.
TEST_F(FileCommandsTest, AnUntouchedFileIsNotOfferedForSaving)
{
    // This file has no [FormatConversions] section, unlike those from RaceFileText(), so it stands
    // for one saved before the conversions were recorded.
    dir.write(QStringLiteral("Alt.zrg"), "[STAMMDATEN]\r\nyachtclub=Alt Club\r\n\r\n[M 1]\r\nSegelnr=7\r\n\r\n");
    const struct {
        const char* name;
        QStringList arguments;
        const char* file;
    } starts[] = {{"unnamed", {}, "noname.zrg"}, {"older file", {dir.file(QStringLiteral("Alt.zrg"))}, "Alt.zrg"}};
    for (const auto& start : starts) {
        main = std::make_unique<TZRGMain>(dir.path(), start.arguments, ui);
        main->show();
        ASSERT_EQ(Racefile->filename(), dir.file(QString::fromLatin1(start.file))) << start.name;
        // The dialogs object is shared by both rounds, so the first round's request must not count
        // in the second.
        dialogs.requests.clear();
        ClickActionButton(main.get(), main->ActionNeu); // the file dialog is cancelled
        EXPECT_TRUE(ui.shown.isEmpty()) << start.name << ": " << ui.shown.join('\n').toStdString();
        EXPECT_EQ(dialogs.requests.size(), 1u) << start.name;
        EXPECT_TRUE(main->close()) << start.name;
        EXPECT_TRUE(ui.shown.isEmpty()) << start.name;
        // The first window and its deferred deletes have to be finished before the next round
        // builds another one over the same folder.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The unnamed start file exists by name only; neither the command nor closing the window may
    // write it.
    EXPECT_FALSE(dir.exists(QStringLiteral("noname.zrg")));
}

TEST_F(FileCommandsTest, AFailedSaveOnTheQuestionStopsTheCommandAndKeepsTheChanges)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Ungespeichert"));
    QFile::remove(dir.file(QStringLiteral("Cup.zrg")));
    // A folder under the file's name makes the write fail on any platform, whatever rights the
    // test runs with.
    QDir().mkdir(dir.file(QStringLiteral("Cup.zrg"))); // the race file can no longer be written
    const QPointer<QWidget> work = OpenWorkWindow();
    // A name is ready, so a command that carried on after the failed save would open "Other.zrg"
    // and be caught by the checks below.
    dialogs.names = {dir.file(QStringLiteral("Other.zrg"))};
    ui.answers = {CoreUi::Answer::Yes};
    w.ActionOeffnen->trigger();
    // First the question about the changes, then the report of the failed save.
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_TRUE(ui.shown[1].startsWith(u"Datei konnte nicht gespeichert werden!"));
    EXPECT_TRUE(dialogs.requests.empty()); // no file chosen, nothing opened
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_EQ(Club(), u"Ungespeichert");
    EXPECT_TRUE(Racefile->IsChanged());
    EXPECT_FALSE(Closed(work));
    delete work.data();
    QDir().rmdir(dir.file(QStringLiteral("Cup.zrg")));
}

// ---------------------------------------------------------------------------------------------------------
// "Neu"

TEST_F(FileCommandsTest, NeuCreatesTheFileAndPutsItOnTopWithoutWritingTheList)
{
    dir.write(QStringLiteral("zrg.ini"), "[File]\r\n1=/alt/eins.zrg\r\n2=/alt/zwei.zrg\r\n");
    // Has to be in place before the dialog is asked for its folder, and stays so to the end of the
    // test.
    const HomeGuard home(dir.file(QStringLiteral("home")));
    TZRGMain& w = Open();
    // The new file is written into this folder, so the folder must exist beforehand.
    QDir().mkdir(dir.file(QStringLiteral("neu")));
    const QString name = dir.file(QStringLiteral("neu/Sommer.zrg"));
    const QPointer<QWidget> work = OpenWorkWindow();
    dialogs.names = {name};
    w.ActionNeu->trigger();

    ASSERT_EQ(dialogs.requests.size(), 1u);
    const TFileDialogRequest& request = dialogs.requests[0];
    EXPECT_EQ(request.kind, TFileDialogRequest::Kind::New);
    EXPECT_EQ(request.title, u"OSTREL ng Neue Datei");
    EXPECT_EQ(request.folder, dir.file(QStringLiteral("home/"))); // no [Pfade] Arbeit yet: the user's home
    EXPECT_EQ(request.filter, u"OSTREL ng (*.zrg)");
    EXPECT_EQ(request.defaultSuffix, u"zrg");

    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Neue Regatta eröffnet: ") + name});
    EXPECT_TRUE(dir.exists(QStringLiteral("neu/Sommer.zrg")));
    EXPECT_EQ(Racefile->filename(), name);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + name);
    EXPECT_TRUE(Closed(work));
    // The new name is pushed on top, so the two older items move down to 2 and 3.
    EXPECT_EQ(w.RecentFile(1), name);
    EXPECT_EQ(w.RecentFile(2), u"/alt/eins.zrg");
    EXPECT_EQ(w.RecentFile(3), u"/alt/zwei.zrg");
    // File counts from 0, so File[2] is item 3, filled only since the new name came in.
    EXPECT_TRUE(w.File[2]->isVisible());
    EXPECT_EQ(IniFile(1), u"/alt/eins.zrg"); // written by the next "Öffnen" or recent-file click
    EXPECT_EQ(IniArbeit(), dir.file(QStringLiteral("neu/")));
    EXPECT_EQ(Ini().ReadString(QStringLiteral("Files"), QStringLiteral("Actual")), name); // kept beside it

    // With no name left in the script the dialog counts as cancelled, so the second "Neu" only
    // shows which folder it starts in.
    dialogs.names.clear();
    w.ActionNeu->trigger(); // the next dialog starts in the working folder
    EXPECT_EQ(dialogs.requests.back().folder, dir.file(QStringLiteral("neu/")));
}

TEST_F(FileCommandsTest, NeuWithAnExistingFileAnsweredNoChangesNothing)
{
    TZRGMain& w = Open();
    const QPointer<QWidget> work = OpenWorkWindow();
    dialogs.names = {dir.file(QStringLiteral("Other.zrg"))};
    ui.answers = {CoreUi::Answer::No};
    w.ActionNeu->trigger();
    // The name of a file that exists leads to a question. After No the command ends before it
    // closes windows or touches the list and the working folder.
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Datei exisistiert! Datei öffnen")});
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_FALSE(Closed(work));
    EXPECT_EQ(w.RecentFile(1), QString());
    EXPECT_EQ(IniArbeit(), QString());
    delete work.data();
}

TEST_F(FileCommandsTest, NeuWithAnExistingFileAnsweredYesOpensItAndLeavesTheList)
{
    TZRGMain& w = Open();
    dialogs.names = {dir.file(QStringLiteral("Other.zrg"))};
    ui.answers = {CoreUi::Answer::Yes};
    w.ActionNeu->trigger();
    EXPECT_EQ(ui.shown, (QStringList{QStringLiteral("Datei exisistiert! Datei öffnen"),
                                     QStringLiteral("Neue Regatta könnte nicht geöffnet werden!")}));
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Other.zrg")));
    EXPECT_EQ(w.LabelClub->text(), u"Other Club");
    // The existing file is opened, yet it enters neither the recent list nor the working folder,
    // unlike a file that "Neu" has created.
    EXPECT_EQ(w.RecentFile(1), QString());
    EXPECT_EQ(IniArbeit(), QString());
}

TEST_F(FileCommandsTest, ACancelledDialogOpensNothing)
{
    TZRGMain& w = Open();
    const QPointer<QWidget> work = OpenWorkWindow();
    // No names are scripted, so both dialogs are cancelled. The two requests prove that each was
    // really shown.
    w.ActionNeu->trigger();
    w.ActionOeffnen->trigger();
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_FALSE(Closed(work));
    delete work.data();
}

// ---------------------------------------------------------------------------------------------------------
// "Öffnen"

TEST_F(FileCommandsTest, OeffnenOpensTheFileAndWritesTheListAndTheWorkingFolder)
{
    const QString other = dir.file(QStringLiteral("Other.zrg"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("r"))));
    // The names under "/r/" are list entries only and are not opened. The real file is item 3, so
    // the test can tell pushing on top from moving up.
    WriteRecentList("1=/r/eins.zrg\r\n2=/r/zwei.zrg\r\n3=" + other + "\r\n4=/r/vier.zrg\r\n"
                    "[Pfade]\r\nArbeit=" + dir.file(QStringLiteral("r/")) + "\r\n");
    TZRGMain& w = Open();
    const QPointer<QWidget> work = OpenWorkWindow();
    dialogs.names = {other};
    w.Buttons[1]->click(); // "Öffnen"

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, TFileDialogRequest::Kind::Open);
    EXPECT_EQ(dialogs.requests[0].title, u"OSTREL ng Datei öffnen");
    EXPECT_EQ(dialogs.requests[0].folder, dir.file(QStringLiteral("r/")));
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(Closed(work));
    EXPECT_EQ(Racefile->filename(), other);
    EXPECT_EQ(w.LabelClub->text(), u"Other Club");
    // Already item 3, it now stands on top a second time.
    const QString expected[4] = {other, QStringLiteral("/r/eins.zrg"), QStringLiteral("/r/zwei.zrg"), other};
    // Before the command the list held eins, zwei, other, vier. The push puts other in front, so
    // vier drops off the end. The window's list and the written one have to agree item by item.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(w.RecentFile(k), expected[k - 1]) << k;
        EXPECT_EQ(IniFile(k), expected[k - 1]) << k;
    }
    EXPECT_EQ(IniArbeit(), dir.path());
    // Each open file has its working copy beside it, so changing files must remove the old copy
    // and create the new one.
    EXPECT_FALSE(dir.exists(QStringLiteral("Cup.~zrg"))); // the old file's working copy is gone
    EXPECT_TRUE(dir.exists(QStringLiteral("Other.~zrg")));
}

TEST_F(FileCommandsTest, OeffnenWithALeftOverWorkingCopyAsksWhetherToLoadIt)
{
    // The copy's club differs from the one in "Other.zrg", so the label tells which of the two was
    // loaded.
    dir.write(QStringLiteral("Other.~zrg"), RaceFileText("Aus der Arbeitskopie"));
    TZRGMain& w = Open();
    dialogs.names = {dir.file(QStringLiteral("Other.zrg"))};
    ui.answers = {CoreUi::Answer::Yes};
    w.ActionOeffnen->trigger();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(QStringLiteral("Es wurden temporäre Daten zur Regattadatei gefunden.\r\"")
                                       + QDir::toNativeSeparators(dir.file(QStringLiteral("Other.zrg"))) + QStringLiteral("\"\r")))
        << ui.shown[0].toStdString();
    EXPECT_EQ(w.LabelClub->text(), u"Aus der Arbeitskopie");
    // Nothing was edited, but the content came from the working copy and is not in the race file
    // yet, so it counts as unsaved.
    EXPECT_TRUE(Racefile->IsChanged());
}

TEST_F(FileCommandsTest, OeffnenWithALeftOverWorkingCopyAnsweredNoListsTheFileThatOpened)
{
    const QString other = dir.file(QStringLiteral("Other.zrg"));
    dir.write(QStringLiteral("Other.~zrg"), RaceFileText("Anderer Benutzer"));
    WriteRecentList("1=/r/eins.zrg\r\n[Pfade]\r\nArbeit=/r/\r\n");
    TZRGMain& w = Open();
    dialogs.names = {other};
    ui.answers = {CoreUi::Answer::No}; // the file is open elsewhere
    w.ActionOeffnen->trigger();

    const QString opened = dir.file(QStringLiteral("noname.zrg"));
    // Answering No opens the unnamed file of the program folder in place of the chosen one. The
    // list and the working folder have to follow the file that is open, not the name picked in the
    // dialog.
    ASSERT_EQ(Racefile->filename(), opened);
    EXPECT_EQ(w.RecentFile(1), opened);
    EXPECT_EQ(IniFile(1), opened);
    EXPECT_EQ(IniFile(2), u"/r/eins.zrg");
    EXPECT_EQ(IniArbeit(), dir.path());
    // The other user's working copy is left alone.
    EXPECT_EQ(dir.read(QStringLiteral("Other.~zrg")), RaceFileText("Anderer Benutzer"));
}

// ---------------------------------------------------------------------------------------------------------
// Recent files

TEST_F(FileCommandsTest, ARecentFileMovesOnTopAndTheListIsWritten)
{
    const QString other = dir.file(QStringLiteral("Other.zrg"));
    // The file is item 3 and item 4 is empty. A click moves it, so the result is other, eins, zwei
    // and again an empty item, where "Öffnen" would have left the name in twice.
    WriteRecentList("1=/r/eins.zrg\r\n2=/r/zwei.zrg\r\n3=" + other + "\r\n[Pfade]\r\nArbeit=/r/\r\n");
    TZRGMain& w = Open();
    const QPointer<QWidget> work = OpenWorkWindow();
    w.File[2]->trigger();
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(Closed(work));
    EXPECT_EQ(Racefile->filename(), other);
    const QString expected[4] = {other, QStringLiteral("/r/eins.zrg"), QStringLiteral("/r/zwei.zrg"), QString()};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(w.RecentFile(k), expected[k - 1]) << k;
        EXPECT_EQ(IniFile(k), expected[k - 1]) << k;
    }
    // An empty item has its menu action hidden.
    EXPECT_FALSE(w.File[3]->isVisible());
    EXPECT_EQ(IniArbeit(), u"/r/"); // not changed by a recent-file click
}

TEST_F(FileCommandsTest, AMissingRecentFileIsReportedAndStaysInTheList)
{
    const QString missing = dir.file(QStringLiteral("Weg.zrg"));
    WriteRecentList("1=/r/eins.zrg\r\n2=" + missing + "\r\n");
    TZRGMain& w = Open();
    const QPointer<QWidget> work = OpenWorkWindow();
    // File[1] is item 2, whose file was never written. The work window survives, so the missing
    // file is noticed before any window is closed.
    w.File[1]->trigger();
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Datei: ") + missing + QStringLiteral(" existiert nicht mehr !")});
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_EQ(w.RecentFile(2), missing);
    EXPECT_EQ(IniFile(1), u"/r/eins.zrg");
    EXPECT_FALSE(Closed(work));
    delete work.data();
}

TEST_F(FileCommandsTest, ARecentFileWithAnAmpersandOpensThatVeryFile)
{
    // Both files exist and have different clubs. If the ampersand were lost on the way from the
    // menu to the file name, "RD.zrg" would open without any message, and only the club and the
    // path would give it away.
    dir.write(QStringLiteral("R&D.zrg"), RaceFileText("Forschung"));
    dir.write(QStringLiteral("RD.zrg"), RaceFileText("Falsche Datei"));
    const QString name = dir.file(QStringLiteral("R&D.zrg"));
    WriteRecentList("1=/r/eins.zrg\r\n2=" + name + "\r\n");
    TZRGMain& w = Open();
    // Qt takes a single ampersand in an action's text as the mark of a shortcut letter and shows a
    // doubled one as the character, so the text differs from the file name.
    EXPECT_EQ(w.File[1]->text(), QString(name).replace(u'&', QStringLiteral("&&")));
    w.File[1]->trigger();
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(Racefile->filename(), name);
    EXPECT_EQ(w.LabelClub->text(), u"Forschung");
    EXPECT_EQ(IniFile(1), name);
}

// ---------------------------------------------------------------------------------------------------------
// "Speichern" and "Speichern unter"

TEST_F(FileCommandsTest, SpeichernSavesWithoutAQuestion)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Gesichert"));
    w.MenuItemSpeichern->trigger();
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_FALSE(Racefile->IsChanged());
    // Read back from disk, because a cleared change flag alone would not prove that anything was
    // written.
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.zrg"))).contains(u"yachtclub=Gesichert"));
}

TEST_F(FileCommandsTest, AFailedSpeichernIsReportedAndKeepsTheChangeFlag)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Ungespeichert"));
    // The race file is already loaded, so replacing it with a folder of the same name spoils only
    // the writing.
    QFile::remove(dir.file(QStringLiteral("Cup.zrg")));
    QDir().mkdir(dir.file(QStringLiteral("Cup.zrg")));
    w.MenuItemSpeichern->trigger();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Datei konnte nicht gespeichert werden!\r"));
    EXPECT_TRUE(ui.shown[0].contains(u"Cup.zrg"));
    // The flag has to survive the failure; otherwise later commands would drop the edit without
    // asking.
    EXPECT_TRUE(Racefile->IsChanged());
    QDir().rmdir(dir.file(QStringLiteral("Cup.zrg")));
}

TEST_F(FileCommandsTest, SpeichernUnterGoesOnWithTheNewFileAndLeavesWindowsAndList)
{
    WriteRecentList("1=/r/eins.zrg\r\n[Pfade]\r\nArbeit=" + dir.path() + "\r\n");
    TZRGMain& w = Open();
    Change(QStringLiteral("Kopie"));
    const QPointer<QWidget> work = OpenWorkWindow();
    const QString name = dir.file(QStringLiteral("Kopie.zrg"));
    dialogs.names = {name};
    w.MenuItemSpeichernUnter->trigger();

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, TFileDialogRequest::Kind::SaveAs);
    EXPECT_EQ(dialogs.requests[0].title, u"OSTREL ng Speichern als");
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Datei gespeichert als :") + name});
    EXPECT_EQ(Racefile->filename(), name);
    EXPECT_FALSE(Racefile->IsChanged());
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Kopie.zrg"))).contains(u"yachtclub=Kopie"));
    // The edit goes into the new file alone; the old one keeps the content it had when it was
    // opened.
    EXPECT_EQ(dir.read(QStringLiteral("Cup.zrg")), RaceFileText("Cup Club"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + name);
    // Saving under another name goes on with the same data, so open work windows remain valid and
    // stay. Neither the list nor the working folder is written.
    EXPECT_FALSE(Closed(work));
    EXPECT_EQ(w.RecentFile(1), u"/r/eins.zrg");
    EXPECT_EQ(IniFile(1), u"/r/eins.zrg");
    EXPECT_EQ(IniArbeit(), dir.path());
    delete work.data();
}

TEST_F(FileCommandsTest, SpeichernUnterAnExistingFileAnsweredNoLeavesEverything)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Nicht hierhin"));
    const QString other = dir.file(QStringLiteral("Other.zrg"));
    dialogs.names = {other};
    ui.answers = {CoreUi::Answer::No};
    w.MenuItemSpeichernUnter->trigger();
    // The overwrite question is the only message, so after No there is neither a success nor a
    // failure report.
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Soll Datei überschrieben werden ?\r") + other});
    EXPECT_EQ(dir.read(QStringLiteral("Other.zrg")), RaceFileText("Other Club"));
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_TRUE(Racefile->IsChanged());
}

TEST_F(FileCommandsTest, AFailedSpeichernUnterIsReportedAndTheOldFileStaysOpen)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Ungespeichert"));
    dialogs.names = {dir.file(QStringLiteral("fehlt/Kopie.zrg"))}; // a folder that does not exist
    w.MenuItemSpeichernUnter->trigger();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Datei konnte nicht gespeichert werden!"));
    // The file name, the window title and the change flag may switch to the new file only after a
    // successful write. Here it fails, so all of them still belong to "Cup.zrg".
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_TRUE(Racefile->IsChanged());
    EXPECT_EQ(Club(), u"Ungespeichert");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ostrel Regatta Scoring: ") + dir.file(QStringLiteral("Cup.zrg")));
}

TEST_F(FileCommandsTest, SpeichernUnterOntoAFileOpenElsewhereIsRefused)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Nicht hierhin"));
    const QString other = dir.file(QStringLiteral("Other.zrg"));
    // A working copy beside the target marks it as open for somebody else, even though the test
    // has no second program running.
    dir.write(QStringLiteral("Other.~zrg"), RaceFileText("Anderer Benutzer"));
    dialogs.names = {other};
    ui.answers = {CoreUi::Answer::Yes}; // an overwrite question would be answered Yes
    w.MenuItemSpeichernUnter->trigger();

    // One message means that the refusal comes in place of the overwrite question. Had that been
    // asked, the Yes waiting above would have let the other user's file be replaced.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Die Datei ist zur Zeit durch einen anderen Benutzer geöffnet")) << ui.shown[0].toStdString();
    EXPECT_TRUE(ui.shown[0].endsWith(other));
    EXPECT_EQ(dir.read(QStringLiteral("Other.zrg")), RaceFileText("Other Club"));
    EXPECT_EQ(dir.read(QStringLiteral("Other.~zrg")), RaceFileText("Anderer Benutzer"));
    EXPECT_EQ(Racefile->filename(), dir.file(QStringLiteral("Cup.zrg")));
    EXPECT_TRUE(Racefile->IsChanged());
    EXPECT_EQ(Club(), u"Nicht hierhin");
}

TEST_F(FileCommandsTest, SpeichernUnterOntoTheOpenFileItselfIsNoRefusal)
{
    TZRGMain& w = Open();
    Change(QStringLiteral("Gespeichert"));
    const QString cup = dir.file(QStringLiteral("Cup.zrg"));
    // The open file has a working copy of its own beside it, which must not be taken for that of
    // another user. Only the usual overwrite question is left.
    dialogs.names = {cup};
    ui.answers = {CoreUi::Answer::Yes};
    w.MenuItemSpeichernUnter->trigger();
    EXPECT_EQ(ui.shown, (QStringList{QStringLiteral("Soll Datei überschrieben werden ?\r") + cup,
                                     QStringLiteral("Datei gespeichert als :") + cup}));
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Cup.zrg"))).contains(u"yachtclub=Gespeichert"));
}

TEST_F(FileCommandsTest, SpeichernUnterWorksWhenTheOpenFilesFolderIsGone)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("stick")));
    dir.write(QStringLiteral("stick/Cup.zrg"), RaceFileText("Cup Club"));
    // Built here rather than with Open(), because the race file lies in a subfolder that can be
    // removed while the program folder stays.
    main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("stick/Cup.zrg"))}, ui);
    TZRGMain& w = *main;
    Change(QStringLiteral("Vom Stick gerettet"));
    // Takes the race file and everything else in its folder, so the new file can be filled only
    // from the data the program still holds.
    ASSERT_TRUE(QDir(dir.file(QStringLiteral("stick"))).removeRecursively()); // the stick is pulled out
    const QString name = dir.file(QStringLiteral("Rettung.zrg"));
    dialogs.names = {name};
    w.MenuItemSpeichernUnter->trigger();

    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Datei gespeichert als :") + name});
    EXPECT_EQ(Racefile->filename(), name);
    EXPECT_FALSE(Racefile->IsChanged());
    EXPECT_TRUE(FromAnsi(dir.read(QStringLiteral("Rettung.zrg"))).contains(u"yachtclub=Vom Stick gerettet"));
    // The working copy has to move along to the new file's folder, as the old place no longer
    // exists.
    EXPECT_TRUE(dir.exists(QStringLiteral("Rettung.~zrg")));
}

} // namespace
