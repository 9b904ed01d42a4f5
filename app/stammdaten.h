#pragma once
// The regatta's master data and central switches (race-file section STAMMDATEN) as the master-data
// window edits them: the value lists of its choice fields and the rules that tie switches together.
// No widgets here: the window reads and writes through this class, so every rule is testable alone.

#include "core/keynames.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class TData_RaceFile;

// The master data's keys only this window names; those other areas name too are in core/keynames.h.
namespace StammdatenKeys {
inline const QString& Section = kStammdaten;
inline const QString Yachtclub = QStringLiteral("yachtclub");
inline const QString Verband = QStringLiteral("Verband");
inline const QString VerbandID = QStringLiteral("Zentral_VerbandID");     // [0,0] club short form, [1,0] portal switch
inline const QString Verbandsclub = QStringLiteral("Zentral_Verbandsclub");
inline const QString Regatta = QStringLiteral("regatta");                 // [0,0], [0,1] title lines, [2,0] federation number
inline const QString Ueberschrift = QStringLiteral("ueberschrift");       // [1,0] first day, [2,0] last day
inline const QString Beschreibung = QStringLiteral("ausgesch_wf");
inline const QString Bootsklasse = QStringLiteral("HeaderBoatType");
inline const QString Ranglistenpunkte = QStringLiteral("Ranglistenpunkte");
inline const QString ZRGTyp = QStringLiteral("Zentral_ZRGTyp");
inline const QString AnzahlWettfahrten = QStringLiteral("anzahl_wettfahrten");
inline const QString Gruppen = QStringLiteral("Zentral_Gruppen");
inline const QString Vorschoter = QStringLiteral("Zentral_Vorschoter");
inline const QString Jahrgang = QStringLiteral("Zentral_Jahrgang");
inline const QString Mannschaften = QStringLiteral("Zentral_Mannschaften");
inline const QString DNCA9 = QStringLiteral("DNCA9");
inline const QString AssumeA9 = QStringLiteral("AssumeA9ifNotScored");
inline const QString Teilnahmen = QStringLiteral("keine teilnahmen Beschraenkung");
inline const QString UserDiscards = QStringLiteral("UserModifiedDiscards");
inline const QString Gruppensegeln = QStringLiteral("StammdatenDataGruppensegeln"); // [0,0] switch, [1,0] keyword
inline const QString BAZ = QStringLiteral("Zentral_BAZFunktionen");
inline const QString TCF = QStringLiteral("Zentral_TCFFunktionen");
inline const QString WertungORC = QStringLiteral("WertungORC");
inline const QString WertungIMS = QStringLiteral("WertungIMS");
inline const QString ORCFunktionen = QStringLiteral("Zentral_ORCFunktionen");
inline const QString IMSFunktionen = QStringLiteral("Zentral_IMSFunktionen");
inline const QString OeSVAccount = QStringLiteral("OeSV_Account");
inline const QString OeSVPassword = QStringLiteral("OeSV_PW");
} // namespace StammdatenKeys

namespace StammdatenTexts {
inline const QString GruppenExist =
    QStringLiteral("Es sind schon Gruppen angelegt, diese müssen zuerst gelöscht werden!");
inline const QString YardstickHint =
    QStringLiteral("Hinweis: Beide Wertung YS und ÖSV-YS sind nur möglich über eine Gruppenwertung!") + u'\r'
    + QStringLiteral("Ihr Account ist grundsätzlich auf ÖSV-YS eingestellt.");
} // namespace StammdatenTexts

// The six point systems the scoring engine knows, in the order of the window's list.
const QStringList& PointSystemNames();
// Position of a stored name in PointSystemNames(); -1 for any other text (shown, never rewritten).
int PointSystemIndex(const QString& stored);

// "yyyy-mm-dd", "dd.mm.yyyy": exactly "dd.mm.yyyy" selects the second, anything else the first.
const QStringList& DateFormatNames();
int DateFormatIndex(const QString& stored);

// "Alle Auswertungsarten" (stored "Mixed") and "Nur Klassenregatta" (stored "Klasse", compared exactly).
const QStringList& RegattaTypeNames();
int RegattaTypeIndex(const QString& stored);
QString RegattaTypeValue(int index);

// The regatta's days are kept as texts in the user's short date format. The year is always written with
// four digits: a two-digit year would read back a century off.
QString ShortDateFormat();
QString ShortDateText(const QDate& date);
// The date a stored day text names; invalid when the text reads as no date.
QDate ReadShortDate(const QString& text);

