/*
 * Decides which pairs of group ID and mode a calculation accepts, and which scoring type such a
 * pair leads to. The overall modes take the entries of every group together and so refuse a group
 * ID, while an empty mode scores by the group's own type.
 */
#include "scoring/calculationmodes.h"

#include "core/keynames.h"
#include "core/racefile.h"

bool SingleRaceArgumentsFit(const QString& groupID, const QString& mode)
{
    using namespace CalculationMode;
    const bool overall = mode == ClassOverall || mode == YardOverall;
    const bool known = mode.isEmpty() || overall || mode == FinishingTimes || mode == HandicapsOnly
                       || mode == CourseSpeed;
    if (!known)
        return false;
    // Without a group an empty mode and HandicapsOnly are refused, as both need one.
    if (groupID.isEmpty())
        return overall || mode == FinishingTimes || mode == CourseSpeed;
    return !overall;
}

bool SeriesArgumentsFit(const QString& groupID, const QString& mode)
{
    using namespace CalculationMode;
    if (mode.isEmpty())
        return true; // an empty group then fails in the race evaluation ("Invalid scoring type")
    return (mode == ClassOverall || mode == YardOverall) && groupID.isEmpty();
}

QString ScoringTypeOfCalculation(TData_RaceFile& rf, const QString& groupID, const QString& mode)
{
    using namespace CalculationMode;
    // A group ID decides alone; the mode is looked at only without one.
    if (!groupID.isEmpty())
        return rf.Getkey(groupID, QStringLiteral("Wertungsart"), 0, 0);
    if (mode == ClassOverall)
        return QStringLiteral("Class");
    if (mode == YardOverall) {
        const bool federation = !rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0).isEmpty()
                                && !rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0).isEmpty();
        return federation ? QStringLiteral("Yardstick ÖSV") : QStringLiteral("Yardstick");
    }
    return QString();
}
