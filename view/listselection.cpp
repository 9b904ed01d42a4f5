/*
 * Works out what the results window offers for a chosen list type and entry mode, and builds the
 * texts its choices show. The regatta's switches are read into a ListSelectionSwitches,
 * UpdateListEnabling marks which lists can be had, and ChooseListType settles the type and its
 * panels before passing the same state to ChooseEntryMode, which may still change the panels and
 * the mode. Further functions turn switches and race file keys into choice lines, and the settled
 * state into arguments for the group list. The last ones edit a text of group IDs separated by
 * ";".
 */
#include "view/listselection.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "view/viewoptions.h"

namespace {

const QChar kElementSeparator(0x00FF);

bool IsY(TData_RaceFile& racefile, const QString& key, int idx2 = 0)
{
    // Exactly "Y" counts as on; an empty value or a small "y" is off.
    return racefile.Getkey(kStammdaten, key, 0, idx2) == QLatin1String("Y");
}

void StripYsSuffix(QString& caption)
{
    // Only a suffix at the very end is cut, so a caption without one stays as it is.
    if (caption.endsWith(YsSuffix()))
        caption.chop(YsSuffix().size());
}

void DisableAndClearModes23(ListSelectionState& state)
{
    // state.entryMode is left alone, so it may now point at a disabled mode; the ChooseEntryMode
    // call that ends ChooseListType moves it on.
    for (int mode : {ModeNachStartgruppen, ModeNachWettfahrt}) {
        state.modeEnabled[mode] = false;
        state.modeTicked[mode] = false;
    }
}

void AppendYsSuffix(ListSelectionState& state, const ListSelectionSwitches& switches)
{
    // The test keeps a second suffix from being added to a caption that already carries one.
    if (!switches.nurKlassenwertungen && !state.firstModeCaption.contains(QLatin1String("(YS)")))
        state.firstModeCaption += YsSuffix();
}

} // namespace

ListSelectionSwitches ListSelectionSwitches::Read(TData_RaceFile& racefile)
{
    ListSelectionSwitches s;
    // toInt gives 0 for an empty or non-numeric value, which UpdateListEnabling takes as a regatta
    // without races.
    s.anzahlWettfahrten = racefile.Getkey(kStammdaten, QStringLiteral("anzahl_wettfahrten"), 0, 0).toInt();
    s.nurKlassenwertungen = racefile.NurKlassenwertungen();
    s.gruppen = IsY(racefile, QStringLiteral("Zentral_Gruppen"));
    s.mannschaften = IsY(racefile, QStringLiteral("Zentral_Mannschaften"));
    // Kept as text because ChooseListType tests for "N" alone: any other value, an empty one too,
    // opens the mode by race for the entry list.
    s.keineTeilnahmenBeschraenkung = racefile.Getkey(kStammdaten, QStringLiteral("keine teilnahmen Beschraenkung"), 0, 0);
    s.ims = IsY(racefile, QStringLiteral("Zentral_IMSFunktionen"));
    s.orc = IsY(racefile, QStringLiteral("Zentral_ORCFunktionen"));
    s.dh = IsY(racefile, QStringLiteral("Zentral_DHFunktionen"));
    s.ysz = IsY(racefile, QStringLiteral("Zentral_YSZFunktionen"));
    // Same key as the line before, but its second index 1 holds a switch of its own.
    s.yszOesv = IsY(racefile, QStringLiteral("Zentral_YSZFunktionen"), 1);
    s.baz = IsY(racefile, QStringLiteral("Zentral_BAZFunktionen"));
    s.tcf = IsY(racefile, QStringLiteral("Zentral_TCFFunktionen"));
    s.irc = IsY(racefile, QStringLiteral("Zentral_IRCFunktionen"));
    s.cat = IsY(racefile, QStringLiteral("Zentral_CATFunktionen"));
    return s;
}

QStringList ListTypeLines()
{
    // The position of a line is its list type, as ChooseListType looks up the caption by that
    // index. Order and number must match the list type constants and ListTypeCount.
    return {QStringLiteral("Meldeliste"),
            QStringLiteral("Zieldurchgang"),
            QStringLiteral("Wettfahrtergebnis"),
            QStringLiteral("Gesamtergebnis"),
            QStringLiteral("ORCint Handicapberechung"),
            QStringLiteral("Scratch Sheets"),
            QStringLiteral("Team Ergebnis")};
}

QStringList EntryModeLines()
{
    return {QStringLiteral("alle Meldungen"), QStringLiteral("nach Wertungsgruppen"),
            QStringLiteral("nach Startgruppen"), QStringLiteral("nach spez. Wettfahrt")};
}