// The regatta's days as the master-data window types and shows them: in the race file's "DateFormat"
// ("dd.mm.yyyy" exactly gives day.month.year, anything else year-month-day), as a Qt date format.
QString RegattaDayFormat(const QString& dateFormat);
// A typed day in that format (day and month also without their leading zero), or as eight digits
// ("19092026", read in the format's order first). Invalid for a day the calendar does not have
// ("31.02.2026"): it is never carried over into the next month.
QDate ReadRegattaDay(const QString& text, const QString& dateFormat);
// A stored day text shown in the race file's format; a text that reads as no date is shown as stored.
QString RegattaDayToDisplay(const QString& stored, const QString& dateFormat);
// The message for a typed day that is no date.
QString InvalidRegattaDayMessage(const QString& typed);

// The handicap switches of the master-data window that the regatta type and the groups switch show,
// hide or untick.
enum class THandicapSwitch { ORCClub, ORCInt, TCF, Yardstick, YardstickOesv, BAZ };
inline constexpr int HandicapSwitchCount = 6;

// What a rule does to one switch; an unset part leaves the switch as it is.
struct TSwitchRule {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> ticked; // shows the race file's value; writes nothing
    // Unticked by the rule. When the rule follows a change of the user's, this counts as the user
    // unticking it: the switch is written off. Nothing happens to a switch that is not ticked.
    bool untick = false;
};
using THandicapSwitchRules = std::array<TSwitchRule, HandicapSwitchCount>;

// The fields of the master-data window whose change does more than write a text or switch of its own.
enum class TStammdatenField { DateFormat, PointSystem, RegattaType, RaceCount, Gruppen, Yardstick, YardstickOesv, BAZ };

// A field's new value as the window shows it: a list's text and index (-1: nothing chosen), the race
// count, or a switch's tick.
struct TStammdatenValue {
    QString text;
    int number = 0;
    bool on = false;
};

// What the window does after such a change, besides telling the main window.
struct TStammdatenFollowUp {
    bool dayFormat = false;           // the day fields show the stored days in the new format
    bool regattaTypeRule = false;     // RegattaTypeRule applied as the user's change
    bool gruppenRule = false;         // GruppenRule applied as the user's change
    bool gruppenBackOn = false;       // "Gruppen / Klassen" ticked again: switching it off was refused
    bool untickYardstickOesv = false; // "Yardstick ÖSV" unticked as the user's change
};

class TStammdaten {
public:
    explicit TStammdaten(TData_RaceFile& raceFile) : m_raceFile(raceFile) {}

    QString Get(const QString& key, int idx1 = 0, int idx2 = 0) const;
    void Set(const QString& key, int idx1, int idx2, const QString& value);
    // A switch is on exactly when its value is "Y"; switches are written "Y" or "N".
    bool IsOn(const QString& key, int idx1 = 0, int idx2 = 0) const;
    void SetSwitch(const QString& key, int idx1, int idx2, bool on);

    // Both OeSV_Account and OeSV_PW are set.
    bool HasFederationLogin() const;
    // Zentral_Verbandsclub and Zentral_VerbandID [0,0] are both set: the member search can be offered.
    bool HasFederationClub() const;
    bool HasScoringGroups() const;

    // Writes the number of races and names every race up to it that has no name yet ("4.Wettfahrt").
    void SetRaceCount(int count);
    // "Gruppen / Klassen": false (and the switch written back on, with the message) when switching it
    // off is refused because scoring groups exist.
    bool SetGruppen(bool on);
    // "Yardstick" switched on: shows the hint when both yardsticks are in use with a login; returns whether
    // "Yardstick ÖSV" may stay checked (not without a login).
    bool CheckYSZ(bool oesvChecked);
    void SetYardstick(bool on);
    // "Yardstick ÖSV": only with a federation login it can be on.
    void SetYardstickOesv(bool on);
    void SetRegattaType(int index);
    // The handicap switches for the regatta type chosen in the window (index of RegattaTypeNames()): a
    // class regatta offers none of them and unticks those that would score a handicap; otherwise ORC
    // Club shows with the ORC functions, ORCint always, the federation yardstick with a login, TCF and
    // B.A.Z. not (they come with groups).
    THandicapSwitchRules RegattaTypeRule(int typeIndex) const;
    // The same for "Gruppen / Klassen" as ticked in the window: with groups ORCint and TCF are offered;
    // a class regatta (by the race file) unticks every group handicap.
    THandicapSwitchRules GruppenRule(bool gruppenTicked) const;
    // At activation: the systems that need a group of their own show only with groups ticked, and are
    // shown unticked without.
    static THandicapSwitchRules ActivationRule(bool gruppenTicked);
    void SetPointSystem(const QString& name);

    // Writes a changed field of the window; `yardstickOesvTicked` is how "Yardstick ÖSV" shows when
    // "Yardstick" is ticked.
    TStammdatenFollowUp Change(TStammdatenField field, const TStammdatenValue& value, bool yardstickOesvTicked = false);

    TData_RaceFile& raceFile() const { return m_raceFile; }

private:
    TData_RaceFile& m_raceFile;
};
