#pragma once
// The handicaps of an entry's ORC certificate (keys "Imsbrief_..."), each read, checked against its
// plausible range and returned. A value that is missing, no number or out of range raises
// ERaceCalculationError with a numbered message naming the yacht; the callers (race evaluation, results
// view, group list, automatic group assignment) decide what that means for them.
//
// Modes: 0 offshore, 1 inshore, 2 double-handed (3 class division length for the time-on-distance value).
// Triple numbers: course 0 offshore, 1 inshore; wind 0 low, 1 medium, 2 high.
// The Boolean flag has no effect; callers pass either value.

#include <QString>

class TData_RaceFile;

// Time-on-time factor: mode 2 the double-handed factor (0.1 to 50), mode 1 the inshore TMF, any other
// mode the offshore TMF (0.01 to 100).
float ORCTimeOnTimeHandicap(TData_RaceFile& rf, const QString& ID, bool Flag, int Mode);

// Time-on-distance allowance in seconds per mile: mode 2 double-handed, 1 inshore (ILC), 3 the class
// division length (any number), any other mode the GPH; allowances at least 10.
float ORCTimeOnDistanceHandicap(TData_RaceFile& rf, const QString& ID, bool Flag, int Mode);

// The performance line: time coefficient PLT and distance coefficient PLD (mode 2 double-handed,
// 1 inshore, any other offshore). Both are 0 when the line cannot be read.
void ORCPerformanceLine(TData_RaceFile& rf, const QString& ID, bool Flag, int Mode, float& PLT, float& PLD);

// The triple-number coefficients, 0.001 to 1000.
float ORCTripleNumberToT(TData_RaceFile& rf, const QString& ID, bool Flag, int Course, int Wind);
float ORCTripleNumberToD(TData_RaceFile& rf, const QString& ID, bool Flag, int Course, int Wind);

// The non-spinnaker value: mode 1 time-on-distance, any other mode time-on-time, 0.001 to 1000. It is
// read whatever the kind of certificate.
float ORCNonSpiHandicap(TData_RaceFile& rf, const QString& ID, int Mode);

// Hands the GPH and ILC to the core's entry list, which sorts by "Imsbrief_gp" and "Imsbrief_ilcga" but
// cannot call the engine itself. The program calls this once at start.
void InstallOrcHandicapSort();
