#pragma once
// The federation's member search: a modal dialog that searches members by first name and name through
// the shared connector and hands one member back to its opener. Only "Übernehmen" after choosing a
// found member closes it with a member; every other way out (abort, a failed or empty search) leaves
// the opener's fields as they were. The search runs without blocking the dialog and shows its
// progress; closing the dialog ends it.

#include "online/oesvmembersearch.h"
#include "online/oesvwebservice.h"

#include <QDialog>
#include <QString>
#include <optional>

class CoreUi;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

// The support contact of the invalid-login message ("zrg.ini" section "OeSV", key "Support").
QString OeSVSupportContact();

class TZRGoesvsuchemitglied : public QDialog {
    Q_OBJECT
public:
    explicit TZRGoesvsuchemitglied(CoreUi& ui, QWidget* parent = nullptr);

    // Set by the opener before showing: the federation login.
    QString OeSVUser;
    QString OeSVPW;
    // The member taken over; set only when the dialog closed with "Übernehmen".
    std::optional<TOeSVMember> Result() const { return m_result; }
    bool Searching() const { return m_searching; }

    void FormShow();
    void BitBtnSuchClick();
    void StringGridOeSVSelectCell(int row);

    QLineEdit* EditSuchVorname;
    QLineEdit* EditSuchName;
    QPushButton* BitBtnSuch;
    QLabel* LabelSuchErgebnis;
    QProgressBar* ProgressBarSuche;
    QWidget* PanelSuchErg;
    QTableWidget* StringGridOeSV;
    QLineEdit* EditSteuermann;
    QLineEdit* EditVorname;
    QLineEdit* EditKV;
    QLineEdit* EditJahrgang;
    QLineEdit* EditClubKz;
    QLineEdit* EditLizenzen;
    QPushButton* BitBtnOK;
    QPushButton* BitBtnAbbruch;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Search();
    void ShowResultLine(const QString& text, bool good);
    void SetSearching(bool searching);
    // Shows the progress of the request under way.
    void Follow(const TSoapCallHandle& call);
    void BitBtnOKClick();

    CoreUi& m_ui;
    bool m_searching = false;
    TSoapCallHandle m_request;
    std::optional<TOeSVMember> m_result;
};

// Opens the dialog modally with the login and presets; the member when one was taken over. Tests and
// openers may replace the modal run through `run`.
struct TOeSVMemberSearchPresets {
    QString KV, Steuermann, SuchVorname, SuchName;
};
std::optional<TOeSVMember> RunOeSVMemberSearch(CoreUi& ui, QWidget* parent, const QString& user,
                                               const QString& password, const TOeSVMemberSearchPresets& presets = {});
