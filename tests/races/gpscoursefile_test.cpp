/*
 * Checks the arithmetic on a course definition and the course file in its two layouts,
 * TLegLayout::GpsWindow and TLegLayout::OrcInt. A course is a chain of text cells: marks[0], then
 * for each leg i the mark i + 1 at its end, so N legs have N + 1 marks. CalculateGps goes from the
 * start along the legs and fills the marks, and CalculateLegs goes from the marks back to the
 * legs. CourseFileText writes the chain and ParseCourseFileText reads it; where a read is refused,
 * the course handed in must stay as it was. Whole courses are compared here by writing them out
 * and comparing the file texts.
 */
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
    // The cells are length, course, wind direction, current speed and current direction, in that
    // order.
    course.legs[0] = {Utf8("2.5"), Utf8("45"), Utf8("180"), Utf8("1.25"), Utf8("90")};
    // Fills marks[1] from the start and the leg. The mark then holds the rounded text of a cell,
    // which the expected file texts below depend on.
    CalculateGps(course);
    return course;
}

// GoogleTest builds a new fixture object for each test, so each one starts with the point as
// decimal separator and its own TempProgramDir.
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
    // The sum 1.5 + 2.25 is given with three decimals.
    EXPECT_EQ(TotalCourseLength(course), u"3.750");
    // One unreadable length empties the total instead of giving the partial sum 1.500, which would
    // look like a real length. A negative length counts as unreadable too.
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
    // A recognisable position that the calculation would overwrite if it went on past the leg with
    // the course "x".
    course.marks[3] = {Utf8("N 99°00.000'"), Utf8("E 099°00.000'")};
    // The result is the number of legs calculated. 60 miles east from zero reach 1° E, 60 miles
    // north from there reach 1° N, and the third leg ends the chain.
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
    // Without a longitude this mark can't end a leg, so leg 2 is skipped and its typed length of 7
    // must survive.
    course.marks[2] = {Utf8("N 00°00.000'"), QString()};
    course.legs[1].laenge = Utf8("7");
    EXPECT_EQ(CalculateLegs(course), 1);
    // The distance 84.85066 gets three decimals and the course 224.99891 rounds to a whole degree.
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
    // The copy is taken before any turn, so both calls start from the same cells.
    TCourseDefinition gpsWindow = course;
    // With false only the courses turn: 90 - 100 = -10 comes back as 350, and 350 - 100 stays 250.
    RotateCourse(gpsWindow, -100, false);
    EXPECT_EQ(gpsWindow.legs[0].kurs, u"350");
    EXPECT_EQ(gpsWindow.legs[1].kurs, u"250");
    EXPECT_EQ(gpsWindow.legs[0].winddir, u"90") << "only the courses turn in the GPS window";
    // With true the wind and current directions turn too. 350 + 20 = 370 becomes 10, and 359.8 +
    // 20 = 379.8 becomes 19.8, shown as 20. The cells "x" and "" hold no number and keep their
    // text.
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
    // One factor too small, one too large and one negative. The refused call must not even
    // reformat the cell: "2" stays "2" and does not become "2.000".
    for (const double refused : {0.005, 150.0, -1.0}) {
        TCourseDefinition copy = course;
        EXPECT_FALSE(ScaleCourse(copy, refused));
        EXPECT_EQ(copy.legs[0].laenge, u"2");
    }
    // A length that is no number does not make the call fail; it is passed over, and the other leg
    // becomes 2 * 1.5 = 3.
    EXPECT_TRUE(ScaleCourse(course, 1.5));
    EXPECT_EQ(course.legs[0].laenge, u"3.000");
    EXPECT_EQ(course.legs[1].laenge, u"none");
}

TEST_F(CourseTest, FileHoldsTheMarksAndLegsInFixedWidths)
{
    const QByteArray text = CourseFileText(OneLegCourse(), TLegLayout::GpsWindow);
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected lines end in \r.
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the end after the last
    EXPECT_EQ(lines[0], " 47.000000\t  9.000000\r");
    EXPECT_EQ(lines[1], "  2.5000\t  45.0\r");
    // 2.5 miles on course 45 go 1.76777 minutes north. The cell rounds that to 1.768, and 1.768 /
    // 60 gives 0.029467; the unrounded mark would give 0.029463.
    EXPECT_EQ(lines[2], " 47.029467\t  9.043217\r"); // the mark as the grid shows it, to 0.001 minutes
    EXPECT_TRUE(lines[3].isEmpty());

    const QList<QByteArray> orc = CourseFileText(OneLegCourse(), TLegLayout::OrcInt).split('\n');
    // The ORCint layout adds wind direction, current speed and current direction behind the two
    // fields that both layouts share.
    EXPECT_EQ(orc[1], "  2.5000\t  45.0\t 180.0\t  1.25\t  90.0\r");
}

