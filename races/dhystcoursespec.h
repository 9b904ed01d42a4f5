#pragma once
// The yardstick and B.A.Z. course specification of a group and race: time-on-time or time-on-distance,
// and for time-on-distance the course length and the sea-mile time factor.

#include <QString>
#include <QStringList>

class TData_RaceFile;

// The methods as the window lists them: time-on-time first.
QStringList DHYSTMethods();
// Only time-on-time hides the course length and the factor.
bool DHYSTShowsDistanceFields(const QString& method);

// What the window shows for a stored group and race.
struct TDHYSTShown {
    int methodIndex = 0;             // in DHYSTMethods()
    QString courseLength = QStringLiteral("0");
    bool valuesLoaded = false;       // factor and course length were read
    QString factor;
};
// A method text of neither kind shows time-on-distance but loads no values for it.
TDHYSTShown ReadDHYSTSpec(TData_RaceFile& rf, const QString& groupID, int race);

enum class TDHYSTField { Method, CourseLength, Factor };
void WriteDHYSTSpec(TData_RaceFile& rf, const QString& groupID, int race, TDHYSTField field, const QString& text);
