#pragma once
// The RaceOffice entry import window: an entry file read from disk or fetched from the service with
// the regatta's stored login, its event, classes and entries shown, and the entries imported. The
// reading and writing live in rofimport.h; this file holds the layout and the handlers.

#include "imports/rofimport.h"

#include <QDialog>
#include <QPointer>

class CHttpDownloader;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TActivationWatch;
class TData_RaceFile;

class TZRGImportWFNET : public QDialog {
    Q_OBJECT
public:
    explicit TZRGImportWFNET(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGImportWFNET() override;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetEvent = nullptr; // "Import Meldungen RO"
    QLineEdit* EditDateiWFNET = nullptr;
    QPushButton* BitBtnDateiWFNET = nullptr;
    QPushButton* BitBtnDateiWFNET_aktuell = nullptr;
    QPushButton* BitBtnRaceOfficeLaden = nullptr; // fetches the entry file of the regatta's event
    QProgressBar* ProgressBarLaden = nullptr;     // shown while the entry file comes
    QLabel* LabelAnzahlKlassen = nullptr;
    QLabel* LabelAnzahlSegler = nullptr;
    QGroupBox* GroupBoxEvent = nullptr;
    QTableWidget* StringGridStammdaten = nullptr;
    QGroupBox* GroupBoxGruppen = nullptr;
    QTableWidget* StringGridGruppen = nullptr;
    QGroupBox* GroupBoxMeldungen = nullptr;
    QTableWidget* ImportGrid = nullptr;
    QPushButton* BitBtnImport = nullptr;
    QPushButton* BitBtnClose = nullptr;

    bool FetchRunning() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TabSheetEventEnter();
    void FormActivate();
    void BitBtnDateiWFNETClick();
    void BitBtnDateiWFNET_aktuellClick();
    void BitBtnRaceOfficeLadenClick();
    void FinishFetch(bool ok);
    void import_textdatei();
    void ShowRof(const TRofFile& rof);
    void ShowRofEvent(const TRofFile& rof);
    void ShowRofClasses(const TRofFile& rof);
    void ShowRofEntries();
    void ClearGrids();
    void BitBtnImportClick();

    TData_RaceFile& m_rf;
    TPreviewCells m_rows; // the entries grid: row 0 the column names
    QString m_longRecords; // the file's records with more fields than its header (RofLongRecordsText)
    bool m_loginChecked = false;
    CHttpDownloader* m_downloader = nullptr;
    TActivationWatch* m_activation = nullptr;
};

extern QPointer<TZRGImportWFNET> ZRGImportWFNET;

// The opener's road: creates the window through FindOrCreateForm, gives it the font size, shows it
// modally (ExecModal) and frees it. The caller writes the working copy before and after.
void OpenImportWFNETWindow(TData_RaceFile& raceFile, int fontSize);
