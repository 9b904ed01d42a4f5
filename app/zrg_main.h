#pragma once
// The main window: owns the one race-file object for the whole run, shows the regatta's name, club, days
// and entry count, offers every work window through its menu and button bar, and asks whether to save
// when the program closes. Its font size is the program-wide one that openers copy into their windows.

#include "app/filecommands.h"
#include "app/maincommands.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class CoreUi;
class TData_Meldeliste;
class TData_RaceFile;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class TZRGStammdaten;
struct TCourseSpecLinks;

class TZRGMain : public QMainWindow {
    Q_OBJECT
public:
    // The start-up work: settings, language index, the race file (it may ask about a left-over working
    // copy), status bar, recent files, the entry list, the refresh and the restored placement. Throws
    // EZrgError when the race file cannot be opened; the program then ends. The single-instance test is
    // the program block's, before any window exists.
    TZRGMain(const QString& programPath, const QStringList& arguments, CoreUi& ui, QWidget* parent = nullptr);
    ~TZRGMain() override;

    // Re-reads the race file into menus, buttons, caption and labels.
    void RefreshMainWindow();
    // Closes and frees every window whose caption differs from this one's.
    void CloseOtherForms();
    // The shutdown question; true when closing is allowed, the other windows and the race file then freed.
    bool FormCloseQuery();
    // Loads "readme.txt" into the news memo.
    void LoadNews();

    // The four recent race files, item 1 the most recent; an empty name hides its item.
    QString RecentFile(int k) const;
    void SetRecentFile(int k, const QString& fileName);

    // The commands of the menu "Datei" (dialogs through FileDialogs()).
    void MenuNeuClick();
    void MenuOeffnenClick();
    void MenuSpeichernClick();
    void MenuSpeichernUnterClick();
    void FileClick(int k);

    // Gives a command of the menus and buttons the window it opens; what runs before and after (flush,
    // question, refresh) and its failure label are the command table's. A command without its window
    // stays present and disabled, whatever the central switches say.
    void SetOpener(QAction* command, std::function<void()> open);
    bool HasOpener(QAction* command) const;
    // Runs a command as its menu entry or button does (nothing while it has no window).
    void RunCommand(QAction* command);
    // The entry-fee command, also run by the entry-list window's fee button.
    void ActionMeldegeldExecute() { RunCommand(ActionMeldegeld); }
    // The language dialog: shown modally with the current choice (0 German, 1 English) and the main
    // window's font size; gives the choice however it was closed.
    void SetLanguageDialog(std::function<int(int languageIndex, int fontSize)> dialog);
    // The font-size dialog: shown modally with a slider position (1 to 5) and the main window's font
    // size; gives the slider position it was left at.
    void SetScaleDialog(std::function<int(int sliderPosition, int fontSize)> dialog);

    CoreUi& ui() const { return m_ui; }
    TData_Meldeliste* Meldeliste() const { return m_meldeliste.get(); }
    // The web page the news picture opens; nothing happens while it is empty.
    QString NewsLink;

    // Actions (the commands of menus and buttons).
    QAction* ActionNeu = nullptr;
    QAction* ActionOeffnen = nullptr;
    QAction* ActionEnde = nullptr;
    QAction* ActionStammdaten = nullptr;
    QAction* ActionGruppen = nullptr;
    QAction* ActionMeldungen = nullptr;
    QAction* ActionHilfe = nullptr;
    QAction* ActionInfo = nullptr;
    QAction* ActionAuswaehlen = nullptr;
    QAction* ActionWettfahrt = nullptr;
    QAction* ActionListen = nullptr;
    QAction* ActionORCint = nullptr;
    QAction* ActionORCSpez = nullptr;
    QAction* ActionYSSpez = nullptr;
    QAction* ActionMeldegeld = nullptr;
    QAction* ActionPickUp = nullptr;
    QAction* ActionTeam = nullptr;
    QAction* ActionAnsicht = nullptr;
    QAction* ActionWFNET = nullptr;

