#pragma once
// The ORC certificate search over the listed RMS files. In apply mode the first selected certificate's
// raw line comes back in RmsLineOutput and a second selected one becomes a new entry at once; in
// search-only mode the Apply button is hidden and nothing is stored. The search lives in rmssearch.h;
// this file holds the layout and the handlers.

#include "imports/rmssearch.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TData_RaceFile;

class TZRGMessbrief07 : public QDialog {
    Q_OBJECT
public:
    explicit TZRGMessbrief07(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // The raw RMS line of the certificate chosen with Apply; empty otherwise.
    QString RmsLineOutput;
    // The search fields as the opener presets them.
    void SetSearch(const TRmsSearch& search);

    QListWidget* ListBoxRMSFiles = nullptr;
    QPushButton* ButtonAddRemoverms = nullptr;
    QTabWidget* PageControl = nullptr;
    QLineEdit* EditNat = nullptr;
    QLineEdit* EditFileID = nullptr;
    QLineEdit* EditCertno = nullptr;
    QLineEdit* EditSegelnr = nullptr;
    QLineEdit* EditBootsname = nullptr;
    QLineEdit* EditClass = nullptr;
    QPushButton* BitBtnReset = nullptr;
    QPushButton* BitBtnSearch = nullptr;
    QLabel* LabelCount = nullptr;
    QTreeWidget* ListViewCertificateSearch = nullptr;
    QPushButton* Button1 = nullptr; // the download page of the rating office
    QPushButton* BitBtnhelp = nullptr;
    QPushButton* BitBtnAbbruch = nullptr;
    QPushButton* BitBtnApply = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BitBtnSearchClick();
    void BitBtnApplyClick();
    void ButtonAddRemovermsClick();
    void Button1Click();

    TData_RaceFile& m_rf;
    int ColumnToSort = -1;
    QString m_downloadLink;
};

extern QPointer<TZRGMessbrief07> ZRGMessbrief07;

// The openers' common road: the window through FindOrCreateForm with the search preset, Apply shown in
// apply mode, shown modally (ExecModal) and freed. Gives the chosen raw line (empty when none).
QString OpenOrcCertificateSearch(TData_RaceFile& raceFile, const TRmsSearch& presets, bool apply, int fontSize);