int& PreviousListIndex()
{
    // Handed out by reference so that callers can set it; ChooseListType only reads it. It starts
    // at 0, the entry list.
    static int previous = 0;
    return previous;
}

void UpdateListEnabling(ListSelectionState& state, const ListSelectionSwitches& switches)
{
    // The entry list is not touched here and keeps its initial true, so a regatta without races
    // still has a list to offer.
    const bool races = switches.anzahlWettfahrten > 0;
    for (int type : {ListZieldurchgang, ListWettfahrtergebnis, ListGesamtergebnis})
        state.listEnabled[type] = races;
    state.listEnabled[ListORCintHandicap] = switches.ims;
    state.listEnabled[ListScratchSheets] = switches.ims;
    state.listEnabled[ListTeamErgebnis] = switches.mannschaften;
}

void ChooseListType(ListSelectionState& state, const ListSelectionSwitches& switches)
{
    // These requests belong to one handling, so those left from the last one are dropped before
    // the steps below raise them anew.
    state.refillGroupList = false;
    state.chooseFirstGroup = false;
    state.chooseFirstSort = false;
    state.tickHandicapORCint = false;

    // 1. to 3. The chosen line, or the line entered before when the chosen one cannot be had.
    if (state.listType < 0 || state.listType >= ListTypeCount)
        state.listType = ListMeldeliste;
    state.listTicked.fill(false);
    state.listEnabled[ListORCintHandicap] = switches.ims;
    state.listEnabled[ListScratchSheets] = switches.ims;
    // The range check above must come first, as listType indexes the array. The remembered index
    // is range-checked too, since it comes from outside this function.
    if (!state.listEnabled[state.listType]) {
        const int previous = PreviousListIndex();
        state.listType = previous >= 0 && previous < ListTypeCount ? previous : ListMeldeliste;
    }
    state.listTicked[state.listType] = true;

    // 4. Entry modes.
    if (!switches.gruppen) {
        for (int mode = ModeNachWertungsgruppen; mode <= ModeNachWettfahrt; ++mode)
            state.modeEnabled[mode] = false;
    } else {
        state.modeEnabled[ModeNachWertungsgruppen] = true;
    }
    // Switched on again at each handling because a race, overall or team result chosen before has
    // disabled it; the switch below disables it again for those three types.
    state.modeEnabled[ModeNachStartgruppen] = true;
    if (switches.keineTeilnahmenBeschraenkung == QLatin1String("N"))
        state.modeEnabled[ModeNachWettfahrt] = false;
    else
        state.modeEnabled[ModeNachWettfahrt] = state.listType == ListMeldeliste;
    state.modeTicked.fill(false);

    // 5.
    state.listEnabled[ListTeamErgebnis] = switches.mannschaften;

    // 6. Panels common to every list type.
    state.sortPanel = false;
    state.racePanel = true;
    state.raceChoice = true;
    state.raceSet = false;
    state.discards = false;
    state.vorgezogeneWertung = false;
    state.signaturePanel = false;
    state.entryModeList = true;
    // Taken off for every type and put back below only for race and overall results; otherwise the
    // suffix would stay after a change to the entry list.
    StripYsSuffix(state.firstModeCaption);

    // 7. By list type.
    switch (state.listType) {
    case ListMeldeliste:
        state.sortPanel = true;
        state.racePanel = false;
        state.chooseFirstSort = true;
        state.signaturePanel = true;
        break;
    case ListZieldurchgang:
        state.vorgezogeneWertung = true;
        break;
    case ListWettfahrtergebnis:
        DisableAndClearModes23(state);
        AppendYsSuffix(state, switches);
        state.vorgezogeneWertung = true;
        break;
    case ListGesamtergebnis:
        DisableAndClearModes23(state);
        AppendYsSuffix(state, switches);
        state.raceSet = true;
        state.discards = true;
        // With the single race off, GroupListArgumentsFor takes the race set text instead of the
        // race number.
        state.raceChoice = false;
        break;
    case ListORCintHandicap:
        state.entryMode = ModeNachWertungsgruppen;
        state.modeTicked[ModeNachWertungsgruppen] = true;
        state.refillGroupList = true;
        break;
    case ListScratchSheets:
        state.tickHandicapORCint = true;
        state.groupBox = true;
        // Mode 3 is enabled for the entry list only, so ChooseEntryMode steps this down to mode 2,
        // by start groups, which also brings up the single race choice.
        state.entryMode = ModeNachWettfahrt;
        break;
    case ListTeamErgebnis:
        state.raceSet = true;
        state.discards = true;
        state.raceChoice = false;
        state.groupBox = true;
        DisableAndClearModes23(state);
        break;
    default:
        break;
    }

    // 8.
    ChooseEntryMode(state, switches);
    // listType may have changed in the first steps, so the caption names the list really chosen;
    // at() relies on the range those steps ensure.
    state.caption = ListTypeLines().at(state.listType);
}

