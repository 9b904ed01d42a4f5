#pragma once
// The ORC Club course specification: per ORC Club scoring group and released race the handicap, method,
// wind range and course length (per mark when scoring at marks), copying to other groups and races and an
// overview. The rules live in orcclubcoursespec; this file holds layout and handlers.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TData_RaceFile;
class TEnhancedEdit;

class TZRGORCCourseSpez : public QWidget {
    Q_OBJECT
public:
    explicit TZRGORCCourseSpez(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // Lists the ORC Club groups ("Wertungsart" "ORC") and gives their number.
    int AnzTlnInGruppe();
    void FormActivate();

    std::function<void(const QString& page)> ShowHelpPage;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetCourse = nullptr;
    QWidget* TabSheetView = nullptr;
    QWidget* PanelMain = nullptr;
    QListWidget* ListBoxGroup = nullptr;
    QListWidget* ListBoxRace = nullptr;
    QComboBox* ComboBoxHandicap = nullptr;
    QLabel* LabelORCCalc = nullptr;
    QComboBox* ComboBoxORCCalc = nullptr;
    QLabel* LabelWindSpec = nullptr;
    QComboBox* ComboBoxWindSpec = nullptr;
    QLabel* LabelKurslaenge = nullptr;
    TEnhancedEdit* Editkurslaenge = nullptr;
    QLabel* LabelTonne = nullptr;
    QSpinBox* SpinEditTonne = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QListWidget* ListBoxGruppen = nullptr;
    QCheckBox* CheckBoxGruppenAll = nullptr;
    QListWidget* ListBoxWf = nullptr;
    QCheckBox* CheckBoxWfAll = nullptr;
    QTableWidget* StringGridORC = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonClose = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FillRaceLists();
    void LoadSelection();
    void GlobalVisibilityUpdate();
    void GlobalChange(QWidget* control);
    void TonneChange();
    void CopyClick();
    void BuildOverview();
    QString GroupID() const;
    int Race() const;

    TData_RaceFile& m_rf;
    QStringList m_groupIDs;
    bool m_writeAllowed = false;
    // The message about no groups is shown once until groups are there again: every message box
    // activates the window anew.
    bool m_noGroupsShown = false;
};

extern QPointer<TZRGORCCourseSpez> ZRGORCCourseSpez;
