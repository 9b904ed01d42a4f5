#pragma once
// The regatta's master-data window: organising club, federation data, regatta name and days, boat class,
// date format, ranking points, point system, regatta type, number of races, central switches and rules,
// the handicap systems in use and the race officials. There is no OK or Cancel: every change the user
// makes is written to the race file at once; an activation re-reads everything, and writes nothing, when
// the race file changed since the window last read it (never on the return from its own boxes and dialogs).

#include "app/stammdaten.h"
#include "app/zrg_raceofficials_window.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolButton;
class TActivationWatch;
class TData_RaceFile;
class TEnhancedEdit;

// A regatta day: typed, cleared or picked from a calendar, in the race file's date format. A stored text
// that reads as no date stays visible as it is. What is typed is taken by the program's commit rule (the
// window attaches it): Take reads it, and a text that is no date is refused and stays for correction.
class TRegattaDayEdit : public QWidget {
    Q_OBJECT
public:
    explicit TRegattaDayEdit(QWidget* parent = nullptr);
    // The race file's "DateFormat" for what is typed and shown.
    void SetDateFormat(const QString& dateFormat);
    void SetStoredText(const QString& text);
    QString text() const;
    // Takes `date` as the user's choice: shows it and reports it.
    void PickDate(const QDate& date);
    // Takes a typed `text` as the user's choice (blank clears the day): shows it in the date format and
    // reports it. False, with nothing changed, when it reads as no date.
    bool Take(const QString& text);
    // The text of the day shown or taken last, as the file holds it.
    QString Shown() const { return m_shown; }
    // The day the calendar opens at while the edit holds no date (for the last day: the first day).
    std::function<QDate()> CalendarStart;

    QLineEdit* Edit;
    QToolButton* Button;
    QCalendarWidget* Calendar;

Q_SIGNALS:
    // The day the user chose, in the date format; empty when the user cleared it.
    void dateChanged(const QString& text);

private:
    void OpenCalendar();

    QString m_dateFormat;
    QString m_shown; // the text of the last day shown or taken
};

// The windows this one opens that live in other areas. A button whose window is not given stays
// disabled. Each may throw EZrgError; the window shows the message behind its failure label.
struct TStammdatenLinks {
    std::function<void()> WettfahrtDefinition;             // race definitions, shown
    std::function<void(const QString& regattaId)> OeSV;     // federation calendar, search preset
    std::function<void()> Meldegeld;                       // entry-fee rules, shown
    std::function<void(const QString& clubName)> Club;      // organising club's address, modal
    std::function<void()> RmsFiles;                        // RMS certificate files, modal
    std::function<void(const QString& page)> ShowHelpPage; // a local help page
    TMemberSearch MemberSearch;                            // for the race officials' dialog
};

class TZRGStammdaten : public QWidget {
    Q_OBJECT
public:
    explicit TZRGStammdaten(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TZRGStammdaten() override;

    void SetLinks(TStammdatenLinks links);

    // What happens each time the window becomes active or stops being active; public so that tests
    // run them without a window manager.
    void FormActivate();
    void FormDeactivate();

    // The one handler of every control the user changes: writes that control's key.
    void GlobalChange(QObject* sender);

    QPushButton* ButtonWettfahrtDef;
    QPushButton* ButtonOeSV;
    QPushButton* ButtonMeldegeld;
    QPushButton* ButtonClub;
    QPushButton* ButtonRMS;
    QToolButton* ButtonOeSV2; // beside the federation regatta number
    QPushButton* ButtonHilfe;
    QPushButton* ButtonClose;

    QLineEdit* EditClub;
    QLineEdit* EditLandesverband;
    QLabel* LabelClubkuerzel;
    QLineEdit* EditClubkuerzel;
    QLabel* LabelClubID;
    QLineEdit* EditClubID;
    QLabel* LabelOeSVRegattaID;
    QLineEdit* EditOeSVRegattaID;
    QLineEdit* EditRegatta1;
    QLineEdit* EditRegatta2;
    TRegattaDayEdit* DateErsterTag;
    TRegattaDayEdit* DateLetzterTag;
    QLineEdit* EditBeschreibung;
    QLineEdit* EditBootsklasse;
    QComboBox* ComboDateFormat;
    TEnhancedEdit* EditRanglistenpunkte;
    QLabel* LabelKeyword;
    QLineEdit* EditKeyword;

    QComboBox* ComboWertungssystem;
    QComboBox* ComboZRGTyp;
    QCheckBox* CheckYardstick;
    QCheckBox* CheckYardstickOesv;
    QCheckBox* CheckBAZ;
    QCheckBox* CheckCatstick;
    QCheckBox* CheckTCF;
    QCheckBox* CheckORCClub;
    QCheckBox* CheckIRC;
    QCheckBox* CheckORCInt;
    QCheckBox* CheckDansk;
    QLabel* LabelWettfahrten;
    QSpinBox* SpinWettfahrten;
    QCheckBox* CheckGruppen;
    QCheckBox* CheckVorschoter;
    QCheckBox* CheckJahrgang;
    QCheckBox* CheckTeamwertung;
    QCheckBox* CheckPortal;
    QCheckBox* CheckDNCA9;
    QCheckBox* CheckAssumeA9;
    QCheckBox* CheckTeilnahmen;
    QCheckBox* CheckStreicher;
    QCheckBox* CheckGruppensegeln;

    QSplitter* SplitterSpalten; // left column | right column ("oben")
    QSplitter* SplitterUnten;   // columns above the race officials ("unten")
    TRaceOfficialsPanel* RaceOfficials;

Q_SIGNALS:
    // A value the main window shows (labels, number of races, class-only mode) may have changed.
    void masterDataChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct TextBinding {
        QLineEdit* edit;
        QString key;
        int idx1;
        int idx2;
    };
    struct SwitchBinding {
        QCheckBox* box;
        QString key;
        int idx1;
        int idx2;
    };

    void BuildLayout();
    void ConnectControls();
    void FillFields();
    void FillPointSystem();
    // Sets a switch by a rule; with `asClick` a change is written as the user's click would write it.
    void SetCheckedByRule(QCheckBox* box, bool checked, bool asClick);
    QCheckBox* HandicapSwitchBox(THandicapSwitch which) const;
    void ApplySwitchRules(const THandicapSwitchRules& rules, bool asClick);
    void ApplyRegattaTypeRule(bool asClick);
    void ApplyGruppenRule(bool asClick);
    void UpdateRmsButton();
    void WriteDay(int element, const QString& text);
    void SaveSplitters();
    // Flushes, runs `open` and reports a failure under `label`.
    void OpenLinked(const QString& label, const std::function<void()>& open);
    void UpdateLinkButtons();

    TData_RaceFile& m_raceFile;
    TStammdaten m_stammdaten;
    TStammdatenLinks m_links;
    std::vector<TextBinding> m_textBindings;
    std::vector<SwitchBinding> m_switchBindings;
    TActivationWatch* m_activation = nullptr;
    bool m_filling = false;
};
