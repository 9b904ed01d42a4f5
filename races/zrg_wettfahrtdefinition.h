#pragma once
// The race definition window: every race of the regatta in one grid (name, short name, one-day race,
// scoring at marks, start date and time, weighting, discardable, kangaroo start). Every change of a cell
// is written when it is committed; closing is refused while a start date or time is invalid. Back from
// another window that changed the file the grid shows the file again. Rules: racedefinition.h.

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class TActivationWatch;
class QTableWidget;
class TData_RaceFile;

class TZRGWettfahrtDef : public QWidget {
    Q_OBJECT
public:
    explicit TZRGWettfahrtDef(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    std::function<void(const QString& page)> ShowHelpPage;

    void FormShow();
    // A cell's text changed (each keystroke of the cell editor, and its commit); returns the text the
    // cell shows after the rules.
    QString StringGridWettfahrtDatenSetEditText(int row, int column, const QString& text);

    QTableWidget* StringGridWettfahrtDaten = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TData_RaceFile& m_rf;
    TActivationWatch* m_activation = nullptr;
};

extern QPointer<TZRGWettfahrtDef> ZRGWettfahrtDef;
