#pragma once
// The entry-list window: on the tab "Meldeliste" a sortable, filterable list of the regatta's entries
// beside the detail editor of the selected entry, with the commands that create and delete entries.
// There is no OK or Cancel: every change goes to the race file at once, and the working copy is written
// when the window is deactivated or closed. The window re-reads the race file on every activation.
// The rules live in TMeldelisteModel; this file holds the layout and the handlers.

#include "entries/entrytable.h"
#include "entries/meldelistemodel.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class TEntrySettingsPage;
class TReceiptPrinter;
class QCheckBox;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TData_RaceFile;
class TActivationWatch;
class TMeldungDetailEditor;
class TZRGYardstick;
enum class TImportPage : int;

class TZRGMeldeliste : public QWidget {
    Q_OBJECT
public:
    explicit TZRGMeldeliste(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGMeldeliste() override;

    // The entry shown in the editor ("M n"), empty when none is shown.
    QString rechteMeldeID;
    // The entry of the list's selected row.
    QString linkeMeldeID;
    // The opener sets it to false before showing the window.
    bool Neustart = false;
    int lokal_modalresult = 0;

    // Set by the opener. The main window's refresh after entries were added or deleted.
    std::function<void()> RefreshMainWindow;
    // The certificate search for a new entry (ORCint when `orcInt`, else ORC Club); it stores the chosen
    // certificate in the entry (which creates it) or, left without a choice, stores nothing. Unset, the
    // new-from-certificate commands stay disabled.
    std::function<void(const QString& ID, bool orcInt)> SearchOrcCertificate;
    // The certificate refresh for every entry ("Refresh"); the command stays disabled while unset.
    std::function<void()> RefreshCertificates;
    // "&Hilfe" with the help page's file name.
    std::function<void(const QString& page)> ShowHelpPage;

    // Activation: rebuilds the sort items, the group filter, the list and the layout from the race file.
    void RefreshFromRaceFile();
    // Deactivation and closing: writes the working copy.
    void FlushPending();
    // Rebuilds the list and shows the selected entry; with `takeShown` the shown entry becomes the list's.
    void FillEntryList(bool takeShown);
    // Shows the entry of the selected row.
    void ListBoxClick();
    // Refreshes the "Meldeliste" tab.
    void PageControlTlnChange();
    // Applies the central switches and stored splitter positions to the layout.
    void ApplyCentralSettings();
    // The ID of the first group with this exact name, empty when none.
    QString GroupIDByName(const QString& name) const;
    // The first row of the list with entry `ID`, -1 when none.
    int ListRowOfEntry(const QString& ID) const;
    // The entry ID of a row of the list, empty outside the list.
    QString RowID(int row) const;

    // Commands, public so that tests and other parts of the window run them as a click would.
    void SpeedButtonNeuClick();
    void SpeedButtonIMSNeuClick();
    void SpeedButtonORCNeuClick();
    void SpeedButtonLoeschenClick();
    // The entry import window on `page`, modal; the list is refilled afterwards.
    void SpeedButtonImportClick(TImportPage page);
    void ComboBoxSortChange();
    void ComboBoxFilterChange();

    // The table view ("Tabellen Ansicht").
    // Rebuilds the table from the race file by the group box, the sort box and the handicap menu.
    void ComboBoxGruppenChange();
    // Refills the group box, starting from "All".
    void ComboBoxGruppenEnter();
    void ComboBoxSort2Change();
    // Unticks the handicap menu entries of the systems switched off.
    void PopupMenuHandicapsPopup();
    void StringGridClick();
    void StringGridDblClick();
    void PageControlTeilnehmerChange();
    void SpeedButtonIMSRefreshClick();

    // Receipts and liability waivers: the filled template of the shown entry (or of every listed entry
    // in a series) is printed at once or previewed. The commands stay disabled while a print runs.
    void ToolButtonQuittungClick();
    void ActionHaftungExecute();
    // Writes the filled copy of `templatePath` (1 receipt, 2 waiver) and gives its path; empty with the
    // message shown when it could not be written.
    QString NewFile_Drucken(const QString& templatePath, int wer);
    void SpeedButtonQuittungClick();
    void SpeedButtonHaftungClick();
    TReceiptPrinter& ReceiptPrinter() const { return *m_receiptPrinter; }

    // Links to other windows and programs.
    void SpeedButtonMaitoClick();
    // Runs the yardstick table modally (exec while unset; tests answer it); the yardstick search its
    // opener gives the editor runs it through this.
    std::function<int(TZRGYardstick& window)> RunYardstickDialog;
    // The yardstick table its opener keeps for the next search; it goes with this window.
    QPointer<QDialog> YardstickTable;
    // Set by the opener: the entry import window on `page`, modal. The import commands do nothing while unset.
    std::function<void(TImportPage page)> OpenImport;
    // Set by the opener: the SwissSailing import, not modal.
    std::function<void()> OpenSwissSailingImport;
    // The import commands enabled while their openers are set; the opener calls it once it set them.
    void EnableImportCommands();
    void ActionRaceOfficeExecute();
    void ActionImportSwissExecute();

    // The settings tab ("Einstellungen"): its boxes from the race file and back.
    void LoadEntryDialogSettings();
    void SaveEntryDialogSettings();

    const TMeldelisteModel& Model() const { return m_model; }
    const TEntryTableModel& TableModel() const { return *m_tableModel; }
    TEntrySettingsPage* SettingsPage() const { return m_settingsPage; }
    TMeldungDetailEditor* DetailEditor() const { return m_editor; }

    // Controls (named as in the form).
    QTabWidget* PageControlTeilnehmer = nullptr;
    QWidget* TabSheetTabelle = nullptr;
    QWidget* TabSheetMeldeliste = nullptr;
    QWidget* TabSheetEinstellungen = nullptr;
    QSplitter* Splitter6 = nullptr;
    QFrame* PanelLeft = nullptr;
    QFrame* PanelLeftTop = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QLineEdit* EditFilter = nullptr;
    QLabel* LabelFilter = nullptr;
    QComboBox* ComboBoxFilter = nullptr;
    QLabel* PanelLeftButton = nullptr;
    QListWidget* ListBox = nullptr;
    QFrame* PanelEditTln = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* ActionNeu = nullptr;
    QAction* ActionNeuIMS = nullptr;
    QAction* ActionNeuORC = nullptr;
    QAction* ActionLoeschen = nullptr;
    QMenu* PopupMenuNeu = nullptr;
    QAction* SubNeu = nullptr;
    QAction* SubNeuIMS = nullptr;
    QAction* NeuOeSV1 = nullptr;
    QToolButton* ToolButtonNeu2 = nullptr;
    QToolButton* ToolButtonLoeschenDetail = nullptr;
    QToolButton* ToolButtonMeldegeld = nullptr;
    QToolButton* ToolButtonQuittung = nullptr;
    QToolButton* ToolButtonHaftung = nullptr;
    QToolButton* ToolButtonautoGr2 = nullptr;
    QToolButton* ToolButtonRO = nullptr;
    QToolButton* ToolButtonImport = nullptr;
    QAction* ActionImport = nullptr; // the button itself: the window's own first page
    QAction* csvImport1 = nullptr;
    QAction* zrgImport1 = nullptr;
    QAction* ATPortal = nullptr; // the entry-portal page
    QAction* ActionImportSwiss = nullptr; // menu entry "Import Swiss": the SwissSailing import, not modal
    QToolButton* ToolButtonOeSVUpdate = nullptr;
    QToolButton* ToolButtonMailanSegler = nullptr;
    QToolButton* ToolButtonGroesserKleiner = nullptr;
    QFrame* PanelTlnDaten = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButtonNeu = nullptr;
    QToolButton* ToolButtonLoeschen = nullptr;
    QToolButton* ToolButtonMeldegeld2 = nullptr;
    QToolButton* ToolButtonautoGr = nullptr;
    QToolButton* ToolButtonrefreshCertificate = nullptr;
    QAction* ActionRefresh = nullptr;
    QToolButton* ToolButtonHandicaps = nullptr;
    QMenu* PopupMenuHandicaps = nullptr;
    QAction* MenuYardstick = nullptr;
    QAction* IMSGP = nullptr;
    QAction* IMSILCGA = nullptr;
    QAction* IMSTriNum = nullptr;
    QAction* ORCGP = nullptr;
    QAction* ORCTriNum = nullptr;
    QAction* DHToD = nullptr;
    QAction* DHToT = nullptr;
    QAction* MenuCatstick = nullptr;
    QAction* MenuTCF = nullptr;
    QAction* MenuIRC = nullptr;
    QLabel* LabelTeilnehmer = nullptr;
    QComboBox* ComboBoxGruppen = nullptr;
    QComboBox* ComboBoxSort2 = nullptr;
    QTableView* StringGrid = nullptr;
    QAction* ActionQuittung = nullptr;
    QAction* ActionHaftung = nullptr;
    QAction* ActionRaceOffice = nullptr;
    QLineEdit* EditQuittung = nullptr;
    QCheckBox* CheckBoxQuittung = nullptr;
    QCheckBox* CheckBoxQuittungSeriendruck = nullptr;
    QLineEdit* EditHaftung = nullptr;
    QCheckBox* CheckBoxHaftung = nullptr;
    QCheckBox* CheckBoxHaftungSeriendruck = nullptr;
    QCheckBox* CheckBoxVorschoter = nullptr;
    QPlainTextEdit* MemoVariablen = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnSchliessen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateTablePage();
    THandicapTicks MenuTicks() const;
    void SetMenuTicks(const THandicapTicks& ticks);
    void ApplyHandicapMenuSlots(const TEntryDialogSettings& settings);
    void FitColumnWidth(int column, int minimum, int maximum);
    void CreateReceiptSettings();
    void CreateLinks();
    void ReadReceiptSettings();
    // The settings tab's "Link zum Video" labels: the page in the browser.
    void LinkzumVideoClick();
    void EnablePrintCommands();
    void PrintDocument(int wer);
    void ChooseTemplate(QLineEdit* edit, const QString& key);
    QWidget* CreateListPage();
    QToolButton* AddBarButton(const QString& caption, QAction* action = nullptr);
    // A text button on a tool bar: it triggers the action, or stays disabled without one.
    static QToolButton* AddBarButton(QToolBar* bar, const QString& caption, QAction* action);
    void FillSortBox();
    void FillGroupFilter();
    void ShowEntry();
    void SelectRow(int row);
    void ClearShownEntry();
    void NewEntryFromCertificate(bool orcInt);
    void ListFieldWritten(const QString& key);
    void RefreshMain();
    void SaveSplitterPosition();
    bool CrewOn() const;
    void ReportError(const QString& text);

    TData_RaceFile& m_rf;
    TMeldelisteModel m_model;
    TMeldungDetailEditor* m_editor = nullptr;
    TActivationWatch* m_activation = nullptr;
    QTimer* m_splitterTimer = nullptr;
    bool m_refreshing = false;
    QList<TListRow> m_rows; // the rows of ListBox, in order
    // True while the editor's write refills the list: the refill must leave the editor and its entry alone.
    bool CHANGE = false;
    // The last unusable stored sort choice that was reported, so that each activation does not repeat it.
    QString m_reportedSortSlot;
    bool m_sortSlotReported = false;
    TEntryTableModel* m_tableModel = nullptr;
    TEntrySettingsPage* m_settingsPage = nullptr;
    // The team column shows from choosing the sort item "Team" on.
    bool m_showTeamColumn = false;
    TReceiptPrinter* m_receiptPrinter = nullptr;
};

// The open entry-list window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGMeldeliste> ZRGMeldeliste;
