#include "view/fleets.h"

#include "core/meldeliste.h"
#include "core/racefile.h"

QList<int> DealFleets(int count, int fleets, int source, int direction, int goldSize)
{
    QList<int> result;
    if (count <= 0)
        return result;
    fleets = qBound(2, fleets, 6);
    result.reserve(count);
    int g = 1;
    bool upwards = true;
    for (int i = 0; i < count; ++i) {
        result.append(g);
        if (source == FleetsGoldSilver) {
            g = i < goldSize - 1 ? 1 : 2;
        } else if (direction == FleetsZigzag) {
            g = g == fleets ? 1 : g + 1;
        } else if (upwards) {
            if (++g > fleets) {
                g = fleets;
                upwards = false;
            }
        } else if (--g < 1) {
            g = 1;
            upwards = true;
        }
    }
    return result;
}

QString JoinFleet(const QString& classes, const QStringList& fleetGroups, const QString& fleetGroup,
                  bool removeFleets)
{
    QStringList entries = classes.split(u';');
    if (removeFleets)
        entries.removeIf([&](const QString& entry) { return fleetGroups.contains(entry); });
    QString list = entries.join(u';');
    if (!list.isEmpty() && !list.endsWith(u';'))
        list += u';';
    list += fleetGroup + u';';
    while (list.contains(QStringLiteral(";;")))
        list.replace(QStringLiteral(";;"), QStringLiteral(";"));
    if (!list.endsWith(u';'))
        list += u';';
    if (list.startsWith(u';'))
        list.remove(0, 1);
    return list;
}

int HighestYardstick(TData_RaceFile& racefile)
{
    TData_Meldeliste all(racefile);
    all.GetMeldeliste(QString(), QString(), QString(), QString(), false, QStringLiteral("YardstickInvertedSorting"), 0, 0);
    int highest = 0;
    for (int i = 0; i < all.anzahl(); ++i) {
        bool ok = false;
        const int value = racefile.Getkey(all.id(i), QStringLiteral("Yardstick"), 0, 1).trimmed().toInt(&ok);
        if (ok)
            highest = qMax(highest, value);
    }
    return highest;
}
