#pragma once
// The race officials in the master-data window: the table with its five buttons, and the small dialog
// that edits one official. Every change of the table reaches the race file at once.

#include "app/raceofficials.h"

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TData_RaceFile;

// What the federation's member search hands back when a member was taken over.
struct TFederationMember {
    QString Name;
    QString Vorname;
    QString Lizenzen;
};
// The member search window, given the login; no value when it was cancelled or found nothing.
using TMemberSearch = std::function<std::optional<TFederationMember>(const QString& user, const QString& password)>;
class CoreUi;
// The federation's member search window, modal over the active dialog, with the login as the race file
// keeps it ("OeSV_PW" in its stored form).
std::optional<TFederationMember> FederationMemberSearch(CoreUi& ui, const QString& user, const QString& storedPassword);

class TFormRaceOffice : public QDialog {
    Q_OBJECT
public:
    explicit TFormRaceOffice(QWidget* parent = nullptr);

    TRaceOfficial Values() const;
    void SetValues(const TRaceOfficial& values);
    // The member search; without one the search button stays disabled.
    void SetMemberSearch(TMemberSearch search);
    void SpeedButtonOeSVClick();

    // The federation login handed on to the member search.
    QString OeSVUser;
    QString OeSVPW;
    // Written to the working copy after a search, as the search may have changed it.
    TData_RaceFile* RaceFile = nullptr;

    QComboBox* ComboBoxAufgabe;
    QLineEdit* EditVorname;
    QLineEdit* EditName;
    QLineEdit* EditClub;
    QLineEdit* EditLizenznr;
    QToolButton* SpeedButtonOeSV;
    QPushButton* ButtonOK;
    QPushButton* ButtonAbbruch;

private:
    TMemberSearch m_memberSearch;
};

class TRaceOfficialsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TRaceOfficialsPanel(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // Rebuilds the table from the race file (converting the former single texts once).
    void Fill();

    // Shows the dialog modally; true when it was closed with OK. Tests put their own in its place.
    std::function<bool(TFormRaceOffice&)> RunDialog;
    TMemberSearch MemberSearch;
    // The dialog's font size in points (the main window's); 0 keeps the default.
    int DialogFontSize = 0;

    void DeleteClick();
    void AddClick();
    void EditClick();
    void DownClick();
    void UpClick();

    const TRaceOfficials& table() const { return m_table; }

    QTableWidget* Grid;
    QToolButton* ButtonDelete;
    QToolButton* ButtonAdd;
    QToolButton* ButtonEdit;
    QToolButton* ButtonDown;
    QToolButton* ButtonUp;

Q_SIGNALS:
    // The master-data window shows its federation buttons by the same test as the member search.
    void federationClubKnown(bool known);
    // A row reached the race file.
    void changed();

private:
    void SetAnzahlRO(int selectedRow);
    int SelectedRow() const;
    // Prepares the dialog; false when it could not be set up (the message is shown).
    void PrepareDialog(TFormRaceOffice& dialog);
    void WriteTable();

    TData_RaceFile& m_raceFile;
    TRaceOfficials m_table;
};
