/*
 * Checks the rules behind the handicap switches and what a changed master data field writes, all
 * without opening a window. Open seeds STAMMDATEN keys in a new race file and returns the
 * TStammdaten built on it; the tests ask that object for a rule set and pick single switches out
 * of it with Of. In a rule set, an empty optional means the rule leaves that property alone, while
 * false or true sets it. A tick set to false only changes what is shown, whereas untick asks for
 * the switch to be taken off. The last test runs Change over a table and compares the stored key
 * and the follow-up flags.
 */
#include "app/stammdaten.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using S = THandicapSwitch;

// Keeps one race file and the TStammdaten built on it at a time. The reference that Open returns
// dies with the next Open, so tests keep the rule sets, which are values, and not the object.
class HandicapSwitchRuleTest : public ::testing::Test {
protected:
    TStammdaten& Open(std::initializer_list<std::pair<const char*, const char*>> switches)
    {
        // A file of its own each time: the one before may have left a working copy.
        stammdaten.reset();
        // The file goes after the TStammdaten built on it and before its successor is opened.
        // Assigning the new pointer alone would open the second file while the first still exists.
        rf.reset();
        const QString file = dir.file(QStringLiteral("regatta%1.zrg").arg(++files));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{file}, ui);
        for (const auto& [key, value] : switches)
            rf->Setkey("STAMMDATEN", key, 0, 0, value);
        stammdaten = std::make_unique<TStammdaten>(*rf);
        return *stammdaten;
    }
    // Rule sets are indexed by the enum's integer value. The result refers into the given set, so
    // keeping it beyond one statement needs a named set.
    static const TSwitchRule& Of(const THandicapSwitchRules& rules, S which) { return rules[static_cast<int>(which)]; }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared after dir and ui and before stammdaten: members are destroyed in reverse, so the
    // file outlives its TStammdaten but not the folder and the ui it was given.
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TStammdaten> stammdaten;
    int files = 0;
};

// The argument of RegattaTypeRule is the index in the regatta type list: 0 is the mixed regatta, 1
// the class regatta.
TEST_F(HandicapSwitchRuleTest, OrcClubFollowsTheOrcFunctionsAndOrcIntTheImsFunctions)
{
    // With the functions the switches show the scoring keys as stored, without writing.
    THandicapSwitchRules rules =
        Open({{"Zentral_ORCFunktionen", "Y"}, {"WertungORC", "Y"}, {"Zentral_IMSFunktionen", "Y"}, {"WertungIMS", "N"}})
            .RegattaTypeRule(0);
    EXPECT_EQ(Of(rules, S::ORCClub).ticked, std::optional<bool>(true));
    EXPECT_FALSE(Of(rules, S::ORCClub).untick);
    EXPECT_EQ(Of(rules, S::ORCClub).visible, std::optional<bool>(true));
    // A stored "N" yields an explicit false, not an empty optional, so a box that was ticked
    // before is corrected.
    EXPECT_EQ(Of(rules, S::ORCInt).ticked, std::optional<bool>(false));
    EXPECT_EQ(Of(rules, S::ORCInt).visible, std::optional<bool>(true));

    // Without them ORC Club is hidden and unticked, ORCint stays offered and keeps its tick.
    rules = Open({{"Zentral_ORCFunktionen", "N"}, {"WertungORC", "Y"}, {"Zentral_IMSFunktionen", "N"}, {"WertungIMS", "Y"}})
                .RegattaTypeRule(0);
    // WertungORC is "Y" here, yet the missing functions win and the tick has to go.
    EXPECT_TRUE(Of(rules, S::ORCClub).untick);
    EXPECT_EQ(Of(rules, S::ORCClub).visible, std::optional<bool>(false));
    EXPECT_EQ(Of(rules, S::ORCClub).enabled, std::optional<bool>(false));
    EXPECT_EQ(Of(rules, S::ORCInt).ticked, std::nullopt);
    EXPECT_EQ(Of(rules, S::ORCInt).visible, std::optional<bool>(true));
    // TCF and B.A.Z. come with the groups, not with the regatta type.
    EXPECT_EQ(Of(rules, S::TCF).visible, std::optional<bool>(false));
    EXPECT_EQ(Of(rules, S::BAZ).visible, std::optional<bool>(false));
}

