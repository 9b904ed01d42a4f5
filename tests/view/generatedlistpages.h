#pragma once
// What the tests of the list pages on generated race files share: the moment the pages are written at
// and the group lines that list every group of a file.

#include "view/viewoptions.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// The moment the pages are written at: a page shows it, so the kept digests depend on it.
inline const QDateTime kListPagesNow(QDate(2026, 6, 14), QTime(17, 45, 12));

// The group lines of groups "G 1" to "G `groups`" of a generated race file, each of them ticked.
inline QList<ViewGroupLine> EveryGroupLine(int groups)
{
    QList<ViewGroupLine> lines;
    for (int g = 1; g <= groups; ++g)
        lines.append({QStringLiteral("G %1").arg(g), QStringLiteral("G %1;Class %1 (Class)").arg(g), true});
    return lines;
}
