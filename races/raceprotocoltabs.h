#pragma once
// The race window's tabs "Protokoll" (start, finishes, wind, weather, course length, the fixed value for
// non-finishers, average speed and the group grid) and "Optionen" (the race's switches, weighting and
// short name). Each field writes its STAMMDATEN key of the race as soon as the user changes it; the
// rules live in raceprotocol.h.

#include "races/raceprotocol.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TData_RaceFile;

class TRaceProtocolTab : public QWidget {
    Q_OBJECT
public:
    TRaceProtocolTab(TData_RaceFile& rf, QWidget* parent = nullptr);

    // The groups of the grid, in group order; the race shown (0: none).
    QStringList Gruppenliste;
    void PageControlChanging(int race);
    void BitBtnGeschwindigkeitClick();

    QLineEdit* EditName = nullptr;
    QLineEdit* EditStartDate = nullptr;
    QLineEdit* EditStartTime = nullptr;
    QLineEdit* EditFirstDate = nullptr;
    QLineEdit* EditFirstTime = nullptr;
    QLineEdit* EditLastDate = nullptr;
    QLineEdit* EditLastTime = nullptr;
    QLineEdit* EditWindr = nullptr;
    QLineEdit* EditWinds = nullptr;
    QLineEdit* EditWetter = nullptr;
    QLineEdit* EditBahnl = nullptr;
    QLabel* LabelFixDNF = nullptr;
    QSpinBox* SpinEditFixDNF = nullptr;
    QLabel* LabelDayRace = nullptr;
    QLabel* DayRace = nullptr;
    QLabel* LabelGeschwindigkeit = nullptr;
    QLabel* Geschwindigkeit = nullptr;
    QPushButton* BitBtnGeschwindigkeit = nullptr;
    QGroupBox* PanelGruppen = nullptr;
    QTableWidget* GridStartzeiten = nullptr;

    // Stores an edited cell of rows 6 to 8 (the grid's editor calls it).
    void GridStartzeitenSetEditText(int row, int column, const QString& text);
    QString GridStartzeitenEditorText(int row, int column) const;

private:
    void GlobalChange(QWidget* field);
    void FillGrid();
    // The commit rule for a date or time field of the start, first or last finish (`date`/`time` the
    // pair): checks the typed part and stores it with the other part as the file holds it.
    void CommitOnLeaving(QLineEdit* field, TProtocolField key, bool isDate);
    QString CommitPart(TProtocolField key, bool isDate, const QString& text);

    TData_RaceFile& m_rf;
    int m_race = 0;
    bool m_filling = false;
};

class TRaceOptionsTab : public QWidget {
    Q_OBJECT
public:
    TRaceOptionsTab(TData_RaceFile& rf, QWidget* parent = nullptr);

    void TabSheetOptionenEnter(int race);

    QComboBox* ComboBoxEintaegig = nullptr;
    QComboBox* ComboBoxTonnenwertung = nullptr;
    QComboBox* ComboBoxStreichbar = nullptr;
    QComboBox* ComboBoxKanguruh = nullptr;
    QLineEdit* EditPunktefak = nullptr;
    QLineEdit* EditKennzeichen = nullptr;

private:
    void GlobalChange(QWidget* field);

    TData_RaceFile& m_rf;
    int m_race = 0;
};
