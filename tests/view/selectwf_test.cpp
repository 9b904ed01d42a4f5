/*
 * Checks how a text of race numbers becomes ticks and how the ticks become text again. The table
 * cases chain the two conversions without a window, so each expects the normalised list. The
 * dialog test takes the same round trip through the list box, with race names read from a race
 * file: wf_str goes in before FormShow, and FormClose puts the new text there.
 */
#include "view/zrg_selectwf.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct TickCase {
    const char* wf_str;
    int races;
    // Single numbers joined by commas, so a range comes back spelled out: "2,4-6" with 6 races
    // gives "2,4,5,6".
    const char* ticked; // what closing unchanged writes back
};

class SelectWfsTickCases : public ::testing::TestWithParam<TickCase> {};

TEST_P(SelectWfsTickCases, ClosingUnchangedWritesTheTickedRaces)
{
    const TickCase& c = GetParam();
    EXPECT_EQ(SelectWfsText(SelectWfsTicks(QString::fromUtf8(c.wf_str), c.races)), QString::fromUtf8(c.ticked));
}

INSTANTIATE_TEST_SUITE_P(RaceSets, SelectWfsTickCases,
                         ::testing::Values(TickCase{"", 4, "1,2,3,4"},          // empty: every race
                                           TickCase{"2,4-6", 6, "2,4,5,6"},     // ranges
                                           TickCase{"5,1", 6, "5"},             // the walk never goes back
                                           TickCase{"1..3", 5, "1,2,3"},        // ".." as "-"
                                           TickCase{"3;9", 4, "3"},             // beyond the races
                                           TickCase{"2", 0, ""}),               // no races at all
                         [](const ::testing::TestParamInfo<TickCase>& info) {
                             // Test names allow only letters, digits and underscores, so the index
                             // serves where a text such as "2,4-6" could not.
                             return "Case" + std::to_string(info.index);
                         });

TEST(SelectWfsDialog, ShowsRaceNamesWithGroupCodeAndWritesBackTheTicks)
{
    TempProgramDir dir;
    RecordingUi ui;
    SetProgramFolder(dir.path());
    TData_RaceFile rf(dir.path(), {dir.file("regatta.zrg")}, ui);
    rf.Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "4");
    // Races count from 1 but list rows from 0: race 3 is checked at item(2).
    rf.Setkey("STAMMDATEN", "wettfahrtname", 3, 0, "Lauf 3");
    rf.Setkey("STAMMDATEN", "wettfahrtgruppenkennzeichen", 3, 0, "A");

    TZRGSelectWfs dialog(rf);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ostrel Regatta Scoring  Wettfahrten auswählen"));
    dialog.wf_str = "2-3";
    dialog.FormShow();
    ASSERT_EQ(dialog.CheckListBoxWf->count(), 4);
    EXPECT_EQ(dialog.CheckListBoxWf->item(2)->text(), QStringLiteral("(3) Lauf 3 [A]"));
    EXPECT_EQ(dialog.CheckListBoxWf->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.CheckListBoxWf->item(0)->checkState(), Qt::Unchecked);

    // Row 3 is race 4, which joins the 2 and 3 ticked from "2-3".
    dialog.CheckListBoxWf->item(3)->setCheckState(Qt::Checked);
    dialog.FormClose();
    EXPECT_EQ(dialog.wf_str, QStringLiteral("2,3,4"));

    for (int i = 0; i < 4; ++i)
        dialog.CheckListBoxWf->item(i)->setCheckState(Qt::Unchecked);
    // A second close without another FormShow takes the boxes as they stand now, so nothing of
    // "2,3,4" remains.
    dialog.FormClose();
    EXPECT_EQ(dialog.wf_str, QString());
    EXPECT_FALSE(dialog.BitBtnHelp->isEnabled()); // no help opener set
    SetProgramFolder(QString());
}

} // namespace
