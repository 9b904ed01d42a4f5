/*
 * Splits yachts into fleets and stores the outcome in the race file, the only state these
 * functions touch. FleetYachts and FleetGroupIDs turn lists and choices into yacht and group IDs,
 * the input AssignFleets takes. AssignFleets drops yachts that are no longer entries, lets
 * DealFleets number the fleets and has JoinFleet rewrite each yacht's group list before writing it
 * back. HighestYardstick stands apart and only reads.
 */
#include "view/fleets.h"

#include "core/meldeliste.h"
#include "core/racefile.h"

#include <QSet>

QList<int> DealFleets(int count, int fleets, int source, int direction, int goldSize)
{
    QList<int> result;
    if (count <= 0)
        return result;
    fleets = qBound(2, fleets, 6);
    result.reserve(count);
    int g = 1;
    bool upwards = true;
    // Each pass stores the current fleet and then works out the next one. With three fleets
    // FleetsZigzag gives 1,2,3,1,2,3, while the loop direction repeats the fleet at each turn:
    // 1,2,3,3,2,1,1.
    for (int i = 0; i < count; ++i) {
        result.append(g);
        if (source == FleetsGoldSilver) {
            // This picks the fleet of yacht i + 1, hence the minus one: a goldSize of 3 gives
            // 1,1,1,2. The leader already has fleet 1 from the start value, even with a goldSize
            // of 0.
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
    // Dropping the old fleets first makes a new deal replace the last one: "G 1;K;" joining "G 2"
    // becomes "K;G 2;" when both are fleet groups.
    if (removeFleets)
        entries.removeIf([&](const QString& entry) { return fleetGroups.contains(entry); });
    QString list = entries.join(u';');
    if (!list.isEmpty() && !list.endsWith(u';'))
        list += u';';
    list += fleetGroup + u';';
    // One replace pass can leave new pairs, since ";;;" becomes ";;", so it repeats until none is
    // left. At most one leading semicolon then remains to be cut.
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
        // Starting from 0, a negative number never becomes the highest.
        if (ok)
            highest = qMax(highest, value);
    }
    return highest;
}

QStringList FleetYachts(int source, const QStringList& shownEntryIDs, const QStringList& allEntryIDs,
                        const QStringList& resultIDs, int rankedCount)
{
    if (source == FleetsFromEntryList)
        return shownEntryIDs.isEmpty() ? allEntryIDs : shownEntryIDs;
    // The lower bound matters: mid() reads a length of -1 as "all the rest", so a negative count
    // would otherwise deal every row.
    return resultIDs.mid(0, qBound(0, rankedCount, int(resultIDs.size())));
}

QString FleetYachtsMissingMessage(int source)
{
    return source == FleetsFromEntryList ? QStringLiteral("Bitte zuerste eine Meldeliste erzeugen!")
                                         : QStringLiteral("Bitte zuerste eine Ergebnisliste erzeugen!");
}

FleetGroupChoice FleetGroupIDs(const QStringList& choiceLines)
{
    FleetGroupChoice choice;
    for (int k = 0; k < choiceLines.size(); ++k) {
        if (choiceLines.at(k).isEmpty()) {
            // One gap voids the whole choice: the IDs gathered so far are cleared, so no caller
            // gets a list whose positions miss a fleet.
            choice.unchosenFleet = k + 1;
            choice.groupIDs.clear();
            return choice;
        }
        choice.groupIDs.append(choiceLines.at(k).section(u';', 0, 0));
    }
    return choice;
}

QString FleetUnchosenMessage(int fleet)
{
    return QStringLiteral("Gruppe%1 ist nicht belegt").arg(fleet);
}

QStringList EntryIDsNow(TData_RaceFile& racefile)
{
    TData_Meldeliste all(racefile);
    all.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    QStringList ids;
    ids.reserve(all.anzahl());
    for (int i = 0; i < all.anzahl(); ++i)
        ids.append(all.id(i));
    return ids;
}

QStringList AssignFleets(TData_RaceFile& racefile, const QStringList& listed, const QStringList& fleetGroups,
                         int source, int direction, int goldSize, bool removeFleets)
{
    QStringList info;
    if (fleetGroups.isEmpty())
        return info;
    // A write to the section of a deleted entry would bring it back as an empty entry.
    const QStringList entries = EntryIDsNow(racefile);
    // The set only answers membership; the loop below walks the given list, so the ranking order
    // that decides the fleets is kept.
    const QSet<QString> present(entries.begin(), entries.end());
    QStringList yachts;
    for (const QString& id : listed)
        if (present.contains(id))
            yachts.append(id);
    // One more than the yachts, for the fleet that would come next after the last one.
    const QList<int> fleets = DealFleets(int(yachts.size()) + 1, int(fleetGroups.size()), source, direction, goldSize);
    for (int i = 0; i < yachts.size(); ++i) {
        const QString& id = yachts.at(i);
        const int g = fleets.at(i);
        // Only the info line uses this. The last yacht has a value here because one extra fleet
        // was dealt.
        const int next = fleets.at(i + 1);
        // Fleets count from 1 and the group list from 0, hence the minus one.
        const QString list = JoinFleet(racefile.Getkey(id, QStringLiteral("ClassesAssignedToYacht"), 0, 0), fleetGroups,
                                       fleetGroups.at(g - 1), removeFleets);
        racefile.Setkey(id, QStringLiteral("ClassesAssignedToYacht"), 0, 0, list);
        info.append(QStringLiteral("ID:") + id + QStringLiteral(" Segelnr: ")
                    + racefile.Getkey(id, QStringLiteral("Segelnr"), 0, 0) + QStringLiteral(" Name: ")
                    + racefile.Getkey(id, QStringLiteral("Steuermann"), 0, 0) + QStringLiteral("; helpstr:") + list
                    + QStringLiteral("; g:") + QString::number(g) + u'/' + QString::number(next)
                    + QStringLiteral("; IDgr:") + fleetGroups.at(g - 1));
    }
    return info;
}