TEST_F(HandicapSwitchRuleTest, AClassRegattaUnticksTheHandicapsButLeavesOrcIntAndTcfTicked)
{
    // The ORC functions are on, so the untick of ORC Club below can only come from the regatta
    // type.
    const THandicapSwitchRules rules = Open({{"Zentral_ORCFunktionen", "Y"}}).RegattaTypeRule(1);
    for (S which : {S::ORCClub, S::Yardstick, S::YardstickOesv, S::BAZ})
        EXPECT_TRUE(Of(rules, which).untick) << static_cast<int>(which);
    for (S which : {S::ORCInt, S::TCF}) {
        EXPECT_FALSE(Of(rules, which).untick) << static_cast<int>(which);
        EXPECT_EQ(Of(rules, which).enabled, std::optional<bool>(false));
    }
    // Runs over the whole set, so a switch added to the enum and its count must be hidden in a
    // class regatta too.
    for (int i = 0; i < HandicapSwitchCount; ++i)
        EXPECT_EQ(rules[i].visible, std::optional<bool>(false)) << i;
}

TEST_F(HandicapSwitchRuleTest, GroupsOfferOrcIntAndTcfOnlyOutsideAClassRegatta)
{
    THandicapSwitchRules rules = Open({}).GruppenRule(true);
    EXPECT_EQ(Of(rules, S::ORCInt).visible, std::optional<bool>(true));
    EXPECT_EQ(Of(rules, S::TCF).visible, std::optional<bool>(true));
    // Groups being on does not bring B.A.Z. back: the rule hides it explicitly, while ORC Club is
    // left undecided.
    EXPECT_EQ(Of(rules, S::BAZ).visible, std::optional<bool>(false));
    EXPECT_EQ(Of(rules, S::ORCClub).visible, std::nullopt);

    // Switched off, groups change nothing outside a class regatta.
    rules = Open({}).GruppenRule(false);
    for (int i = 0; i < HandicapSwitchCount; ++i) {
        EXPECT_EQ(rules[i].visible, std::nullopt) << i;
        EXPECT_FALSE(rules[i].untick) << i;
    }

    // In a class regatta (as the race file says) every group handicap goes, groups or not.
    for (bool gruppen : {true, false}) {
        // GruppenRule takes no regatta type, so the class regatta has to be stored in the file
        // before the call.
        rules = Open({{"Zentral_ZRGTyp", "Klasse"}}).GruppenRule(gruppen);
        // ORCInt and TCF are unticked here, although RegattaTypeRule(1) leaves their ticks alone;
        // the two rules are not interchangeable.
        for (S which : {S::ORCClub, S::ORCInt, S::TCF, S::BAZ}) {
            EXPECT_TRUE(Of(rules, which).untick) << gruppen << static_cast<int>(which);
            EXPECT_EQ(Of(rules, which).visible, std::optional<bool>(false));
        }
        EXPECT_FALSE(Of(rules, S::Yardstick).untick);
    }
}

// ActivationRule is static and depends on the groups flag alone, so this test needs neither the
// fixture nor a race file.
TEST(HandicapSwitchActivationRule, WithoutGroupsTheGroupSystemsAreHiddenAndShownUnticked)
{
    const THandicapSwitchRules off = TStammdaten::ActivationRule(false);
    const THandicapSwitchRules on = TStammdaten::ActivationRule(true);
    for (S which : {S::ORCClub, S::ORCInt, S::TCF}) {
        const int i = static_cast<int>(which);
        EXPECT_EQ(off[i].visible, std::optional<bool>(false));
        EXPECT_EQ(off[i].ticked, std::optional<bool>(false));
        // Shown only: nothing is written at activation.
        EXPECT_FALSE(off[i].untick);
        EXPECT_EQ(on[i].visible, std::optional<bool>(true));
        // With groups the tick is left as it is, so the rule does not overwrite what the box
        // already shows.
        EXPECT_EQ(on[i].ticked, std::nullopt);
    }
    EXPECT_EQ(off[static_cast<int>(S::Yardstick)].visible, std::nullopt);
}

