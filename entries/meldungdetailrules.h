#pragma once
// The rules of the entry detail editor, without any control: which key each field stands for, how a
// field's text is shown and stored (and which texts are refused), the split of a helm name typed as one
// text, the entry's scoring groups and its participation per race, the flag picture's file, the
// duplicate sail-number test. The editor widget only reads its controls and calls these.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

class TData_RaceFile;

// How a field's text becomes the stored value.
enum class TMeldungFieldKind {
    Text,       // as typed (Setkey trims)
    Date,       // "yyyy-mm-dd"; refused unless empty or a date whose day its month has
    WholeNumber,   // refused unless empty or a whole number
    DecimalNumber, // refused unless empty or a decimal number
    AmountPaid, // a decimal number, prepared by NormalizeDecimalText
    YesNo       // a check box: "Y" ticked, "N" unticked
};

struct TMeldungField {
    const char16_t* control; // the editor control's object name
    const char16_t* key;
    int idx1;
    int idx2;
    TMeldungFieldKind kind;
    // The entry list shows or sorts by this value, so a write refills it.
    bool listShowsIt;
    // The amount due depends on this value.
    bool changesAmountDue;
};

// Races for the participation list are labelled with this.
using TRaceLabelFunction = std::function<QString(int race)>;

// Participation of one race as the participation list shows it.
struct TParticipationRow {
    QString label;
    bool enabled = true;
    bool checked = false;
};

class TMeldungDetailRules {
public:
    explicit TMeldungDetailRules(TData_RaceFile& raceFile) : m_rf(raceFile) {}

    // Every field that writes one key of the entry, by control name.
    static std::span<const TMeldungField> Fields();
    static const TMeldungField* FieldOfControl(const QString& controlName);

    // The text the field shows for the entry.
    QString ShownText(const QString& ID, const TMeldungField& field);
    // Stores the field's text (a check box passes "Y" or "N"). False, storing nothing, when the text is
    // refused: a number field holding no number keeps the last number typed.
    bool WriteField(const QString& ID, const TMeldungField& field, const QString& text);
    static bool Accepts(const TMeldungField& field, const QString& text);
    // Fields whose text must be a value (numbers, dates): a refused text is said, and the key keeps the
    // value it held before the edit began.
    static bool RefusesText(const TMeldungField& field);
    static QString RefusalMessage(const TMeldungField& field, const QString& text);
    // The key's value as the file holds it now.
    QString StoredValue(const QString& ID, const TMeldungField& field);
    void RestoreValue(const QString& ID, const TMeldungField& field, const QString& value);

    // A helm name typed as one text into the surname with an empty first name: "Meier, Hans" splits at
    // the first comma, "Hans Meier" at the first blank (the first word stays the surname). True when it
    // split; the parts are trimmed. Names with a comma but no blank, and any name with a first name, stay.
    static bool SplitHelmName(QString& surname, QString& firstName);


    // Scoring groups: group `groupID` is assigned when its ID and ";" occur in "ClassesAssignedToYacht".
    bool IsGroupAssigned(const QString& ID, const QString& groupID);
    // Stores the ticked groups, each followed by ";"; no group ticked removes the key. The groups'
    // participation elements stay.
    void WriteAssignedGroups(const QString& ID, const QStringList& tickedGroupIDs);

    // The element of "ParticipationsOfYacht" that holds group `groupID`: the first k from 1 whose
    // sub-element 0 is empty or the group's ID.
    int ParticipationElement(const QString& ID, const QString& groupID);
    // One row per race. Without a group (empty ID) a race is ticked unless the entry's own participation
    // is "N"; with a group a race the entry does not sail is disabled, and ticked when both sail it.
    // Rows are labelled by `raceLabel`, or by the race's group label when it is empty.
    QList<TParticipationRow> ParticipationRows(const QString& ID, const QString& groupID,
                                               const TRaceLabelFunction& raceLabel);
    // A click on race `race`: stores "Y" or "N" for it and for every race with the same non-empty race
    // group label, in the entry's own element or the group's (which is created when it was missing).
    // Gives the races written.
    QList<int> ApplyParticipationClick(const QString& ID, const QString& groupID, int race, bool ticked);

