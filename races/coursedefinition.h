#pragma once
// A course as the course windows' leg grids hold it: a chain of marks (GPS positions) and legs, every
// value the text of its cell. Mark 1 is the start, mark i+1 the end of leg i. The operations are the
// grids' buttons: mark positions from the legs, legs from the mark positions, turning and scaling, and
// the total length; a cell that cannot be read ends a calculation at its row.

#include <QList>
#include <QString>

struct TCourseMark {
    QString breite; // "N dd°mm.mmm'"
    QString laenge; // "E ddd°mm.mmm'"
};

struct TCourseLeg {
    QString laenge;   // nautical miles
    QString kurs;     // degrees
    QString winddir;  // degrees
    QString stromges; // current speed, knots
    QString stromdir; // current direction, degrees
};

struct TCourseDefinition {
    // Always one more mark than legs.
    QList<TCourseMark> marks{TCourseMark()};
    QList<TCourseLeg> legs;

    int legCount() const { return int(legs.size()); }
    // Grows or shrinks to `n` legs (0 or more); the cells of legs and marks kept keep their texts.
    void SetLegCount(int n);
};

// Writes mark i+1 from mark i and leg i, for i = 1..N, until a cell cannot be read or the search fails;
// marks before that keep their new values. The number of marks written.
int CalculateGps(TCourseDefinition& course);
// Writes leg i's length and course from marks i and i+1, until a mark cannot be read. Legs written.
int CalculateLegs(TCourseDefinition& course);
// Adds `angle` degrees to every readable leg course, and with `allDirections` to every readable wind and
// current direction too, each brought into 0..360 (360 excluded) and written in whole degrees. The
// caller calculates the marks afterwards.
void RotateCourse(TCourseDefinition& course, int angle, bool allDirections);
// The factors a course may be scaled by.
inline constexpr double kMinScaleFactor = 0.01;
inline constexpr double kMaxScaleFactor = 100;
// Multiplies every readable leg length by `factor` (3 decimals); false, changing nothing, for a factor
// outside 0.01..100.
bool ScaleCourse(TCourseDefinition& course, double factor);
// The sum of the leg lengths with 3 decimals; empty when one of them cannot be read.
QString TotalCourseLength(const TCourseDefinition& course);
