// A crash a moment after the officer committed a value takes nothing he entered: the test program runs
// the program's windows in a child process of its own, types there by keys as the officer does, kills
// it with SIGKILL while the window is still the active one, and opens the working copy it left, as the
// next start does with "Ja".
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "app/mainwindowonfile.h"
#include "entries/meldungdetail.h"
#include "entries/starttimegrid.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"

#include "core/globals.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/safefile.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// Set for the child only: the program folder it works in. The case is the one test the child runs.
const char* const kKilledSessionFolder = "ZRG_KILLED_SESSION_FOLDER";
// The child's line on its standard output once its last key is through.
const QByteArray kTyped = "zrg-killed-session: typed";

const QString kRaceFileName = QStringLiteral("Cup.zrg");

const QByteArray kKilledSessionRegatta = "[STAMMDATEN]\r\n"
                                         "yachtclub=Segelclub Seewinkel\r\n"
                                         "Zentral_Gruppen=Y\r\n"
                                         "anzahl_wettfahrten=2\r\n"
                                         "DateFormat=dd.mm.yyyy\r\n"
                                         "wettfahrtstart=\xFF" "10:00:00\xFF" "10:00:00\r\n"
                                         "\r\n"
                                         "[Counter]\r\nMeldungen=1\r\nGruppen=1\r\n\r\n"
                                         "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                         "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                         // Scored by yardstick: the entry window shows the boat's class and name.
                                         "[G 1]\r\nName=Jollen\r\nWertungsart=Yardstick\r\n\r\n"
                                         "[M 1]\r\nSegelnr=100\r\nNation=AUT\r\nClassesAssignedToYacht=G 1;\r\n\r\n";

// The field's text replaced by `text` as typed, then Tab leaves it.
void Retype(const QString& text)
{
    officer::Press(Qt::Key_A, Qt::ControlModifier);
    officer::TypeLetters(text);
    officer::Press(Qt::Key_Tab);
}

// The arrow keys in the box with the focus until its item reads `shown`.
void ArrowTo(QComboBox* box, const QString& shown)
{
    officer::Press(Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != shown; ++i)
        officer::Press(Qt::Key_Down);
    ASSERT_EQ(box->currentText(), shown);
}

// Runs `command` and waits until `window` (opened by it) has the activation.
template <class Window>
void OpenBy(QAction* command, const QPointer<Window>& window)
{
    command->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window && QApplication::activeWindow() == window; }, 5000))
        << command->text().toStdString() << " opened no window";
    QCoreApplication::processEvents();
}

// The start-time grid's cell of the first group in race `race`, reached by the arrow keys.
void ArrowToStartCell(QTableWidget* grid, int race)
{
    officer::Press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 12 && grid->currentRow() != TStartTimeGrid::kFirstGroupRow; ++i)
        officer::Press(Qt::Key_Down);
    for (int i = 0; i < 4 && grid->currentColumn() != race; ++i)
        officer::Press(Qt::Key_Right);
    ASSERT_EQ(grid->currentRow(), TStartTimeGrid::kFirstGroupRow);
    ASSERT_EQ(grid->currentColumn(), race);
}

struct TypedEntry {
    const char* sail;
    const char* helm;
    const char* boatClass;
    const char* boat;
};
const TypedEntry kEntries[] = {{"101", "Huber", "Laser", "Flink"},
                               {"102", "Maier", "Laser Radial", "Möwe"},
                               {"103", "Öztürk", "Laser", "Blitz"}};

struct KilledSessionCase {
    const char* name;
    // In the child: the officer's keys in one window, which stays the active one.
    std::function<void(TZRGMain&)> type;
    // In the test: what the working copy the child left holds, read as the next start reads it.
    std::function<void(TData_RaceFile&)> expect;
};

