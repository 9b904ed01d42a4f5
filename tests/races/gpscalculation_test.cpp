/*
 * Checks the position arithmetic on the sphere and the text forms of positions, angles and
 * numbers. DistanceAndCourse and DestinationPoint are inverse to each other: both are held against
 * worked values, and one test runs the second and feeds its end point to the first. Positions are
 * in degrees and distances in nautical miles, so one degree along a great circle is 60.
 * DistanceAndCourse gives the course in degrees but DestinationPoint takes it in radians, hence
 * the factor kPi / 180 in the calls. Tests that read or write plain numbers first set the decimal
 * separator through a LocaleGuard.
 */
#include "races/gpscalculation.h"

#include "core/localesettings.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

struct ArcCosCase {
    double x;
    double angle;
};

struct DistanceCase {
    const char* what;
    TGeoPosition from, to;
    // One tolerance serves both results, in miles for the distance and in degrees for the course.
    double distance, course, tolerance;
};

// The rows across 180 degrees are one leg sailed both ways: 179°57' E to 179°58' W is 5 minutes of
// longitude, not nearly a whole circle, and the way back has the course turned by 180.
const DistanceCase kDistances[] = {
    {"east along the equator", {0, 0}, {0, 1}, 60.0, 90.0, 1e-4},
    {"north along the meridian", {0, 0}, {1, 0}, 60.0, 0.0, 1e-4},
    {"a point to itself", {47, 9}, {47, 9}, 0.0, 0.0, 0.0},
    // the mid-latitude course is not exactly 225
    {"south-west over a degree of both", {1, 1}, {0, 0}, 84.85066, 224.99891, 1e-5},
    {"west across the zero meridian", {0, 0.5}, {0, -0.5}, 60.0, 270.0, 1e-4},
    // near Fiji the short way round crosses 180 degrees
    {"east across 180 degrees", {-16.75, 179.95}, {-16.7, -(179 + 58.0 / 60)}, 5.65063, 57.93274, 1e-4},
    {"west across 180 degrees", {-16.7, -(179 + 58.0 / 60)}, {-16.75, 179.95}, 5.65063, 237.93274, 1e-4},
};

struct LatitudeText {
    double value;
    const char* text;
};

} // namespace

TEST(ArcCosBisect, GivesTheAngleWithinTheBisectionTolerance)
{
    // Arguments outside -1 to 1 are taken as the nearer end: 2 gives the angle of 1, which is 0,
    // and -7 gives pi.
    const ArcCosCase cases[] = {{1, 0}, {-1, kPi}, {0, kPi / 2}, {0.5, kPi / 3}, {2, 0}, {-7, kPi}};
    for (const ArcCosCase& c : cases) {
        const double found = ArcCosBisect(c.x);
        EXPECT_NEAR(found, c.angle, 1e-10) << c.x;
        // The error may have one sign only; 1e-15 allows for rounding in std::acos. The clamp is
        // needed for 2 and -7, where std::acos gives NaN and the comparison would fail.
        EXPECT_LE(found, std::acos(std::clamp(c.x, -1.0, 1.0)) + 1e-15) << "never above the true value, " << c.x;
    }
}

TEST(DistanceAndCourse, WorkedExamples)
{
    for (const DistanceCase& c : kDistances) {
        // The start values of -1 make an output that was not written fail, even in the row that
        // expects 0 for both.
        double distance = -1, course = -1;
        EXPECT_EQ(DistanceAndCourse(c.from, c.to, distance, course), 0) << c.what;
        // The added 1e-12 keeps the row with tolerance 0 from asking for equality to the last bit.
        EXPECT_NEAR(distance, c.distance, c.tolerance + 1e-12) << c.what;
        EXPECT_NEAR(course, c.course, c.tolerance + 1e-12) << c.what;
    }
}

TEST(CourseAngle, CoincidingPointsGiveMinusOneAndLeaveTheCourse)
{
    double course = 1.25;
    // The first two arguments equal the last two, so no direction exists. The result must be the
    // code -1, with the caller's course exactly as it was.
    EXPECT_EQ(CourseAngle(0.5, 0.2, 0.5, 0.2, course), -1);
    EXPECT_EQ(course, 1.25);
}

