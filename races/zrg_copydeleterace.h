#pragma once
// The dialog that copies one race's results onto another race or deletes a race's results. The rules
// and messages live in TCopyDeleteRace.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TData_RaceFile;

class TZRGcopydeleteRace : public QDialog {
    Q_OBJECT
public:
    explicit TZRGcopydeleteRace(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    void RadioGroupWasClick();
    void BitBtnDeleteClick();
    void BitBtncopyClick();

    QButtonGroup* RadioGroupWas = nullptr;
    QRadioButton* RadioKopieren = nullptr; // "Wettfahrt kopieren"
    QRadioButton* RadioLoeschen = nullptr; // "Wettfahrt löschen"
    QFrame* PanelWork = nullptr;
    QComboBox* ComboBoxWf1 = nullptr;
    QLabel* LabelKopieren = nullptr;
    QComboBox* ComboBoxKopieren = nullptr;
    QPushButton* BitBtnDelete = nullptr;
    QPushButton* BitBtncopy = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillRaces(QComboBox* combo);

    TData_RaceFile& m_rf;
};