TEST_F(CourseTest, ACourseOfNLegsIsTwoNPlusOneLinesAndUnreadableCellsAreBlanks)
{
    for (const int legs : {0, 1, 4}) {
        TCourseDefinition course;
        course.SetLegCount(legs);
        // One line for the start, then a leg line and a mark line for each leg: 4 legs make 9
        // lines, and no legs still make 1.
        EXPECT_EQ(CourseFileText(course, TLegLayout::OrcInt).count("\r\n"), 2 * legs + 1) << legs;
    }
    TCourseDefinition course = OneLegCourse();
    course.legs[0].kurs = Utf8("Nord");
    course.marks[1].laenge.clear();
    const QList<QByteArray> lines = CourseFileText(course, TLegLayout::GpsWindow).split('\n');
    // An unreadable cell is written as one blank after its tab, so the fields keep their places
    // and the line still counts as a leg.
    EXPECT_EQ(lines[1], "  2.5000\t \r");
    EXPECT_EQ(lines[2], " 47.029467\t \r");
}

TEST_F(CourseTest, FilesOfBothLayoutsRoundTripIntoEachOther)
{
    const TCourseDefinition written = OneLegCourse();
    TCourseDefinition gps;
    // The text is written in one layout and read in the other. The GPS window takes the two fields
    // it knows and leaves the three others out.
    ASSERT_TRUE(ParseCourseFileText(CourseFileText(written, TLegLayout::OrcInt), TLegLayout::GpsWindow, gps).read);
    ASSERT_EQ(gps.legCount(), 1);
    EXPECT_EQ(gps.marks[0].breite, written.marks[0].breite);
    EXPECT_EQ(gps.marks[1].breite, written.marks[1].breite);
    // Six decimals of a degree are fine enough to bring back the same cell text: 0.029467 * 60 =
    // 1.76802, which rounds to 1.768 again.
    EXPECT_EQ(gps.marks[1].laenge, written.marks[1].laenge);
    // The cells come back in the program's own number format, so "2.5" returns as "2.500" and "45"
    // as " 45".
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
    // The shorter layout has no fields for wind and current, so these cells end up empty, not
    // zero.
    EXPECT_TRUE(fromGps.legs[0].winddir.isEmpty());
    EXPECT_TRUE(fromGps.legs[0].stromges.isEmpty());
    EXPECT_TRUE(fromGps.legs[0].stromdir.isEmpty());
}

TEST_F(CourseTest, ReadingKeepsBlanksEmptyAndRefusesALegWithoutItsEndMark)
{
    TCourseDefinition course;
    // Leg 1 lacks its course, both marks after the start are blank, and the second leg line ends
    // in a line feed alone. The last line holds blanks without a tab and adds nothing to the
    // course.
    const QByteArray text = " 47.000000\t  9.000000\r\n  2.5000\t \r\n \t \r\n  1.0000\t  90.0\n \t \r\n  \r\n";
    ASSERT_TRUE(ParseCourseFileText(text, TLegLayout::GpsWindow, course).read);
    ASSERT_EQ(course.legCount(), 2);
    EXPECT_TRUE(course.legs[0].kurs.isEmpty());
    EXPECT_TRUE(course.marks[1].breite.isEmpty());
    EXPECT_EQ(course.legs[1].kurs, u" 90");
    EXPECT_TRUE(course.marks[2].breite.isEmpty());

    // The program writes every leg with the mark at its end: a file that ends after a leg lost that mark.
    const TCourseDefinition before = course;
    // Here the line after the second leg is empty, without the tab that made " \t " a mark of two
    // empty cells. The leg therefore has no end mark, and the message names the leg's line, the
    // fourth.
    const TCourseFileReadResult cut = ParseCourseFileText(" 47.000000\t  9.000000\r\n  2.5000\t \r\n \t \r\n"
                                                          "  1.0000\t  90.0\n\r\n  \r\n",
                                                          TLegLayout::GpsWindow, course);
    EXPECT_FALSE(cut.read);
    EXPECT_TRUE(cut.error.contains(u"Zeile 4")) << cut.error.toStdString();
    EXPECT_TRUE(cut.error.contains(u"abgeschnitten")) << cut.error.toStdString();
    EXPECT_EQ(CourseFileText(course, TLegLayout::GpsWindow), CourseFileText(before, TLegLayout::GpsWindow));
}

