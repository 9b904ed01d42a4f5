#pragma once
// The ORCint course specification: per ORCint scoring group and released race the course type, method,
// wind, scratch boat, course length (per mark when scoring at marks) and, for a constructed course, the
// legs and marks, with GPS calculation, turning, scaling, course files, copying to other groups and races
// and an overview. The rules live in orcintcoursespec and coursedefinition; this file holds layout and
// handlers.

#include "races/coursespecwindow.h"

#include <QPointer>
#include <QSet>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class TCourseLegGrid;

class TZRGIMSCourseSpez : public TCourseSpecWindow {
    Q_OBJECT
public:
    explicit TZRGIMSCourseSpez(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGIMSCourseSpez() override;

    // Lists the ORCint groups ("Wertungsart" "IMS") and gives their number; the openers show the window
    // only when it is above 0.
    int AnzTlnInGruppe();
    // Runs on every activation: the visibility rules again and, on the overview tab, the overview.
    void FormActivate();

    std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;

    QComboBox* ComboBoxHandicap = nullptr;
    QLabel* LabelIMSCalc = nullptr;
    QComboBox* ComboIMSCalc = nullptr;
    QLabel* LabelWindSpec = nullptr;
    QComboBox* ComboBoxWindSpec = nullptr;
    QLabel* LabelWind = nullptr;
    QComboBox* ComboBoxWind = nullptr;
    QLabel* LabelSboat = nullptr;
    QComboBox* ComboBoxSboat = nullptr;
    QWidget* PanelCourse = nullptr;
    QSpinBox* SpinEditSchenkelanzahl = nullptr;
    QPushButton* ButtonCalculateGPS = nullptr;
    QPushButton* ButtonCalculateLegs = nullptr;
    QPushButton* ButtonRotate = nullptr;
    QPushButton* ButtonScale = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonLoad = nullptr;
    TCourseLegGrid* StringGridSchenkelDef = nullptr;
    QWidget* PanelCopy = nullptr;
    QLabel* LabelCopy = nullptr;
    QGroupBox* RadioGroupFkt = nullptr;
    QButtonGroup* RadioGroupFktButtons = nullptr;
    QTableWidget* StringGridIMS = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateCoursePage();
    QWidget* CreateCopyPanel(QWidget* parent);
    void FillGroupLists();
    void ShowStored(const QString& groupID, int race) override;
    void UpdateFields() override;
    void LoadLegs();
    bool CanWrite() const;
    void WriteKey(const QString& key, int idx2, const QString& value);
    void HandicapChange();
    void MethodChange();
    void ComboChange(QComboBox* combo, const QString& key);
    void KurslaengeChange();
    void SchenkelanzahlChange();
    void WriteGrid();
    void CalculateGPSClick();
    void CalculateLegsClick();
    void RotateClick();
    void ScaleClick();
    void SaveClick();
    void LoadClick();
    void CopyClick();
    void FunctionChange(int id);
    void BuildOverview();
    void OverviewDoubleClick(int row);

    // Groups and races whose malformed stored legs were reported already.
    QSet<QString> m_reported;
};

extern QPointer<TZRGIMSCourseSpez> ZRGIMSCourseSpez;
