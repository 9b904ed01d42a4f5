#pragma once
// The federation window: the local copy of the federation's regatta calendar (fetched, searched and
// taken over into the master data or one scoring group), the sending of a results file, and the
// comparison of the entries' helmsmen with the federation's members. Requests run without blocking;
// every answer is guarded against the window having closed meanwhile. While a request runs, its
// progress is shown beside a cancel button that ends it.

#include "core/meldeliste.h"
#include "online/oesvwebservice.h"

#include <QPointer>
#include <functional>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TActivationWatch;
class TData_RaceFile;

class TZRGOeSV : public QWidget {
    Q_OBJECT
public:
    explicit TZRGOeSV(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    bool RH_NULL = false;
    QString senddatei;
    QString Wospeichern;
    QString GrID;
    // The entries the participant comparison walks; the entry list hands over its own.
    TData_Meldeliste Meldeliste;

    void OnShowRegattaKalender();
    void OnShowSendenErgebnis();
    // The send page shows `path` (its top panel's caption and the file's text).
    void SetSendFile(const QString& path, bool withoutNumber);
    // The entry list's opening: the calendar page's tab, and the hidden "Update Teilnehmer" page made
    // the active page for the entries of `list`.
    void OnShowUpdateTeilnehmer(const TData_Meldeliste& list);
    // The openers' second run of the show handler, right after showing the window: the calendar is
    // then filtered with the search text that the activation sets. Runs when the activation is done, or
    // at once when the window was active already.
    void ShowAgainAfterActivation();
    // True while a check, fetch or send is waiting for its answer.
    bool Busy() const { return m_busy > 0; }
    QString CalendarFolder() const;

    QPlainTextEdit* MemoInfo;
    QLabel* LabelInternet;
    QLabel* LabelAccount;
    QTabWidget* PageControl;
    QWidget* TabSenden;
    QLabel* PanelSendTop;
    QPushButton* BitBtnsenden;
    QPlainTextEdit* SendView;
    QWidget* TabKalender;
    QPushButton* SpeedButtonOeSVKalender;
    QPushButton* SpeedButtonSuchen;
    QLineEdit* EditSuchen;
    QTableWidget* StringGridKal;
    QLabel* LabelKeinKalender;
    QWidget* TabUpdate;
    QPushButton* SpeedButtonStart;
    QPlainTextEdit* MemoTeilnehmer;
    QFrame* PanelUpdate;
    QLabel* PanelUpdateTop;
    QTableWidget* StringGridUpdate;
    QPushButton* SpeedButtonRegattaUebernehmen;
    QPushButton* BitBtnclose;
    QProgressBar* ProgressBarTransfer;
    QPushButton* BitBtnAbbrechen;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FormActivate();
    void SpeedButtonOeSVKalenderClick();
    void ActionKalExecute();
    void SpeedButtonRegattaUebernehmenClick();
    void BitBtnsendenClick();
    void SpeedButtonStartClick();
    void PrepareComparisonGrid();
    // Compares the entries from `index` on, one request after the other, in list order.
    void CompareFrom(int index);
    void SetComparisonColumn(int column, const QStringList& cells);
    // The window's messages, as boxes of its own.
    void Message(const QString& text, bool error = false);
    // The connection test and the login check, counted as busy while they run; `then` runs only while
    // the window still exists.
    void WhenConnectionKnown(std::function<void(bool online)> then);
    // The message when the connection test failed: no server set up, or none reached.
    QString OfflineMessage() const;
    // Reads the regatta's login first.
    void WhenCredentialsChecked(std::function<void(int code, const QString& errorText)> then);
    void CheckLogin(std::function<void(bool valid)> then);
    void Fetch(std::function<void()> then);
    // Shows the progress of a request and offers to cancel it, until it has ended.
    void Follow(const TSoapCallHandle& call);
    void BitBtnAbbrechenClick();
    // A line in the info box for a request the user cancelled.
    void NoteCancelled();

    TData_RaceFile& m_rf;
    QString OeSVUser;
    QString OeSVPW;
    int m_busy = 0;
    bool m_showAgain = false;
    TActivationWatch* m_activation = nullptr;
    TSoapCallHandle m_transfer;
};

// The one federation window, found or created (not shown).
TZRGOeSV* FindOrCreateOeSVWindow(TData_RaceFile& raceFile);
