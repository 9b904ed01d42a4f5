#include "races/coursedefinition.h"
#include "races/gpscoursefile.h"

#include "core/localesettings.h"
#include "races/utf8text.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// 47° N 9° E, one leg of 2.5 nm on course 45.
TCourseDefinition OneLegCourse()
{
    TCourseDefinition course;
    course.SetLegCount(1);
    course.marks[0] = {Utf8("N 47°00.000'"), Utf8("E 009°00.000'")};
    course.legs[0] = {Utf8("2.5"), Utf8("45"), Utf8("180"), Utf8("1.25"), Utf8("90")};
    CalculateGps(course);
    return course;
}

class CourseTest : public ::testing::Test {
protected:
    LocaleGuard locale{QChar(u'.')};
    TempProgramDir dir;
};

} // namespace

TEST_F(CourseTest, TotalLengthAddsTheLegsOrIsEmpty)
{
    TCourseDefinition course;
    course.SetLegCount(2);
    course.legs[0].laenge = Utf8("1.5");
    course.legs[1].laenge = Utf8("2.25");
    EXPECT_EQ(TotalCourseLength(course), u"3.750");
    course.legs[1].laenge.clear();
    EXPECT_TRUE(TotalCourseLength(course).isEmpty());
    course.legs[1].laenge = Utf8("-1");
    EXPECT_TRUE(TotalCourseLength(course).isEmpty());
}

TEST_F(CourseTest, CalculateGpsChainsTheMarksAndStopsAtTheFirstUnreadableCell)
{
    TCourseDefinition course;
    course.SetLegCount(3);
    course.marks[0] = {Utf8("N 00°00.000'"), Utf8("E 000°00.000'")};
    course.legs[0] = {Utf8("60"), Utf8("90"), {}, {}, {}};
    course.legs[1] = {Utf8("60"), Utf8("0"), {}, {}, {}};
    course.legs[2] = {Utf8("60"), Utf8("x"), {}, {}, {}};
    course.marks[3] = {Utf8("N 99°00.000'"), Utf8("E 099°00.000'")};
    EXPECT_EQ(CalculateGps(course), 2);
    EXPECT_EQ(course.marks[1].breite, Utf8("N 00°00.000'"));
    EXPECT_EQ(course.marks[1].laenge, Utf8("E 001°00.000'"));
    EXPECT_EQ(course.marks[2].breite, Utf8("N 01°00.000'"));
    EXPECT_EQ(course.marks[2].laenge, Utf8("E 001°00.000'"));
    EXPECT_EQ(course.marks[3].breite, Utf8("N 99°00.000'")) << "the mark after the unreadable leg is left alone";
}

TEST_F(CourseTest, CalculateLegsFromMarks)
{
    TCourseDefinition course;
    course.SetLegCount(2);
    course.marks[0] = {Utf8("N 01°00.000'"), Utf8("E 001°00.000'")};
    course.marks[1] = {Utf8("N 00°00.000'"), Utf8("E 000°00.000'")};
    course.marks[2] = {Utf8("N 00°00.000'"), QString()};
    course.legs[1].laenge = Utf8("7");
    EXPECT_EQ(CalculateLegs(course), 1);
    EXPECT_EQ(course.legs[0].laenge, u"84.851");
    EXPECT_EQ(course.legs[0].kurs, u"225");
    EXPECT_EQ(course.legs[1].laenge, u"7");
}

TEST_F(CourseTest, RotateTurnsReadableDirectionsIntoTheCircle)
{
    TCourseDefinition course;
    course.SetLegCount(3);
    course.legs[0] = {Utf8("1"), Utf8("90"), Utf8("90"), Utf8("1"), Utf8("10")};
    course.legs[1] = {Utf8("1"), Utf8("350"), Utf8("x"), Utf8("1"), Utf8("")};
    course.legs[2] = {Utf8("1"), Utf8(""), Utf8("0"), Utf8("1"), Utf8("359.8")};
    TCourseDefinition gpsWindow = course;
    RotateCourse(gpsWindow, -100, false);
    EXPECT_EQ(gpsWindow.legs[0].kurs, u"350");
    EXPECT_EQ(gpsWindow.legs[1].kurs, u"250");
    EXPECT_EQ(gpsWindow.legs[0].winddir, u"90") << "only the courses turn in the GPS window";
    RotateCourse(course, 20, true);
    EXPECT_EQ(course.legs[1].kurs, u" 10");
    EXPECT_EQ(course.legs[0].winddir, u"110");
    EXPECT_EQ(course.legs[0].stromdir, u" 30");
    EXPECT_EQ(course.legs[1].winddir, u"x");
    EXPECT_EQ(course.legs[2].kurs, u"");
    EXPECT_EQ(course.legs[2].stromdir, u" 20");
}

