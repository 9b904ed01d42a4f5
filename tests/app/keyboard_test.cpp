// A regatta without the mouse: the main window's menus by Alt and their letters and by F10, an entry of
// each chosen by its letter, the windows they open closed with Esc; and the letters of every menu of
// every window, none missing and none twice in one menu.
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_gruppenautozuord.h"
#include "entries/zrg_meldegeld_window.h"
#include "entries/zrg_meldeliste.h"
#include "entries/zrg_pickupspez.h"
#include "entries/zrg_team.h"
#include "races/zrg_gpsberechnung.h"
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrtdefinition.h"
#include "view/zrg_view.h"

#include "app/zrg_filesplit.h"
#include "app/mainwindowonfile.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/keyboardcommands.h"
#include "gui/urlopener.h"
#include "support/menuentries.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kKeyboardRegatta = "[STAMMDATEN]\r\n"
                                    "yachtclub=Segelclub Seewinkel\r\n"
                                    "Zentral_Gruppen=Y\r\n"
                                    "Zentral_Mannschaften=Y\r\n"
                                    "anzahl_wettfahrten=2\r\n"
                                    "\r\n"
                                    "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                    "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                    "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\n\r\n";

// The addresses the program hands to the desktop, recorded while the test runs.
struct RecordedUrls {
    RecordedUrls()
    {
        SetUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    ~RecordedUrls() { SetUrlOpener({}); }
    QStringList opened;
};

// The letter marked in `caption` ("Ö&ffnen" → 'F'), a null character when it has none.
QChar MnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// The entries of `menu` (and of its submenus) without a letter or with a letter another entry has.
// A recent-file entry is a file's path, shown as stored: it carries no letter.
void CollectMenuFaults(const QMenu* menu, const QString& where, QStringList& faults)
{
    QHash<QChar, QString> seen;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || action->objectName().startsWith(u"File"))
            continue;
        const QString place = where + QStringLiteral(" / ") + EntryCaption(action);
        const QChar letter = MnemonicOf(action->text());
        if (letter.isNull())
            faults << place + QStringLiteral(": no letter");
        else if (seen.contains(letter))
            faults << place + QStringLiteral(": letter ") + letter + QStringLiteral(" also in ") + seen.value(letter);
        else
            seen.insert(letter, EntryCaption(action));
        if (action->menu())
            CollectMenuFaults(action->menu(), place, faults);
    }
}

// The menus of `window`: its menu bar (the bar itself is a menu of top items) and every menu it owns.
QStringList MenuFaults(QWidget* window)
{
    QStringList faults;
    const QString name = QString::fromLatin1(window->metaObject()->className());
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        QMenu bar;
        for (QAction* top : main->menuBar()->actions())
            bar.addAction(top);
        CollectMenuFaults(&bar, name + QStringLiteral(" menu bar"), faults);
    }
    // Qt's own controls (the months of a date field's calendar) are walked by their arrows.
    const auto qtOwn = [window](const QWidget* w) {
        for (; w && w != window; w = w->parentWidget())
            if (qobject_cast<const QCalendarWidget*>(w))
                return true;
        return false;
    };
    for (const QMenu* menu : window->findChildren<QMenu*>())
        if (!menu->actions().isEmpty() && !qtOwn(menu))
            CollectMenuFaults(menu, name + QStringLiteral(" menu ") + menu->objectName(), faults);
    // A tab bar is a menu of pages: a page's letter, where it has one, is its own.
    for (const QTabBar* tabs : window->findChildren<QTabBar*>()) {
        QHash<QChar, QString> seen;
        for (int i = 0; i < tabs->count(); ++i) {
            const QChar letter = MnemonicOf(tabs->tabText(i));
            if (letter.isNull())
                continue;
            if (seen.contains(letter))
                faults << name + QStringLiteral(" tab ") + WithoutMnemonic(tabs->tabText(i))
                              + QStringLiteral(": letter ") + letter + QStringLiteral(" also in ") + seen.value(letter);
            seen.insert(letter, WithoutMnemonic(tabs->tabText(i)));
        }
    }
    // Alt and a letter anywhere in the window: the buttons, labels and tabs shown at the same time share
    // one set of letters (a letter given twice reaches neither).
    QHash<QChar, QString> shown;
    const auto take = [&](const QString& caption, const QWidget* owner) {
        const QChar letter = MnemonicOf(caption);
        if (letter.isNull() || !owner->isVisible())
            return;
        if (shown.contains(letter))
            faults << name + QStringLiteral(" Alt+") + letter + QStringLiteral(": ") + WithoutMnemonic(caption)
                          + QStringLiteral(" and ") + shown.value(letter);
        else
            shown.insert(letter, WithoutMnemonic(caption));
    };
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!qobject_cast<const QToolButton*>(button) || !static_cast<const QToolButton*>(button)->defaultAction())
            take(button->text(), button);
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy())
            take(label->text(), label);
    for (const QTabBar* tabs : window->findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                take(tabs->tabText(i), tabs);
    return faults;
}

