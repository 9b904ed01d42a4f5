#pragma once
// The dialog that shows one entry's ORC certificate and, unless it only views, writes the edited values
// back when it closes. The values and their number forms live in orccertificateform.h.

#include "imports/orccertificateform.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TzrgIMSORCEdit : public QDialog {
    Q_OBJECT
public:
    explicit TzrgIMSORCEdit(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    QString meldungID;
    bool view = false;

    QComboBox* EditCertificate = nullptr;
    QComboBox* ComboBoxRaceTyp = nullptr;
    QLineEdit *EditNat = nullptr, *EditFileID = nullptr, *EditCertno = nullptr, *EditAge = nullptr,
              *Editcrewweight = nullptr, *EditDate = nullptr, *EditTime = nullptr, *EditDA = nullptr,
              *EditGPH = nullptr, *EditILCGA = nullptr, *EditToTOff = nullptr, *EditToTIn = nullptr,
              *EditPLTOff = nullptr, *EditPLDOff = nullptr, *EditPLTIn = nullptr, *EditPLDIn = nullptr,
              *EditDH_ToT = nullptr, *EditDH_ToD = nullptr, *EditDH_PLT2H = nullptr, *EditDH_PLD2H = nullptr;
    std::array<QLineEdit*, 3> EditTriOff{}, EditTriIn{};
    QLineEdit *EditBootsname = nullptr, *EditClass = nullptr, *EditLoA = nullptr;
    QLineEdit *EditNation = nullptr, *EditSegelnr = nullptr, *EditClub = nullptr, *EditEigner = nullptr,
              *EditStrasse = nullptr, *EditOrt = nullptr, *EditVersion = nullptr;
    QTableWidget* IMSGridEdit = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    TOrcCertificateForm FormFromControls() const;
    void UpdateControlSum(int row);

    TData_RaceFile& m_rf;
    bool m_filling = false;
};

extern QPointer<TzrgIMSORCEdit> zrgIMSORCEdit;

// The entry list's road: flush, the dialog through FindOrCreateForm with the entry, caption and mode,
// shown modally (ExecModal) and freed.
void OpenOrcCertificateEditor(TData_RaceFile& raceFile, const QString& ID, const QString& caption, bool view,
                              int fontSize);
