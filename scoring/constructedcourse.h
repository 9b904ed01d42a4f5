#pragma once
// The ORCint handicap line of a yacht for the race's course type: read from the certificate for the
// fixed course types, or built leg by leg from the certificate's polar for a variable course, with
// the effect of current. The variable-course steps take plain values (certificate columns, legs), so
// the evaluation can read a certificate once and reuse it; ConstructedCourseHandicap reads the race
// file and does all of it.
//
// Messages name the yacht by its "Nat+Segelnr" text (`yacht` below, without quotes).

#include "scoring/orcintcurve.h"

#include <QList>
#include <QString>
#include <array>

class TData_RaceFile;

// A yacht as the messages name it: a given label, or the entry's "Nat+Segelnr", read only when a
// message needs it (a series builds every yacht's line in every race and almost never fails).
class YachtName {
public:
    YachtName(const QString& label) : m_label(label) {} // a plain label converts
    YachtName(TData_RaceFile& rf, const QString& ID) : m_rf(&rf), m_ID(&ID) {}
    QString Text() const;

private:
    QString m_label;
    TData_RaceFile* m_rf = nullptr;
    const QString* m_ID = nullptr;
};

// Course types ("IMS-Handicap") built here.
namespace ORCintCourse {
inline const QString CircularRandom = QStringLiteral("Circular-Random");
inline const QString WindwardLeeward = QStringLiteral("Windward/Leeward");
inline const QString OceanCourse = QStringLiteral("Ocean Course");
inline const QString VariableCourse = QStringLiteral("Variable Course");
} // namespace ORCintCourse

// True for the four course types that give a seven-column handicap line.
bool IsORCintConstructedCourse(const QString& CourseType);

// The certificate's polar angles, degrees.
inline constexpr int CertificatePolarAngles = 8;
inline constexpr std::array<float, CertificatePolarAngles> ORCintPolarAngles = {52, 60, 75, 90, 110, 120, 135, 150};

// One wind column of the variable-course values of a certificate.
struct ORCintVariableColumn {
    std::array<float, CertificatePolarAngles> allowances{}; // s/nm at ORCintPolarAngles
    float beatAllowance = 0; // s/nm of the best beat VMG
    float beatAngle = 0;     // degrees
    float runAllowance = 0;  // s/nm of the best run VMG
    float gybeAngle = 0;     // degrees
};
using ORCintVariableCertificate = std::array<ORCintVariableColumn, HandicapColumns>;

// One column's polar extended by the beat and run points, with what the legs need besides.
struct ORCintPolar {
    int Count = 0;
    PolarArray Angles{}; // ascending for beat angles below 60 and gybe angles above 120
    PolarArray Speeds{}; // knots
    float BeatAngle = 0, BeatVMG = 0; // degrees, knots
    float GybeAngle = 0, RunVMG = 0;
};

// The beat points (B - 2, BeatVMG / cos(B - 2)) and (B, BeatVMG / cos B) go before, or in place of the
// first one or two of, the table's points; the run points (G, RunVMG / cos(180 - G)) and
// (G + 2, RunVMG / cos(178 - G)) after, or in place of the last one or two. Count is 2 to 8 (the
// certificate table); an other count raises EInternalCalculationError. Arrays are 0-based.
void AddBeatAndRunPoints(int Count, const float* Speeds, const float* Angles, int& NewCount, PolarArray& NewAngles,
                         PolarArray& NewSpeeds, float GybeAngle, float RunVMG, float BeatAngle, float BeatVMG);

// The polar of one column: speeds 3600 / allowance (knots) at the eight angles, extended.
ORCintPolar PolarOfColumn(const ORCintVariableColumn& column);

// The true wind angle 0 to 180 of a course (or heading) against the wind direction, degrees.
double TrueWindAngle(double course, double windDirection);

// Speed through the water at true wind angle A: beat VMG / cos A up to the beat angle, the
// interpolated polar below the gybe angle, run VMG / cos(180 - A) from there on. Not checked for sign.
double PolarBoatSpeed(const ORCintPolar& polar, double A);

// The allowance (s/nm) of a yacht sailing the first Legs - MarksToGo legs with this polar: time over
// distance, each leg with its current. Raises E:593 to E:596 for a leg it cannot sail (leg numbers
// from 1), "[E:592-1] Invalid ORCint leg length " + quote + length + quote + " of leg " + j + " at yacht "
// + quote + yacht + quote for a negative length, and "[E:592-2] Invalid course length to mark "
// + MarksToGo + " of " + Legs + " legs at yacht " + quote + yacht + quote when the legs sailed add up to
// no length (so the allowance never divides by 0). The caller has checked MarksToGo and the list size.
double ConstructedCourseAllowance(const ORCintPolar& polar, int Legs, int MarksToGo,
                                  const QList<IMSvblspeztype>& LegList, const YachtName& yacht);

// The variable-course line of a certificate: MarksToGo 0 to Legs - 1, else "[E:592] Mark " + MarksToGo
// + " is not possible for " + Legs + " legs at yacht " + quote + yacht + quote. A negative leg length
// anywhere in the course raises E:592-1. LegList holds at least Legs legs, first leg first.
IMSHandicapLineType VariableCourseHandicap(const ORCintVariableCertificate& certificate, int Legs, int MarksToGo,
                                           const QList<IMSvblspeztype>& LegList, const YachtName& yacht);

// Reads the entry's variable-course values (all seven columns), raising "[E:560] No valid handicaps
// for " + CourseType + " calculation of yacht " + quote + yacht + quote without a certificate, and
// the key's own code (E:560-5 to E:560-13, E:560-15; "[E:586-14]" / "[E:586-16] No valid angles for "
// for the angles) for a value that is no number. An allowance that is not above 0 fails with its
// key's code as well: it would be a boat speed of 3600 / 0.
ORCintVariableCertificate ReadVariableCourseCertificate(TData_RaceFile& rf, const QString& ID,
                                                        const QString& CourseType);

// The yacht's line for the course type: "Circular-Random", "Windward/Leeward" and "Ocean Course" from
// the certificate (E:560-1, E:560-2, E:560-4), "Variable Course" built from the legs sailed; zeros for
// any other type. MarksToGo is the number of marks still to round (0 for a finished yacht and for the
// scratch boat).
void ConstructedCourseHandicap(TData_RaceFile& rf, const QString& ID, const QString& CourseType, int Legs,
                               IMSHandicapLineType& Line, int MarksToGo, const QList<IMSvblspeztype>& LegList);

// The length the corrected time of a variable course is based on for a yacht with `MarksToGo` marks
// still to round: the first Legs - MarksToGo legs. Raises "[E:691] Invalid course length to mark in
// race " + race + " for yacht " + quote + yacht + quote unless it exceeds 0.0000001, E:592 for
// impossible marks and E:592-1 for a negative leg.
float ORCintSailedCourseLength(const QList<IMSvblspeztype>& LegList, int Legs, int MarksToGo, int race,
                               const QString& yacht);

// The scratch boat's line: the standard line when `scratchID` is empty ("Standard", or "Real" without
// a qualifying entry), else that entry's line on this course with no marks to go, which must pass
// CheckORCintHandicapLine like any scored yacht's line.
IMSHandicapLineType ORCintScratchLine(TData_RaceFile& rf, const QString& scratchID, const QString& CourseType,
                                      int Legs, const QList<IMSvblspeztype>& LegList);
