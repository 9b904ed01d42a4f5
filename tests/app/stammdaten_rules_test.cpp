#include "app/stammdaten.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using S = THandicapSwitch;

class HandicapSwitchRuleTest : public ::testing::Test {
protected:
    TStammdaten& Open(std::initializer_list<std::pair<const char*, const char*>> switches)
    {
        // A file of its own each time: the one before may have left a working copy.
        stammdaten.reset();
        rf.reset();
        const QString file = dir.file(QStringLiteral("regatta%1.zrg").arg(++files));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{file}, ui);
        for (const auto& [key, value] : switches)
            rf->Setkey("STAMMDATEN", key, 0, 0, value);
        stammdaten = std::make_unique<TStammdaten>(*rf);
        return *stammdaten;
    }
    static const TSwitchRule& Of(const THandicapSwitchRules& rules, S which) { return rules[static_cast<int>(which)]; }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TStammdaten> stammdaten;
    int files = 0;
};

TEST_F(HandicapSwitchRuleTest, OrcClubFollowsTheOrcFunctionsAndOrcIntTheImsFunctions)
{
    // With the functions the switches show the scoring keys as stored, without writing.
    THandicapSwitchRules rules =
        Open({{"Zentral_ORCFunktionen", "Y"}, {"WertungORC", "Y"}, {"Zentral_IMSFunktionen", "Y"}, {"WertungIMS", "N"}})
            .RegattaTypeRule(0);
    EXPECT_EQ(Of(rules, S::ORCClub).ticked, std::optional<bool>(true));
    EXPECT_FALSE(Of(rules, S::ORCClub).untick);
    EXPECT_EQ(Of(rules, S::ORCClub).visible, std::optional<bool>(true));
    EXPECT_EQ(Of(rules, S::ORCInt).ticked, std::optional<bool>(false));
    EXPECT_EQ(Of(rules, S::ORCInt).visible, std::optional<bool>(true));

    // Without them ORC Club is hidden and unticked, ORCint stays offered and keeps its tick.
    rules = Open({{"Zentral_ORCFunktionen", "N"}, {"WertungORC", "Y"}, {"Zentral_IMSFunktionen", "N"}, {"WertungIMS", "Y"}})
                .RegattaTypeRule(0);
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
    const THandicapSwitchRules rules = Open({{"Zentral_ORCFunktionen", "Y"}}).RegattaTypeRule(1);
    for (S which : {S::ORCClub, S::Yardstick, S::YardstickOesv, S::BAZ})
        EXPECT_TRUE(Of(rules, which).untick) << static_cast<int>(which);
    for (S which : {S::ORCInt, S::TCF}) {
        EXPECT_FALSE(Of(rules, which).untick) << static_cast<int>(which);
        EXPECT_EQ(Of(rules, which).enabled, std::optional<bool>(false));
    }
    for (int i = 0; i < HandicapSwitchCount; ++i)
        EXPECT_EQ(rules[i].visible, std::optional<bool>(false)) << i;
}

TEST_F(HandicapSwitchRuleTest, GroupsOfferOrcIntAndTcfOnlyOutsideAClassRegatta)
{
    THandicapSwitchRules rules = Open({}).GruppenRule(true);
    EXPECT_EQ(Of(rules, S::ORCInt).visible, std::optional<bool>(true));
    EXPECT_EQ(Of(rules, S::TCF).visible, std::optional<bool>(true));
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
        rules = Open({{"Zentral_ZRGTyp", "Klasse"}}).GruppenRule(gruppen);
        for (S which : {S::ORCClub, S::ORCInt, S::TCF, S::BAZ}) {
            EXPECT_TRUE(Of(rules, which).untick) << gruppen << static_cast<int>(which);
            EXPECT_EQ(Of(rules, which).visible, std::optional<bool>(false));
        }
        EXPECT_FALSE(Of(rules, S::Yardstick).untick);
    }
}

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
        EXPECT_EQ(on[i].ticked, std::nullopt);
    }
    EXPECT_EQ(off[static_cast<int>(S::Yardstick)].visible, std::nullopt);
}

} // namespace