// Every course the windows can hold, written and read back, is the course it was: written again, its
// file is the same to the byte. A course of no legs and no start is one line of two empty cells, and loads;
// a file of blank lines alone is no course file.
TEST_F(CourseTest, EveryFileTheProgramWritesLoadsBack)
{
    TCourseDefinition empty;
    // Even with no legs there is a marks[0], which is the one line such a file has.
    empty.SetLegCount(0);
    TCourseDefinition startOnly = empty;
    startOnly.marks[0] = {Utf8("N 47°00.000'"), Utf8("E 009°00.000'")};
    TCourseDefinition blankLeg;
    blankLeg.SetLegCount(1);
    TCourseDefinition partly = OneLegCourse();
    partly.legs[0].kurs.clear();
    partly.legs[0].stromges.clear();
    partly.marks[1].laenge.clear();
    TCourseDefinition several;
    several.SetLegCount(5);
    several.marks[0] = {Utf8("S 33°51.000'"), Utf8("W 151°12.500'")};
    // The legs get lengths of 0.5 to 4.5 and courses of 0 to 288 degrees, so their marks spread in
    // several directions.
    for (int i = 0; i < 5; ++i)
        several.legs[i] = {QString::number(0.5 + i), QString::number(72 * i), QString::number(360 - 10 * i), Utf8("0.75"),
                           QString::number(45 * i)};
    CalculateGps(several);
    const struct {
        const char* what;
        TCourseDefinition course;
    } courses[] = {{"no legs, no start", empty},   {"no legs, a start", startOnly}, {"one leg of empty cells", blankLeg},
                   {"cells left empty", partly},   {"five legs", several}};
    for (const auto& c : courses) {
        for (const TLegLayout layout : {TLegLayout::OrcInt, TLegLayout::GpsWindow}) {
            SCOPED_TRACE(std::string(c.what) + (layout == TLegLayout::OrcInt ? ", ORCint" : ", GPS window"));
            const QByteArray written = CourseFileText(c.course, layout);
            TCourseDefinition read;
            const TCourseFileReadResult result = ParseCourseFileText(written, layout, read);
            ASSERT_TRUE(result.read) << result.error.toStdString();
            EXPECT_EQ(read.legCount(), c.course.legCount());
            // The second writing is compared, not the cells, because reading changes their format
            // ("0.5" becomes "0.500") without changing the course.
            EXPECT_EQ(CourseFileText(read, layout), written);
        }
    }

    // The empty course's line with a blank line after it is that course too; blank lines alone are none.
    TCourseDefinition read = several;
    ASSERT_TRUE(ParseCourseFileText(" \t \r\n\r\n", TLegLayout::OrcInt, read).read);
    EXPECT_EQ(read.legCount(), 0);
    // A tab makes the difference: " \t " is a start of two empty cells, while blanks and line ends
    // without one hold no cell at all.
    for (const QByteArray blank : {QByteArray(""), QByteArray("\r\n\r\n"), QByteArray(" \r\n \r\n")}) {
        TCourseDefinition kept = several;
        const TCourseFileReadResult result = ParseCourseFileText(blank, TLegLayout::OrcInt, kept);
        EXPECT_FALSE(result.read) << blank.toStdString();
        EXPECT_EQ(result.error, Utf8("Die Datei ist leer; sie ist keine Kursdatei.")) << blank.toStdString();
        EXPECT_EQ(kept.legCount(), 5);
    }
}