    // The flag picture "Flaggen/<nation>.jpg" in the program folder, empty when it does not exist. Only
    // a known nation code of letters gives a name: the nation comes from imports too, and any other text
    // must never reach a file name.
    static QString FlagFileName(const QString& programPath, const QString& nation);

    // Every other entry of the regatta with the nation and sail number of `ID`, each as its ID and boat
    // name ("M 3 (Flink)"); none while `ID` has no sail number.
    QStringList EntriesWithSailNumberOf(const QString& ID);
    // True when another of the listed entries has the same nation and sail number as `ID`.
    bool HasDuplicateSailNumber(const QStringList& listedIDs, const QString& ID);

    // The yacht type box's index for "Imsbrief_YachtTyp": 0 "Cruiser" (also empty or unknown), 1 "Racer",
    // 2 for "S", an index the box does not hold, so no type is shown.
    static int YachtTypeIndex(const QString& storedType);
    // "ORCi", "ORC Club" or empty, by the entry's certificate type.
    QString CertificateLabel(const QString& ID);

private:
    TData_RaceFile& m_rf;
};

// The entry values the scoring of the file's groups reads, whatever the regatta's switches and the
// settings tab say: a group's entries must be enterable while such a group exists.
struct TGroupFieldNeeds {
    bool yardstick = false;          // a "Yardstick" group
    bool federationYardstick = false; // a "Yardstick ÖSV" group
    bool baz = false;                // a "B.A.Z." group
    bool tcf = false;                // a "TCF" group
    bool orcPage = false;            // an "ORC" or "IMS" group: the certificate page
    bool ircPage = false;            // an "IRC" group
    bool boatData = false;           // any group scored by handicap: the boat class and the boat name

    static TGroupFieldNeeds Read(TData_RaceFile& raceFile);
};

// The regatta's switches behind the editor's handicap fields.
struct THandicapSwitches {
    bool classOnly = false;           // STAMMDATEN "Zentral_ZRGTyp" "Klasse"
    bool yardstick = false;           // "Zentral_YSZFunktionen"[0,0]
    bool federationYardstick = false; // "Zentral_YSZFunktionen"[0,1]
    bool federationLogin = false;     // "OeSV_Account" and "OeSV_PW" both set
    bool baz = false;                 // "Zentral_BAZFunktionen"
    bool tcf = false;                 // "Zentral_TCFFunktionen"
    TGroupFieldNeeds groups;          // what the file's groups need, shown in any case

    static THandicapSwitches Read(TData_RaceFile& raceFile);
};

// When the handicap fields are set.
enum class THandicapFieldsMoment {
    Activation,     // the entry list is shown again: the switches may have changed meanwhile
    PageChange,     // the lower page became "Crew" (or another page but "ORCInt")
    CertificatePage // the lower page became "ORCInt"
};

struct THandicapFieldsShown {
    std::optional<bool> panel;  // the handicap panel; no value: it stays as it is
    bool yardstick = false;     // the "YS" label and edit
    bool yardstickSearch = false; // its search button, which also finds the B.A.Z.
    bool federationYardstick = false; // the "YS-ÖSV" label, edit and search button
    bool baz = false;           // the "B.A.Z." label and edit
    bool tcf = false;           // the TCF label, edit and panel
};

// Which handicap fields of the editor show. A class-only regatta shows none; otherwise each field
// follows its switch, and the panel holding them shows whenever one of them does (on a page change
// whenever the regatta is not class-only).
THandicapFieldsShown HandicapFieldsShown(const THandicapSwitches& switches, THandicapFieldsMoment moment);

