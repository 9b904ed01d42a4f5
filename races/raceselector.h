#pragma once
// The race window's rules outside its lists: the texts of the race selector and which of its buttons a
// regatta shows.

#include <QStringList>

class TData_RaceFile;
class TRaceFinishing;

// One item a race: "(n) name", with " (short name)" where the race has a group short name.
QStringList RaceSelectorItems(TData_RaceFile& rf);

struct TRaceWindowButtons {
    bool pcTime = false;    // the PC time box
    bool imsCourse = false; // the three course specification buttons
    bool orcCourse = false;
    bool ysCourse = false;
    bool groups = false;    // the groups button
    bool clock = false;     // the clock buttons and the one-second nudges
};
// A class-only regatta or a kangaroo start finishes by place: no PC time, no course specifications and
// no clock. The course buttons follow the regatta's ORCint, ORC Club and yardstick/DH functions.
TRaceWindowButtons RaceWindowButtons(TData_RaceFile& rf, const TRaceFinishing& finishing, int race);