    // Main menu.
    QMenu* MenuDatei = nullptr;
    QMenu* MenuStammdaten = nullptr;
    QMenu* MenuGruppen = nullptr;
    QMenu* MenuMeldungen = nullptr;
    QMenu* MenuWettfahrt = nullptr;
    QMenu* MenuSprache = nullptr;
    QMenu* MenuHilfe = nullptr;
    QAction* MenuListen = nullptr; // a top item without entries
    QAction* MenuItemSpeichern = nullptr;
    QAction* MenuItemSpeichernUnter = nullptr;
    QAction* MenuItemDateiTeilen = nullptr;
    std::array<QAction*, 4> File{}; // recent files 1 to 4
    QAction* MenuItemEinstellungen = nullptr;
    QAction* MenuItemGruppenStartzeiten = nullptr;
    QAction* MenuItemAutoZuordnung = nullptr;
    QAction* MenuItemImport = nullptr;
    // The portal's import, beside the button that shows the portal's name; shown with that button.
    QAction* MenuItemPortal = nullptr;
    QAction* MenuItemRefreshCertificates = nullptr;
    QAction* MenuItemSucheCertificates = nullptr;
    QAction* MenuItemSucheClub = nullptr;
    QAction* MenuItemSucheYardstick = nullptr;
    QAction* MenuItemWettfahrtDefinition = nullptr;
    QAction* MenuItemWettfahrtStartzeiten = nullptr;
    QAction* MenuItemWettfahrtKopieren = nullptr;
    QAction* MenuItemGPSBerechnung = nullptr;
    QAction* MenuItemImpressum = nullptr;

    // Button bar: the 13 buttons left to right, and the bar entries that show or hide them.
    QToolBar* ButtonBar = nullptr;
    std::array<QToolButton*, 13> Buttons{};
    QAction* ButtonGruppen = nullptr;
    QAction* ButtonWFNET = nullptr;
    QAction* ButtonORCint = nullptr;
    QAction* ButtonORCSpez = nullptr;

    // Information panel, news panel and status bar.
    QFrame* PanelInfo = nullptr;
    QLabel* LabelClub = nullptr;
    QLabel* LabelRegatta = nullptr;
    QLabel* LabelDatum = nullptr;
    QLabel* LabelAnzTln = nullptr;
    QLabel* ImageNews = nullptr;
    QPlainTextEdit* MemoUpdate = nullptr;
    std::array<QLabel*, 4> StatusPanels{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateButtonBar();
    void CreatePanels();
    void CreateStatusBar();
    void UpdateButtonWidths();
    void OpenNewsLink();
    void UpdateRecentFileItems();
    void RunFileCommand(bool (TFileCommands::*command)());

    void CreateCommandTable();
    void BindWindowOpeners();
    void OpenWettfahrtDef();
    void OpenStammdaten();
    TCourseSpecLinks CourseSpecLinks();
    void OpenGruppen(bool startzeiten);
    void LanguageCommand();
    void ScaleCommand();
    void UpdateCommandStates();

    CoreUi& m_ui;
    std::unique_ptr<TData_RaceFile> m_racefile;
    std::unique_ptr<TData_Meldeliste> m_meldeliste;
    TRecentFiles m_recentFiles;
    TMainCommandTable m_commands;
    std::function<int(int, int)> m_languageDialog;
    std::function<int(int, int)> m_scaleDialog;
    // The central switches' last say on the commands they govern (set by RefreshMainWindow).
    bool m_gruppenOn = false;
    bool m_orcIntOn = false;
    bool m_orcSpezOn = false;
    bool m_teamOn = false;
    QTimer m_placementTimer;
    bool m_newsLoaded = false;
    // The bar's entries of `Buttons`, whose visibility says which buttons take room.
    std::array<QAction*, 13> m_buttonEntries{};
};

// The one main window while it exists.
extern QPointer<TZRGMain> ZRGMain;
// The open master-data window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGStammdaten> ZRGStammdaten;