TEST(NormalizeSphericalCoords, APointBeyondThePoleComesBackOnTheOtherSide)
{
    double colatitude = -0.1, longitude = 0.5;
    NormalizeSphericalCoords(colatitude, longitude);
    // -0.1 is 2pi - 0.1, which lies across the pole: colatitude 0.1, longitude turned by pi
    EXPECT_NEAR(colatitude, 0.1, 1e-12);
    // The turn by pi goes down to about -2.64 rather than up to 3.64, so the longitude stays
    // between -pi and pi.
    EXPECT_NEAR(longitude, 0.5 - kPi, 1e-12);
    // A colatitude of 1.0 needs no folding, so here just the longitude loses one full turn: 7.0
    // becomes about 0.717.
    double c2 = 1.0, l2 = 7.0;
    NormalizeSphericalCoords(c2, l2);
    EXPECT_NEAR(l2, 7.0 - 2 * kPi, 1e-12);
}

TEST(DestinationPoint, OneMileNorthIsOneMinuteOfLatitude)
{
    TGeoPosition end;
    ASSERT_EQ(DestinationPoint({47, 9}, 0, 1, end), 0);
    // The end is compared through its text, which rounds to 0.001 minute: 47 + 1/60 degrees reads
    // 47°01.000'.
    EXPECT_EQ(FormatLatitude(end.latitude), QString::fromUtf8("N 47°01.000'"));
    EXPECT_EQ(FormatLongitude(end.longitude), QString::fromUtf8("E 009°00.000'"));
}

TEST(DestinationPoint, OutAndBackGivesTheSameDistanceAndCourse)
{
    struct Case {
        TGeoPosition start;
        double courseDegrees, distance;
    };
    // The starts lie north-east, on the equator, south-east and north-west, so a sign error in
    // either coordinate shows up.
    const Case cases[] = {{{47, 9}, 45, 2.5}, {{0, 0}, 90, 60}, {{-33.5, 151.2}, 300, 12.75}, {{54, -3}, 180, 7}};
    for (const Case& c : cases) {
        TGeoPosition end;
        ASSERT_EQ(DestinationPoint(c.start, c.courseDegrees * kPi / 180, c.distance, end), 0) << c.courseDegrees;
        double distance = 0, course = 0;
        DistanceAndCourse(c.start, end, distance, course);
        EXPECT_NEAR(distance, c.distance, 1e-6) << c.courseDegrees;
        EXPECT_NEAR(course, c.courseDegrees, 1e-4) << c.courseDegrees;
    }
}

TEST(DestinationPoint, SixtyMilesEastFromZeroIsOneDegree)
{
    TGeoPosition end;
    ASSERT_EQ(DestinationPoint({0, 0}, kPi / 2, 60, end), 0);
    // The hemisphere letter is part of the comparison: a tiny negative rounding error printed as S
    // would fail here.
    EXPECT_EQ(FormatLatitude(end.latitude), QString::fromUtf8("N 00°00.000'"));
    EXPECT_EQ(FormatLongitude(end.longitude), QString::fromUtf8("E 001°00.000'"));
}

TEST(DestinationPoint, ALegAcross180DegreesReachesTheOtherSide)
{
    TGeoPosition end;
    // This is the Fiji leg of kDistances run forwards. From 179°57' E, 5 minutes further east is
    // 180°02', which must come back as 179°58' W.
    ASSERT_EQ(DestinationPoint({-16.75, 179.95}, 57.93274 * kPi / 180, 5.65063, end), 0);
    EXPECT_EQ(FormatLatitude(end.latitude), QString::fromUtf8("S 16°42.000'"));
    EXPECT_EQ(FormatLongitude(end.longitude), QString::fromUtf8("W 179°58.000'"));
}

