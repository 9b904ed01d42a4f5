#pragma once
// The yardstick table window: searches the installation's yardstick table, renames and deletes keyword
// groups, imports a delimited text file as a new group and downloads the federation's yardstick list.
// The opener reads the chosen record after the window closed with OK. The table itself lives in
// yardsticktable.h; this file holds the layout and the handlers. The window writes nothing into the race
// file; it reads the federation login from it.

#include "imports/yardsticktable.h"
#include "online/oesvwebservice.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;
class TActivationWatch;
class TData_RaceFile;
class TYardstickTable;

// `errorText`: the connector's cause of a failure (the transport's or the service's words), else empty.
using TYardstickDownloadDone =
    std::function<void(int code, const QString& errorText, const QList<TYardstickDownloadItem>& items)>;
using TYardstickRequest =
    std::function<TSoapCallHandle(const QString& user, const QString& password, TYardstickDownloadDone done)>;

class TZRGYardstick : public QDialog {
    Q_OBJECT
public:
    explicit TZRGYardstick(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGYardstick() override;

    // Asks for the federation's yardstick list for the login (user, password as stored in the race
    // file); `done` hears the connector's code later, on the event loop: 0 on success with the items,
    // OeSVCancelled after the handle's cancel, any other code a failure, which the window shows with
    // the connector's cause. The download button stays
    // disabled while unset and while a request runs.
    TYardstickRequest RequestYardstick;
    // The input box of the keyword rename; false when cancelled. Replaceable so that tests answer it.
    std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;

    // The chosen row of the search list after OK: its index (0 is the heading row) and its record line.
    int SelectedIndex() const;
    // The record line of the chosen row; empty when no record (or the heading row) is chosen.
    QString SelectedRecord() const;

    // Runs whenever the window becomes active; public so that openers and tests can run it.
    void FormActivate();
    void FormDeactivate();

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetSuchen = nullptr;
    QWidget* TabSheetVerwalten = nullptr;
    QWidget* TabSheetImport = nullptr;
    QWidget* TabSheetOeSV = nullptr;
    QComboBox* ComboBoxFilter = nullptr;
    QLineEdit* EditSuchen = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QPushButton* ButtonSuchen = nullptr;
    QListWidget* ListBoxSuchen = nullptr;
    QListWidget* ListBoxKeys = nullptr;
    QToolButton* SpeedButtonLoeschen = nullptr;
    QToolButton* SpeedButtonAendern = nullptr;
    QLineEdit* EditFileName = nullptr;
    QToolButton* SpeedButtonDir = nullptr;
    QWidget* PanelZentral = nullptr;
    QButtonGroup* RadioGroupTextTrennzeichen = nullptr;
    QSpinBox* SpinEditImport = nullptr;
    QListWidget* CheckListBoxFelder = nullptr;
    QTableWidget* StringGridImport = nullptr;
    QLineEdit* EditKeywort = nullptr;
    QPushButton* BitBtnImport = nullptr;
    QButtonGroup* RadioGroupYS = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QProgressBar* ProgressBarOeSV = nullptr; // shown while the federation's list comes
    QTableWidget* StringGridOeSV = nullptr;
    QPushButton* BitBtnHilfe = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BitBtnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void CreateControls();
    QWidget* CreateSearchTab();
    QWidget* CreateManageTab();
    QWidget* CreateImportTab();
    QWidget* CreateFederationTab();
    void RefreshTab();
    void RefreshSearchTab();
    void RefreshKeyList();
    void Search();
    bool LoadTable(TYardstickTable& table);
    // The table with `recordLines` (records each ended by CR LF) after its own lines.
    bool SaveTable(const TYardstickTable& table, QStringView recordLines = {});
    void SpeedButtonAendernClick();
    void SpeedButtonLoeschenClick();
    void SpeedButtonDirClick();
    void LoadPreview();
    void BitBtnImportClick();
    void AppendRecords(QStringView recordLines);
    void SpeedButton2Click();
    void FederationListArrived(int code, const QString& errorText, const QList<TYardstickDownloadItem>& items);
    void CancelDownload();
    QString ChosenListName() const;

    TData_RaceFile& m_rf;
    QString OeSVUser;
    QString OeSVPW;
    int m_filterPosition = 0;
    bool m_unreadableReported = false;
    QString m_importText; // the chosen file's text, cut into lines as it is shown and imported
    QChar m_importSeparator = u'\t';
    TSoapCallHandle m_download;
    TActivationWatch* m_activation = nullptr;
};

// The open yardstick window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGYardstick> ZRGYardstick;
