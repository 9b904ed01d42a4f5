// The groups and entry windows by keyboard only: each command of their tool bars by its keys (named in
// its tooltip), the pages by Ctrl+Tab wherever the focus is, Esc closing the window, the entry search
// following the field as it is typed.
#include "entries/crewrows.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"
#include "imports/zrg_import.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/keyboardcommands.h"
#include "gui/messageboxui.h"
#include "support/officerkeys.h"
#include "support/programopeners.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The name box answered: its text replaced by `name`, then Enter.
officer::ModalAnswers::Step Named(const QString& name)
{
    return [name](QWidget* dialog) {
        ASSERT_TRUE(qobject_cast<QInputDialog*>(dialog));
        officer::Press(Qt::Key_A, Qt::ControlModifier);
        officer::Type(name);
        officer::Press(Qt::Key_Return);
    };
}

class KeyboardCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, "Zentral_Gruppen", 0, 0, "Y");
    }
    void TearDown() override
    {
        delete gruppen.data();
        delete entries.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    QStringList GroupNames() const
    {
        QStringList names;
        for (int i = 0; i < gruppen->ListBoxGruppen->count(); ++i)
            names << gruppen->ListBoxGruppen->item(i)->text();
        return names;
    }
    // Presses `keys` with the focus where it is and checks the page `pages` shows afterwards.
    static void ExpectPageAfter(QTabWidget* pages, Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* page)
    {
        officer::Press(key, modifiers);
        EXPECT_EQ(pages->currentWidget(), page) << QKeySequence(key | modifiers).toString().toStdString();
    }

    TempProgramDir dir;
    MessageBoxUi boxes;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGGruppen> gruppen;
    QPointer<TZRGMeldeliste> entries;
};

} // namespace

TEST(KeyboardCommands, TheTooltipNamesTheKeysAndTheMnemonicIsNoPartOfTheCaption)
{
    QAction action(QStringLiteral("&Neu"));
    GiveShortcut(&action, QKeySequence(Qt::CTRL | Qt::Key_N));
    // The keys as the desktop names them (translated where the program's translations are loaded).
    const QString ctrlN = QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Neu (%1)").arg(ctrlN));
    GiveShortcut(&action, QKeySequence(Qt::Key_F2)); // given again: the keys are named once
    EXPECT_EQ(action.toolTip(), u"Neu (F2)");
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("Kopf && Fuß&zeile")), u"Kopf & Fußzeile");
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("DN&C")), u"DNC");
}

// Neu, Umbenennen, Löschen by their keys in the real name box and question; the pages by Ctrl+Tab and
// Ctrl+PgDown from inside the page; Esc closes the window.
TEST_F(KeyboardCommandsTest, TheGroupWindowsCommandsAndPagesByKeys)
{
    gruppen = new TZRGGruppen(*rf);
    officer::ShowActive(gruppen);
    EXPECT_TRUE(gruppen->ActionAendern->toolTip().endsWith(u"(F2)")) << gruppen->ActionAendern->toolTip().toStdString();
    gruppen->ListBoxGruppen->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.Then(Named(QStringLiteral("Laser")));
        officer::Press(Qt::Key_N, Qt::ControlModifier);
        answers.WaitDone();
        officer::ActivationComesBack(gruppen);
    }
    {
        officer::ModalAnswers answers;
        answers.Then(Named(QStringLiteral("Europe")));
        officer::Press(Qt::Key_N, Qt::ControlModifier);
        answers.WaitDone();
        officer::ActivationComesBack(gruppen);
    }
    ASSERT_EQ(GroupNames(), (QStringList{"Laser", "Europe"}));
    gruppen->ListBoxGruppen->setFocus(Qt::TabFocusReason);
    gruppen->ListBoxGruppen->setCurrentRow(1);
    {
        officer::ModalAnswers answers;
        answers.Then(Named(QStringLiteral("Optimist")));
        officer::Press(Qt::Key_F2);
        answers.WaitDone();
        officer::ActivationComesBack(gruppen);
    }
    EXPECT_EQ(GroupNames(), (QStringList{"Laser", "Optimist"}));
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Delete, Qt::ControlModifier);
        answers.WaitDone();
        officer::ActivationComesBack(gruppen);
    }
    EXPECT_EQ(GroupNames(), (QStringList{"Laser"}));

    // From a field of the page, the tab bar never touched.
    QTabWidget* pages = gruppen->PageControlGruppen;
    gruppen->ListBoxGruppen->setFocus(Qt::TabFocusReason);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier, gruppen->TabSheetStartzeit);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier, gruppen->TabSheetGruppen);
    ExpectPageAfter(pages, Qt::Key_PageDown, Qt::ControlModifier, gruppen->TabSheetStartzeit);
    ExpectPageAfter(pages, Qt::Key_PageUp, Qt::ControlModifier, gruppen->TabSheetGruppen);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, gruppen->TabSheetStartzeit);
    // From the bottom row, outside the pages.
    gruppen->BitBtnClose->setFocus(Qt::TabFocusReason);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier, gruppen->TabSheetGruppen);
    // By the page's letter.
    ExpectPageAfter(pages, Qt::Key_S, Qt::AltModifier, gruppen->TabSheetStartzeit);

    gruppen->BitBtnClose->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !gruppen || !gruppen->isVisible(); }, 5000));
    EXPECT_EQ(rf->Getkey("G 1", "Name", 0, 0), "Laser");
}

