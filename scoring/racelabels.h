#pragma once
// How windows and lists name a race, when the first and the last yacht of a race finished, and how fast
// the course was sailed. All read the race file and write nothing; none raises or shows a box.
// The language index is 0 for German; any other value gives the English texts.

#include "core/globals.h"

#include <QList>
#include <QString>

class TData_RaceFile;

// The race's title for headings: its "wettfahrtname", else "3. Wettfahrt" / "3. Race". Race -1 stands for
// the races before the series ("Pre-. Wettfahrten" / "Pre-. Races"); any other race below 1 is its number.
QString RaceTitle(TData_RaceFile& rf, int Race, int languageIndex = LanguageIndex);

// The race's short label: races sharing a race group code ("wettfahrtgruppenkennzeichen") are numbered
// within it ("Q1", "Q2"), a code no other race has stands alone ("F"); without a code "3.Wf" / "3.R.".
// Race -1 gives "Pre"; any other race below 1 its number.
QString RaceGroupLabel(TData_RaceFile& rf, int Race, int languageIndex = LanguageIndex);

// The finishing clock times of the first and the last finished yacht of group GroupID (every entry when
// GroupID is empty) in Race, as shown in lists; a tie goes to the earlier entry of the list. Both empty
// for a class-only regatta, a kangaroo start, or when no finished yacht has a readable time. Under the
// single-day option the times of day are shown with the date of the race start when it has one.
void FirstAndLastFinish(TData_RaceFile& rf, int Race, const QString& GroupID, QString& First, QString& Last);
// The same for each of `races` (in that order), the group's entries listed once for all.
struct FirstAndLast {
    QString first;
    QString last;
};
QList<FirstAndLast> FirstAndLastFinishes(TData_RaceFile& rf, const QList<int>& races, const QString& GroupID);

// The highest, mean and lowest speed in knots over the course length ("wettfahrtbahnl", nautical miles)
// of the finished yachts of GroupID in Race, and the number of yachts not yet finished. ErrorText is
// empty on success; it names a course length that is no positive number, or says that no yacht could be
// scored (which also replaces a failure of the race calculation).
void CourseSpeedCalculation(TData_RaceFile& rf, const QString& GroupID, int Race, float& MaxSpeed,
                            float& MeanSpeed, float& MinSpeed, int& NotFinished, QString& ErrorText);
