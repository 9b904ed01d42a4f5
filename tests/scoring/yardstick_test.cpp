/*
 * Checks the handicap lookups, the Catstick corrected time and the course length lookup that race
 * scoring rests on. The fixture tests write keys into a race file and read them back through the
 * function under test, while the Catstick tests pass start, sailed seconds and intervals directly
 * and need no file. Failures show in two ways: the yardstick lookups return 0 or -1, the other two
 * throw ERaceCalculationError, whose message is compared. The slots and cache pair handed to
 * GetCourseLength is the memory of one calculation, so every test that uses it starts with a fresh
 * pair.
 */
#include "scoring/yardstick.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class YardstickTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui); }
    // Turns a thrown scoring error into its message so that it can be compared; an empty string
    // means the call did not throw.
    static QString ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
        return QString();
    }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared after dir and ui, so it is destroyed before the two objects it was built from.
    std::unique_ptr<TData_RaceFile> rf;
    const QString id = QStringLiteral("M 1");
    const QString group = QStringLiteral("G 1");
};

constexpr int kTen = 10 * 3600; // 10:00:00 on the start's time base

} // namespace

TEST_F(YardstickTest, NumberWithTheRacesYardstickCorrection)
{
    struct Case {
        const char* yardstick;
        const char* zeitkorr; // of race 2
        int race;
        int result;
        float correction; // -99: left as it was
    };
    // A result of 0 means the yardstick itself is no number from 10 to 300. A result of -1 means
    // the yardstick is fine but the correction cannot be read or leads off the scale: 298 + 5 =
    // 303.
    const Case cases[] = {
        {"105", "y+5", 2, 110, 5},
        {"105", "Y+3", 2, 108, 3},
        {"105", "+3Y", 2, 108, 3},
        {"105", "Y 3", 2, 108, 3},
        {"105", "Y-2", 2, 103, -2},
        {"105", "Yabc", 2, -1, -99},
        {"105", "30", 2, 105, -99},  // seconds, no yardstick points
        {"105", "95%", 2, 105, -99},
        {"298", "Y5", 2, -1, 5},     // 303 is outside the scale
        {"301", "", 2, 0, -99},
        {"9", "Y+5", 2, 0, -99},     // no valid number: the correction is not read
        {"abc", "", 2, 0, -99},
        {"", "", 2, 0, -99},
        {"105", "y+5", 0, 105, -99}, // race 0 reads no correction
        {"10", "", 2, 10, -99},
        {"300", "", 2, 300, -99},
    };
    for (const Case& c : cases) {
        rf->Setkey(id, "Yardstick", 0, 0, c.yardstick);
        // The correction is stored for race 2 alone, so the row with race 0 has nothing to pick up
        // even though the key is set.
        rf->Setkey(id, "Zeitkorr", 2, 0, c.zeitkorr);
        // Both outputs are refilled for each row; a value left by the row before would hide that
        // the lookup wrote nothing.
        float correction = -99;
        QString letter = "old";
        EXPECT_EQ(YardstickOfYacht(*rf, id, c.race, correction, letter), c.result) << c.yardstick << " " << c.zeitkorr;
        EXPECT_EQ(correction, c.correction) << c.yardstick << " " << c.zeitkorr;
        // Letter and correction are written together, and the letter is a capital even for "y+5".
        // They are also written when the sum is refused, as in the row 298 with Y5.
        EXPECT_EQ(letter, c.correction == -99 ? "old" : "Y") << c.yardstick << " " << c.zeitkorr;
    }
}

