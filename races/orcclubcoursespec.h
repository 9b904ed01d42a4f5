#pragma once
// The ORC Club course specification of a scoring group and race: the handicap, the calculation method,
// the wind range of triple-number ratings and the course length (per mark when scoring at marks), and the
// rules of which fields a handicap shows.

#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace ORCSpez {
QStringList Handicaps();
QStringList Methods();
QStringList WindRanges();
// The marks whose course lengths a copy takes.
inline constexpr int kCopiedMarks = 20;
} // namespace ORCSpez

struct TORCVisibility {
    bool method = false;
    bool windRange = false;
    bool courseLength = false;
    bool mark = false;
};
TORCVisibility ORCVisibility(const QString& handicap, const QString& method, bool scoringAtMarks);

// Writes the three texts into the target group and race and copies the source's stored course lengths of
// marks 0 to 20.
void CopyORCSpecification(TData_RaceFile& rf, const QString& handicap, const QString& method, const QString& windRange,
                          const QString& sourceGroupID, int sourceRace, const QString& groupID, int race);
