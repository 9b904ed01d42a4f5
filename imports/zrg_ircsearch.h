#pragma once
// The IRC certificate search: finds certificates in one IRC certificate file and hands the first chosen
// line back to its opener (IRCLineOutput), which stores it into its entry; further chosen lines become new
// entries. The search itself lives in ircsearch.h; this file holds the layout and the handlers.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TActivationWatch;
class TData_RaceFile;

class TZRGIRCSearch : public QDialog {
    Q_OBJECT
public:
    explicit TZRGIRCSearch(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // The raw line of the first chosen certificate after "Apply"; empty otherwise.
    QString IRCLineOutput;

    // Runs whenever the window becomes active; public so that openers and tests can run it.
    void FormActivate();

    QLineEdit* EditFile = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* EditCertno = nullptr;
    QLineEdit* EditSailno = nullptr;
    QLineEdit* EditBoatname = nullptr;
    QPushButton* BitBtnAll = nullptr;
    QPushButton* BitBtnSearch = nullptr;
    QPushButton* BitBtnClearSearch = nullptr;
    QTreeWidget* ListViewCertificateSearch = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* BitBtnAbbruch = nullptr;
    QPushButton* BitBtnApply = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void LoadFile();
    void Search();
    void SpeedButton1Click();
    void BitBtnAllClick();
    void BitBtnClearSearchClick();
    void BitBtnApplyClick();
    void ListViewColumnClick(int column);

    TData_RaceFile& m_rf;
    TActivationWatch* m_activation = nullptr;
    QStringList StringList;
    bool ShowAll = false;
    int ColumnToSort = -1;
};

// The open IRC search window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGIRCSearch> ZRGIRCSearch;
