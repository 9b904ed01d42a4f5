// A rule counter read from a damaged file drives no loop beyond the rules the file holds.
#include "core/meldegeld.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

TEST(MeldegeldBounds, AHugeRuleCounterReadsOnlyTheStoredRules)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList(), ui);
    rf.Setkey("M 1", "Segelnr", 0, 0, "1");
    rf.Setkey("MELDEGELD", "fee_amount", 0, 0, "50");
    rf.Setkey("MELDEGELD", "fee_amount", 1, 0, "20");
    for (const char* counter : {"2", "2000000000"}) {
        rf.Setkey("MELDEGELD", "fee_counter", 0, 0, counter);
        EXPECT_FLOAT_EQ(MeldegeldAmountDue(rf, "M 1"), 70.0f) << counter;
    }
    rf.Setkey("MELDEGELD", "fee_counter", 0, 0, "1");
    EXPECT_FLOAT_EQ(MeldegeldAmountDue(rf, "M 1"), 50.0f); // a smaller counter still holds
    EXPECT_TRUE(ui.shown.isEmpty());
}
