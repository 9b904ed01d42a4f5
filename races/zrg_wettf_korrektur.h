#pragma once
// The result correction dialog: one entry's result in one race, its place (moved or shared) or its
// finishing day and time, its status with penalty or redress details, a time correction, the marks
// before the finish and the discard flag. It writes only when the user applies ("Übernehmen" or Enter);
// every activation refills it from the race file. The rules live in TResultCorrection.

#include "races/resultcorrection.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TActivationWatch;
class TData_Meldeliste;
class TData_RaceFile;

class TZRGWf_Korrektur : public QDialog {
    Q_OBJECT
public:
    explicit TZRGWf_Korrektur(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGWf_Korrektur() override;

    // Set by the opener before the dialog is shown.
    QString ID;
    int wf = 0;
    TData_Meldeliste* Meldeliste = nullptr; // the opener's list; the dialog's own empty one until then
    bool max_platz_calc = false;
    QString KlickStatus; // the status to preselect; cleared once used
    int maxPlatz = 0;

    // The dialog is made once for a race window and shown for one entry after another: this puts back
    // what a dialog just made starts with (no entry, no choices, empty fields), before the opener sets
    // the next entry.
    void Reset();
    // Fills every control from the race file (nothing while ID is empty).
    void Fill();
    // Writes the dialog's values and closes it.
    void Uebernehmen();
    void fensterhoehe();
    // The fields of penalties, redress and marks, from which Enter applies.
    QList<QWidget*> PenaltyFields() const;

    QPlainTextEdit* Memo = nullptr;
    QFrame* PanelPlatzkor = nullptr;
    QLineEdit* editalterplatz = nullptr;
    QLineEdit* EditneuerPlatz = nullptr;
    QComboBox* ComboBoxFkt = nullptr;
    QFrame* PanelZeitkor = nullptr;
    QLabel* LabelTagZeit = nullptr;
    QLineEdit* EditDate = nullptr;
    QLineEdit* EditTime = nullptr;
    QLabel* LabelTonnen = nullptr;
    QSpinBox* EditTonnen = nullptr;
    QCheckBox* CheckBoxZeitstrafe = nullptr;
    QFrame* PanelStatus = nullptr;
    QComboBox* EditneuerStatus = nullptr;
    QLineEdit* Editalterstatus = nullptr;
    QFrame* PanelRDG = nullptr;
    QComboBox* ComboBoxRDG = nullptr;
    QLineEdit* EditRDGc = nullptr;
    QFrame* PanelZeitstrafen = nullptr;
    QComboBox* ComboBoxZeitstrafen = nullptr;
    QLineEdit* EditZeitkorr = nullptr;
    QSpinBox* SpinEditYSZ = nullptr;
    QFrame* PanelDPI = nullptr;
    QLineEdit* EditDPI = nullptr;
    QFrame* PanelSCP = nullptr;
    QLineEdit* EditSCP = nullptr;
    QSpinBox* EditStrafen = nullptr;
    QFrame* PanelStreichbar = nullptr;
    QCheckBox* CheckBoxWfnichtstreichen = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnAbbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FillStatusList();
    void StatusVisibility();
    void RDGVisibility();
    void ZeitstrafeVisibility();
    void NeuerPlatzChanged();
    TKorrekturWerte Werte() const;
    TResultCorrection Logic() const;

    TData_RaceFile& m_rf;
    std::unique_ptr<TData_Meldeliste> m_ownList;
    TKorrekturWerte m_werte; // as last filled: the mode and what is not shown
    bool m_shownOnce = false;
    bool m_filledAtShow = false; // until the activation that follows the showing
    bool m_filling = false;      // the size is set once the fill is done
    QString m_dateMask;          // the day's input mask as set last
    TActivationWatch* m_activationWatch = nullptr;
};

// The open correction dialog, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGWf_Korrektur> ZRGWf_Korrektur;
