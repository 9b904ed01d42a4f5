#pragma once
// The part the ORCint and ORC Club course specification windows share: the group list over the race
// list, the course length with its mark, the copy lists with their "All" boxes, Help and Close, and
// the current group and race they all work on.

#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class TData_RaceFile;
class TEnhancedEdit;

class TActivationWatch;

class TCourseSpecWindow : public QWidget {
    Q_OBJECT
public:
    std::function<void(const QString& page)> ShowHelpPage;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetCourse = nullptr;
    QWidget* TabSheetView = nullptr;
    QWidget* PanelMain = nullptr;
    QListWidget* ListBoxGroup = nullptr;
    QListWidget* ListBoxRace = nullptr;
    QLabel* LabelKurslaenge = nullptr;
    TEnhancedEdit* Editkurslaenge = nullptr;
    QLabel* LabelTonne = nullptr;
    QSpinBox* SpinEditTonne = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QListWidget* ListBoxGruppen = nullptr;
    QCheckBox* CheckBoxGruppenAll = nullptr;
    QListWidget* ListBoxWf = nullptr;
    QCheckBox* CheckBoxWfAll = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonClose = nullptr;

protected:
    TCourseSpecWindow(TData_RaceFile& raceFile, const QString& courseLengthKey, QWidget* parent);

    // The group list over the race list, with their captions.
    QVBoxLayout* CreateGroupAndRaceLists(QWidget* page, const QString& groupCaption, const QString& raceCaption);
    // The course length edit and its mark spin box (stepped with the arrows only).
    void CreateCourseLength(QWidget* parent, const QString& markCaption);
    // The two copy lists with their "All" boxes: a box selects or clears its list, a click in a list
    // clears its box.
    void AddCopyLists(QVBoxLayout* layout, QWidget* parent, const QString& groupCaption);
    // The overview grid: read only, the group ID column hidden.
    QTableWidget* CreateOverviewGrid(QWidget* page, const QStringList& headers);
    // Help on the left, Close on the right.
    void AddHelpAndClose(QVBoxLayout* layout);

    // Fills the group list with the groups scored by one of `scorings`, keeping the current row where
    // the new list has it; gives the group names.
    QStringList ListGroups(const QStringList& scorings);
    void FillRaceLists();
    QString GroupID() const;
    int Race() const;
    // A mark chosen shows the course length stored for it.
    void TonneChange();
    // Refills the race lists and shows what is stored for the chosen group and race, writing nothing.
    void LoadSelection();
    virtual void ShowStored(const QString& groupID, int race) = 0;
    // The fields the chosen values leave visible.
    virtual void UpdateFields() = 0;

    // A closed window writes no more.
    void closeEvent(QCloseEvent* event) override;

    TData_RaceFile& m_rf;
    QStringList m_groupIDs;
    bool m_writeAllowed = false;
    // Whether an activation reads the file again (see TActivationWatch).
    TActivationWatch* m_activation = nullptr;

private:
    QString m_courseLengthKey;
};
