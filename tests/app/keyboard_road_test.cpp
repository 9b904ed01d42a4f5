// The first regatta as the README walks it, with the keyboard alone: from "Neu" through master data,
// groups, an entry, the races and their finishing times to the printed list, then the saved file read
// back as it is opened the next time.
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "app/mainwindowonfile.h"
#include "entries/meldungdetail.h"
#include "entries/starttimegrid.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"
#include "races/zrg_wettfahrt.h"
#include "races/racedefinition.h"
#include "races/zrg_wettfahrtdefinition.h"
#include "view/viewoptions.h"
#include "view/zrg_view.h"

#include "core/globals.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Plays a complete regatta through simulated key presses in one long test and checks after each
// window that the typed values have reached the global Racefile. The fixture starts on a nearly
// empty race file with scripted file dialogs, and its helpers open a window by keys, fill a field
// and close the window with Esc. The steps build on one another: the group ticked in the entries,
// the start times and the finishing time all feed the printed list. Each window must therefore be
// closed and the main window active again before the next menu letter is pressed. At the end the
// saved file is loaded by a second main window and compared again.
class KeyboardRoadTest : public MainWindowOnFileTest {
protected:
    // The scripted dialogs go in before the window opens, so no file dialog can wait for a real
    // user. The starting file has empty master data and marks both format conversions as DONE.
    void SetUp() override
    {
        SetFileDialogs(&dialogs);
        OpenMainWindowOn(QStringLiteral("noname.zrg"), "[STAMMDATEN]\r\n\r\n[FormatConversions]\r\n"
                                                       "ClassAndParticipationAssignments=DONE\r\n"
                                                       "CertificatesIMSORCunificationV2=DONE\r\n\r\n");
    }
    // The base class tears down first, while the scripted dialogs are still installed. The pointer
    // is then cleared because `dialogs` is a member and dies with the fixture.
    void TearDown() override
    {
        MainWindowOnFileTest::TearDown();
        SetFileDialogs(nullptr);
    }
    // Alt and the menu's letter, then the entry's letter.
    static void MenuEntry(Qt::Key menuLetter, QMenu* menu, Qt::Key entryLetter)
    {
        officer::Press(menuLetter, Qt::AltModifier);
        // The entry's letter only means something to the open popup, so this waits for exactly
        // that menu. On a timeout the ASSERT returns here and the letter is not pressed at all.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }, 5000))
            << menu->title().toStdString() << " did not open";
        officer::Press(entryLetter);
    }
    // Waits until `window` (opened by the keys just pressed) has the activation.
    template <class Window>
    static void Opened(const QPointer<Window>& window, const char* what)
    {
        // The pointer is taken by reference and read afresh at each poll: it may still be null
        // when the wait begins and be filled only once the window is created.
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window && QApplication::activeWindow() == window; }, 5000))
            << what << " did not open";
        QCoreApplication::processEvents();
    }
    // Esc closes `window`; the main window gets the activation back.
    template <class Window>
    void ClosedByEsc(const QPointer<Window>& window, const char* what)
    {
        officer::Press(Qt::Key_Escape);
        // Both ways of closing count: a deleted window turns the QPointer null, a hidden one stays
        // but is no longer visible.
        ASSERT_TRUE(QTest::qWaitFor([&window] { return !window || !window->isVisible(); }, 5000))
            << what << " stayed open after Esc";
        // The next step's Alt or Ctrl keys are meant for the main window, so it has to be active
        // before this returns.
        officer::ActivationComesBack(main.get());
    }
    // Tab (or Shift+Tab) until `target` has the focus.
    // The field's text replaced by `text` as typed, then Tab leaves it.
    static void Retype(const QString& text)
    {
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it.
        officer::Press(Qt::Key_A, Qt::ControlModifier);
        officer::TypeLetters(text);
        // Leaving the field commits the value. The focus is then on some other control, so callers
        // move to their next field with TabTo.
        officer::Press(Qt::Key_Tab);
    }
    // The arrow keys in the box with the focus until its item reads `shown`.
    static void ArrowTo(QComboBox* box, const QString& shown)
    {
        // Starting at the first item means that Down alone can reach every other one; the item at
        // index 2 takes two presses. The loop stops after count() presses, so a text the box does
        // not offer ends in the ASSERT below.
        officer::Press(Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != shown; ++i)
            officer::Press(Qt::Key_Down);
        ASSERT_EQ(box->currentText(), shown);
    }
    // Reads one master data value straight from the race file. `idx1` is 0 for plain values and
    // the race number for values kept per race, so 1 is the first race.
    QString Stamm(const QString& key, int idx1 = 0) const { return Racefile->Getkey(kStammdaten, key, idx1, 0); }

    ScriptedFileDialogs dialogs;
};

} // namespace

