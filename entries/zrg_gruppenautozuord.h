#pragma once
// The automatic group assignment: assigns the entries to one scoring group, or removes them from it,
// by the group's rating limits and the filters chosen here, and logs every change. The rules live in
// autoassign.h; this file holds the layout and the handlers.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TActivationWatch;
class TData_RaceFile;

class TZRGGruppenAutoZuord : public QWidget {
    Q_OBJECT
public:
    explicit TZRGGruppenAutoZuord(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGGruppenAutoZuord() override;

    // The group to assign to; empty when none is chosen. Set by the scoring-group window.
    QString actualClassID;

    // Activation: refills the group box, selects `actualClassID` and reads its limits.
    void FormActivate();

    QComboBox* ComboBoxClass = nullptr;
    QLineEdit* EditScoringType = nullptr;
    QGroupBox* GPHorCDLBox = nullptr;
    QButtonGroup* GPHorCDL = nullptr;
    QLabel* LabelVon = nullptr;
    QLineEdit* EditVonBereich = nullptr;
    QLabel* LabelBis = nullptr;
    QLineEdit* EditBisBereich = nullptr;
    QLabel* LabelHandicap = nullptr;
    QPushButton* ButtonGo = nullptr;
    QGroupBox* RadioGroupAssignmentBox = nullptr;
    QButtonGroup* RadioGroupAssignment = nullptr;
    QGroupBox* RadioGroupUnassignmentsBox = nullptr;
    QButtonGroup* RadioGroupUnassignments = nullptr;
    QGroupBox* BoatTypeBox = nullptr;
    QLineEdit* EditBoatType = nullptr;
    QGroupBox* ClubBox = nullptr;
    QLineEdit* EditClub = nullptr;
    QGroupBox* RadioGroupIMSORCBox = nullptr;
    QButtonGroup* RadioGroupIMSORC = nullptr;
    QGroupBox* RadioGroupIMSRCBox = nullptr;
    QButtonGroup* RadioGroupIMSRC = nullptr;
    QPlainTextEdit* Memo = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QGroupBox* RadioGroup(const QString& caption, const QStringList& items, QButtonGroup*& group);
    void ComboBoxClassChange();
    void LoadGroupLimits();
    void UpdateAssignControls();
    void GlobalChange(QLineEdit* edit);
    void ButtonGoClick();
    void FlushFile();

    TData_RaceFile& m_rf;
    TActivationWatch* m_activation;
    QStringList ActualGruppenliste; // group IDs in group order, row i of the group box
    float ThisVonBereich = -1;
    float ThisBisBereich = -1;
};

// The open automatic-assignment window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGGruppenAutoZuord> ZRGGruppenAutoZuord;