class KeyboardTest : public MainWindowOnFileTest {
protected:
    void SetUp() override
    {
        OpenMainWindowOn(QStringLiteral("Cup.zrg"), kKeyboardRegatta);
    }
    // Alt and the menu's letter, then waits for the menu to be up.
    void OpenMenu(Qt::Key letter, QMenu* menu)
    {
        officer::Press(letter, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }, 5000))
            << WithoutMnemonic(menu->title()).toStdString() << " did not open";
    }
    // The window `window` opened by its menu entry has the activation; Esc closes it.
    template <class Window>
    void ClosedByEsc(const QPointer<Window>& window, const char* what)
    {
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window && QApplication::activeWindow() == window; }, 5000))
            << what << " did not open";
        officer::Press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window || !window->isVisible(); }, 5000))
            << what << " stayed open after Esc";
        officer::ActivationComesBack(main.get());
    }
};

} // namespace

TEST_F(KeyboardTest, EachMenuOpensByAltAndItsLetterAndF10OpensTheMenuBar)
{
    TZRGMain& w = *main;
    const struct {
        Qt::Key letter;
        QMenu* menu;
    } menus[] = {{Qt::Key_D, w.MenuDatei},     {Qt::Key_S, w.MenuStammdaten}, {Qt::Key_G, w.MenuGruppen},
                 {Qt::Key_M, w.MenuMeldungen}, {Qt::Key_W, w.MenuWettfahrt},  {Qt::Key_H, w.MenuHilfe}};
    for (const auto& m : menus) {
        OpenMenu(m.letter, m.menu);
        officer::Press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
        officer::Press(Qt::Key_Escape); // Esc leaves the menu bar too
    }
    officer::Press(Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activePopupWidget() == w.MenuDatei; }, 5000));
    officer::Press(Qt::Key_Right); // along the bar to the next menu
    EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activePopupWidget() == w.MenuStammdaten; }, 5000));
    officer::Press(Qt::Key_Escape);
    officer::Press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
    EXPECT_TRUE(ZRGStammdaten.isNull()); // walking the bar opens no window
}

TEST_F(KeyboardTest, AnEntryOfEachMenuIsChosenByItsLetterAndItsWindowClosesWithEsc)
{
    TZRGMain& w = *main;
    // "Datei", "Speichern": the changed file is saved.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Tastatur"));
    OpenMenu(Qt::Key_D, w.MenuDatei);
    officer::Press(Qt::Key_S);
    EXPECT_TRUE(dir.read(QStringLiteral("Cup.zrg")).contains("yachtclub=Tastatur"));
    EXPECT_FALSE(Racefile->IsChanged());

    OpenMenu(Qt::Key_S, w.MenuStammdaten);
    officer::Press(Qt::Key_E);
    ClosedByEsc(ZRGStammdaten, "master data");

    OpenMenu(Qt::Key_G, w.MenuGruppen);
    officer::Press(Qt::Key_G);
    ClosedByEsc(ZRGGruppen, "scoring groups");

    OpenMenu(Qt::Key_M, w.MenuMeldungen);
    officer::Press(Qt::Key_M);
    ClosedByEsc(ZRGMeldeliste, "entry list");

    OpenMenu(Qt::Key_W, w.MenuWettfahrt);
    officer::Press(Qt::Key_D);
    ClosedByEsc(ZRGWettfahrtDef, "race definition");

    {
        // The help pages are not shipped: the officer put them into the program folder.
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("documentation/german"))));
        dir.write(QStringLiteral("documentation/german/index.htm"), "<HTML><BODY>Hilfe</BODY></HTML>");
        RecordedUrls urls;
        OpenMenu(Qt::Key_H, w.MenuHilfe);
        officer::Press(Qt::Key_H);
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_TRUE(urls.opened[0].endsWith(u"index.htm")) << urls.opened[0].toStdString();
    }

    // "Sprache" shows its dialog as it opens; the dialog's choice is stored however it closed.
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        officer::Press(Qt::Key_P, Qt::AltModifier);
        answers.WaitDone();
    }
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(ZrgSettings(dir.file(QStringLiteral("zrg.ini"))).ReadInteger(QStringLiteral("Language"),
                                                                            QStringLiteral("Select"), -1),
              0);
    officer::ActivationComesBack(main.get());

    // "Listen" is a top item: Alt and its letter run it.
    officer::Press(Qt::Key_L, Qt::AltModifier);
    ClosedByEsc(ZRGView, "results window");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

