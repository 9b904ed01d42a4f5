// Ctrl+S saves the race file from whatever window the officer works in, as the main window's "Speichern"
// does: what a window holds typed and not yet stored is taken first, then the file is written.
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "app/mainwindowonfile.h"
#include "entries/meldungdetail.h"
#include "entries/starttimegrid.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"
#include "races/zrg_wettfahrt.h"

#include "core/globals.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/menuentries.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both races start at 10:00:00, and the literals are split after \xFF so that the digits of the
// time are not read as part of the escape. The one entry has sail number 101 and belongs to G 1,
// which the typed start time and finish time below build on.
const QByteArray kSaveFromEveryWindowRegatta = "[STAMMDATEN]\r\n"
                                               "yachtclub=Segelclub Seewinkel\r\n"
                                               "Zentral_Gruppen=Y\r\n"
                                               "Zentral_Mannschaften=Y\r\n"
                                               "anzahl_wettfahrten=2\r\n"
                                               "wettfahrtstart=\xFF" "10:00:00\xFF" "10:00:00\r\n"
                                               "\r\n"
                                               "[Counter]\r\nMeldungen=1\r\nGruppen=3\r\n\r\n"
                                               "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                               "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                               "[G 1]\r\nName=Laser\r\nWertungsart=Class\r\n\r\n"
                                               // The course windows open for groups scored by ORC.
                                               "[G 2]\r\nName=ORC International\r\nWertungsart=IMS\r\n\r\n"
                                               "[G 3]\r\nName=ORC Club\r\nWertungsart=ORC\r\n\r\n"
                                               "[M 1]\r\nSegelnr=101\r\nNation=AUT\r\nClassesAssignedToYacht=G 1;\r\n\r\n";

class SaveFromEveryWindowTest : public MainWindowOnFileTest {
protected:
    void SetUp() override
    {
        OpenMainWindowOn(QStringLiteral("Cup.zrg"), kSaveFromEveryWindowRegatta);
    }
    // Runs `command` of the main window and gives back the window it opened, active.
    QWidget* OpenedBy(QAction* command)
    {
        // Remembers which windows are visible before the command, since the new one is recognised
        // only by not being among them.
        QSet<QWidget*> before;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                before << window;
        command->trigger();
        QCoreApplication::processEvents();
        // Menus are top-level widgets too and are skipped, so that a popup is not taken for the
        // opened window.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !before.contains(window) && !qobject_cast<QMenu*>(window)) {
                officer::ShowActive(window);
                return window;
            }
        // Records the failure and returns null, which a caller has to check before using the
        // window.
        ADD_FAILURE() << EntryCaption(command).toStdString() << " opened no window";
        return nullptr;
    }
    // Ctrl+S pressed where the focus is; afterwards the file on disk holds all the store holds.
    void SaveByCtrlS(const char* where)
    {
        officer::Press(Qt::Key_S, Qt::ControlModifier);
        // This only shows that the store has nothing left to write; Saved() below looks at the
        // file itself.
        EXPECT_FALSE(Racefile->IsChanged()) << where << ": not saved";
    }
    // A value of the race file on disk as the next start reads it.
    QString Saved(const QString& id, const QString& key, int idx1 = 0) const
    {
        // Works on a copy in a folder of its own, so that opening it does not interfere with the
        // race file the main window holds open. The separate ui keeps messages from this reading
        // out of ui.shown, which the tests expect to be empty.
        TempProgramDir elsewhere;
        elsewhere.write(QStringLiteral("Cup.zrg"), dir.read(QStringLiteral("Cup.zrg")));
        RecordingUi quiet;
        TData_RaceFile saved(elsewhere.path(), QStringList{elsewhere.file(QStringLiteral("Cup.zrg"))}, quiet);
        return saved.Getkey(id, key, idx1, 0);
    }
    // Tab until `target` has the focus.
};

} // namespace

