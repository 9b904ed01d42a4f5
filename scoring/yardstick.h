#pragma once
// Handicap look-ups of the race evaluation that need no certificate: a yacht's yardstick number with the
// race's yardstick correction, the corrected time under Catstick scoring (the wind class changes during
// the race), and the group's course length by marks to go, read once per race calculation.

#include <QList>
#include <QString>
#include <array>

class TData_RaceFile;

// The yacht's yardstick on the program's own scale ("Yardstick" element 0, sub-element 0, 10 to 300).
// 0 when the entry has no valid number. In a race (Race > 0) a "Zeitkorr" holding a "Y" is a correction
// in yardstick points ("Y+3", "+3Y", "Y 3", "y-2"): it sets Correction and Letter ("Y") and is added;
// -1 when it cannot be read or the sum leaves the range. Without a "Y" Correction and Letter stay.
int YardstickOfYacht(TData_RaceFile& rf, const QString& ID, int Race, float& Correction, QString& Letter);

// The same on the federation's scale ("Yardstick" element 0, sub-element 1, 200 to 900).
int YardstickOeSVOfYacht(TData_RaceFile& rf, const QString& ID, int Race, float& Correction, QString& Letter);

// One part of a race under one wind class: 1 light ("LW"), 2 medium ("MW"), 3 strong wind ("SW"),
// ending at EndTime (seconds, the time base of the start times). The last interval of a list lasts until
// the yacht finishes; its EndTime is not read.
struct CatstickInterval {
    int WindType = 1;
    int EndTime = 0;
};

// The sum over the parts of the race the yacht sailed of seconds x 1000 / the Catstick number of the
// part's wind class (Values: light, medium, strong), rounded to whole seconds, halves to even.
// Raises [E:602] without intervals, [E:603] for an interval that ends before the previous one (or before
// the yacht's start).
int CatstickCorrectedTime(int Start, int Elapsed, const std::array<float, 3>& Values,
                          const QList<CatstickInterval>& Intervals, int Race);

// The course length in nautical miles of group GroupID in Race for a yacht with MarksToGo marks still to
// sail (always 0 when scoring at marks is off), from the group's Key at element Race, sub-element
// MarksToGo. Each slot is read once per race calculation into the race header's cache
// (CourseLengthEintraege slots in Courselength, -1 for a slot not read yet); the first key read fixes a
// slot. Raises [E:600] (at the finish) or [E:601] (at a mark) for a length that is no number.
float GetCourseLength(TData_RaceFile& rf, const QString& GroupID, int Race, bool ScoringAtMarks,
                      int& CourseLengthEintraege, QList<float>& Courselength, const QString& Key, int MarksToGo);
