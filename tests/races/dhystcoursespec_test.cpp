/*
 * Checks how the DHYST settings of a group and race are read for display and written back, using a
 * race file in a temporary folder. The stored method decides whether length and factor are loaded
 * at all, and a separate rule decides from the method shown whether the distance fields appear.
 */
#include "races/dhystcoursespec.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class DHYSTCourseSpecRules : public ::testing::Test {
protected:
    TempProgramDir dir;
    RecordingUi ui;
    // Declared last because it is built from `dir` and `ui`.
    TData_RaceFile rf{dir.path(), QStringList{dir.file("regatta.zrg")}, ui};
};

TEST_F(DHYSTCourseSpecRules, OnlyTimeOnDistanceLoadsItsValues)
{
    // Both values stay stored through all cases, so "0" and "" below come from the method and not
    // from missing keys.
    rf.Setkey("G 1", "YS_Seemeilenzeitfaktor", 2, 0, "7");
    rf.Setkey("G 1", "YS_Spez_Course_Length", 2, 0, "5.5");
    const struct {
        const char* method;
        int index;
        bool loaded;
        const char* length;
        const char* factor;
        bool distanceFields;
    } cases[] = {
        {"time-on-distance", 1, true, "5.5", "7", true},
        {"time-on-time", 0, false, "0", "", false},
        {"something else", 1, false, "0", "", true},
    };
    // An unknown method shows index 1, like time-on-distance, and so has the distance fields, but
    // its stored values are not loaded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        rf.Setkey("G 1", "YS_Spez_Berechnungsart", 2, 0, c.method);
        const TDHYSTShown shown = ReadDHYSTSpec(rf, "G 1", 2);
        EXPECT_EQ(shown.methodIndex, c.index);
        EXPECT_EQ(shown.valuesLoaded, c.loaded);
        EXPECT_EQ(shown.courseLength, c.length);
        EXPECT_EQ(shown.factor, c.factor);
        EXPECT_EQ(DHYSTShowsDistanceFields(DHYSTMethods().value(shown.methodIndex)), c.distanceFields);
    }
}

TEST_F(DHYSTCourseSpecRules, EachFieldIsWrittenUnderItsOwnKeyForTheGroupAndRace)
{
    const struct {
        TDHYSTField field;
        const char* key;
    } cases[] = {{TDHYSTField::Method, "YS_Spez_Berechnungsart"},
                 {TDHYSTField::CourseLength, "YS_Spez_Course_Length"},
                 {TDHYSTField::Factor, "YS_Seemeilenzeitfaktor"}};
    for (const auto& c : cases) {
        // Race 1 is read before the write to race 3, so a write that ignored the race number would
        // show as a difference.
        const QString otherRace = rf.Getkey("G 2", c.key, 1, 0);
        WriteDHYSTSpec(rf, "G 2", 3, c.field, "x");
        EXPECT_EQ(rf.Getkey("G 2", c.key, 3, 0), "x") << c.key;
        EXPECT_EQ(rf.Getkey("G 2", c.key, 1, 0), otherRace) << c.key;
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
