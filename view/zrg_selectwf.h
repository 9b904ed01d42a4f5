#pragma once
// The race selection dialog: every race of the regatta with a tick box; the races of the opener's race
// set text come up ticked, and on closing the ticked races go back as "1,3,5".

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;
class TData_RaceFile;

// One line per race n from 1 to the number of races: "(n) name", with " [code]" for a group code.
QStringList SelectWfsLines(TData_RaceFile& racefile);
// Which of `raceCount` lines come up ticked for the race set `wf_str`: every line for an empty set;
// otherwise the races are walked upwards together with the set in its own order, so a race named after
// a higher one (as 1 in "5,1") is never reached.
QList<bool> SelectWfsTicks(const QString& wf_str, int raceCount);
// The numbers of the ticked lines in ascending order joined by ",", empty when none is ticked.
QString SelectWfsText(const QList<bool>& ticks);

class TZRGSelectWfs : public QDialog {
    Q_OBJECT
public:
    explicit TZRGSelectWfs(TData_RaceFile& racefile, QWidget* parent = nullptr);

    // Set by the opener before showing, read back after closing.
    QString wf_str;
    // The help page, set by the opener; without it the help button is disabled.
    std::function<void(const QString& page)> ShowHelpPage;
    void SetShowHelpPage(std::function<void(const QString& page)> show);

    QListWidget* CheckListBoxWf = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnuebernehmen = nullptr;

    void FormShow();
    void FormClose();
    void BitBtnHelpClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    TData_RaceFile& m_racefile;
    int AnzWf = 0; // kept with the dialog's fields; the race count is read when shown
};