// The regatta's switches behind the editor's pages and rows (besides the handicap fields).
struct TEntryEditorSwitches {
    bool classOnly = false;         // the race file's class-only scoring, as loaded
    bool classType = false;         // STAMMDATEN "Zentral_ZRGTyp" "Klasse" as it stands now
    bool ims = false;               // "Zentral_IMSFunktionen"
    bool orc = false;               // "Zentral_ORCFunktionen"
    bool irc = false;               // "Zentral_IRCFunktionen"
    bool federationMembers = false; // "Zentral_Verbandsclub" and "Zentral_VerbandID" both set
    bool groups = false;            // "Zentral_Gruppen"
    bool participationLimited = true; // "keine teilnahmen Beschraenkung" not "N"
    bool birthYear = true;          // "Zentral_Jahrgang" not "N"
    bool team = false;              // "Zentral_Mannschaften"
    bool crew = false;              // "Zentral_Vorschoter"
    TGroupFieldNeeds groupNeeds;    // the certificate pages the file's groups need

    static TEntryEditorSwitches Read(TData_RaceFile& raceFile);
    // The federation's member search needs the federation club and its ID.
    static bool FederationMembers(TData_RaceFile& raceFile);
};

struct TEntryEditorShown {
    bool orcPage = false;           // the "ORCInt" page
    bool ircPage = false;           // the "IRC" page
    bool memberSearch = false;      // the federation member search buttons of helm and crew
    bool groups = false;            // the scoring groups box
    bool participations = false;    // the participation panel
    bool birthYear = false;         // the birth year row and crew column
    bool team = false;              // the team label and edit
    bool crewPage = false;          // the "Crew" page
    bool pages = false;             // the lower page control as a whole
};

// Which pages and rows of the editor show. ORC and IRC pages never show in a class-only regatta; the
// page control shows with the crew page, or whenever the regatta is not scored by class.
TEntryEditorShown EntryEditorShown(const TEntryEditorSwitches& switches);

// The order in which showing an entry fills the editor. The order matters: the name split reads the
// helm fields, the club completion the club fields, and the amount due needs the values before it.
enum class TShowStep {
    Fields,          // the controls listed, from the race file
    NameSplit,       // a helm name typed as one text is split and stored
    ClubCompletion,  // the club fields completed from the club lists
    CrewRows,
    Certificates,    // the certificate page, its label and the yacht type
    AmountDue,
    GroupsAndParticipation,
    Address          // the address radio buttons
};

struct TShowPhase {
    TShowStep step;
    std::span<const char16_t* const> controls; // the object names of the fields, for TShowStep::Fields
};

// The steps of showing an entry, in order.
std::span<const TShowPhase> ShowEntryOrder();

// The club values an entry shows.
struct TClubFields {
    QString number;
    QString abbreviation;
    QString name;
};

// Completes an entry's club from the club lists: the club number gives the abbreviation and the long
// name. Within one showing of an entry a number is looked up once, so a list that cannot be read is
// reported once and not again for each field.
class TClubCompletion {
public:
    // Gives the abbreviation and name of a club number; false when a list could not be read.
    using Lookup = std::function<bool(const QString& number, QString& abbreviation, QString& name)>;
    explicit TClubCompletion(Lookup lookup) : m_lookup(std::move(lookup)) {}

    // Leaving the club number looks the club up after the user changed the number, and also when the
    // long name is empty but the number is not.
    static bool LooksUp(bool numberChanged, const TClubFields& shown);
    // Replaces abbreviation and name by the club lists' values for the number (both empty when the lists
    // do not hold it). False, with `fields` unchanged, when a list could not be read and nothing was
    // found: that says nothing about the club. `remember` keeps the answer for the rest of the showing.
    bool Complete(TClubFields& fields, bool remember);
    // Starts a new showing: numbers are looked up again.
    void Forget() { m_cached = false; }

    // The completion of showing an entry: with a number and no abbreviation the club lists' values are
    // shown (not stored); a long name that is still empty is then completed, and true is returned when
    // the completed long name is to be stored. `numberChanged` is the editor's flag, false after the
    // first step ran.
    bool CompleteShown(TClubFields& fields, bool& numberChanged);

private:
    Lookup m_lookup;
    bool m_cached = false;
    QString m_key, m_abbreviation, m_name;
    bool m_read = true;
};
