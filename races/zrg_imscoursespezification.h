#pragma once
// The ORCint course specification: per ORCint scoring group and released race the course type, method,
// wind, scratch boat, course length (per mark when scoring at marks) and, for a constructed course, the
// legs and marks, with GPS calculation, turning, scaling, course files, copying to other groups and races
// and an overview. The rules live in orcintcoursespec and coursedefinition; this file holds layout and
// handlers.

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TCourseLegGrid;
class TData_RaceFile;
class TEnhancedEdit;

class TZRGIMSCourseSpez : public QWidget {
    Q_OBJECT
public:
    explicit TZRGIMSCourseSpez(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGIMSCourseSpez() override;

    // Lists the ORCint groups ("Wertungsart" "IMS") and gives their number; the openers show the window
    // only when it is above 0.
    int AnzTlnInGruppe();
    // Runs on every activation: the visibility rules again and, on the overview tab, the overview.
    void FormActivate();

    std::function<void(const QString& page)> ShowHelpPage;
    std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetCourse = nullptr;
    QWidget* TabSheetView = nullptr;
    QWidget* PanelMain = nullptr;
    QListWidget* ListBoxGroup = nullptr;
    QListWidget* ListBoxRace = nullptr;
    QComboBox* ComboBoxHandicap = nullptr;
    QLabel* LabelIMSCalc = nullptr;
    QComboBox* ComboIMSCalc = nullptr;
    QLabel* LabelWindSpec = nullptr;
    QComboBox* ComboBoxWindSpec = nullptr;
    QLabel* LabelWind = nullptr;
    QComboBox* ComboBoxWind = nullptr;
    QLabel* LabelSboat = nullptr;
    QComboBox* ComboBoxSboat = nullptr;
    QLabel* LabelKurslaenge = nullptr;
    TEnhancedEdit* Editkurslaenge = nullptr;
    QLabel* LabelTonne = nullptr;
    QSpinBox* SpinEditTonne = nullptr;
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
    QPushButton* ButtonCopy = nullptr;
    QListWidget* ListBoxGruppen = nullptr;
    QCheckBox* CheckBoxGruppenAll = nullptr;
    QListWidget* ListBoxWf = nullptr;
    QCheckBox* CheckBoxWfAll = nullptr;
    QTableWidget* StringGridIMS = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonClose = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateCoursePage();
    QWidget* CreateCopyPanel(QWidget* parent);
    void FillGroupLists();
    void FillRaceLists();
    void LoadSelection();
    void GlobalUpdateFelder();
    void LoadLegs();
    QString GroupID() const;
    int Race() const;
    bool CanWrite() const;
    void WriteKey(const QString& key, int idx2, const QString& value);
    void HandicapChange();
    void MethodChange();
    void ComboChange(QComboBox* combo, const QString& key);
    void KurslaengeChange();
    void SchenkelanzahlChange();
    void TonneChange();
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

    TData_RaceFile& m_rf;
    QStringList m_groupIDs;
    bool m_writeAllowed = false;
    // Groups and races whose malformed stored legs were reported already.
    QSet<QString> m_reported;
};

extern QPointer<TZRGIMSCourseSpez> ZRGIMSCourseSpez;