TEST_F(CourseTest, ScaleOnlyWithinItsFactors)
{
    TCourseDefinition course;
    course.SetLegCount(2);
    course.legs[0].laenge = Utf8("2");
    course.legs[1].laenge = Utf8("none");
    for (const double refused : {0.005, 150.0, -1.0}) {
        TCourseDefinition copy = course;
        EXPECT_FALSE(ScaleCourse(copy, refused));
        EXPECT_EQ(copy.legs[0].laenge, u"2");
    }
    EXPECT_TRUE(ScaleCourse(course, 1.5));
    EXPECT_EQ(course.legs[0].laenge, u"3.000");
    EXPECT_EQ(course.legs[1].laenge, u"none");
}

TEST_F(CourseTest, FileHoldsTheMarksAndLegsInFixedWidths)
{
    const QByteArray text = CourseFileText(OneLegCourse(), TLegLayout::GpsWindow);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the end after the last
    EXPECT_EQ(lines[0], " 47.000000\t  9.000000\r");
    EXPECT_EQ(lines[1], "  2.5000\t  45.0\r");
    EXPECT_EQ(lines[2], " 47.029467\t  9.043217\r"); // the mark as the grid shows it, to 0.001 minutes
    EXPECT_TRUE(lines[3].isEmpty());

    const QList<QByteArray> orc = CourseFileText(OneLegCourse(), TLegLayout::OrcInt).split('\n');
    EXPECT_EQ(orc[1], "  2.5000\t  45.0\t 180.0\t  1.25\t  90.0\r");
}

TEST_F(CourseTest, ACourseOfNLegsIsTwoNPlusOneLinesAndUnreadableCellsAreBlanks)
{
    for (const int legs : {0, 1, 4}) {
        TCourseDefinition course;
        course.SetLegCount(legs);
        EXPECT_EQ(CourseFileText(course, TLegLayout::OrcInt).count("\r\n"), 2 * legs + 1) << legs;
    }
    TCourseDefinition course = OneLegCourse();
    course.legs[0].kurs = Utf8("Nord");
    course.marks[1].laenge.clear();
    const QList<QByteArray> lines = CourseFileText(course, TLegLayout::GpsWindow).split('\n');
    EXPECT_EQ(lines[1], "  2.5000\t \r");
    EXPECT_EQ(lines[2], " 47.029467\t \r");
}

TEST_F(CourseTest, FilesOfBothLayoutsRoundTripIntoEachOther)
{
    const TCourseDefinition written = OneLegCourse();
    TCourseDefinition gps;
    ASSERT_TRUE(ParseCourseFileText(CourseFileText(written, TLegLayout::OrcInt), TLegLayout::GpsWindow, gps).read);
    ASSERT_EQ(gps.legCount(), 1);
    EXPECT_EQ(gps.marks[0].breite, written.marks[0].breite);
    EXPECT_EQ(gps.marks[1].breite, written.marks[1].breite);
    EXPECT_EQ(gps.marks[1].laenge, written.marks[1].laenge);
    EXPECT_EQ(gps.legs[0].laenge, u"2.500");
    EXPECT_EQ(gps.legs[0].kurs, u" 45");
    EXPECT_TRUE(gps.legs[0].winddir.isEmpty());

    TCourseDefinition orc;
    ASSERT_TRUE(ParseCourseFileText(CourseFileText(written, TLegLayout::OrcInt), TLegLayout::OrcInt, orc).read);
    EXPECT_EQ(orc.legs[0].winddir, u"180");
    EXPECT_EQ(orc.legs[0].stromges, u"1.25");
    EXPECT_EQ(orc.legs[0].stromdir, u" 90");

    TCourseDefinition fromGps;
    ASSERT_TRUE(ParseCourseFileText(CourseFileText(written, TLegLayout::GpsWindow), TLegLayout::OrcInt, fromGps).read);
    EXPECT_EQ(fromGps.legs[0].kurs, u" 45");
    EXPECT_TRUE(fromGps.legs[0].winddir.isEmpty());
    EXPECT_TRUE(fromGps.legs[0].stromges.isEmpty());
    EXPECT_TRUE(fromGps.legs[0].stromdir.isEmpty());
}