TEST(DestinationPoint, FailuresGiveMinusOneAndLeaveTheEnd)
{
    const TGeoPosition untouched{12, 34};
    struct Case {
        const char* what;
        double course, distance;
    };
    // At half the circumference, pi radians, every course ends in the same point. A NaN course
    // must be refused as well and must not reach the end position.
    const Case cases[] = {
        {"no distance", 1.0, 0},
        {"the antipode has no course to search", 1.0, kPi * kSeemeilenProRadiant},
        {"no number", std::nan(""), 5},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so an end written by one case can't hide in the
        // next.
        TGeoPosition end = untouched;
        EXPECT_EQ(DestinationPoint({47, 9}, c.course, c.distance, end), -1) << c.what;
        EXPECT_EQ(end.latitude, untouched.latitude) << c.what;
        EXPECT_EQ(end.longitude, untouched.longitude) << c.what;
    }
}

TEST(PositionTexts, FormatRoundsToThousandthsOfAMinute)
{
    // 99.99999 is the edge that still fits: its minutes are 59.9994 and round to 59.999, with no
    // carry into the degrees.
    const LatitudeText latitudes[] = {
        {-33.5, "S 33°30.000'"}, {0, "N 00°00.000'"}, {47.0166667, "N 47°01.000'"}, {99.99999, "N 99°59.999'"},
    };
    for (const LatitudeText& c : latitudes)
        EXPECT_EQ(FormatLatitude(c.value), QString::fromUtf8(c.text)) << c.value;
    // LatitudeText is used for longitudes too; their texts have three digits for the degrees, so
    // values up to 999 degrees fit.
    const LatitudeText longitudes[] = {
        {9.0083333, "E 009°00.500'"}, {-123.25, "W 123°15.000'"}, {0, "E 000°00.000'"}, {999.5, "E 999°30.000'"},
    };
    for (const LatitudeText& c : longitudes)
        EXPECT_EQ(FormatLongitude(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(PositionTexts, FormatRaisesTheRangeErrorForAValueItsTextCannotHold)
{
    // 99.9999999 is below 100, yet its minutes, 59.999994, round to 60.000. The carry would make
    // 100 degrees, which two digits can't hold; 999.9999999 does the same with three.
    for (const double value : {100.0, -100.0, 99.9999999, 1e12, std::nan(""), double(INFINITY)})
        EXPECT_THROW(FormatLatitude(value), EGPSRangeError) << value;
    for (const double value : {1000.0, -1000.0, 999.9999999, 1e12, std::nan("")})
        EXPECT_THROW(FormatLongitude(value), EGPSRangeError) << value;
}

TEST(PositionTexts, ParseReadsTheFixedLayout)
{
    double value = 0;
    EXPECT_EQ(ParseLatitude(QString::fromUtf8("n 47°01.500'"), value), 0);
    // A small hemisphere letter is accepted, and 1.5 minutes are 0.025 degrees.
    EXPECT_NEAR(value, 47.025, 1e-12);
    EXPECT_EQ(ParseLatitude(QString::fromUtf8("S 33°30.000'"), value), 0);
    EXPECT_NEAR(value, -33.5, 1e-12);
    EXPECT_EQ(ParseLatitude(QString::fromUtf8("N 99°75.000'"), value), 0); // no range check
    // The minutes are added as they stand: 99 + 75/60 = 100.25.
    EXPECT_NEAR(value, 100.25, 1e-12);
    EXPECT_EQ(ParseLongitude(QString::fromUtf8("w 009°00.500'"), value), 0);
    // The sign of W applies to degrees and minutes alike, so the half minute is subtracted too.
    EXPECT_NEAR(value, -9.0 - 0.5 / 60, 1e-12);

    // Among the refused texts are a one-digit minute, a blank for the degree sign, a comma, a
    // missing closing mark and a digit too many: length and separators must match exactly.
    const char* badLatitudes[] = {"N 47°1.500'", "N 47 01.500'", "X 47°01.500'", "N 47°01,500'", "N 4a°01.500'",
                                  "N 47°01.500 ", "", "N 47°01.5000'"};
    for (const char* text : badLatitudes)
        EXPECT_EQ(ParseLatitude(QString::fromUtf8(text), value), -1) << text;
    const char* badLongitudes[] = {"E 09°00.500'", "N 009°00.500'", "E 009°00.5x0'", "E 009°00.500"};
    for (const char* text : badLongitudes)
        EXPECT_EQ(ParseLongitude(QString::fromUtf8(text), value), -1) << text;
}

TEST(PositionTexts, FormattedPositionsReadBack)
{
    for (const double latitude : {-89.99, -0.5, 12.345678, 47.0166667}) {
        double back = 0;
        ASSERT_EQ(ParseLatitude(FormatLatitude(latitude), back), 0);
        // Rounding to 0.001 minute loses at most half of that, 0.0005 / 60 degrees. With -0.5 the
        // whole degrees are 0, so the sign survives in the letter alone.
        EXPECT_NEAR(back, latitude, 0.0005 / 60 + 1e-12);
    }
}

TEST(ParseAngle, BringsDegreesIntoTheCircleAndGivesRadians)
{
    const LocaleGuard locale(QChar(u'.'));
    struct Case {
        const char* text;
        double radians;
    };
    // Both ends of the circle can come out: 720 and 360 give 2 pi, while -360 gives 0. Otherwise
    // whole turns are taken off or added, as -90 becomes 270 and 370.5 becomes 10.5.
    const Case cases[] = {{"-90", 3 * kPi / 2}, {"720", 2 * kPi}, {"360", 2 * kPi}, {"-360", 0},
                          {"45", kPi / 4},     {"370.5", 10.5 * kPi / 180}};
    for (const Case& c : cases) {
        double radians = -99;
        const int code = ParseAngle(QString::fromUtf8(c.text), radians);
        ASSERT_EQ(code, 0) << c.text;
        EXPECT_NEAR(radians, c.radians, 1e-12) << c.text;
    }
    double radians = 0;
    // a huge number comes back into the circle at once instead of being stepped down by 360
    if (ParseAngle(QStringLiteral("1e300"), radians) == 0) {
        EXPECT_GE(radians, 0);
        EXPECT_LE(radians, 2 * kPi);
    }
    EXPECT_NE(ParseAngle(QStringLiteral("abc"), radians), 0);
    EXPECT_NE(ParseAngle(QString(), radians), 0);
}

TEST(ParseNonNegative, RefusesNegativeNumbersAndPassesParserErrors)
{
    const LocaleGuard locale(QChar(u','));
    double value = 0;
    // With the comma as separator both "2,5" and "2.25" are read.
    EXPECT_EQ(ParseNonNegative(QStringLiteral("2,5"), value), 0);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(ParseNonNegative(QStringLiteral("2.25"), value), 0);
    EXPECT_EQ(value, 2.25);
    // The sign of the code tells the failures apart: -1 is a readable number below zero, a
    // positive code is passed on from the parser.
    EXPECT_EQ(ParseNonNegative(QStringLiteral("-1"), value), -1);
    EXPECT_GT(ParseNonNegative(QStringLiteral("1x"), value), 0);
}

TEST(NumberTexts, UseAPointAndAtLeastThreeCharacters)
{
    const LocaleGuard locale(QChar(u','));
    // The comma set above must not appear in the text. Lengths get three decimals; angles are
    // rounded to whole degrees and padded on the left to three characters.
    EXPECT_EQ(FormatLaenge(1.23456), u"1.235");
    EXPECT_EQ(FormatLaenge(0), u"0.000");
    EXPECT_EQ(FormatWinkel(5), u"  5");
    EXPECT_EQ(FormatWinkel(224.6), u"225");
    EXPECT_EQ(FormatWinkel(45), u" 45");
}

TEST(DigitValue, OnlyTheTenDigits)
{
    EXPECT_EQ(DigitValue(u'0'), 0);
    EXPECT_EQ(DigitValue(u'9'), 9);
    EXPECT_EQ(DigitValue(u'a'), -1);
    // Unicode counts this character as a decimal digit of value 3, so a test by Unicode digit
    // class would wrongly accept it.
    EXPECT_EQ(DigitValue(QChar(0x0663)), -1); // an Arabic-Indic three
}