const KilledSessionCase kCases[] = {
    {"EntryWindow",
     [](TZRGMain& w) {
         OpenBy(w.ActionMeldungen, ZRGMeldeliste);
         TZRGMeldeliste* entries = ZRGMeldeliste;
         TMeldungDetailEditor* editor = entries->DetailEditor();
         for (const TypedEntry& entry : kEntries) {
             officer::TabTo(entries->ListBox);
             officer::Press(Qt::Key_N, Qt::ControlModifier);
             officer::TabTo(editor->EditSegelnr);
             Retype(QString::fromUtf8(entry.sail));
             officer::TabTo(editor->EditSteuermann);
             Retype(QString::fromUtf8(entry.helm));
             officer::TabTo(editor->EditClass);
             Retype(QString::fromUtf8(entry.boatClass));
             officer::TabTo(editor->EditBootsname);
             Retype(QString::fromUtf8(entry.boat));
             officer::TabTo(editor->CheckListBoxGruppenZuordnung);
             officer::Press(Qt::Key_Home);
             officer::Press(Qt::Key_Space); // the group ticked: the entry is finished
         }
     },
     [](TData_RaceFile& rf) {
         for (const TypedEntry& entry : kEntries) {
             SCOPED_TRACE(entry.sail);
             QString id;
             for (int n = 2; n <= 4; ++n)
                 if (rf.Getkey(QStringLiteral("M %1").arg(n), QStringLiteral("Segelnr"), 0, 0) == entry.sail)
                     id = QStringLiteral("M %1").arg(n);
             ASSERT_FALSE(id.isEmpty()) << "the entry did not come back";
             EXPECT_EQ(rf.Getkey(id, QStringLiteral("Steuermann"), 0, 0), QString::fromUtf8(entry.helm));
             EXPECT_EQ(rf.Getkey(id, QStringLiteral("Bootsklasse"), 0, 0), QString::fromUtf8(entry.boatClass));
             EXPECT_EQ(rf.Getkey(id, QStringLiteral("Bootsname"), 0, 0), QString::fromUtf8(entry.boat));
             EXPECT_TRUE(rf.Getkey(id, QStringLiteral("ClassesAssignedToYacht"), 0, 0).contains(u"G 1"))
                 << rf.Getkey(id, QStringLiteral("ClassesAssignedToYacht"), 0, 0).toStdString();
         }
     }},
    {"MasterData",
     [](TZRGMain& w) {
         OpenBy(w.ActionStammdaten, ZRGStammdaten);
         TZRGStammdaten* form = ZRGStammdaten;
         officer::TabTo(form->EditClub);
         Retype(QStringLiteral("Yachtclub Möwe"));
         officer::TabTo(form->EditRegatta1);
         Retype(QStringLiteral("Frühjahrspreis"));
         officer::TabTo(form->ComboWertungssystem);
         ArrowTo(form->ComboWertungssystem, QStringLiteral("Low-Point"));
         officer::TabTo(form->SpinWettfahrten);
         Retype(QStringLiteral("3"));
         officer::TabTo(form->DateErsterTag->Edit);
         Retype(QStringLiteral("20.06.2026"));
     },
     [](TData_RaceFile& rf) {
         EXPECT_EQ(rf.Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0), QStringLiteral("Yachtclub Möwe"));
         EXPECT_EQ(rf.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0), QStringLiteral("Frühjahrspreis"));
         EXPECT_EQ(rf.Getkey(kStammdaten, QStringLiteral("wertungssystem"), 0, 0), QStringLiteral("Low-Point"));
         EXPECT_EQ(rf.AnzWf(), 3);
         EXPECT_EQ(rf.Getkey(kStammdaten, QStringLiteral("ueberschrift"), 1, 0), QStringLiteral("20.06.2026"));
     }},
    {"StartTimeGrid",
     [](TZRGMain& w) {
         OpenBy(w.MenuItemGruppenStartzeiten, ZRGGruppen);
         QTableWidget* grid = ZRGGruppen->StringGridStartzeit;
         officer::TabTo(grid);
         ArrowToStartCell(grid, 1);
         officer::TypeAndEnter(QStringLiteral("000500"));
         ArrowToStartCell(grid, 2);
         officer::TypeAndEnter(QStringLiteral("001000"));
     },
     [](TData_RaceFile& rf) {
         EXPECT_EQ(rf.Getkey(QStringLiteral("G 1"), QStringLiteral("RelStartzeit"), 1, 0), QStringLiteral("00:05:00"));
         EXPECT_EQ(rf.Getkey(QStringLiteral("G 1"), QStringLiteral("RelStartzeit"), 2, 0), QStringLiteral("00:10:00"));
     }},
};

void PrintTo(const KilledSessionCase& c, std::ostream* out)
{
    *out << c.name;
}

