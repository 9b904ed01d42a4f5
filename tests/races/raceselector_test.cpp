/*
 * Checks which entries the race selector lists and which buttons the race window offers, without
 * opening a window. Each test writes its settings into a fresh race file and compares what the
 * selector functions derive from them. A message shown along the way fails the test at teardown.
 */
#include "races/raceselector.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "races/finishing.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class RaceSelectorRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared last, so it is destroyed before the folder and the message recorder it was built
    // with.
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(RaceSelectorRules, EachRaceIsNumberedNamedAndCarriesItsShortName)
{
    rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Kiel");
    rf->Setkey(kStammdaten, "wettfahrtname", 2, 0, "Lauf 2");
    // Race 1 gets no short name, so its entry ends after "Kiel" with no empty brackets.
    rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 2, 0, "A");
    EXPECT_EQ(RaceSelectorItems(*rf), (QStringList{"(1) Kiel", "(2) Lauf 2 (A)"}));
}

// Rows are filled by position, so reordering these flags or the members of TRaceWindowButtons
// changes what each row means.
struct ButtonCase {
    const char* name;
    bool classOnly, kangaroo, ims, orc, ys0, ys1, groups;
    TRaceWindowButtons shown;
};

TEST_F(RaceSelectorRules, TheButtonsFollowTheRegattaTypeAndItsFunctions)
{
    // Either yardstick slot is enough on its own. Kangaroo start outweighs the IMS, ORC and
    // yardstick functions, and a class regatta shows no button even with them on.
    const ButtonCase cases[] = {
        {"none", false, false, false, false, false, false, false, {true, false, false, false, false, true}},
        {"all functions", false, false, true, true, true, false, true, {true, true, true, true, true, true}},
        {"yardstick in slot 1", false, false, false, false, false, true, false, {true, false, false, true, false, true}},
        {"kangaroo start", false, true, true, true, true, true, true, {false, false, false, false, true, true}},
        {"class only", true, false, true, true, true, true, false, {false, false, false, false, false, false}},
    };
    const auto yes = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one race file, so each pass writes every key, "N" included, lest a
        // previous row's "Y" remain.
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, c.classOnly ? "Klasse" : "Yardstick");
        rf->Setkey(kStammdaten, "KanguruhStart", 1, 0, yes(c.kangaroo));
        rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, yes(c.ims));
        rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, yes(c.orc));
        rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 0, yes(c.ys0));
        rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 1, yes(c.ys1));
        rf->Setkey(kStammdaten, "Zentral_Gruppen", 0, 0, yes(c.groups));
        const TRaceFinishing finishing(*rf);
        const TRaceWindowButtons b = RaceWindowButtons(*rf, finishing, 1);
        EXPECT_EQ(b.pcTime, c.shown.pcTime);
        EXPECT_EQ(b.imsCourse, c.shown.imsCourse);
        EXPECT_EQ(b.orcCourse, c.shown.orcCourse);
        EXPECT_EQ(b.ysCourse, c.shown.ysCourse);
        EXPECT_EQ(b.groups, c.shown.groups);
        EXPECT_EQ(b.clock, c.shown.clock);
    }
}

} // namespace