TEST_F(YardstickTest, FederationScaleIsTheSecondSubElement)
{
    rf->Setkey(id, "Yardstick", 0, 0, "105");
    rf->Setkey(id, "Yardstick", 0, 1, "600");
    rf->Setkey(id, "Zeitkorr", 1, 0, "Y+12");
    float correction = 0;
    QString letter;
    // The same correction applies to both scales: 600 + 12 = 612 here and 105 + 12 = 117 below.
    EXPECT_EQ(YardstickOeSVOfYacht(*rf, id, 1, correction, letter), 612);
    EXPECT_EQ(letter, "Y");
    EXPECT_EQ(YardstickOfYacht(*rf, id, 1, correction, letter), 117);

    struct Case {
        const char* value;
        const char* zeitkorr;
        int result;
    };
    // Both ends of 200 to 900 are valid. A value outside gives 0, while a valid one pushed out by
    // the correction gives -1: 895 + 6 = 901 and 205 - 6 = 199.
    for (const Case c : {Case{"200", "", 200}, Case{"900", "", 900}, Case{"199", "", 0}, Case{"901", "", 0},
                         Case{"895", "Y+6", -1}, Case{"205", "Y-6", -1}}) {
        rf->Setkey(id, "Yardstick", 0, 1, c.value);
        rf->Setkey(id, "Zeitkorr", 1, 0, c.zeitkorr);
        EXPECT_EQ(YardstickOeSVOfYacht(*rf, id, 1, correction, letter), c.result) << c.value;
    }
}

TEST(CatstickCorrectedTime, SumsEachWindClassPart)
{
    // Light wind until 10:30:00, strong wind from then on; the yacht starts at 10:00:00 and sails an hour.
    const QList<CatstickInterval> lightThenStrong = {{1, kTen + 1800}, {3, 0}};
    // 1800 s at 1000 stay 1800, and the remaining 1800 s at 800 become 1800 x 1000 / 800 = 2250,
    // together 4050. The class number picks the handicap counting from 1, and the end time 0
    // leaves the last interval open.
    EXPECT_EQ(CatstickCorrectedTime(kTen, 3600, {1000, 900, 800}, lightThenStrong, 1), 4050);
    // A single interval covers the whole race.
    EXPECT_EQ(CatstickCorrectedTime(kTen, 3600, {1000, 900, 800}, {{2, 0}}, 1), 4000);
    // An interval ending after the finish is cut there and ends the sum.
    const QList<CatstickInterval> longFirst = {{1, kTen + 7200}, {3, 0}};
    // All 3600 s fall into class 1, so the open interval behind it must add nothing.
    EXPECT_EQ(CatstickCorrectedTime(kTen, 3600, {1000, 900, 800}, longFirst, 1), 3600);
    // A yacht that starts later sails only part of the first interval.
    EXPECT_EQ(CatstickCorrectedTime(kTen + 600, 3600, {1000, 900, 800}, lightThenStrong, 1), 1200 + 3000);
    // Exact halves go to the even neighbour: 1 s x 1000 / 400 = 2.5 and 3 s x 1000 / 400 = 7.5.
    EXPECT_EQ(CatstickCorrectedTime(0, 1, {400, 400, 400}, {{1, 0}}, 1), 2);
    // The pair pins the rounding: 2.5 to 2 rules out rounding halves up, 7.5 to 8 rules out
    // cutting off the fraction.
    EXPECT_EQ(CatstickCorrectedTime(0, 3, {400, 400, 400}, {{1, 0}}, 1), 8);
}