class KilledSessionTest : public ::testing::TestWithParam<KilledSessionCase> {
protected:
    // The child's part: the program on the race file in `folder`, the case's keys, the line that says
    // they are through, then waiting in the event loop as the program does until it is killed.
    static void RunAsTheSessionToBeKilled(const QString& folder)
    {
        RecordingUi ui;
        TZRGMain main(folder, QStringList{folder + kRaceFileName}, ui);
        officer::ShowActive(&main);
        GetParam().type(main);
        QCoreApplication::processEvents();
        // A key that did not get where it was meant to: the child ends and the test shows its output.
        if (::testing::Test::HasFailure())
            std::_Exit(4);
        std::fputs(kTyped.constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        // Killed long before; a test that gave up on it leaves no process behind.
        QEventLoop idle;
        QTimer::singleShot(120000, &idle, &QEventLoop::quit);
        idle.exec();
        std::_Exit(3);
    }

    TempProgramDir dir;
};

} // namespace

TEST_P(KilledSessionTest, WhatWasCommittedIsInTheWorkingCopyItLeft)
{
    if (const QString folder = qEnvironmentVariable(kKilledSessionFolder); !folder.isEmpty()) {
        RunAsTheSessionToBeKilled(folder);
        return;
    }
    dir.write(kRaceFileName, kKilledSessionRegatta);
    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kKilledSessionFolder), dir.path());
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    session.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                               QString::fromLatin1(test->name()))});
    ASSERT_TRUE(session.waitForStarted(30000)) << session.errorString().toStdString();
    QByteArray output;
    const bool typed = QTest::qWaitFor(
        [&] {
            output += session.readAllStandardOutput();
            return output.contains(kTyped) || session.state() == QProcess::NotRunning;
        },
        120000);
    ASSERT_TRUE(typed && output.contains(kTyped)) << "the session did not get through its keys:\n"
                                                  << output.toStdString();
    session.kill(); // SIGKILL: nothing of the program runs any more
    ASSERT_TRUE(session.waitForFinished(30000));
    EXPECT_EQ(session.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(dir.exists(QStringLiteral("Cup.~zrg")));

    // The next start finds the working copy, and "Ja" opens it.
    RecordingUi ui;
    TData_RaceFile reopened(dir.path(), QStringList{dir.file(kRaceFileName)}, ui);
    ASSERT_FALSE(ui.shown.isEmpty());
    EXPECT_TRUE(ui.shown.first().contains(u"temporäre Daten")) << ui.shown.first().toStdString();
    GetParam().expect(reopened);
}

INSTANTIATE_TEST_SUITE_P(Windows, KilledSessionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KilledSessionCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

class WorkingCopyWritesTest : public MainWindowOnFileTest {
protected:
    void SetUp() override
    {
        OpenMainWindowOn(kRaceFileName, kKilledSessionRegatta);
    }
    // Each write of the working copy puts a new file at its name.
    FileIdentity WorkingCopy() const { return IdentityOf(dir.file(QStringLiteral("Cup.~zrg"))); }
};

} // namespace

// The keys of a value go only to memory; the value reaches the working copy once, when it is committed,
// and leaving a field that changed nothing writes nothing.
TEST_F(WorkingCopyWritesTest, AValueIsWrittenOnceWhenItIsCommittedNotAtEachKey)
{
    OpenBy(main->ActionStammdaten, ZRGStammdaten);
    TZRGStammdaten* form = ZRGStammdaten;
    officer::TabTo(form->EditClub);
    officer::Press(Qt::Key_A, Qt::ControlModifier);
    const FileIdentity before = WorkingCopy();
    for (const QChar letter : QStringLiteral("Seewinkel")) {
        officer::TypeLetters(QString(letter));
        EXPECT_EQ(WorkingCopy(), before) << "written at the key " << QString(letter).toStdString();
    }
    EXPECT_EQ(Racefile->Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0), QStringLiteral("Seewinkel"));
    officer::Press(Qt::Key_Tab);
    const FileIdentity committed = WorkingCopy();
    EXPECT_NE(committed, before);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    officer::Press(Qt::Key_Tab);
    officer::Press(Qt::Key_Tab);
    EXPECT_EQ(WorkingCopy(), committed);
    // A box ticked is a value committed by its key.
    officer::TabTo(form->CheckVorschoter);
    const bool ticked = form->CheckVorschoter->isChecked();
    officer::Press(Qt::Key_Space);
    ASSERT_NE(form->CheckVorschoter->isChecked(), ticked);
    EXPECT_NE(WorkingCopy(), committed);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}
