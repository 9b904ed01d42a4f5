/*
 * Checks the rules that turn a chosen list type and entry mode into enabled lists, ticks, panels
 * and captions. The rules are free functions over plain structs: UpdateListEnabling fills
 * listEnabled from the switches, then ChooseListType reads listType and entryMode and corrects
 * them in the same state. PreviousListIndex() is shared by the whole test process, so the tests
 * that exercise the fallback set it first. The last tests give strings or a hand-set state
 * directly to the helpers for filters, group lists and selected classes.
 */
#include "view/listselection.h"

#include "view/viewoptions.h"

#include <gtest/gtest.h>

namespace {

// Base case with races and all three handicap switches on; tests copy it and turn one switch, so a
// changed result comes from that switch alone.
ListSelectionSwitches Handicap()
{
    ListSelectionSwitches s;
    s.anzahlWettfahrten = 3;
    s.ims = true;
    s.orc = true;
    s.ysz = true;
    s.keineTeilnahmenBeschraenkung = "Y";
    return s;
}

// Plays one click on a fresh state. Enabling has to run first, because ChooseListType turns a
// disabled type back into the previous one. A `mode` of -1 means none is chosen yet, which brings
// out the default mode.
ListSelectionState Chosen(int listType, const ListSelectionSwitches& s, int mode = -1)
{
    ListSelectionState state;
    UpdateListEnabling(state, s);
    state.listType = listType;
    state.entryMode = mode;
    ChooseListType(state, s);
    return state;
}

TEST(ListSelection, ListTypesNeedRacesAndSwitches)
{
    ListSelectionSwitches s;
    s.anzahlWettfahrten = 0;
    ListSelectionState state;
    UpdateListEnabling(state, s);
    EXPECT_FALSE(state.listEnabled[ListZieldurchgang]);
    EXPECT_FALSE(state.listEnabled[ListGesamtergebnis]);
    EXPECT_FALSE(state.listEnabled[ListORCintHandicap]);
    EXPECT_FALSE(state.listEnabled[ListScratchSheets]);
    EXPECT_FALSE(state.listEnabled[ListTeamErgebnis]);
    EXPECT_TRUE(state.listEnabled[ListMeldeliste]);

    // Clicking a disabled list type brings back the one entered before.
    PreviousListIndex() = ListMeldeliste;
    // The same state is used again, so the list is still disabled by the zero races above.
    state.listType = ListGesamtergebnis;
    ChooseListType(state, s);
    EXPECT_EQ(state.listType, ListMeldeliste);
    EXPECT_TRUE(state.listTicked[ListMeldeliste]);
    EXPECT_FALSE(state.listTicked[ListGesamtergebnis]);
}

TEST(ListSelection, OrcIntListFallsBackWithoutImsSwitch)
{
    ListSelectionSwitches s = Handicap();
    s.ims = false;
    // Set here because an earlier test in the same process may have left another index, and the
    // fallback would then end on that list.
    PreviousListIndex() = 0;
    EXPECT_EQ(Chosen(ListORCintHandicap, s).listType, ListMeldeliste);
    EXPECT_EQ(Chosen(ListScratchSheets, s).listType, ListMeldeliste);
}

// No mode is passed, so the list type decides: the same switches give the entry list
// ModeNachWertungsgruppen, but this list start groups.
TEST(ListSelection, ScratchSheetsAskForModeThreeAndEndWithStartGroups)
{
    const ListSelectionState state = Chosen(ListScratchSheets, Handicap());
    EXPECT_EQ(state.entryMode, ModeNachStartgruppen);
    EXPECT_TRUE(state.modeTicked[ModeNachStartgruppen]);
    EXPECT_TRUE(state.groupBox);
    EXPECT_TRUE(state.tickHandicapORCint);
}

TEST(ListSelection, PanelsFollowTheListType)
{
    const ListSelectionSwitches s = Handicap();
    // Expected panels per list type. `raceSet` also stands for the discards, since both show for
    // ListGesamtergebnis alone, the one row without a single race choice.
    struct Row {
        int listType;
        bool sort, racePanel, raceChoice, raceSet, signature, vorgezogene;
    } rows[] = {
        {ListMeldeliste, true, false, true, false, true, false},
        {ListZieldurchgang, false, true, true, false, false, true},
        {ListWettfahrtergebnis, false, true, true, false, false, true},
        {ListGesamtergebnis, false, true, false, true, false, false},
        {ListORCintHandicap, false, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        const ListSelectionState st = Chosen(r.listType, s, ModeAlleMeldungen);
        SCOPED_TRACE(r.listType);
        EXPECT_EQ(st.sortPanel, r.sort);
        EXPECT_EQ(st.racePanel, r.racePanel);
        EXPECT_EQ(st.raceChoice, r.raceChoice);
        EXPECT_EQ(st.raceSet, r.raceSet);
        EXPECT_EQ(st.discards, r.raceSet);
        EXPECT_EQ(st.signaturePanel, r.signature);
        EXPECT_EQ(st.vorgezogeneWertung, r.vorgezogene);
        // The list type is the index into ListTypeLines(), so the order of those lines must match
        // the type values.
        EXPECT_EQ(st.caption, ListTypeLines().at(r.listType));
    }
}

TEST(ListSelection, YsSuffixComesAndGoesWithoutGrowing)
{
    const ListSelectionSwitches s = Handicap();
    ListSelectionState state;
    // One state goes through all rounds: a suffix appended without a check would read "(YS).
    // (YS)." by the second choice.
    for (int round = 0; round < 3; ++round) {
        state.listType = ListWettfahrtergebnis;
        ChooseListType(state, s);
        EXPECT_EQ(state.firstModeCaption, QStringLiteral("alle Meldungen (YS)."));
        EXPECT_FALSE(state.modeEnabled[ModeNachStartgruppen]);
        state.listType = ListGesamtergebnis;
        ChooseListType(state, s);
        EXPECT_EQ(state.firstModeCaption, QStringLiteral("alle Meldungen (YS)."));
    }
    state.listType = ListMeldeliste;
    ChooseListType(state, s);
    EXPECT_EQ(state.firstModeCaption, QStringLiteral("alle Meldungen"));

    ListSelectionSwitches classOnly = s;
    // `ysz` is still on in this copy, so class-only scoring outranks it.
    classOnly.nurKlassenwertungen = true;
    EXPECT_EQ(Chosen(ListWettfahrtergebnis, classOnly).firstModeCaption, QStringLiteral("alle Meldungen"));
}

TEST(ListSelection, EntryModeDefaultsAndFallbacks)
{
    ListSelectionSwitches classOnly;
    classOnly.anzahlWettfahrten = 2;
    EXPECT_EQ(Chosen(ListMeldeliste, classOnly).entryMode, ModeAlleMeldungen); // no handicap switch
    EXPECT_EQ(Chosen(ListMeldeliste, Handicap()).entryMode, ModeNachWertungsgruppen);

    ListSelectionSwitches noGroups = Handicap();
    noGroups.gruppen = false;
    EXPECT_EQ(Chosen(ListMeldeliste, noGroups, ModeNachWertungsgruppen).entryMode, ModeAlleMeldungen);
    // Mode 3 is for the entry list only, and only without the participation limit "N".
    EXPECT_EQ(Chosen(ListMeldeliste, Handicap(), ModeNachWettfahrt).entryMode, ModeNachWettfahrt);
    EXPECT_EQ(Chosen(ListZieldurchgang, Handicap(), ModeNachWettfahrt).entryMode, ModeNachStartgruppen);
    ListSelectionSwitches limited = Handicap();
    limited.keineTeilnahmenBeschraenkung = "N";
    EXPECT_EQ(Chosen(ListMeldeliste, limited, ModeNachWettfahrt).entryMode, ModeNachStartgruppen);

    const ListSelectionState all = Chosen(ListMeldeliste, Handicap(), ModeAlleMeldungen);
    EXPECT_FALSE(all.groupBox);
    const ListSelectionState byGroup = Chosen(ListMeldeliste, Handicap(), ModeNachWertungsgruppen);
    EXPECT_TRUE(byGroup.groupBox);
    EXPECT_TRUE(byGroup.refillGroupList);
}

TEST(ListSelection, FilterAndSortChoicesFollowTheSwitches)
{
    ListSelectionSwitches s = Handicap();
    s.mannschaften = true;
    EXPECT_EQ(FilterChoices(s), (QStringList{"Alle", "Class", "Yardstick", "ORC-Club", "ORCint"}));
    // The first nine keys are skipped and six follow, 15 in all. Class-only scoring below drops
    // the five handicap keys and leaves 10, as `mannschaften` stays on.
    EXPECT_EQ(SortChoices(s).mid(9), (QStringList{"Team", "YS", "ORCInt GP", "ORCInt ILC", "ORC GP", "TCC"}));
    s.nurKlassenwertungen = true;
    EXPECT_EQ(FilterChoices(s), (QStringList{"Alle", "Class"}));
    EXPECT_EQ(SortChoices(s).size(), 10);
}

TEST(ListSelection, GroupListArguments)
{
    // Separates field name and value in the wildcard.
    const QChar ff(0x00FF);
    ListSelectionState entryByStart;
    entryByStart.listType = ListMeldeliste;
    entryByStart.entryMode = ModeNachStartgruppen;
    // The single race 2 is used and the set "1-3" ignored; the filter "Alle" leaves the wildcard
    // empty.
    GroupListArguments a = GroupListArgumentsFor(entryByStart, "Alle", 2, "1-3");
    EXPECT_EQ(a.races, "2");
    EXPECT_EQ(a.sortKey, "RelStartzeit");
    EXPECT_EQ(a.idx1, 2);
    EXPECT_EQ(a.wildcard, QString());

    ListSelectionState overall;
    overall.listType = ListGesamtergebnis;
    // Without a single race choice the set "1-3" is taken instead of race 1.
    overall.raceChoice = false;
    a = GroupListArgumentsFor(overall, "ORCint", 1, "1-3");
    EXPECT_EQ(a.races, "1-3");
    // The filter's caption is not always the stored value: "ORCint" becomes "IMS" and "ORC-Club"
    // becomes "ORC", while "Class" stays.
    EXPECT_EQ(a.wildcard, QStringLiteral("Wertungsart") + ff + "IMS");
    EXPECT_EQ(GroupListArgumentsFor(overall, "ORC-Club", 1, "").wildcard, QStringLiteral("Wertungsart") + ff + "ORC");
    EXPECT_EQ(GroupListArgumentsFor(overall, "Class", 1, "").wildcard, QStringLiteral("Wertungsart") + ff + "Class");

    ListSelectionState orc;
    orc.listType = ListORCintHandicap;
    // This list type brings its own "IMS" wildcard, even under "Alle".
    EXPECT_EQ(GroupListArgumentsFor(orc, "Alle", 3, "").wildcard, QStringLiteral("Wertungsart") + ff + "IMS");
    EXPECT_EQ(GroupListArgumentsFor(orc, "Alle", 3, "").races, "3");
}

TEST(ListSelection, SelectedClassesMatchWholeEntries)
{
    // "G 11" goes in first because it contains "G 1": a plain substring search would take "G 1" as
    // already selected and not add it. Each entry ends with ";", the last one too.
    QString selected = AddSelectedClass("", "G 11");
    selected = AddSelectedClass(selected, "G 1");
    selected = AddSelectedClass(selected, "G 1"); // once only
    EXPECT_EQ(selected, "G 11;G 1;");
    EXPECT_FALSE(ContainsSelectedClass("G 11;", "G 1"));
    EXPECT_EQ(RemoveSelectedClass(selected, "G 1"), "G 11;");
    // Removing a class that is not selected leaves the text as it was, rather than cutting into "G
    // 11".
    EXPECT_EQ(RemoveSelectedClass("G 11;", "G 1"), "G 11;");
    EXPECT_EQ(CleanSelectedClasses("G 1;;;G 2;"), "G 1;G 2;");
}

} // namespace
