#pragma once
// The scoring-group window: groups with their names, scoring types, released races, included groups,
// place offset and order on the tab "Gruppendefinition", and the start-time grid on the tab
// "Startzeitdefinition". Every edit is written to the race file at once; the window keeps no copy of
// the data and reads the race file anew when it is activated after another window changed it. The
// rules live in TGruppenRules and TStartTimeGrid; this file holds the layout and the handlers.

#include "entries/grouprules.h"
#include "entries/starttimegrid.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TActivationWatch;
class TData_RaceFile;
class TEnhancedEdit;

class TZRGGruppen : public QWidget {
    Q_OBJECT
public:
    explicit TZRGGruppen(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGGruppen() override;

    // Set by the opener before showing. A window that is not set leaves its button disabled.
    // The name box: caption, prompt and the text to start with; false when cancelled.
    std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
    // "PickUp Wertung" and "Auto. Gruppenzuordnung" (with the selected group's ID, empty when none).
    std::function<void()> OpenPickUpWindow;
    std::function<void(const QString& groupID)> OpenAutoAssignWindow;
    // Tells an open automatic-assignment window which group is selected.
    std::function<void(const QString& groupID)> SelectedGroupChanged;
    // The federation calendar for a group, with the calendar regatta number the group is linked to.
    std::function<void(const QString& groupID, const QString& regattaNumber)> OpenFederationWindow;
    // "&Hilfe" with the help page's file name.
    std::function<void(const QString& page)> ShowHelpPage;
    // The label of a race in the grid's first row.
    std::function<QString(int race)> RaceLabel;

    // Reads everything anew (groups, types, the grid). The activation runs it, keeping the officer's
    // choices, only when another window changed the race file.
    void RefreshFromRaceFile();
    // Rebuilds the start-time grid from the race file.
    void TabSheetStartzeitShow();
    // Writes the control that changed.
    void GlobalChange(QObject* sender);

    // The selected group's ID, empty when none.
    QString SelectedGroupID() const;
    // The row of a group in the link list, -1 when it has none.
    int LinkListIndexOfGroup(const QString& groupID) const;
    const TStartTimeGrid& StartTimeGrid() const { return m_grid; }

    // Handlers, public so that the opener and tests can run them as a click would.
    void SpeedButtonNeuClick();
    void SpeedButtonAendernClick();
    void SpeedButtonLoeschenClick();
    void SpeedButtonhochClick();
    void SpeedButtonrunterClick();
    void ButtonResetClick();
    void ActionCopyColExecute();
    void ActionCopyRowExecute();
    // A grid cell's editor committed `text`.
    void StringGridStartzeitSetEditText(int row, int column, const QString& text);

    // Controls (named as in the form).
    QTabWidget* PageControlGruppen = nullptr;
    QWidget* TabSheetGruppen = nullptr;
    QWidget* TabSheetStartzeit = nullptr;
    QAction* ActionNeu = nullptr;
    QAction* ActionAendern = nullptr;
    QAction* ActionLoeschen = nullptr;
    QAction* ActionPickUp = nullptr;
    QToolButton* SpeedButtonOeSV = nullptr;
    QListWidget* ListBoxGruppen = nullptr;
    QToolButton* SpeedButtonhoch = nullptr;
    QToolButton* SpeedButtonrunter = nullptr;
    QFrame* PanelOeSV = nullptr;
    QLabel* LabelOeSV = nullptr;
    QFrame* PanelDefinitionLeft3 = nullptr;
    QComboBox* ComboBoxArt = nullptr;
    QFrame* PanelPlatzOffset = nullptr;
    QSpinBox* OffsetPlatz = nullptr;
    QFrame* PanelRanglfaktor = nullptr;
    TEnhancedEdit* EditRangPkte = nullptr;
    QPushButton* ButtonZuordnen = nullptr;
    QLabel* LabelWfSperren = nullptr;
    QListWidget* CheckListBoxWfSperren = nullptr;
    QTabWidget* PageControlLeft = nullptr;
    QListWidget* CheckListBoxVerknuepfung = nullptr;
    QListWidget* ListBoxTeilnehmer = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BitBtnHilfe = nullptr;
    QAction* ActionDelTime = nullptr;
    QAction* ActionCopyCol = nullptr;
    QAction* ActionCopyRow = nullptr;
    QTableWidget* StringGridStartzeit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void RefreshKeepingChoices();
    QWidget* CreateGroupPage();
    QWidget* CreateStartTimePage();
    void RefreshGroupList();
    void ShowGroup(int row);
    void ListBoxGruppenClick();
    void PageControlLeftChange();
    void FillTypeBox(const QString& stored);
    void RefreshGridCells();
    void EnableSubWindowButtons();
    void FlushFile();
    void SelectGroupRow(int row);
    QString GroupIDOfRow(int row) const;
    void ActionPickUpExecute();
    void ButtonZuordnenClick();
    void SpeedButtonOeSVClick();

    TData_RaceFile& m_rf;
    TGruppenRules m_rules;
    TActivationWatch* m_activation = nullptr;
    QAction* m_oesvBarEntry = nullptr;
    TStartTimeGrid m_grid;
    QStringList Gruppenliste; // group IDs in group order, row i of both lists is position i
    QList<TWertungsartItem> m_offeredTypes;
    int NumRaces = 0;
    int m_changedRaceRow = -1;
    bool m_filling = false;
};

// The open scoring-group window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGGruppen> ZRGGruppen;