void ChooseEntryMode(ListSelectionState& state, const ListSelectionSwitches& switches)
{
    state.modeTicked.fill(false);
    // Covers the initial -1: a regatta with IMS, ORC or DH starts by scoring groups, others with
    // all entries.
    if (state.entryMode < 0 || state.entryMode >= EntryModeCount)
        state.entryMode = switches.ims || switches.orc || switches.dh ? ModeNachWertungsgruppen : ModeAlleMeldungen;
    // A disabled mode gives way to the one just below it if that is enabled, else to mode 0. Going
    // from the entry list in mode 3 to the finish list gives mode 2; going to the overall result,
    // where 2 and 3 are both off, gives mode 0.
    if (!state.modeEnabled[state.entryMode]) {
        if (state.entryMode <= ModeNachWertungsgruppen)
            state.entryMode = ModeAlleMeldungen;
        else if (state.modeEnabled[state.entryMode - 1])
            state.entryMode = state.entryMode - 1;
        else
            state.entryMode = ModeAlleMeldungen;
    }
    state.modeTicked[state.entryMode] = true;

    // Both modes need one race, so they bring up the race panel even for the entry list, which had
    // hidden it.
    if (state.entryMode == ModeNachStartgruppen || state.entryMode == ModeNachWettfahrt) {
        state.racePanel = true;
        state.raceChoice = true;
        state.raceSet = false;
        state.discards = false;
    }
    // The two requests are only raised here; ChooseListType is what lowers them.
    if (state.entryMode != ModeAlleMeldungen) {
        state.groupBox = true;
        state.refillGroupList = true;
        state.chooseFirstGroup = true;
    } else {
        state.groupBox = false;
    }
}

QStringList FilterChoices(const ListSelectionSwitches& s)
{
    // GroupListArgumentsFor compares the chosen text and, apart from "Alle", "ORC-Club" and
    // "ORCint", passes it on unchanged as the scoring type, so rewording a line changes which
    // groups match.
    QStringList lines{QStringLiteral("Alle"), QStringLiteral("Class")};
    if (s.nurKlassenwertungen)
        return lines;
    const std::pair<bool, const char*> rows[] = {
        {s.ysz, "Yardstick"}, {s.yszOesv, "Yardstick ÖSV"}, {s.baz, "B.A.Z."}, {s.tcf, "TCF"}, {s.irc, "IRC"},
        {s.cat, "Catstick"},  {s.dh, "DH"},                  {s.orc, "ORC-Club"}, {s.ims, "ORCint"},
    };
    for (const auto& [on, text] : rows)
        if (on)
            lines.append(QString::fromUtf8(text));
    return lines;
}

QStringList SortChoices(const ListSelectionSwitches& s)
{
    QStringList lines;
    for (const char* text : {"Nat+Segelnr", "Segelnr", "Steuermann/-frau", "Bootsklasse", "Bootsname", "Startnr",
                             "Mclub", "Meldedatum", "Ranglsitenpunkte"})
        lines.append(QString::fromUtf8(text));
    // Stands before the class-only return, so a class-only regatta with teams gets ten lines: the
    // nine fixed ones and "Team".
    if (s.mannschaften)
        lines.append(QStringLiteral("Team"));
    if (s.nurKlassenwertungen)
        return lines;
    // A switch may bring two lines: ims, orc and dh each stand in two rows.
    const std::pair<bool, const char*> rows[] = {
        {s.ysz, "YS"},     {s.yszOesv, "YS-ÖSV"}, {s.baz, "B.A.Z."}, {s.tcf, "TCF"},
        {s.ims, "ORCInt GP"}, {s.ims, "ORCInt ILC"}, {s.orc, "ORC GP"}, {s.orc, "TCC"},
        {s.dh, "DH ToD"},  {s.dh, "DH ToT"},       {s.cat, "Catstick LW"},
    };
    for (const auto& [on, text] : rows)
        if (on)
            lines.append(QString::fromUtf8(text));
    return lines;
}

