// The main window's actions and its menu bar; what each command does is in the command table.
#include "app/zrg_main.h"

#include "gui/keyboardcommands.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QShortcut>

namespace {

// The parent owns the action, so nothing here is deleted by hand. A caption without a shortcut
// leaves the key sequence empty and GiveShortcut uncalled.
QAction* NewAction(QObject* parent, const QString& caption, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    if (!shortcut.isEmpty())
        GiveShortcut(action, shortcut);
    return action;
}

} // namespace

// Must run before CreateMenus, CreateButtonBar and BindWindowOpeners, which all use the pointers
// set here. A command that appears both in a menu and on the button bar is one action object, so
// both places trigger the same code.
void TZRGMain::CreateActions()
{
    ActionNeu = NewAction(this, QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N));
    ActionOeffnen = NewAction(this, QStringLiteral("Ö&ffnen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    ActionEnde = NewAction(this, QStringLiteral("&Ende"));
    ActionStammdaten = NewAction(this, QStringLiteral("Stammdaten"));
    ActionGruppen = NewAction(this, QStringLiteral("&Gruppen"), QKeySequence(Qt::CTRL | Qt::Key_G));
    ActionMeldungen = NewAction(this, QStringLiteral("&Meldungen"));
    ActionHilfe = NewAction(this, QStringLiteral("&Hilfe"));
    ActionInfo = NewAction(this, QStringLiteral("Info"));
    ActionAuswaehlen = NewAction(this, QStringLiteral("&Auswählen"));
    ActionWettfahrt = NewAction(this, QStringLiteral("&Wettfahrt"));
    ActionListen = NewAction(this, QStringLiteral("Listen"));
    ActionORCint = NewAction(this, QStringLiteral("&ORCint"));
    ActionORCSpez = NewAction(this, QStringLiteral("O&RC Spez"));
    ActionYSSpez = NewAction(this, QStringLiteral("&YS Spez"));
    ActionMeldegeld = NewAction(this, QStringLiteral("Melde&geld"));
    ActionPickUp = NewAction(this, QStringLiteral("&PickUp Wertung"));
    ActionTeam = NewAction(this, QStringLiteral("&Team"));
    ActionAnsicht = NewAction(this, QStringLiteral("&Ansicht"));
    ActionWFNET = NewAction(this, QStringLiteral("Race Office"));
    // close() returns false when the window refuses to close, and then the program goes on
    // running. The explicit quit is needed because closing the main window alone does not end the
    // program while other windows are still visible.
    connect(ActionEnde, &QAction::triggered, this, [this] {
        if (close())
            QCoreApplication::quit();
    });
    // These two go straight to the file handlers. BindWindowOpeners gives them no opener.
    connect(ActionNeu, &QAction::triggered, this, &TZRGMain::MenuNeuClick);
    connect(ActionOeffnen, &QAction::triggered, this, &TZRGMain::MenuOeffnenClick);
}

// Needs the actions from CreateActions and creates the menu items that BindWindowOpeners attaches
// commands to, so it runs between the two. An entry is either a shared action itself or, where the
// menu needs another caption, an item of its own whose triggered signal is passed on to the shared
// action.
void TZRGMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    MenuDatei = bar->addMenu(QStringLiteral("&Datei"));
    MenuDatei->addAction(ActionNeu);
    MenuDatei->addAction(ActionOeffnen);
    MenuItemSpeichern = MenuDatei->addAction(QStringLiteral("&Speichern"));
    GiveShortcut(MenuItemSpeichern, QKeySequence(Qt::CTRL | Qt::Key_S));
    // The officer saves from the window he works in: Ctrl+S in every window of the program (save one
    // that holds him to an answer first, a modal dialog or question) runs this "Speichern", which takes
    // what every window holds typed first.
    MenuItemSpeichern->setShortcutContext(Qt::ApplicationShortcut);
    MenuItemSpeichernUnter = MenuDatei->addAction(QStringLiteral("Speichern &unter"));
    // Both save entries are connected here directly, like Neu and Öffnen. Only "Speichern unter"
    // goes through RunFileCommand; the plain save has its own handler, which refreshes nothing.
    connect(MenuItemSpeichern, &QAction::triggered, this, &TZRGMain::MenuSpeichernClick);
    connect(MenuItemSpeichernUnter, &QAction::triggered, this, &TZRGMain::MenuSpeichernUnterClick);
    MenuDatei->addSeparator();
    MenuItemDateiTeilen = MenuDatei->addAction(QStringLiteral("Datei &teilen"));
    MenuDatei->addSeparator();
    // The recent-file entries start empty and hidden; UpdateRecentFileItems fills them and shows
    // those that have a name. That method indexes this array up to TRecentFiles::Count, so the
    // four created here must cover that count.
    for (int k = 0; k < 4; ++k) {
        File[k] = MenuDatei->addAction(QString());
        // The array counts from 0, but names, data and commands count from 1: File[0] is called
        // "File1", carries 1 and calls FileClick(1).
        File[k]->setObjectName(QStringLiteral("File%1").arg(k + 1));
        File[k]->setData(k + 1);
        File[k]->setVisible(false);
        // k is captured by value, because the loop variable is gone by the time an entry is
        // clicked.
        connect(File[k], &QAction::triggered, this, [this, k] { FileClick(k + 1); });
    }
    MenuDatei->addSeparator();
    MenuDatei->addAction(ActionEnde);

    MenuStammdaten = bar->addMenu(QStringLiteral("&Stammdaten"));
    MenuItemEinstellungen = MenuStammdaten->addAction(QStringLiteral("&Einstellungen"));
    // Only the entry runs the command: a window that opened while the menu was still up never got the focus,
    // and browsing the menu bar must not open windows.
    connect(MenuItemEinstellungen, &QAction::triggered, ActionStammdaten, &QAction::trigger);

    MenuGruppen = bar->addMenu(QStringLiteral("&Gruppen"));
    MenuGruppen->addAction(ActionGruppen);
    // This entry and the "Startzeiten" of the Wettfahrt menu are separate items, but
    // BindWindowOpeners gives both the same call, OpenGruppen(true).
    MenuItemGruppenStartzeiten = MenuGruppen->addAction(QStringLiteral("&Startzeiten"));
    MenuItemAutoZuordnung = MenuGruppen->addAction(QStringLiteral("&Automatische Gruppen Zuordnung"));
    MenuGruppen->addSeparator();
    MenuGruppen->addAction(ActionPickUp);

    MenuMeldungen = bar->addMenu(QStringLiteral("&Meldungen"));
    MenuMeldungen->addAction(ActionMeldungen);
    MenuMeldungen->addAction(ActionMeldegeld);
    MenuMeldungen->addSeparator();
    MenuMeldungen->addAction(ActionTeam);
    MenuMeldungen->addSeparator();
    MenuItemImport = MenuMeldungen->addAction(QStringLiteral("&Import"));
    MenuItemPortal = MenuMeldungen->addAction(QStringLiteral("Race &Office"));
    // The shared action has the caption "Race Office" without a menu letter, so the menu has its
    // own item and hands the click on. The command itself stays bound to ActionWFNET alone.
    connect(MenuItemPortal, &QAction::triggered, ActionWFNET, &QAction::trigger);
    MenuItemRefreshCertificates = MenuMeldungen->addAction(QStringLiteral("&Refresh Certificates"));
    MenuMeldungen->addSeparator();
    MenuItemSucheCertificates = MenuMeldungen->addAction(QStringLiteral("Suche &Certificates"));
    MenuItemSucheClub = MenuMeldungen->addAction(QStringLiteral("Suche C&lub"));
    MenuItemSucheYardstick = MenuMeldungen->addAction(QStringLiteral("Suche &Yardstick"));

    MenuWettfahrt = bar->addMenu(QStringLiteral("&Wettfahrt"));
    MenuWettfahrt->addAction(ActionWettfahrt);
    MenuItemWettfahrtDefinition = MenuWettfahrt->addAction(QStringLiteral("Wettfahrt &Defintion"));
    MenuItemWettfahrtStartzeiten = MenuWettfahrt->addAction(QStringLiteral("&Startzeiten"));
    MenuWettfahrt->addSeparator();
    MenuItemWettfahrtKopieren = MenuWettfahrt->addAction(QStringLiteral("Wettfahrt &kopieren / löschen"));
    MenuWettfahrt->addSeparator();
    MenuItemGPSBerechnung = MenuWettfahrt->addAction(QStringLiteral("&GPS Berechnung"));
    MenuWettfahrt->addSeparator();
    MenuWettfahrt->addAction(ActionORCint);
    MenuWettfahrt->addAction(ActionORCSpez);
    MenuWettfahrt->addAction(ActionYSSpez);

    // A plain action on the bar, not a menu: there is no list to drop down, and choosing it runs
    // ActionListen at once.
    MenuListen = bar->addAction(QStringLiteral("&Listen"));
    connect(MenuListen, &QAction::triggered, ActionListen, &QAction::trigger);

    MenuSprache = bar->addMenu(QStringLiteral("S&prache"));
    MenuSprache->addAction(ActionAuswaehlen);
    connect(MenuSprache, &QMenu::aboutToShow, ActionAuswaehlen, &QAction::trigger);

    MenuHilfe = bar->addMenu(QStringLiteral("&Hilfe"));
    MenuHilfe->addAction(ActionHilfe);
    MenuHilfe->addAction(ActionAnsicht);
    MenuHilfe->addSeparator();
    MenuItemImpressum = MenuHilfe->addAction(QStringLiteral("&Impressum"));
    // The menu says "Impressum" and the button bar "Info", yet both end in ActionInfo.
    connect(MenuItemImpressum, &QAction::triggered, ActionInfo, &QAction::trigger);

    // F10 opens the menu bar at its first menu, as on the desktops the officers know; Alt and a
    // menu's letter open that menu.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Making the menu's own action the active one drops the menu down, so the arrow keys can be
    // used from there.
    connect(menuKey, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(MenuDatei->menuAction()); });
}
