#pragma once
// The split dialog: chooses a scoring group and the new file's name, counts in a test run what the new
// file keeps, and splits. The rules live in filesplit.h.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TData_Meldeliste;
class TData_RaceFile;
class TData_Wertungsgruppenliste;

class TZRGFileSplit : public QWidget {
    Q_OBJECT
public:
    explicit TZRGFileSplit(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGFileSplit() override;

    // Closes every work window but this one, so none writes into the file opened after the split. False
    // when a window refused to close: it still holds the open file's state, so the split must not start.
    std::function<bool()> CloseWorkWindows;
    // After the split: another file is open.
    std::function<void()> RaceFileChanged;

    std::unique_ptr<TData_Wertungsgruppenliste> Gruppenliste;
    std::unique_ptr<TData_Meldeliste> Meldeliste;
    QString NewPath; // the folder of the race file open when the dialog was shown, "/" at the end

    QLineEdit* EditAktuelleDatei = nullptr;
    QLineEdit* EditNeueDatei = nullptr;
    QComboBox* ComboBoxGruppe = nullptr;
    QLabel* LabelKeineGruppen = nullptr;
    QCheckBox* CheckBoxOeffnen = nullptr;
    QPushButton* ButtonTestlauf = nullptr;
    QPushButton* ButtonSplit = nullptr;
    QLabel* LabelGesamt = nullptr;
    QLabel* LabelAnzahl = nullptr;
    QPushButton* BitBtnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString ChosenGroupID() const;
    QString TargetPath() const;
    void ButtonTestlaufClick();
    void ButtonSplitClick();

    TData_RaceFile& m_rf;
};

// The open split dialog, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGFileSplit> ZRGFileSplit;
