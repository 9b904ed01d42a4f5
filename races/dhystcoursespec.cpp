/*
 * Reads and writes the yardstick specification of one group and race in the race file. The method
 * decides how much is read: only an exact time-on-distance also loads factor and course length.
 * Writing stores one field at a time under its own key.
 */
#include "races/dhystcoursespec.h"

#include "core/keynames.h"
#include "core/racefile.h"

namespace {

const QString kMethod = QStringLiteral("YS_Spez_Berechnungsart");
const QString kFactor = QStringLiteral("YS_Seemeilenzeitfaktor");
const QString kTimeOnTime = QStringLiteral("time-on-time");
const QString kTimeOnDistance = QStringLiteral("time-on-distance");

} // namespace

QStringList DHYSTMethods()
{
    return {kTimeOnTime, kTimeOnDistance};
}

bool DHYSTShowsDistanceFields(const QString& method)
{
    return method != kTimeOnTime;
}

TDHYSTShown ReadDHYSTSpec(TData_RaceFile& rf, const QString& groupID, int race)
{
    TDHYSTShown shown;
    const QString method = rf.Getkey(groupID, kMethod, race, 0);
    // The indexes follow the order in DHYSTMethods() and must change with it. An empty method
    // gives index 1 with valuesLoaded false and the course length left at "0".
    shown.methodIndex = method == kTimeOnTime ? 0 : 1;
    if (method == kTimeOnDistance) {
        shown.valuesLoaded = true;
        shown.factor = rf.Getkey(groupID, kFactor, race, 0);
        shown.courseLength = rf.Getkey(groupID, kYsSpezCourseLength, race, 0);
    }
    return shown;
}

void WriteDHYSTSpec(TData_RaceFile& rf, const QString& groupID, int race, TDHYSTField field, const QString& text)
{
    const QString& key = field == TDHYSTField::Method ? kMethod : field == TDHYSTField::CourseLength ? kYsSpezCourseLength
                                                                                                      : kFactor;
    rf.Setkey(groupID, key, race, 0, text);
}