TEST_F(KeyboardRoadTest, TheFirstRegattaFromNeuToThePrintedListWithoutTheMouse)
{
    // This reference is valid only until main.reset() near the end; the reopened window is a
    // different object.
    TZRGMain& w = *main;
    const QString file = dir.file(QStringLiteral("Fruehjahr.zrg"));

    // 1. "Datei" → "Neu".
    dialogs.names = {file};
    // The file name has to be queued before these keys, because "Neu" asks for it as soon as the
    // entry is chosen.
    MenuEntry(Qt::Key_D, w.MenuDatei, Qt::Key_N);
    // Compares the whole list, so a second message would fail too. Clearing it afterwards lets the
    // later isEmpty() checks cover everything from here on.
    ASSERT_EQ(ui.shown, QStringList{QStringLiteral("Neue Regatta eröffnet: ") + file});
    ui.shown.clear();
    ASSERT_EQ(Racefile->filename(), file);
    officer::ActivationComesBack(main.get());

    // 2. "Stammdaten" → "Einstellungen": club, regatta, two races, Low-Point.
    MenuEntry(Qt::Key_S, w.MenuStammdaten, Qt::Key_E);
    Opened(ZRGStammdaten, "master data");
    {
        TZRGStammdaten* form = ZRGStammdaten;
        officer::TabTo(form->EditClub);
        Retype(QStringLiteral("Segelclub Seewinkel"));
        officer::TabTo(form->EditRegatta1);
        Retype(QStringLiteral("Frühjahrspreis"));
        officer::TabTo(form->ComboWertungssystem);
        ArrowTo(form->ComboWertungssystem, QStringLiteral("Low-Point"));
        officer::TabTo(form->SpinWettfahrten);
        Retype(QStringLiteral("2"));
        // Checked while the window is still open: the values must arrive when their fields are
        // left, not when the window closes.
        EXPECT_EQ(Stamm(QStringLiteral("yachtclub")), "Segelclub Seewinkel");
        EXPECT_EQ(Stamm(QStringLiteral("regatta")), "Frühjahrspreis");
        EXPECT_EQ(Stamm(QStringLiteral("wertungssystem")), "Low-Point");
        EXPECT_EQ(Racefile->AnzWf(), 2);
        ClosedByEsc(ZRGStammdaten, "master data");
    }

    // 3. "Gruppen" (Ctrl+G): "Neu" (Ctrl+N) asks for the name; its "Wertungsart" "Class".
    officer::Press(Qt::Key_G, Qt::ControlModifier);
    Opened(ZRGGruppen, "scoring groups");
    {
        TZRGGruppen* groups = ZRGGruppen;
        officer::TabTo(groups->ListBoxGruppen);
        officer::ModalAnswers answers;
        // Set up before Ctrl+N is pressed, because the name is asked in a modal dialog and its
        // keys have to come while that dialog is open.
        answers.Then([](QWidget* dialog) {
            ASSERT_TRUE(qobject_cast<QInputDialog*>(dialog)) << dialog->metaObject()->className();
            officer::Press(Qt::Key_A, Qt::ControlModifier);
            officer::Type(QStringLiteral("Laser"));
            officer::Press(Qt::Key_Return);
        });
        officer::Press(Qt::Key_N, Qt::ControlModifier);
        answers.WaitDone();
        officer::ActivationComesBack(groups);
        ASSERT_EQ(groups->ListBoxGruppen->count(), 1);
        EXPECT_EQ(groups->ListBoxGruppen->item(0)->text(), "Laser");
        officer::TabTo(groups->ComboBoxArt);
        ArrowTo(groups->ComboBoxArt, QStringLiteral("Class"));
        ClosedByEsc(ZRGGruppen, "scoring groups");
    }
    // Entries and times refer to the group by this section name, not by its visible name "Laser".
    // The check below proves that the first group got it.
    const QString group = QStringLiteral("G 1");
    ASSERT_EQ(Racefile->Getkey(group, QStringLiteral("Name"), 0, 0), "Laser");
    EXPECT_EQ(Racefile->Getkey(group, QStringLiteral("Wertungsart"), 0, 0), "Class");

    // 4. "Meldungen" → "Meldungen": two entries by Ctrl+N, each ticked in the group "Laser".
    MenuEntry(Qt::Key_M, w.MenuMeldungen, Qt::Key_M);
    Opened(ZRGMeldeliste, "entry list");
    {
        TZRGMeldeliste* entries = ZRGMeldeliste;
        TMeldungDetailEditor* editor = entries->DetailEditor();
        const struct {
            const char* sail;
            const char* helm;
        } boats[] = {{"101", "Huber"}, {"102", "Maier"}};
        for (const auto& boat : boats) {
            // In the second pass the focus is still in the group list of the boat before, so it is
            // brought back to the entry list before Ctrl+N.
            officer::TabTo(entries->ListBox);
            officer::Press(Qt::Key_N, Qt::ControlModifier);
            officer::TabTo(editor->EditSegelnr);
            Retype(QString::fromUtf8(boat.sail));
            officer::TabTo(editor->EditSteuermann);
            Retype(QString::fromUtf8(boat.helm));
            officer::TabTo(editor->CheckListBoxGruppenZuordnung);
            // Home makes the first row the current one, which is the row Space then ticks.
            officer::Press(Qt::Key_Home);
            ASSERT_EQ(editor->CheckListBoxGruppenZuordnung->count(), 1);
            officer::Press(Qt::Key_Space);
            EXPECT_EQ(editor->CheckListBoxGruppenZuordnung->item(0)->checkState(), Qt::Checked) << boat.sail;
        }
        EXPECT_EQ(entries->ListBox->count(), 2);
        ClosedByEsc(ZRGMeldeliste, "entry list");
    }
    const QString first = QStringLiteral("M 1"), second = QStringLiteral("M 2");
    ASSERT_EQ(Racefile->Getkey(first, QStringLiteral("Segelnr"), 0, 0), "101");
    ASSERT_EQ(Racefile->Getkey(second, QStringLiteral("Segelnr"), 0, 0), "102");
    EXPECT_EQ(Racefile->Getkey(second, QStringLiteral("Steuermann"), 0, 0), "Maier");
    // The tick is stored as the group's section name, so this looks for "G 1" rather than "Laser".
    EXPECT_TRUE(Racefile->Getkey(first, QStringLiteral("ClassesAssignedToYacht"), 0, 0).contains(group));

    // 5. "Wettfahrt" → "Wettfahrt Defintion": the first race's start time typed into its cell.
    MenuEntry(Qt::Key_W, w.MenuWettfahrt, Qt::Key_D);
    Opened(ZRGWettfahrtDef, "race definition");
    {
        QTableWidget* grid = ZRGWettfahrtDef->StringGridWettfahrtDaten;
        officer::TabTo(grid);
        officer::Press(Qt::Key_Home, Qt::ControlModifier);
        // The column is found by its constant, not by a fixed number of presses. The limit of 12
        // keeps the loop from running forever, and the ASSERT below reports a column that was not
        // reached.
        for (int i = 0; i < 12 && grid->currentColumn() != ColStartZeit; ++i)
            officer::Press(Qt::Key_Right);
        ASSERT_EQ(grid->currentColumn(), ColStartZeit);
        ASSERT_EQ(grid->currentRow(), 0);
        // Six digits without separators are enough: 103000 is stored as 10:30:00. The race is row
        // 0 of the grid but index 1 in the file.
        officer::TypeAndEnter(QStringLiteral("103000"));
        EXPECT_TRUE(Stamm(QStringLiteral("wettfahrtstart"), 1).contains(u"10:30:00"))
            << Stamm(QStringLiteral("wettfahrtstart"), 1).toStdString();
        ClosedByEsc(ZRGWettfahrtDef, "race definition");
    }

    // The group's start: "Gruppen" → "Startzeiten", its gap to the race's start in the first race's column.
    MenuEntry(Qt::Key_G, w.MenuGruppen, Qt::Key_S);
    Opened(ZRGGruppen, "start times");
    {
        TZRGGruppen* groups = ZRGGruppen;
        // This is the same window that step 3 opened for the group's name, so the test makes sure
        // that the menu entry brought up the start time page.
        ASSERT_EQ(groups->PageControlGruppen->currentWidget(), groups->TabSheetStartzeit);
        QTableWidget* grid = groups->StringGridStartzeit;
        officer::TabTo(grid);
        officer::Press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 12 && grid->currentRow() != TStartTimeGrid::kFirstGroupRow; ++i)
            officer::Press(Qt::Key_Down);
        for (int i = 0; i < 4 && grid->currentColumn() != 1; ++i)
            officer::Press(Qt::Key_Right);
        ASSERT_EQ(grid->currentRow(), TStartTimeGrid::kFirstGroupRow);
        ASSERT_EQ(grid->currentColumn(), 1);
        // 000500 is a gap of five minutes, stored as 00:05:00 under race 1. With the race's start
        // at 10:30:00 the group starts at 10:35:00, which the printed list must show later.
        officer::TypeAndEnter(QStringLiteral("000500"));
        EXPECT_EQ(Racefile->Getkey(group, QStringLiteral("RelStartzeit"), 1, 0), "00:05:00");
        ClosedByEsc(ZRGGruppen, "start times");
    }

    // 6. and 7. "Wettfahrt" → "Wettfahrt": sorted by "Segelnummer", the filter field takes 101's time;
    // the Menu key on 102 gives it "DNS".
    MenuEntry(Qt::Key_W, w.MenuWettfahrt, Qt::Key_W);
    Opened(ZRGWettfahrt, "race window");
    {
        TZRGWettfahrt* race = ZRGWettfahrt;
        officer::TabTo(race->ComboBoxSort);
        ArrowTo(race->ComboBoxSort, QStringLiteral("Segelnummer"));
        officer::TabTo(race->EditFilter);
        officer::ModalAnswers answers;
        // Runs after the line below it has begun: "101" and Enter bring up a modal dialog, and
        // 114450 is typed there as the finishing time 11:44:50.
        answers.Then([](QWidget*) { officer::TypeAndEnter(QStringLiteral("114450")); });
        officer::TypeAndEnter(QStringLiteral("101"));
        answers.WaitDone();
        officer::ActivationComesBack(race);
        EXPECT_EQ(Racefile->Getkey(first, QStringLiteral("Zielzeit"), 1, 0), "11:44:50");

        officer::TabTo(race->ListBox1);
        officer::Press(Qt::Key_Home);
        // With 101 finished only one boat is left in this list, and the checks below make sure it
        // is 102.
        ASSERT_EQ(race->ListBox1->count(), 1);
        // Space is pressed only if Home has not already selected the boat.
        if (race->SelectedOpenID() != second)
            officer::Press(Qt::Key_Space);
        ASSERT_EQ(race->SelectedOpenID(), second);
        officer::PressMenuKey();
        ASSERT_TRUE(QTest::qWaitFor([race] { return QApplication::activePopupWidget() == race->PopupMenuOffen; }, 5000))
            << "the Menu key opened no status menu";
        officer::Press(Qt::Key_S); // "DNS"
        EXPECT_EQ(Racefile->Getkey(second, QStringLiteral("Status"), 1, 0), "DNS");
        officer::TabTo(race->EditFilter);
        ClosedByEsc(ZRGWettfahrt, "race window");
    }

    // 9. and 10. "Listen": "Wettfahrtergebnis" of race 1 for the group, "Aktualisieren" (F5), then
    // "Drucken" (Ctrl+P) opens the preview of that list, closed again with Esc once it has painted.
    officer::Press(Qt::Key_L, Qt::AltModifier);
    // "Listen" has no submenu, so Alt and its letter open the window directly and MenuEntry, which
    // waits for a popup, does not fit.
    Opened(ZRGView, "results window");
    {
        TZRGView* results = ZRGView;
        // Tab leads from the choices into the browser's page and not out again: the officer goes back
        // with Shift+Tab from the field the window opens in.
        officer::TabTo(results->CheckListBoxlisten, Qt::Key_Backtab);
        officer::Press(Qt::Key_Home);
        for (int i = 0; i < 12 && results->CheckListBoxlisten->currentRow() != ListWettfahrtergebnis; ++i)
            officer::Press(Qt::Key_Down);
        officer::Press(Qt::Key_Space);
        EXPECT_EQ(results->CheckListBoxlisten->item(ListWettfahrtergebnis)->checkState(), Qt::Checked);
        officer::TabTo(results->CheckListBoxMeldungen);
        officer::Press(Qt::Key_Home);
        for (int i = 0; i < 8 && results->CheckListBoxMeldungen->currentRow() != ModeNachWertungsgruppen; ++i)
            officer::Press(Qt::Key_Down);
        officer::Press(Qt::Key_Space);
        EXPECT_EQ(results->CheckListBoxMeldungen->item(ModeNachWertungsgruppen)->checkState(), Qt::Checked);
        officer::TabTo(results->ButtonAlleGruppen);
        officer::Press(Qt::Key_Space);
        ASSERT_EQ(results->CheckListBoxgruppen->count(), 1);
        EXPECT_EQ(results->CheckListBoxgruppen->item(0)->checkState(), Qt::Checked);
        officer::Press(Qt::Key_F5);
        // Read without waiting, so F5 must have built the page by the time the key press returns.
        const QString page = QString::fromUtf8(results->pageBytes);
        // The finished boat first, the one that did not start after it; the group's start from its gap.
        EXPECT_TRUE(page.contains(u"1.Wettfahrt") && page.contains(u"Startzeit: 10:35:00")) << page.toStdString();
        // A missing 101 gives -1, which would be smaller than the position of 102 and let the
        // order check below pass. A missing 102 fails there by itself, since -1 is not greater
        // than a found position.
        ASSERT_GE(page.indexOf(u" 101</TD>"), 0) << page.toStdString();
        EXPECT_LT(page.indexOf(u" 101</TD>"), page.indexOf(u" 102</TD>")) << page.toStdString();

        // Stays 0 unless the answer reaches the preview and counts its pages, so the check after
        // the block also catches an answer that stopped early.
        int previewPages = 0;
        {
            officer::ModalAnswers answers;
            answers.Then([&previewPages](QWidget* modal) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
                ASSERT_TRUE(preview) << modal->metaObject()->className();
                const auto* pages = preview->findChild<QPrintPreviewWidget*>();
                ASSERT_TRUE(pages);
                // The preview fills its pages some time after it appears, so Esc waits for the
                // first page; a minute is allowed for it.
                ASSERT_TRUE(QTest::qWaitFor([pages] { return pages->pageCount() > 0; }, 60000))
                    << "the preview never painted";
                previewPages = pages->pageCount();
                QTest::keyClick(preview, Qt::Key_Escape);
            });
            officer::Press(Qt::Key_P, Qt::ControlModifier);
            answers.WaitDone();
        }
        EXPECT_GT(previewPages, 0);
        officer::ActivationComesBack(results);
        ClosedByEsc(ZRGView, "results window");
    }

    // 11. "Datei" → "Speichern"; the file read back as the next start opens it.
    MenuEntry(Qt::Key_D, w.MenuDatei, Qt::Key_S);
    EXPECT_FALSE(Racefile->IsChanged());
    // Nothing may have been reported since the message from "Neu" was cleared.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
    // The first main window has to be gone before the second opens the same file. Sending the
    // deferred deletes also removes objects that were only marked with deleteLater().
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main = std::make_unique<TZRGMain>(dir.path(), QStringList{file}, ui);
    // Taken only now, because the global race file belongs to the new main window.
    TData_RaceFile& reopened = *Racefile;
    ASSERT_EQ(reopened.filename(), file);
    EXPECT_EQ(reopened.Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0), "Segelclub Seewinkel");
    EXPECT_EQ(reopened.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0), "Frühjahrspreis");
    EXPECT_EQ(reopened.Getkey(kStammdaten, QStringLiteral("wertungssystem"), 0, 0), "Low-Point");
    EXPECT_EQ(reopened.AnzWf(), 2);
    EXPECT_EQ(reopened.Getkey(group, QStringLiteral("Name"), 0, 0), "Laser");
    EXPECT_EQ(reopened.Getkey(group, QStringLiteral("Wertungsart"), 0, 0), "Class");
    EXPECT_EQ(reopened.Getkey(first, QStringLiteral("Steuermann"), 0, 0), "Huber");
    EXPECT_TRUE(reopened.Getkey(second, QStringLiteral("ClassesAssignedToYacht"), 0, 0).contains(group));
    EXPECT_TRUE(reopened.Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), 1, 0).contains(u"10:30:00"));
    EXPECT_EQ(reopened.Getkey(first, QStringLiteral("Zielzeit"), 1, 0), "11:44:50");
    EXPECT_EQ(reopened.Getkey(second, QStringLiteral("Status"), 1, 0), "DNS");
    // Opening the file again must not ask anything either, such as whether to use a working copy
    // left behind by the first window.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}