TEST_F(CourseTest, ReadingKeepsBlanksEmptyAndAMissingLastMark)
{
    TCourseDefinition course;
    const QByteArray text = " 47.000000\t  9.000000\r\n  2.5000\t \r\n \t \r\n  1.0000\t  90.0\n\r\n  \r\n";
    ASSERT_TRUE(ParseCourseFileText(text, TLegLayout::GpsWindow, course).read);
    ASSERT_EQ(course.legCount(), 2);
    EXPECT_TRUE(course.legs[0].kurs.isEmpty());
    EXPECT_TRUE(course.marks[1].breite.isEmpty());
    EXPECT_EQ(course.legs[1].kurs, u" 90");
    EXPECT_TRUE(course.marks[2].breite.isEmpty());
}

TEST_F(CourseTest, AFieldThatIsNoNumberLeavesItsCellEmptyAndTheRestLoads)
{
    struct Case {
        const char* text;
        bool latitudeLoads; // of mark 2
        bool longitudeLoads;
        bool courseLoads;
    };
    const Case cases[] = {
        {" 47.000000\t  9.000000\r\n  2.5000\tNordost\r\n 47.1\t 9.1\r\n", true, true, false},
        {" 47.000000\t  9.000000\r\n  2.5000\t 45\r\n 47.1\t 9,1\r\n", true, false, true},
        {" 47.000000\t  9.000000\r\n  2.5000\t 45\r\n nan\t 9.1\r\n", false, true, true},
    };
    for (const Case& c : cases) {
        TCourseDefinition course;
        const TCourseFileReadResult result = ParseCourseFileText(c.text, TLegLayout::GpsWindow, course);
        ASSERT_TRUE(result.read) << c.text;
        EXPECT_TRUE(result.error.isEmpty()) << c.text;
        ASSERT_EQ(course.legCount(), 1);
        EXPECT_EQ(course.marks[0].breite, Utf8("N 47°00.000'"));
        EXPECT_EQ(course.legs[0].laenge, u"2.500");
        EXPECT_EQ(course.marks[1].breite.isEmpty(), !c.latitudeLoads) << c.text;
        EXPECT_EQ(course.marks[1].laenge.isEmpty(), !c.longitudeLoads) << c.text;
        EXPECT_EQ(course.legs[0].kurs.isEmpty(), !c.courseLoads) << c.text;
    }
}

TEST_F(CourseTest, APositionNoCellCanShowIsNamedAndNothingIsLoaded)
{
    TCourseDefinition course = OneLegCourse();
    const TCourseFileReadResult result = ParseCourseFileText(" 147.000000\t  9.000000\r\n", TLegLayout::GpsWindow, course);
    EXPECT_FALSE(result.read);
    EXPECT_TRUE(result.error.contains(u"Zeile 1")) << result.error.toStdString();
    EXPECT_EQ(course.marks[1].breite, OneLegCourse().marks[1].breite) << "the course stays as it was";
}

TEST_F(CourseTest, TooManyLegsAreRefused)
{
    QByteArray text = " 47.000000\t  9.000000\r\n";
    for (int i = 0; i <= kMaxCourseFileLegs; ++i)
        text += "  1.0000\t  90.0\r\n \t \r\n";
    TCourseDefinition course;
    const TCourseFileReadResult result = ParseCourseFileText(text, TLegLayout::GpsWindow, course);
    EXPECT_FALSE(result.read);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(course.legCount(), 0);
}

TEST_F(CourseTest, FilesOnDisk)
{
    const QString name = dir.file("kurs.csv");
    TCourseDefinition course;
    const TCourseFileReadResult missing = ReadCourseFile(name, TLegLayout::GpsWindow, course);
    EXPECT_FALSE(missing.read);
    EXPECT_TRUE(missing.error.isEmpty()) << "a file that is not there is simply not read";

    WriteCourseFile(name, OneLegCourse(), TLegLayout::OrcInt);
    ASSERT_TRUE(ReadCourseFile(name, TLegLayout::OrcInt, course).read);
    EXPECT_EQ(course.marks[1].laenge, OneLegCourse().marks[1].laenge);

    dir.write("kaputt.csv", " 47.000000\t  9.000000\r\n  2.5\t 45\r\n 147.0\t 9.0\r\n");
    const TCourseFileReadResult broken = ReadCourseFile(dir.file("kaputt.csv"), TLegLayout::GpsWindow, course);
    EXPECT_TRUE(broken.error.contains(u"kaputt.csv"));
    EXPECT_TRUE(broken.error.contains(u"Zeile 3"));
}
