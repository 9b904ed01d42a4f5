#pragma once
// The ORCint course specification of a scoring group and race, as the scoring engine reads it from the
// group's section: course type, calculation method, wind, scratch boat, course length per mark and, for a
// constructed course, the legs and the GPS positions of the marks. The window shows texts; here they turn
// into the stored values and back, and here live the rules of which fields a course type shows.

#include "races/coursedefinition.h"

#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace IMSSpez {
inline const QString ConstructedCourse = QStringLiteral("Constructed Course"); // shown for "Variable Course"
inline const QString VariableCourse = QStringLiteral("Variable Course");
inline const QString TimeOnTime = QStringLiteral("time-on-time");
inline const QString TimeOnDistance = QStringLiteral("time-on-distance");
inline const QString TimeOnDistanceFixWind = QStringLiteral("time-on-distance fix-wind-speed");
// The ten handicaps as the window lists them, "Constructed Course" last.
QStringList ShownHandicaps();
QStringList WindSpeeds();
} // namespace IMSSpez

// The race file keys of a group's ORCint specification, per race (idx1); the course length per mark is
// kImsSpezCourseLength (core/keynames.h), which the engine reads too.
namespace IMSKeys {
inline const QString kHandicap = QStringLiteral("IMS-Handicap");
inline const QString kMethod = QStringLiteral("IMS_Calculation_Method");
inline const QString kWind = QStringLiteral("IMS_Spez_wind");
inline const QString kWindRange = QStringLiteral("IMS-TriNum-Wind");
inline const QString kScratchBoat = QStringLiteral("Scratch_Boat");
inline const QString kLegCount = QStringLiteral("IMS_Spez_schenkelanzahl");
} // namespace IMSKeys

// A leg count below one is stored as 0 (no constructed course).
int StoredIMSLegCount(int shown);
// Stores the leg count (as StoredIMSLegCount gives it) and gives it back.
int WriteIMSLegCount(TData_RaceFile& rf, const QString& groupID, int race, int shown);
// A typed course length counts only for a course without legs: legs give their own length.
bool KeepsTypedIMSCourseLength(int legCount);
void WriteIMSCourseLength(TData_RaceFile& rf, const QString& groupID, int race, int mark, const QString& length);

// The stored handicap as shown, and the other way round.
QString ShownIMSHandicap(const QString& stored);
QString StoredIMSHandicap(const QString& shown);
// The stored method as shown for the shown handicap.
QString ShownIMSMethod(const QString& shownHandicap, const QString& stored);
// The method to store for what is shown; empty clears the key.
QString StoredIMSMethod(const QString& shownHandicap, const QString& shownMethod);

// Which fields the window shows for the handicap and method shown.
struct TIMSVisibility {
    bool method = false; // the method list with its label
    QStringList methodItems;
    bool windRange = false;
    bool windSpeed = false;
    bool scratchBoat = false;
    bool courseLength = false;
    bool mark = false;
    bool legs = false;
};
TIMSVisibility IMSVisibility(const QString& shownHandicap, const QString& shownMethod, bool scoringAtMarks);

// The legs and marks of a constructed course in race `race` of the group.
struct TStoredIMSCourse {
    TCourseDefinition course;
    // The stored values that could not be shown (each shown as an empty cell), as "leg 2 course" and so on;
    // a leg count that is no whole number from 0 to the most legs a course may have counts as 0 legs.
    QStringList faults;
};
TStoredIMSCourse ReadIMSCourse(TData_RaceFile& rf, const QString& groupID, int race);
// Writes the legs and marks of `course` at [race, leg] and [race, mark] (the leg count is not written).
void WriteIMSCourseCells(TData_RaceFile& rf, const QString& groupID, int race, const TCourseDefinition& course);

// What "Copy to" writes into every target group and race.
struct TIMSSpecification {
    QString handicap; // shown text, empty for no selection
    QString method;   // shown text
    QString windSpeed, scratchBoat, windRange;
    QString courseLength;
    TCourseDefinition course; // legs only count when there is at least one
};
void CopyIMSSpecification(TData_RaceFile& rf, const TIMSSpecification& spec, const QString& groupID, int race);

// The overview's column "Course Length / No. legs".
QString IMSOverviewLength(TData_RaceFile& rf, const QString& groupID, int race);