TEST(CatstickCorrectedTime, BadIntervalsAreNumberedErrors)
{
    // These tests use no fixture, so ErrorOf is not available here. The 4 passed on is the race
    // number that the messages quote.
    const auto errorOf = [](int start, const QList<CatstickInterval>& intervals) {
        try {
            CatstickCorrectedTime(start, 3600, {1000, 900, 800}, intervals, 4);
        } catch (const ERaceCalculationError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(errorOf(kTen, {}), "[E:602] Invalid Catstick specification in race 4");
    // The first interval ends before the yacht's own start.
    EXPECT_EQ(errorOf(kTen, {{1, kTen - 60}, {3, 0}}), "[E:603] Invalid time intervalls in Catstick specification in race 4");
    // Interval ends must ascend: the second one ends at 10:15, before the first one's 10:30.
    EXPECT_EQ(errorOf(kTen, {{1, kTen + 1800}, {2, kTen + 900}, {3, 0}}),
              "[E:603] Invalid time intervalls in Catstick specification in race 4");
}

TEST_F(YardstickTest, CourseLengthByMarksToGoIsReadOncePerCalculation)
{
    rf->Setkey(group, "ORC_Course_Length", 3, 0, "12.5");
    rf->Setkey(group, "ORC_Course_Length", 3, 2, "8,25");
    int slots = 0;
    QList<float> cache;
    EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 3, true, slots, cache, "ORC_Course_Length", 2), 8.25f);
    EXPECT_EQ(slots, 3);
    // The cache is indexed by marks to go and grows to the index asked for; -1 marks a length not
    // read yet. The decimal comma in the file is accepted like a point.
    EXPECT_EQ(cache, QList<float>({-1, -1, 8.25f}));
    EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 3, true, slots, cache, "ORC_Course_Length", 0), 12.5f);
    // Read once: a change in the file is not seen again within the same calculation, and the first key
    // read fixes the slot for every key.
    rf->Setkey(group, "ORC_Course_Length", 3, 0, "99");
    rf->Setkey(group, "DH_Course_Length", 3, 0, "7");
    EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 3, true, slots, cache, "ORC_Course_Length", 0), 12.5f);
    // The 7 stored under this key is ignored because slot 0 already holds 12.5.
    EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 3, true, slots, cache, "DH_Course_Length", 0), 12.5f);
}

TEST_F(YardstickTest, CourseLengthWithoutScoringAtMarksIsTheFinishLength)
{
    rf->Setkey(group, "DH_Course_Length", 1, 0, "5");
    rf->Setkey(group, "DH_Course_Length", 1, 3, "2");
    int slots = 0;
    QList<float> cache;
    // Neither the 2 stored for mark 3 nor the missing value for mark 7 matters; the finish length
    // is used and a single slot is enough.
    for (int marks : {0, 3, 7})
        EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 1, false, slots, cache, "DH_Course_Length", marks), 5.0f);
    EXPECT_EQ(slots, 1);
}

TEST_F(YardstickTest, YardstickCourseLengthAtTheFinishIsReadEveryTime)
{
    rf->Setkey(group, "YS_Spez_Course_Length", 1, 0, "4");
    int slots = 0;
    QList<float> cache;
    EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 1, false, slots, cache, "YS_Spez_Course_Length", 0), 4.0f);
    rf->Setkey(group, "YS_Spez_Course_Length", 1, 0, "6");
    // The same slots and cache are passed again, yet the new 6 is seen, unlike the cached lengths
    // above.
    EXPECT_FLOAT_EQ(GetCourseLength(*rf, group, 1, false, slots, cache, "YS_Spez_Course_Length", 0), 6.0f);
}

TEST_F(YardstickTest, CourseLengthThatIsNoNumberIsANumberedError)
{
    rf->Setkey(group, "IMS_Spez_Course_Length", 2, 0, "zwölf");
    rf->Setkey(group, "IMS_Spez_Course_Length", 2, 1, "");
    int slots = 0;
    QList<float> cache;
    // An error at the finish has its own number and names no mark; the one at a mark below adds
    // the mark.
    EXPECT_EQ(ErrorOf([&] { GetCourseLength(*rf, group, 2, true, slots, cache, "IMS_Spez_Course_Length", 0); }),
              QString::fromUtf8("[E:600] Invalid course length: \"zwölf\" in race 2"));
    EXPECT_EQ(ErrorOf([&] { GetCourseLength(*rf, group, 2, true, slots, cache, "IMS_Spez_Course_Length", 1); }),
              "[E:601] Invalid course length: \"\" in race 2 at mark 1");
    // A negative count of marks has to be refused with an error, but its wording is left open.
    EXPECT_FALSE(ErrorOf([&] { GetCourseLength(*rf, group, 2, true, slots, cache, "IMS_Spez_Course_Length", -1); })
                     .isEmpty());
}
