#pragma once
// The special modes of the calculation entry points. An empty mode scores a scoring group by its own
// scoring type.

#include <QString>

namespace CalculationMode {
// Every group's entries together, scored as "Class"; no group ID.
inline const QString ClassOverall = QStringLiteral("specialcalculation_classoverall");
// Every group's entries together by yardstick time-on-time; no group ID.
inline const QString YardOverall = QStringLiteral("specialcalculation_yardoverall");
// Finishing clock times in finishing order; single races only, group optional.
inline const QString FinishingTimes = QStringLiteral("specialcalculation_finishingtimes");
// The handicaps of every listed entry; single races only, group required.
inline const QString HandicapsOnly = QStringLiteral("specialcalculation_handicapsonly");
// Elapsed times, unsorted, for the course speed; single races only, group optional.
inline const QString CourseSpeed = QStringLiteral("specialcalculation_RO_Geschwindigkeit");
} // namespace CalculationMode

// Whether a group ID (empty or not) and a mode fit together for a single race or a series.
bool SingleRaceArgumentsFit(const QString& groupID, const QString& mode);
bool SeriesArgumentsFit(const QString& groupID, const QString& mode);

class TData_RaceFile;

// The scoring type a race is evaluated by: the group's "Wertungsart" with a group ID; otherwise "Class"
// for the class overall, "Yardstick ÖSV" for the yardstick overall when STAMMDATEN "OeSV_Account" and
// "OeSV_PW" are both set, else "Yardstick"; empty for the other modes.
QString ScoringTypeOfCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode);