// A file cut anywhere in its last leg or the mark after it is told as cut and loads nothing: read, "  9"
// of a course "  90.0" or a mark without its longitude would be another course. Only a cut right after a
// mark's line end leaves a whole course file, of the legs before it.
TEST_F(CourseTest, AFileCutInsideItsLastLegOrMarkIsRefused)
{
    TCourseDefinition two = OneLegCourse();
    two.SetLegCount(2);
    two.legs[1] = {Utf8("1.25"), Utf8("90"), Utf8("270"), Utf8("0.5"), Utf8("180")};
    CalculateGps(two);
    for (const TLegLayout layout : {TLegLayout::OrcInt, TLegLayout::GpsWindow}) {
        const QByteArray whole = CourseFileText(two, layout);
        // The start of the last leg's line: after the third line end.
        qsizetype lastLeg = 0;
        for (int ends = 0; ends < 3; ++ends)
            lastLeg = whole.indexOf('\n', lastLeg) + 1;
        // Runs from the cut just before the last leg to the one that takes off the final CR LF.
        // The last size, whole.size() - 1, is left out because it keeps the CR and loads; it is
        // tried below.
        for (qsizetype size = lastLeg; size < whole.size() - 1; ++size) {
            const QByteArray cut = whole.left(size);
            SCOPED_TRACE((layout == TLegLayout::OrcInt ? "ORCint, " : "GPS window, ") + cut.right(12).toStdString());
            // A known course goes in each time, so a refused read that had already changed
            // something would be noticed.
            TCourseDefinition course = OneLegCourse();
            const TCourseFileReadResult result = ParseCourseFileText(cut, layout, course);
            // Nothing is left of the last leg here: the first three lines are a complete course of
            // one leg, and nothing in them tells that more followed.
            if (size == lastLeg) {
                ASSERT_TRUE(result.read) << result.error.toStdString();
                EXPECT_EQ(course.legCount(), 1);
                continue;
            }
            EXPECT_FALSE(result.read);
            EXPECT_TRUE(result.error.contains(u"abgeschnitten")) << result.error.toStdString();
            EXPECT_EQ(CourseFileText(course, layout), CourseFileText(OneLegCourse(), layout)) << "the course stays";
        }
        // The file cut only before the CR LF after its last line: its last line lacks its line end.
        TCourseDefinition course;
        const TCourseFileReadResult noLineEnd = ParseCourseFileText(whole.chopped(2), layout, course);
        EXPECT_FALSE(noLineEnd.read);
        EXPECT_TRUE(noLineEnd.error.startsWith(u"Die Datei endet in Zeile 5 ohne Zeilenende")) << noLineEnd.error.toStdString();
        // The CR alone is a line end already.
        ASSERT_TRUE(ParseCourseFileText(whole.chopped(1), layout, course).read);
        // Writing the course again gives the full file, so the lost line feed took nothing with
        // it.
        EXPECT_EQ(CourseFileText(course, layout), whole);
    }
}

TEST_F(CourseTest, AFieldThatIsNoNumberLeavesItsCellEmptyAndTheRestLoads)
{
    struct Case {
        const char* text;
        bool latitudeLoads; // of mark 2
        bool longitudeLoads;
        bool courseLoads;
    };
    // With the point as separator "9,1" is no number, and neither is "nan", although C's number
    // parsing knows that word. Values without the written widths, such as " 45", do load.
    const Case cases[] = {
        {" 47.000000\t  9.000000\r\n  2.5000\tNordost\r\n 47.1\t 9.1\r\n", true, true, false},
        {" 47.000000\t  9.000000\r\n  2.5000\t 45\r\n 47.1\t 9,1\r\n", true, false, true},
        {" 47.000000\t  9.000000\r\n  2.5000\t 45\r\n nan\t 9.1\r\n", false, true, true},
    };
    for (const Case& c : cases) {
        TCourseDefinition course;
        const TCourseFileReadResult result = ParseCourseFileText(c.text, TLegLayout::GpsWindow, course);
        ASSERT_TRUE(result.read) << c.text;
        // The damaged field is not reported through the error text; the empty cell is the only
        // sign of it.
        EXPECT_TRUE(result.error.isEmpty()) << c.text;
        ASSERT_EQ(course.legCount(), 1);
        EXPECT_EQ(course.marks[0].breite, Utf8("N 47°00.000'"));
        EXPECT_EQ(course.legs[0].laenge, u"2.500");
        EXPECT_EQ(course.marks[1].breite.isEmpty(), !c.latitudeLoads) << c.text;
        EXPECT_EQ(course.marks[1].laenge.isEmpty(), !c.longitudeLoads) << c.text;
        EXPECT_EQ(course.legs[0].kurs.isEmpty(), !c.courseLoads) << c.text;
    }
}