// Ctrl+N makes an entry (its menu entry shows the keys), the import menu opens by its keys and takes
// its letters, the crew's "+" by Ctrl++; the pages by Ctrl+Tab; the tab bar first on the table page.
TEST_F(KeyboardCommandsTest, TheEntryWindowsCommandsAndPagesByKeys)
{
    entries = new TZRGMeldeliste(*rf);
    SetProgramOpeners(*entries, *rf);
    entries->resize(1400, 1000);
    officer::ShowActive(entries);
    entries->RefreshFromRaceFile();
    // The menu shows the keys after the tab.
    EXPECT_EQ(entries->SubNeu->text(),
              QStringLiteral("&Neu\t%1").arg(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText)));
    EXPECT_TRUE(entries->ToolButtonNeu2->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_N).toString(
        QKeySequence::NativeText)))
        << entries->ToolButtonNeu2->toolTip().toStdString();

    entries->ListBox->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_N, Qt::ControlModifier);
    officer::Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(entries->ListBox->count(), 2);
    EXPECT_FALSE(rf->Getkey("M 2", "Nation", 0, 0).isNull());

    // The crew's "+" adds a crew row.
    TCrewRows* crew = entries->DetailEditor()->CrewRows;
    const int rows = crew->VorschoterArraySize();
    entries->ListBox->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(crew->VorschoterArraySize(), rows + 1);

    // "Import" by its keys opens the import window on its first page, closed again with Esc; the
    // import menu opens by its own keys.
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            auto* import = qobject_cast<TZRGImport*>(dialog);
            ASSERT_TRUE(import) << dialog->metaObject()->className();
            officer::Press(Qt::Key_Escape);
        });
        entries->ListBox->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        answers.WaitDone();
        officer::ActivationComesBack(entries);
    }
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        EXPECT_EQ(QApplication::activePopupWidget(), entries->ToolButtonImport->menu());
        officer::Press(Qt::Key_Escape);
    });
    entries->ListBox->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(QApplication::activePopupWidget());
    officer::ActivationComesBack(entries);

    QTabWidget* pages = entries->PageControlTeilnehmer;
    entries->ListBox->setFocus(Qt::TabFocusReason);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier, entries->TabSheetEinstellungen);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier, entries->TabSheetTabelle);
    ExpectPageAfter(pages, Qt::Key_Tab, Qt::ControlModifier, entries->TabSheetMeldeliste);
    ExpectPageAfter(pages, Qt::Key_PageUp, Qt::ControlModifier, entries->TabSheetTabelle);

    // On the table page the tab bar comes first (after the window's last button) and the page after it.
    pages->tabBar()->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Tab);
    EXPECT_TRUE(entries->TabSheetTabelle->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    officer::Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), pages->tabBar());
    officer::Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), entries->BitBtnSchliessen);

    officer::Press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !entries || !entries->isVisible(); }, 5000));
}

// Emptying the search with Ctrl+A, Backspace shows every entry again at once, without Enter.
TEST_F(KeyboardCommandsTest, TheEntryListFollowsTheSearchAsItIsTypedAndEmptied)
{
    for (const char* sail : {"12", "7", "9"}) {
        const QString id = rf->NewMeldungID();
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, sail);
    }
    entries = new TZRGMeldeliste(*rf);
    officer::ShowActive(entries);
    entries->RefreshFromRaceFile();
    ASSERT_EQ(entries->ListBox->count(), 3);
    officer::Press(Qt::Key_F3);
    ASSERT_EQ(QApplication::focusWidget(), entries->EditFilter);
    officer::Type("12");
    EXPECT_EQ(entries->ListBox->count(), 1);
    EXPECT_TRUE(entries->PanelLeftButton->text().endsWith(u"1/1")) << entries->PanelLeftButton->text().toStdString();
    officer::Press(Qt::Key_A, Qt::ControlModifier);
    officer::Press(Qt::Key_Backspace);
    EXPECT_EQ(entries->ListBox->count(), 3);
    EXPECT_TRUE(entries->PanelLeftButton->text().endsWith(u"3/3")) << entries->PanelLeftButton->text().toStdString();
}
