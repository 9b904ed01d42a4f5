#pragma once
// The federation window: the local copy of the federation's regatta calendar (fetched, searched and
// taken over into the master data or one scoring group) and the sending of a results file. Requests run
// without blocking; every answer is guarded against the window having closed meanwhile.

#include <QPointer>
#include <functional>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TData_RaceFile;

class TZRGOeSV : public QWidget {
    Q_OBJECT
public:
    explicit TZRGOeSV(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    bool RH_NULL = false;
    QString senddatei;
    QString Wospeichern;
    QString GrID;

    void OnShowRegattaKalender();
    void OnShowSendenErgebnis();
    // The send page shows `path` (its top panel's caption and the file's text).
    void SetSendFile(const QString& path, bool withoutNumber);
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
    QPushButton* SpeedButtonRegattaUebernehmen;
    QPushButton* BitBtnclose;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void SpeedButtonOeSVKalenderClick();
    void ActionKalExecute();
    void SpeedButtonRegattaUebernehmenClick();
    void BitBtnsendenClick();
    // Messages go through here, so that closing one never counts as a new activation of the window.
    void Message(const QString& text);
    void CheckLogin(std::function<void(bool valid)> then);
    void Fetch(std::function<void()> then);

    TData_RaceFile& m_rf;
    QString OeSVUser;
    QString OeSVPW;
    int m_busy = 0;
    bool m_inMessage = false;
    bool m_wasActive = false;
};

// The one federation window, found or created (not shown).
TZRGOeSV* FindOrCreateOeSVWindow(TData_RaceFile& raceFile);
