#pragma once
// Which lists, entry modes, groups, sort orders and races the results window offers, and how its left
// panels follow the chosen list type. The window keeps one ListSelectionState, runs the choice handlers
// below on it and shows the state; nothing here touches a control.

#include <QString>
#include <QStringList>
#include <array>

class TData_RaceFile;

// The regatta's switches the selection depends on, read once per handling.
struct ListSelectionSwitches {
    int anzahlWettfahrten = 0;
    bool nurKlassenwertungen = false; // class-only regatta
    bool gruppen = true;              // "Zentral_Gruppen"
    bool mannschaften = false;        // "Zentral_Mannschaften"
    QString keineTeilnahmenBeschraenkung = QStringLiteral("N");
    bool ims = false, orc = false, dh = false;
    bool ysz = false, yszOesv = false, baz = false, tcf = false, irc = false, cat = false;

    static ListSelectionSwitches Read(TData_RaceFile& racefile);
};

constexpr int ListTypeCount = 7;
constexpr int EntryModeCount = 4;

// The lines of the list-type and entry-mode choices.
QStringList ListTypeLines();
QStringList EntryModeLines();
// The suffix of the first entry mode's caption for race and overall results of handicap regattas.
inline QString YsSuffix() { return QStringLiteral(" (YS)."); }

struct ListSelectionState {
    int listType = -1; // the chosen line, -1 when none
    std::array<bool, ListTypeCount> listEnabled{true, true, true, true, true, true, true};
    std::array<bool, ListTypeCount> listTicked{};
    int entryMode = -1;
    std::array<bool, EntryModeCount> modeEnabled{true, true, true, true};
    std::array<bool, EntryModeCount> modeTicked{};
    QString firstModeCaption = QStringLiteral("alle Meldungen");

    // Panels of the page "Listen".
    bool sortPanel = false;       // "Sortierung Meldungsliste"
    bool racePanel = true;        // "Wettfahrt"
    bool raceChoice = true;       // one race
    bool raceSet = false;         // the race set text
    bool discards = false;        // "Streicher"
    bool vorgezogeneWertung = false;
    bool signaturePanel = false;  // "Unterschriften-Liste"
    bool entryModeList = true;    // the entry modes and their label
    bool groupBox = false;        // "Gruppen"

    // What the window still has to do after a handling.
    bool refillGroupList = false;   // FillGroupList
    bool chooseFirstGroup = false;  // choose line 0 of the group list when none is chosen
    bool chooseFirstSort = false;   // choose the first sort line when none is chosen
    bool tickHandicapORCint = false; // tick the data field "ORCint"
    QString caption;                // the window's caption: the chosen list type's line
};

// The list type chosen when the list-type choice was last entered; shared by every results window.
int& PreviousListIndex();

// Enabling of the list types by races and switches (run at every activation).
void UpdateListEnabling(ListSelectionState& state, const ListSelectionSwitches& switches);
// The list-type handling for `state.listType` (a click on the list, and every activation); ends with the
// entry-mode handling.
void ChooseListType(ListSelectionState& state, const ListSelectionSwitches& switches);
// The entry-mode handling for `state.entryMode`.
void ChooseEntryMode(ListSelectionState& state, const ListSelectionSwitches& switches);

// The scoring-type filter's lines, in order, as the regatta's switches allow them.
QStringList FilterChoices(const ListSelectionSwitches& switches);
// The entry-list sort choice's lines.
QStringList SortChoices(const ListSelectionSwitches& switches);
// One line per race: "(n) name", with " (code)" when the race has a group code.
QStringList RaceChoiceLines(TData_RaceFile& racefile);

// The arguments of the group list build behind the group check list.
struct GroupListArguments {
    QString races;    // race text, empty for every group
    QString wildcard; // "Wertungsart" U+00FF type, empty for every type
    QString sortKey;  // "RelStartzeit" to order by the start in race `idx1`
    int idx1 = 0;
};
GroupListArguments GroupListArgumentsFor(const ListSelectionState& state, const QString& filterText,
                                         int raceChoiceNumber, const QString& raceSetText);
// The group check list's line of a group: ID, ";", name, " (", shown scoring type, ")".
QString GroupLineText(TData_RaceFile& racefile, const QString& groupID);
// The ID of a list line: its text before the first ";".
QString LineID(const QString& line);

// `SelectedClasses`: group IDs each followed by ";". Entries are matched whole, so "G 1" is never
// found inside "G 11".
bool ContainsSelectedClass(const QString& selected, const QString& groupID);
QString AddSelectedClass(const QString& selected, const QString& groupID);    // unless present
QString RemoveSelectedClass(const QString& selected, const QString& groupID); // the first occurrence
QString CleanSelectedClasses(QString selected);                                // every ";;" reduced to ";"