// A start mark with one damaged number is still a course file's first line: that cell stays empty, the
// other and the legs load. Only a first line of two fields that are both no number is of another kind.
TEST_F(CourseTest, AStartWithOneDamagedNumberLoadsTheRest)
{
    for (const QByteArray start : {QByteArray(" 47,000000\t  9.000000"), QByteArray(" 47.000000\t  9.0x")}) {
        SCOPED_TRACE(start.toStdString());
        TCourseDefinition course;
        const TCourseFileReadResult result =
            ParseCourseFileText(start + "\r\n  2.5000\t  45.0\r\n 47.029467\t  9.043217\r\n", TLegLayout::GpsWindow, course);
        ASSERT_TRUE(result.read) << result.error.toStdString();
        ASSERT_EQ(course.legCount(), 1);
        // The expectation comes from the text itself: the comma stands only in the first start's
        // latitude, the x only in the second's longitude.
        EXPECT_EQ(course.marks[0].breite.isEmpty(), start.contains(','));
        EXPECT_EQ(course.marks[0].laenge.isEmpty(), start.contains('x'));
        EXPECT_EQ(course.legs[0].kurs, u" 45");
    }
}

TEST_F(CourseTest, APositionNoCellCanShowIsNamedAndNothingIsLoaded)
{
    TCourseDefinition course = OneLegCourse();
    // 147 is a readable number, unlike the damaged fields above, but a latitude cell has just two
    // digits for the degrees. Such a value refuses the whole file instead of leaving one cell
    // empty.
    const TCourseFileReadResult result = ParseCourseFileText(" 147.000000\t  9.000000\r\n", TLegLayout::GpsWindow, course);
    EXPECT_FALSE(result.read);
    EXPECT_TRUE(result.error.contains(u"Zeile 1")) << result.error.toStdString();
    EXPECT_EQ(course.marks[1].breite, OneLegCourse().marks[1].breite) << "the course stays as it was";
}

TEST_F(CourseTest, TooManyLegsAreRefused)
{
    QByteArray text = " 47.000000\t  9.000000\r\n";
    // Runs to kMaxCourseFileLegs inclusive, which makes one leg too many. Each leg comes with a
    // blank mark, so the number of legs is the one reason to refuse.
    for (int i = 0; i <= kMaxCourseFileLegs; ++i)
        text += "  1.0000\t  90.0\r\n \t \r\n";
    TCourseDefinition course;
    const TCourseFileReadResult result = ParseCourseFileText(text, TLegLayout::GpsWindow, course);
    EXPECT_FALSE(result.read);
    EXPECT_FALSE(result.error.isEmpty());
    // The file is not cut down to the allowed number of legs; nothing of it is loaded.
    EXPECT_EQ(course.legCount(), 0);
}

TEST_F(CourseTest, FilesOnDisk)
{
    const QString name = dir.file("kurs.csv");
    TCourseDefinition course;
    const TCourseFileReadResult missing = ReadCourseFile(name, TLegLayout::GpsWindow, course);
    EXPECT_FALSE(missing.read);
    // An empty error text with read false is how a caller tells an absent file from a broken one.
    EXPECT_TRUE(missing.error.isEmpty()) << "a file that is not there is simply not read";

    WriteCourseFile(name, OneLegCourse(), TLegLayout::OrcInt);
    ASSERT_TRUE(ReadCourseFile(name, TLegLayout::OrcInt, course).read);
    EXPECT_EQ(course.marks[1].laenge, OneLegCourse().marks[1].laenge);

    // The latitude of the mark in the third line can't be shown in a cell. Read from disk, the
    // message must name the file as well as the line.
    dir.write("kaputt.csv", " 47.000000\t  9.000000\r\n  2.5\t 45\r\n 147.0\t 9.0\r\n");
    const TCourseFileReadResult broken = ReadCourseFile(dir.file("kaputt.csv"), TLegLayout::GpsWindow, course);
    EXPECT_TRUE(broken.error.contains(u"kaputt.csv"));
    EXPECT_TRUE(broken.error.contains(u"Zeile 3"));
}