// A changed field writes its key and tells the window what else follows.
TEST_F(HandicapSwitchRuleTest, AChangedFieldWritesItsKeyAndNamesWhatFollows)
{
    using F = TStammdatenField;
    // One row per changed field: the state before, the arguments of Change, then the key to read
    // back and the flags expected in its result.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        bool groupsExist;
        F field;
        TStammdatenValue value;
        // State of the federation yardstick box, handed to Change. Ticking Yardstick with it set
        // and no login stored asks for that box to be unticked; with account and password stored
        // it does not.
        bool oesvTicked;
        const char* key;
        int idx1, idx2;
        // Null means the expected text is derived from the value, because the point system names
        // come from PointSystemNames() and not from a literal.
        const char* written;
        TStammdatenFollowUp next;
    } cases[] = {
        {"date format", {}, false, F::DateFormat, {QStringLiteral("dd.mm.yyyy"), 1, false}, false, "DateFormat", 0, 0,
         "dd.mm.yyyy", {.dayFormat = true}},
        {"point system chosen", {}, false, F::PointSystem, {PointSystemNames()[2], 2, false}, false, "wertungssystem",
         0, 0, nullptr, {}},
        {"point system none chosen", {{"wertungssystem", "eigen"}}, false, F::PointSystem,
         {QStringLiteral("eigen"), -1, false}, false, "wertungssystem", 0, 0, nullptr, {}},
        {"regatta type", {}, false, F::RegattaType, {QString(), 1, false}, false, "Zentral_ZRGTyp", 0, 0, "Klasse",
         {.regattaTypeRule = true}},
        {"race count", {}, false, F::RaceCount, {QString(), 3, false}, false, "anzahl_wettfahrten", 0, 0, "3", {}},
        {"groups off", {{"Zentral_Gruppen", "Y"}}, false, F::Gruppen, {QString(), 0, false}, false,
         "Zentral_Gruppen", 0, 0, "N", {.gruppenRule = true}},
        {"groups off refused", {{"Zentral_Gruppen", "Y"}}, true, F::Gruppen, {QString(), 0, false}, false,
         "Zentral_Gruppen", 0, 0, "Y", {.gruppenRule = true, .gruppenBackOn = true}},
        {"yardstick without login", {}, false, F::Yardstick, {QString(), 0, true}, true, "Zentral_YSZFunktionen", 0,
         0, "Y", {.untickYardstickOesv = true}},
        {"yardstick with login", {{"OeSV_Account", "user"}, {"OeSV_PW", "pw"}}, false, F::Yardstick,
         {QString(), 0, true}, true, "Zentral_YSZFunktionen", 0, 0, "Y", {}},
        {"yardstick off", {{"Zentral_YSZFunktionen", "Y"}}, false, F::Yardstick, {QString(), 0, false}, false,
         "Zentral_YSZFunktionen", 0, 0, "N", {}},
        {"federation yardstick without login", {}, false, F::YardstickOesv, {QString(), 0, true}, true,
         "Zentral_YSZFunktionen", 0, 1, "N", {}},
        {"B.A.Z. is written off", {{"Zentral_BAZFunktionen", "Y"}}, false, F::BAZ, {QString(), 0, true}, false,
         "Zentral_BAZFunktionen", 0, 0, "N", {}},
    };
    for (const auto& c : cases) {
        // Each row gets its own file, so no key leaks into the next. The stored keys go in after
        // TStammdaten is built, which means Change has to work from the file's state at the time
        // of the call.
        TStammdaten& s = Open({});
        for (const auto& [key, value] : c.stored)
            rf->Setkey("STAMMDATEN", key, 0, 0, value);
        // A "G 1" section with a name counts as an existing group. Switching groups off is then
        // refused: the key stays "Y" and gruppenBackOn tells the window to tick the box again.
        if (c.groupsExist)
            rf->MemIniFile.WriteString(QStringLiteral("G 1"), QStringLiteral("Name"), QStringLiteral("Laser"));
        const TStammdatenFollowUp next = s.Change(c.field, c.value, c.oesvTicked);
        // For a row without a literal, number 2 expects the chosen text itself, while number -1,
        // nothing chosen, expects the first point system even though "eigen" was stored.
        const QString expected = c.written ? QString::fromUtf8(c.written)
                                 : c.value.number < 0 ? PointSystemNames().first()
                                                      : c.value.text;
        EXPECT_EQ(rf->Getkey("STAMMDATEN", c.key, c.idx1, c.idx2), expected) << c.name;
        EXPECT_EQ(next.dayFormat, c.next.dayFormat) << c.name;
        EXPECT_EQ(next.regattaTypeRule, c.next.regattaTypeRule) << c.name;
        EXPECT_EQ(next.gruppenRule, c.next.gruppenRule) << c.name;
        EXPECT_EQ(next.gruppenBackOn, c.next.gruppenBackOn) << c.name;
        EXPECT_EQ(next.untickYardstickOesv, c.next.untickYardstickOesv) << c.name;
    }
}

} // namespace