// Every window the main window opens beside it: a change in the store, Ctrl+S in that window, the file saved.
TEST_F(SaveFromEveryWindowTest, CtrlSInEveryWindowSavesTheRaceFile)
{
    TZRGMain& w = *main;
    // The loop does the same for each command: open the window, change the store, press Ctrl+S,
    // compare the file, close the window.
    for (QAction* command : {w.ActionStammdaten, w.ActionGruppen, w.MenuItemAutoZuordnung, w.ActionPickUp,
                             w.ActionMeldungen, w.ActionMeldegeld, w.ActionTeam, w.ActionWettfahrt,
                             w.MenuItemWettfahrtDefinition, w.MenuItemGPSBerechnung, w.ActionORCint,
                             w.ActionORCSpez, w.MenuItemDateiTeilen, w.ActionListen}) {
        const std::string name = EntryCaption(command).toStdString();
        SCOPED_TRACE(name);
        // Guards against a window that is destroyed while the round is still running.
        QPointer<QWidget> window = OpenedBy(command);
        ASSERT_TRUE(window);
        // The value contains the window's class name, so a text saved from a window of another
        // class cannot pass for this one.
        const QString club = QStringLiteral("Club aus ") + QString::fromLatin1(window->metaObject()->className());
        Racefile->Setkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0, club);
        ASSERT_TRUE(Racefile->IsChanged());
        // The key press goes to the active window. If the main window were still active, the round
        // would only test the main window's own shortcut.
        ASSERT_EQ(QApplication::activeWindow(), window.data());
        SaveByCtrlS(name.c_str());
        EXPECT_EQ(Saved(kStammdaten, QStringLiteral("yachtclub")), club);
        window->close();
        QCoreApplication::processEvents();
        // The next command must start from an active main window, otherwise its new window could
        // meet a focus still in transit.
        officer::ActivationComesBack(main.get());
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

// In the windows the officer types into most, the value still being typed goes into the file with Ctrl+S.
TEST_F(SaveFromEveryWindowTest, CtrlSTakesWhatIsStillTypedAndSavesIt)
{
    TZRGMain& w = *main;
    {
        SCOPED_TRACE("master data");
        OpenedBy(w.ActionStammdaten);
        TZRGStammdaten* form = ZRGStammdaten;
        ASSERT_TRUE(form);
        officer::TabTo(form->EditRegatta1);
        // Selects the old name so that the typed one replaces it. No Return and no change of focus
        // follows, so the text is only in the field when Ctrl+S is pressed.
        officer::Press(Qt::Key_A, Qt::ControlModifier);
        officer::TypeLetters(QStringLiteral("Frühjahrspreis"));
        SaveByCtrlS("master data");
        EXPECT_EQ(Saved(kStammdaten, QStringLiteral("regatta")), QStringLiteral("Frühjahrspreis"));
        form->close();
        officer::ActivationComesBack(main.get());
    }
    {
        SCOPED_TRACE("start-time grid");
        OpenedBy(w.MenuItemGruppenStartzeiten);
        TZRGGruppen* groups = ZRGGruppen;
        ASSERT_TRUE(groups);
        QTableWidget* grid = groups->StringGridStartzeit;
        officer::TabTo(grid);
        // Starts from the first cell and walks with the arrow keys. Both loops are bounded, so a
        // grid that does not react ends in a failed check and not in an endless loop.
        officer::Press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 12 && grid->currentRow() != TStartTimeGrid::kFirstGroupRow; ++i)
            officer::Press(Qt::Key_Down);
        for (int i = 0; i < 4 && grid->currentColumn() != 1; ++i)
            officer::Press(Qt::Key_Right);
        ASSERT_EQ(grid->currentColumn(), 1);
        officer::Type(QStringLiteral("000500")); // the cell's editor open, nothing committed yet
        // Shows that the time is not in the store yet, so the saved value can only come from the
        // open cell editor. The digits 000500 are stored as 00:05:00 under index 1, the first
        // race.
        ASSERT_NE(Racefile->Getkey(QStringLiteral("G 1"), QStringLiteral("RelStartzeit"), 1, 0), "00:05:00");
        SaveByCtrlS("start-time grid");
        EXPECT_EQ(Saved(QStringLiteral("G 1"), QStringLiteral("RelStartzeit"), 1), QStringLiteral("00:05:00"));
        groups->close();
        officer::ActivationComesBack(main.get());
    }
    {
        SCOPED_TRACE("entry window");
        OpenedBy(w.ActionMeldungen);
        TZRGMeldeliste* entries = ZRGMeldeliste;
        ASSERT_TRUE(entries);
        TMeldungDetailEditor* editor = entries->DetailEditor();
        officer::TabTo(entries->ListBox);
        // Ctrl+N makes a new entry, and the name is typed into that one and not into M 1.
        officer::Press(Qt::Key_N, Qt::ControlModifier);
        officer::TabTo(editor->EditSteuermann);
        officer::TypeLetters(QStringLiteral("Müller"));
        // The id is read only after the new entry exists, and the check against M 1 makes sure
        // that the editor has moved on to it.
        const QString id = editor->MeldungID();
        ASSERT_NE(id, QStringLiteral("M 1"));
        SaveByCtrlS("entry window");
        EXPECT_EQ(Saved(id, QStringLiteral("Steuermann")), QStringLiteral("Müller"));
        entries->close();
        officer::ActivationComesBack(main.get());
    }
    {
        SCOPED_TRACE("race window");
        OpenedBy(w.ActionWettfahrt);
        TZRGWettfahrt* race = ZRGWettfahrt;
        ASSERT_TRUE(race);
        officer::TabTo(race->EditFilter);
        {
            officer::ModalAnswers answers;
            // The answer is prepared before the sail number is entered, because that entry opens a
            // modal window and the typing call does not return until it is closed. Sail number 101
            // leads to M 1, and 114450 becomes its finish time 11:44:50 in race 1.
            answers.Then([](QWidget*) { officer::TypeAndEnter(QStringLiteral("114450")); });
            officer::TypeAndEnter(QStringLiteral("101"));
            // Waits until the prepared answer has been used, so that Ctrl+S is not pressed while
            // the modal window is still open.
            answers.WaitDone();
        }
        officer::ActivationComesBack(race);
        SaveByCtrlS("race window");
        EXPECT_EQ(Saved(QStringLiteral("M 1"), QStringLiteral("Zielzeit"), 1), QStringLiteral("11:44:50"));
        race->close();
        officer::ActivationComesBack(main.get());
    }
    // None of the saves may have brought up a message, as an officer pressing Ctrl+S should not be
    // interrupted.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}
