#pragma once
// The race results window: for the chosen race the entries still to finish (left) and those with a
// result (right), finishing by place or by the corrected clock, deleting and nudging results, and the
// clock with its correction buttons. Every change goes key by key into the race file at once; the rules
// live in TRaceFinishing and ClockCorrection, this file holds the layout and the handlers.

#include "races/finishing.h"

#include "gui/activationwatch.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TData_RaceFile;
class TData_Wertungsgruppenliste;
class TRaceOptionsTab;
class TRaceProtocolTab;
class TZRGWf_Korrektur;
struct TStatusButton;

class TZRGWettfahrt : public QWidget {
    Q_OBJECT
public:
    explicit TZRGWettfahrt(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGWettfahrt() override;

    // Set by the opener. A window that is not set leaves its button disabled.
    // The main window's font size in points.
    std::function<int()> MainFontSize;
    // "&Hilfe" with the help page's file name.
    std::function<void(const QString& page)> ShowHelpPage;
    // The result correction dialog, shown modally for one entry of race `wf` (with the window's entry
    // list and the status to preselect). By default the window's own correction dialog, which it runs
    // through RunKorrekturDialog (exec unless replaced).
    std::function<void(const QString& ID, int wf, TData_Meldeliste& Meldeliste, const QString& KlickStatus)>
        OpenCorrectionDialog;
    std::function<void(TZRGWf_Korrektur& dialog)> RunKorrekturDialog;
    // The course specification windows "ORCint", "ORC Spez" and "YS" (each says itself when it has no
    // group to show).
    std::function<void()> OpenIMSCourseSpez;
    std::function<void()> OpenORCCourseSpez;
    std::function<void()> OpenYSCourseSpez;
    // "Start Gruppen": the scoring-group window on its start-time page.
    std::function<void()> OpenGroupStartTimes;

    // Where the correction dialog takes its entry from: 1 the open list, else the result list.
    int Liste = 0;
    // The status the correction dialog preselects; cleared after every opening.
    QString KlickStatus;

    TRaceFinishing& Finishing() { return m_finishing; }
    // The chosen race, 0 when there is none.
    int Wettfahrt() const;

    // Reads the race file anew. The first time it shows the race of "zrg.ini" Wettfahrt/Wf on the
    // "Wettfahrt" page; later (an activation after another window changed the file) it keeps the race,
    // the page, the lists' current entries and the focus.
    void FormActivate();
    // Runs on every deactivation: keeps the chosen race and writes the working copy.
    void FormDeactivate();
    void ComboBoxWettfahrtChange();
    // The race definition window ("Wettfahrt Definition").
    void ActionWfDefExecute();
    void FillMeldungenOhneErgebnis();
    void FillPlatzierteMeldungen();
    int NaechsterPlatz() const;
    void SelectPlatzierteMeldung(const QString& ID);

    // Handlers, public so that the openers of other windows and tests can run them as a click would.
    void ListBox1DblClick();     // finishes the selected entry of the open list
    void ListBox1Enter();        // the same, keeping the position in the open list
    void EditFilterReturn();     // the same from the filter field
    void SpeedButtonKORClick();  // the correction dialog
    void SpeedButtonDELClick();  // deletes the selected result
    void ListBox2Delete();       // the same, keeping the row index selected
    void NudgeSelectedTime(int seconds);
    void SetzeStatus(const QString& code);
    // The race result CSV: exports of the open and of the result list, and the import.
    void ActionExportRaceDataExecute();
    void SpeedButtonExportWfClick();
    void ActionImportExecute();
    // Redress and the penalties with details: the correction dialog for the selected result.
    void SpeedButtonRDGClick();
    void SpeedButtonDPIClick();
    void SpeedButtonSCPClick();
    void SpeedButtonZFPClick();
    void ListBox1Click();
    void ListBox2Click();
    void TimerTimer();

    QString SelectedOpenID() const;
    QString SelectedResultID() const;

    // Controls (named as in the form).
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetWettfahrt = nullptr;
    TRaceProtocolTab* TabSheetProtokoll = nullptr;
    TRaceOptionsTab* TabSheetOptionen = nullptr;
    QComboBox* ComboBoxWettfahrt = nullptr;
    QLabel* PanelMeldungen = nullptr; // header of the open list
    QListWidget* ListBox1 = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QLineEdit* EditFilter = nullptr;
    QSpinBox* SpinEditSpalten = nullptr;
    QLabel* PanelPlatzierte = nullptr; // header of the result list
    QTreeWidget* ListBox2 = nullptr;
    QComboBox* ComboBoxSortErg = nullptr;
    QCheckBox* CheckBoxPCZeit = nullptr;
    QCheckBox* CheckBoxHints = nullptr;
    QFrame* PanelHighPoint = nullptr;
    QSpinBox* SpinEditHighPoint = nullptr;
    QFrame* PanelStatus = nullptr;
    QToolButton* SpeedButtonKOR = nullptr;
    QToolButton* SpeedButtonDEL = nullptr;
    QToolButton* SpeedButtonPlus1 = nullptr;  // "+1 sec"
    QToolButton* SpeedButtonMinus1 = nullptr; // "-1 sec"
    QLabel* Uhrzeit = nullptr;
    QToolButton* SpeedButtonUhrPlus = nullptr;
    QToolButton* SpeedButtonUhrReset = nullptr;
    QToolButton* SpeedButtonUhrMinus = nullptr;
    QToolButton* SpeedButtonWfDef = nullptr;
    QToolButton* SpeedButtonIMSCourseSpez = nullptr;
    QToolButton* SpeedButtonORCSpez = nullptr;
    QToolButton* SpeedButtonYSSpez = nullptr;
    QToolButton* SpeedButtonEditStartzeit = nullptr;
    QToolButton* BitBtnGruppen = nullptr;
    QPushButton* SpeedButtonHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QProgressBar* ProgressBarImport = nullptr;
    QToolButton* SpeedButtonExportRaceData = nullptr; // "Export all yacht without results"
    QToolButton* SpeedButtonImport = nullptr;
    QToolButton* SpeedButtonExportWf = nullptr;        // "Export Race"
    // The status column, by caption ("DNC", ..., "DPI"), and the lists' context menus.
    QHash<QString, QToolButton*> StatusButton;
    QMenu* PopupMenuOffen = nullptr;
    QMenu* PopupMenuErgebnis = nullptr;
    QTimer Timer;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateRacePage();
    QWidget* CreateToolBar();
    void FillRaceSelector();
    // Both lists emptied, so the next fill makes every row anew (another race, sort or hint choice).
    void ClearLists();
    void ClearOpenList();
    void ClearResultList();
    struct OpenRows;
    struct ResultRows;
    void CountTextWidth(int column, const QString& text, int by);
    void ComboBoxSortChange();
    void ApplyOpenListColumns();
    void SelectOpenRow(int row);
    // The list a status, a correction or a penalty acts on from now (1 open, 2 results), shown in the
    // headers' colours, without touching either list's selection.
    void MarkChosenList(int list);
    // Refills the lists, the officer's chosen rows and current items kept where they are still listed.
    void RefillListsKeepingChoices(bool open = true, bool results = true, bool anew = false);
    // The key between the two lists: the focus goes to the other one, with a row chosen there.
    void SwitchList();
    void SelectResultRow(int row);
    void OpenCorrection(const QString& ID);
    void OpenSubWindow(const QString& label, const std::function<void()>& open);
    QWidget* CreateStatusColumn(QWidget* parent);
    void CreateContextMenus();
    void StatusCommand(const TStatusButton& button);
    void OpenPenaltyDialog(const QString& code);
    void RefreshTabs();
    QString ChooseCsvFile(bool save);
    // The one path of the two list exports: race, file choice, writing and the message.
    void ExportList(const std::function<QStringList(int race, bool placeMode)>& lines);
    void OpenOwnCorrectionDialog(const QString& ID, int wf, TData_Meldeliste& liste, const QString& klickStatus);
    void BitBtnGruppenClick();
    void ChangeClock(void (*change)());
    void FlushFile();
    void WriteSetting(const QString& key, int value);
    void ApplyFontSize();

    TData_RaceFile& m_rf;
    TRaceFinishing m_finishing;
    std::unique_ptr<TData_Wertungsgruppenliste> Gruppenliste;
    // The selections each list had when the other one was clicked.
    int m_rememberedOpenRow = -1;
    int m_rememberedResultRow = -1;
    bool m_placementRestored = false;
    bool m_raceChosen = false;
    // The list whose selection a status, a correction or a penalty acts on: the one the officer last
    // chose an entry in, by mouse or by keyboard (1 open, 2 results, 0 none).
    int m_chosenList = 0;
    bool m_keyInList = false;
    bool eventFilterKeys(QObject* watched, QEvent* event);
    TActivationWatch* m_activation = nullptr;
    // The window's own correction dialog, made at its first opening and shown for every entry after
    // (made anew only where something closed it for good).
    QPointer<TZRGWf_Korrektur> m_korrektur;
    // Per column of the result list, how many of its rows' texts have each width (in pixels).
    std::vector<std::map<int, int>> m_resultTextWidths;

public:
    // What a row of a list shows: its entry and its texts (one per column).
    struct ShownRow {
        QString ID;
        QStringList texts;
    };

private:
    // Each list's rows as shown, beside the widget: bringing a list up to date compares these instead of
    // reading every row back.
    std::vector<ShownRow> m_openShown;
    std::vector<ShownRow> m_resultShown;
};

// The open race results window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGWettfahrt> ZRGWettfahrt;
