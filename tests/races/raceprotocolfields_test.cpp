/*
 * Writes a text through each listed protocol field for race 2 and looks for it under the expected
 * master data key. The same key of race 1 must not change, so a mixed-up key or race number shows.
 * A field added to the enum needs its own row in the table to be checked.
 */
#include "races/raceprotocol.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(RaceProtocolFields, EachFieldIsStoredUnderItsMasterDataKeyForItsRace)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    rf.Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "2");
    const struct {
        TProtocolField field;
        const char* key;
    } cases[] = {
        {TProtocolField::Name, "wettfahrtname"},
        {TProtocolField::FixDNF, "fixDNFpoints"},
        {TProtocolField::Start, "wettfahrtstart"},
        {TProtocolField::FirstFinish, "wettfahrterster"},
        {TProtocolField::LastFinish, "wettfahrtende"},
        {TProtocolField::CourseLength, "wettfahrtbahnl"},
        {TProtocolField::WindDirection, "wettfahrtwindr"},
        {TProtocolField::WindSpeed, "wettfahrtwinds"},
        {TProtocolField::Weather, "wettfahrtwetter"},
        {TProtocolField::OneDay, "Zentral_EintaegigeWf"},
        {TProtocolField::MarkScoring, "Zentral_Tonnenwertung"},
        {TProtocolField::Discardable, "Zentral_RaceDiscardable"},
        {TProtocolField::Kangaroo, "KanguruhStart"},
        {TProtocolField::ShortName, "wettfahrtgruppenkennzeichen"},
        {TProtocolField::Weighting, "wettfahrtpunktefak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ProtocolFieldKey(c.field), c.key);
        // Whatever race 1 answers before the write must come back after it; the value itself does
        // not matter.
        const QString otherRace = rf.Getkey("STAMMDATEN", c.key, 1, 0);
        // The same "x" goes into times, numbers and options alike, since this function stores text
        // without checking it.
        WriteProtocolField(rf, 2, c.field, "x");
        EXPECT_EQ(rf.Getkey("STAMMDATEN", c.key, 2, 0), "x");
        EXPECT_EQ(ReadProtocolField(rf, 2, c.field), "x");
        EXPECT_EQ(rf.Getkey("STAMMDATEN", c.key, 1, 0), otherRace);
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
