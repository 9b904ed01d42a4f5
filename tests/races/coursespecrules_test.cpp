/*
 * Checks the rules behind the course specification windows without opening one. Plain functions
 * decide which mark a length belongs to and which leg count is stored, and the writing functions
 * are checked by reading their keys back from a race file in a temporary folder.
 */
#include "core/racefile.h"
#include "races/coursespecgroups.h"
#include "races/orcintcoursespec.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(CourseSpecRules, ATypedCourseLengthGoesUnderTheShownMarkOrMarkZero)
{
    struct Case {
        bool markShown;
        int mark;
        // With the mark hidden, a number left in its field must not count: mark 3 is stored as 0.
        int stored;
    } const cases[] = {{true, 3, 3}, {true, 0, 0}, {false, 3, 0}, {false, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CourseLengthMark(c.markShown, c.mark), c.stored) << c.markShown << ' ' << c.mark;
}

TEST(CourseSpecRules, ORCintLegCountsBelowOneAreStoredAsNoLegs)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    const struct {
        int shown;
        int stored;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {12, 12}};
    // The cases overwrite one key in turn, so the last two also show that an older count is
    // replaced.
    for (const auto& c : cases) {
        EXPECT_EQ(StoredIMSLegCount(c.shown), c.stored);
        EXPECT_EQ(WriteIMSLegCount(rf, "G 1", 2, c.shown), c.stored);
        EXPECT_EQ(rf.Getkey("G 1", IMSKeys::kLegCount, 2, 0), QString::number(c.stored));
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST(CourseSpecRules, ORCintKeepsATypedLengthOnlyWithoutLegsAndStoresItPerMark)
{
    EXPECT_TRUE(KeepsTypedIMSCourseLength(0));
    EXPECT_FALSE(KeepsTypedIMSCourseLength(1));
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    // Written for race 2 at mark 3, so mark 0 of the same race has to stay empty.
    WriteIMSCourseLength(rf, "G 1", 2, 3, "4.5");
    EXPECT_EQ(rf.Getkey("G 1", "IMS_Spez_Course_Length", 2, 3), "4.5");
    EXPECT_EQ(rf.Getkey("G 1", "IMS_Spez_Course_Length", 2, 0), "");
}

} // namespace
