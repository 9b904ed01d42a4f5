#pragma once
// The entry-fee rules window: one row per rule of the section "MELDEGELD" (group, category, race,
// boat-length limits, amount, late-entry surcharge). Every change is written to the race file at once,
// so each entry's amount due follows it. The rules live in TFeeRules; this file holds the layout and the
// handlers.

#include "entries/feerules.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TActivationWatch;
class TData_RaceFile;

class TZRGMeldegeld : public QWidget {
    Q_OBJECT
public:
    explicit TZRGMeldegeld(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGMeldegeld() override;

    // "&Hilfe" with the help page's file name.
    std::function<void(const QString& page)> ShowHelpPage;

    // Activation: the rows are read anew from the race file; no row counts as entered.
    void FormActivate();
    // The number of rule rows shown.
    int anz() const;
    // The controls of rule j's row (column 0 to 6, in the column order of the header).
    QComboBox* ByGroupCombobox(int j) const;
    QComboBox* ByRaceCombobox(int j) const;
    QLineEdit* RowEdit(int j, int column) const;

    QPushButton* NewButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QTableWidget* ScrollBox = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QLabel* LabelVideo = nullptr;
    QPushButton* BitBtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateFeeRow(int j);
    void ReadFeeRow(int j);
    void NewButtonClick();
    void DeleteButtonClick();
    void ComboBoxGroupChange(int j);
    void ComboBoxRaceChange(int j);
    // The four number columns: written while typed as long as the text is a number from 0 on, refused
    // with a message when the field is left with any other text.
    void NumberEdited(int j, const QString& key, QLineEdit* edit, const QString& text);
    void NumberFinished(QLineEdit* edit);
    void StoreIfChanged(int j, const QString& key, const QString& value);
    static void MarkRefused(QLineEdit* edit, bool refused);
    void FlushFile();

    TData_RaceFile& m_rf;
    TFeeRules m_rules;
    TActivationWatch* m_activation;
    QStringList Gruppenliste; // group IDs in group order: item i + 1 of a group box
    int NumRaces = 0;
    int m_enteredRow = -1;   // the row whose control last had the focus; -1 after activation or a deletion
    int m_reportedCounter = -1; // the damaged rule counter already reported
    bool m_rowsShown = false;   // the rows were made once: the window's first input field exists
};

// The open entry-fee rules window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGMeldegeld> ZRGMeldegeld;
