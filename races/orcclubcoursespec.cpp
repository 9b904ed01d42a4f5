/*
 * Supplies the choices of an ORC Club course specification, decides from handicap and method which
 * fields are shown, and copies a specification to another group and race. The visibility rules
 * compare the very texts the lists return, so a renamed list entry has to be changed in the tests
 * too.
 */
#include "races/orcclubcoursespec.h"

#include "core/racefile.h"

namespace {

bool IsPLS(const QString& h)
{
    return h.startsWith(u"PLS ");
}

bool IsORCClubTripleNumber(const QString& h)
{
    return h == u"Triple Number Offshore" || h == u"Triple Number Inshore";
}

} // namespace

QStringList ORCSpez::Handicaps()
{
    return {"Single Number Inshore", "Single Number Offshore", "Doublehanded",         "PLS Inshore",
            "PLS Offshore",          "PLS doublehanded",       "Triple Number Offshore", "Triple Number Inshore",
            "Non-Spi-NordseeWoche"};
}

QStringList ORCSpez::Methods()
{
    return {"time-on-time", "time-on-distance"};
}

QStringList ORCSpez::WindRanges()
{
    return {"lo", "med", "hi"};
}

TORCVisibility ORCVisibility(const QString& h, const QString& m, bool scoringAtMarks)
{
    // A PLS handicap shows the course length whatever the method and has no method to choose.
    // "Single Number Inshore" shows the method, and the length only with "time-on-distance". An
    // empty or unlisted handicap shows nothing.
    TORCVisibility v;
    v.method = !h.isEmpty() && !IsPLS(h) && ORCSpez::Handicaps().contains(h);
    v.windRange = IsORCClubTripleNumber(h);
    v.courseLength = IsPLS(h) || (v.method && m == u"time-on-distance");
    v.mark = v.courseLength && scoringAtMarks;
    return v;
}

void CopyORCSpecification(TData_RaceFile& rf, const QString& handicap, const QString& method, const QString& windRange,
                          const QString& sourceGroupID, int sourceRace, const QString& groupID, int race)
{
    rf.Setkey(groupID, QStringLiteral("ORC_Handicap"), race, 0, handicap);
    rf.Setkey(groupID, QStringLiteral("ORC_Calculation_Method"), race, 0, method);
    rf.Setkey(groupID, QStringLiteral("ORC-TriNum-Wind"), race, 0, windRange);
    // Read all first: source and target may be the same group and race.
    QStringList lengths;
    for (int m = 0; m <= ORCSpez::kCopiedMarks; ++m)
        lengths << rf.Getkey(sourceGroupID, QStringLiteral("ORC_Course_Length"), sourceRace, m);
    // All 21 places, 0 to 20, are written, so a length the target held at one of these marks is
    // replaced.
    for (int m = 0; m <= ORCSpez::kCopiedMarks; ++m)
        rf.Setkey(groupID, QStringLiteral("ORC_Course_Length"), race, m, lengths[m]);
}