QStringList RaceChoiceLines(TData_RaceFile& racefile)
{
    QStringList lines;
    const int count = racefile.Getkey(kStammdaten, QStringLiteral("anzahl_wettfahrten"), 0, 0).toInt();
    // Races count from 1, so race n is at position n - 1 of the list. An empty or zero race count
    // gives no lines.
    for (int n = 1; n <= count; ++n) {
        // The name goes in last, as a "%1" inside it would be filled by a later arg. Race 2 named
        // "Cup" with code "A" gives "(2) Cup (A)".
        QString line = QStringLiteral("(%1) %2").arg(n).arg(racefile.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), n, 0));
        const QString code = racefile.Getkey(kStammdaten, QStringLiteral("wettfahrtgruppenkennzeichen"), n, 0);
        if (!code.isEmpty())
            line += QStringLiteral(" (") + code + QStringLiteral(")");
        lines.append(line);
    }
    return lines;
}

GroupListArguments GroupListArgumentsFor(const ListSelectionState& state, const QString& filterText,
                                         int raceChoiceNumber, const QString& raceSetText)
{
    GroupListArguments args;
    QString type;
    // The handicap list is bound to IMS groups whatever the filter says. Otherwise the two shown
    // names are turned back into the stored types, the reverse of GroupLineText.
    if (state.listType == ListORCintHandicap)
        type = QStringLiteral("IMS");
    else if (filterText == QLatin1String("ORC-Club"))
        type = QStringLiteral("ORC");
    else if (filterText == QLatin1String("ORCint"))
        type = QStringLiteral("IMS");
    else if (!filterText.isEmpty() && filterText != QLatin1String("Alle"))
        type = filterText;
    if (!type.isEmpty())
        args.wildcard = QStringLiteral("Wertungsart") + kElementSeparator + type;

    // Result lists narrow the groups to their race or race set. The entry list does so only by
    // start groups: race 3 gives races "3", sort key "RelStartzeit" and idx1 3. In its other modes
    // all three stay at their defaults.
    const bool entryList = state.listType == ListMeldeliste;
    if (!entryList) {
        args.races = state.raceChoice ? QString::number(raceChoiceNumber) : raceSetText;
    } else if (state.entryMode == ModeNachStartgruppen) {
        args.races = QString::number(raceChoiceNumber);
        args.sortKey = QStringLiteral("RelStartzeit");
        args.idx1 = raceChoiceNumber;
    }
    return args;
}

QString GroupLineText(TData_RaceFile& racefile, const QString& groupID)
{
    QString type = racefile.Getkey(groupID, QStringLiteral("Wertungsart"), 0, 0);
    if (type == QLatin1String("ORC"))
        type = QStringLiteral("ORC-Club");
    else if (type == QLatin1String("IMS"))
        type = QStringLiteral("ORCint");
    // The ID stands first so that LineID can read it back; a ";" in the name does no harm, one in
    // the ID would cut it short.
    return groupID + u';' + racefile.Getkey(groupID, kName, 0, 0) + QStringLiteral(" (") + type +
           u')';
}

QString LineID(const QString& line)
{
    const qsizetype semicolon = line.indexOf(u';');
    // A line without ";" gives an empty ID, which AddSelectedClass ignores.
    return semicolon < 0 ? QString() : line.left(semicolon);
}

namespace {

QStringList Entries(const QString& selected)
{
    // Empty parts are skipped, so "G 1;;G 2" gives two entries and an empty ID is never found.
    return selected.split(u';', Qt::SkipEmptyParts);
}

QString Joined(const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries)
        text += entry + u';';
    return text;
}

} // namespace

bool ContainsSelectedClass(const QString& selected, const QString& groupID)
{
    return Entries(selected).contains(groupID);
}

QString AddSelectedClass(const QString& selected, const QString& groupID)
{
    // An ID already present returns the text untouched, without reducing any ";;" in it.
    if (groupID.isEmpty() || ContainsSelectedClass(selected, groupID))
        return selected;
    QString text = CleanSelectedClasses(selected);
    // The last entry may lack its ";", and the new ID would then run into it: "G 1" plus "G 2"
    // must become "G 1;G 2;".
    if (!text.isEmpty() && !text.endsWith(u';'))
        text += u';';
    return text + groupID + u';';
}

QString RemoveSelectedClass(const QString& selected, const QString& groupID)
{
    // The text is rebuilt from its entries, so stray separators vanish even when the ID was not in
    // it.
    QStringList entries = Entries(selected);
    entries.removeOne(groupID);
    return Joined(entries);
}

QString CleanSelectedClasses(QString selected)
{
    // One pass is not enough for longer runs: ";;;;" becomes ";;" first and ";" on the second
    // pass. A single leading ";" stays.
    while (selected.contains(QLatin1String(";;")))
        selected.replace(QLatin1String(";;"), QLatin1String(";"));
    return selected;
}
