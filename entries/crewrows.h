#pragma once
// The "Crew" tab of the entry detail editor: a fixed heading and one row of edits per crew member,
// rebuilt from the race file whenever an entry is shown. Every edit writes its member's value at once;
// "DEL" deletes the member, "Club" opens the club database for it, "Neue Crew" appends an empty row that
// becomes a member when something is typed into it. The rules live in TCrewRules.

#include "entries/crewrules.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TData_RaceFile;

class TCrewRows : public QWidget {
    Q_OBJECT
public:
    // `clubNumberChanged` is shared with the helm's club number: entering any club-number field clears
    // it, editing one sets it.
    TCrewRows(TData_RaceFile& raceFile, bool& clubNumberChanged, QWidget* parent = nullptr);

    // Makes the rows match the crew of entry `ID`; an empty ID removes every row.
    void BuildCrewRows(const QString& ID);
    void ClearCrewRows();
    // Appends one empty row (cream, without hints); nothing is written until it is typed into.
    void ButtonVorschoterAddClick();
    // Deletes member `n` of the shown entry and rebuilds the rows.
    void ButtonDEL_VorschoterClick(int n);
    void CrewClubNrEnter();
    // Looks the club number of row `n` up and stores the abbreviation found, once the number was edited.
    void CrewClubNrExit(int n);

    // Puts `text` into a field of row `n` and stores it as typing would.
    void TakeOver(int n, TCrewField field, const QString& text);

    // The member number carried by a row control's name: its trailing digits (at most the first six of
    // them), 0 when the name does not end in digits.
    static int IndexFromControlName(const QString& name);

    // Which optional columns the rows show: birth year (unless "Zentral_Jahrgang" is "N"), accreditation
    // (slot 10), club abbreviation (slot 3), club number with its "Club" button (slot 4).
    void SetColumnsShown(bool birthYear, bool accreditation, bool clubAbbreviation, bool clubNumber);

    int VorschoterArraySize() const { return int(m_rows.size()); }
    const QString& MeldungID() const { return m_id; }
    QLineEdit* Edit(int n, TCrewField field) const;
    QPushButton* ButtonVorschoterDB(int n) const;
    QPushButton* ButtonVorschoterDEL(int n) const;

    // Set by the editor: writes are allowed (an entry is shown and the editor is not filling).
    std::function<bool()> WritesAllowed;
    // The minimum number of rows; 0 while unset.
    std::function<int()> CrewMinimum;
    // The club database for crew member n; the "Club" buttons stay disabled while unset.
    std::function<void(int member)> OpenClubDatabase;

    // Heading (named as in the form).
    QLabel* LabelNameV = nullptr;
    QLabel* LabelVerband = nullptr;
    QLabel* LabelJgV = nullptr;
    QLabel* LabelVorsAkkre = nullptr;
    QLabel* LabelClubkzV = nullptr;
    QLabel* LabelClubNrV = nullptr;
    QToolButton* SpeedButtonOeSV2 = nullptr;
    QToolButton* ButtonVorschoterAdd = nullptr;
    QScrollArea* ScrollBoxVorschoter = nullptr;

Q_SIGNALS:
    // After every write of a crew value.
    void crewWritten();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyColumnWidths();
    struct Row {
        QWidget* panel = nullptr;
        QLineEdit* edits[6] = {};
        QPushButton* club = nullptr;
        QPushButton* del = nullptr;
    };
    Row CreateRow(int n);
    void NameRow(Row& row, int n, bool added);
    void ApplyColumns(Row& row);
    void RemoveRow(Row& row);
    void FieldEdited(int n, TCrewField field);
    bool CanWrite() const;

    TData_RaceFile& m_rf;
    TCrewRules m_rules;
    bool& m_clubNumberChanged;
    QString m_id;
    QList<Row> m_rows; // row n - 1 holds member n
    QWidget* m_rowsPanel = nullptr;
    std::array<int, 6> m_columnWidths{}; // of the heading and the fields below it, left to right
    QVBoxLayout* m_rowsLayout = nullptr;
    bool m_birthYear = true, m_accreditation = false, m_clubAbbreviation = false, m_clubNumber = false;
};
