#pragma once
// The entry import window: entries from a text or CSV file whose columns the user names, from an
// entry portal's CSV export, or copied from other race files. Each page's import writes into the race
// file at once; the opener writes the working copy afterwards. The readers and writers live in
// textimport.h, portalimport.h and racefileimport.h; this file holds the layout and the handlers.

#include "imports/importpage.h"
#include "imports/portalimport.h"
#include "imports/textimport.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class TData_RaceFile;

class TZRGImport : public QDialog {
    Q_OBJECT
public:
    explicit TZRGImport(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // "&Hilfe" with the help page; the button stays disabled while unset.
    std::function<void(const QString& page)> ShowHelpPage;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetText = nullptr;
    QWidget* TabSheetZRG = nullptr;
    QWidget* TabSheetPortal = nullptr;

    // Entry-portal page.
    QLineEdit* EditPortalDatei = nullptr;
    QPushButton* BitBtnOpenPortalDatei = nullptr;
    QRadioButton* RadioAlle = nullptr;
    QRadioButton* RadioNurNeu = nullptr;
    QTableWidget* StringGridImportPortal = nullptr;

    // Text page.
    QLineEdit* EditTextDatei = nullptr;
    QPushButton* BitBtnPfadText = nullptr;
    QTableWidget* ImportGrid = nullptr;
    QListWidget* Spaltenauswahl = nullptr;
    QPushButton* hoch = nullptr;
    QPushButton* runter = nullptr;
    QPushButton* ButtonSpaltenzuweisen = nullptr;
    QCheckBox* CheckBoxSpaletenueberschrift = nullptr;
    QGroupBox* RadioGroupTrennzeichen = nullptr;
    QButtonGroup* Trennzeichen = nullptr; // ids 0 tab, 1 comma, 2 semicolon, 3 blank
    QSpinBox* SpinEditabZeile = nullptr;
    QLineEdit* EditTexterkennung = nullptr;

    // Race-file page and its search panel above the pages.
    QFrame* PanelSuche = nullptr;
    QLineEdit* EditNat = nullptr;
    QLineEdit* EditSegelnr = nullptr;
    QLineEdit* EditSteuermann = nullptr;
    QLineEdit* EditBootstyp = nullptr;
    QLineEdit* EditBootsname = nullptr;
    QPushButton* SpeedButtonOSTRELng = nullptr;
    QTreeWidget* ListViewZRG = nullptr;
    QPushButton* BitBtnAktualisieren = nullptr;
    QPushButton* BitBtnMarkAll = nullptr;
    QPushButton* BitBtnMarkNone = nullptr;
    int ColumnToSort = 0;

    QPushButton* BitBtnImport = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;

    // The import grid as read, header row included (row 0 with "Spaltenüberschrift").
    const TTextImportGrid& Grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateTextPage();
    QWidget* CreateRaceFilePage();
    QFrame* CreateSearchPanel();
    void PageControlChange();
    void PageControlEnter();
    void BitBtnImportClick();

    // Text page.
    void LoadTextSettings();
    TTextImportSettings TextSettingsFromControls() const;
    QList<TColumnChoice> ColumnChoices() const;
    void ShowColumnChoices(const QList<TColumnChoice>& choices);
    void BitBtnPfadTextClick();
    void EditTexterkennungClick();
    void CheckBoxSpaletenueberschriftClick();
    void SpaltenzuweisenClick();
    void MoveColumnName(int step);
    void ShowGrid();
    bool BitBtnImportTextClick();

    // Entry-portal page.
    QWidget* CreatePortalPage();
    void TabSheetPortalEnter();
    void BitBtnOpenPortalDateiClick();
    void BitBtnPortalAktualisierenClick();
    void BitBtnImportPortalClick();

    // Race-file page.
    void SetUpRaceFileList();
    void BitBtnAktualisierenClick();
    void SpeedButtonOSTRELngClick();
    void ImportRaceFiles();

    TData_RaceFile& m_rf;
    TTextImportGrid m_grid;
    TPortalPreview m_portal;
};

// The open import window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGImport> ZRGImport;

// The openers' common road: creates the window through FindOrCreateForm, turns to `page`, gives it the
// font size, shows it modally (ExecModal) and frees it. The caller writes the working copy before and
// after and reports failures with its label.
void OpenImportWindow(TData_RaceFile& raceFile, TImportPage page, int fontSize,
                      std::function<void(const QString& page)> showHelpPage);
