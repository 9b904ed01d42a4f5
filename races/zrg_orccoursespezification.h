#pragma once
// The ORC Club course specification: per ORC Club scoring group and released race the handicap, method,
// wind range and course length (per mark when scoring at marks), copying to other groups and races and an
// overview. The rules live in orcclubcoursespec; this file holds layout and handlers.

#include "races/coursespecwindow.h"

#include <QPointer>

class QComboBox;

class TZRGORCCourseSpez : public TCourseSpecWindow {
    Q_OBJECT
public:
    explicit TZRGORCCourseSpez(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // Lists the ORC Club groups ("Wertungsart" "ORC") and gives their number.
    int AnzTlnInGruppe();
    void FormActivate();

    QComboBox* ComboBoxHandicap = nullptr;
    QLabel* LabelORCCalc = nullptr;
    QComboBox* ComboBoxORCCalc = nullptr;
    QLabel* LabelWindSpec = nullptr;
    QComboBox* ComboBoxWindSpec = nullptr;
    QTableWidget* StringGridORC = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ShowStored(const QString& groupID, int race) override;
    void UpdateFields() override;
    void GlobalChange(QWidget* control);
    void CopyClick();
    void BuildOverview();

    // The message about no groups is shown once until groups are there again: every message box
    // activates the window anew.
    bool m_noGroupsShown = false;
};

extern QPointer<TZRGORCCourseSpez> ZRGORCCourseSpez;