TEST_F(KeyboardTest, EveryMenuOfEveryWindowHasALetterForEachEntryNoneTwice)
{
    TZRGMain& w = *main;
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("Zentral_VerbandID"), 1, 0, QStringLiteral("Y"));
    w.RefreshMainWindow();
    QStringList faults = MenuFaults(&w);
    // Every window the main window opens beside it.
    for (QAction* command : {w.ActionStammdaten, w.ActionGruppen, w.MenuItemAutoZuordnung, w.ActionPickUp,
                             w.ActionMeldungen, w.ActionMeldegeld, w.ActionTeam, w.ActionWettfahrt,
                             w.MenuItemWettfahrtDefinition, w.MenuItemGPSBerechnung, w.MenuItemDateiTeilen,
                             w.ActionListen}) {
        ASSERT_TRUE(command->isEnabled()) << EntryCaption(command).toStdString();
        command->trigger();
        QCoreApplication::processEvents();
    }
    int windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &w && window->isVisible() && !qobject_cast<QMenu*>(window)) {
            ++windows;
            faults << MenuFaults(window);
        }
    EXPECT_GE(windows, 12);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Each window the main window opens beside it: Ctrl+Tab from a tab bar visits every shown page of its
// tab widget, and a window with a close button closes on Esc (a window without one stays).
TEST_F(KeyboardTest, EveryWindowsPagesByCtrlTabAndEscClosesAWindowWithACloseButton)
{
    TZRGMain& w = *main;
    for (QAction* command : {w.ActionStammdaten, w.ActionGruppen, w.MenuItemAutoZuordnung, w.ActionPickUp,
                             w.ActionMeldungen, w.ActionMeldegeld, w.ActionTeam, w.ActionWettfahrt,
                             w.MenuItemWettfahrtDefinition, w.MenuItemGPSBerechnung, w.MenuItemDateiTeilen,
                             w.ActionListen}) {
        command->trigger();
        QCoreApplication::processEvents();
    }
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &w && window->isVisible() && !qobject_cast<QMenu*>(window))
            windows << window;
    ASSERT_GE(windows.size(), 12);
    for (const QPointer<QWidget>& window : windows) {
        ASSERT_TRUE(window);
        const std::string name = window->metaObject()->className();
        officer::ShowActive(window);
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            if (!pages->isVisible())
                continue;
            pages->tabBar()->setFocus(Qt::TabFocusReason);
            QSet<int> visited{pages->currentIndex()};
            for (int i = 1; i < pages->count(); ++i) {
                officer::Press(Qt::Key_Tab, Qt::ControlModifier);
                visited << pages->currentIndex();
            }
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->isTabVisible(i) && pages->isTabEnabled(i)) {
                    EXPECT_TRUE(visited.contains(i))
                        << name << ": " << WithoutMnemonic(pages->tabText(i)).toStdString();
                }
            }
        }
        bool closeButton = false;
        const QStringList closeCaptions{"schließen", "schliessen", "close"};
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            closeButton = closeButton || closeCaptions.contains(WithoutMnemonic(button->text()).toLower());
        if (QWidget* focus = QApplication::focusWidget(); !focus || !window->isAncestorOf(focus))
            window->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(!window || !window->isVisible(), closeButton) << name << (closeButton ? " stayed open" : " closed");
        if (window && window->isVisible())
            window->close();
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}
