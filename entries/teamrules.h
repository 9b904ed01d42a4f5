#pragma once
// The rules of the team window, without a screen: an entry's team is its "Mannschaftskennung"; the
// regatta's "Zentral_MannschaftenYachtenProErgebnis" says how many entries of a team count.

#include <QString>
#include <QStringList>
#include <memory>

class QCollator;
class TData_RaceFile;

namespace TeamTexte {
inline const QString Caption = QStringLiteral("Ostrel RS Team");
inline const QStringList SortItems = {QStringLiteral("Segelnummer"), QStringLiteral("Name"),
                                      QStringLiteral("Bootsklasse"), QStringLiteral("Yardstick"),
                                      QStringLiteral("Club")};
} // namespace TeamTexte

// The entry-list sort key of a choice of the sort box (0 "Segelnummer" also for no choice).
QString TeamSortKey(int choice);
// The order of the team list, the same on every desktop: German collation without regard to case
// ("Äpfel", "Blau", "blau", "Rot"), names that differ only in case by character codes.
class TeamNameOrder {
public:
    TeamNameOrder();
    bool operator()(const QString& a, const QString& b) const;

private:
    std::shared_ptr<QCollator> m_collator;
};
// The entries' team names and `newTeams` (made in the window, held by no entry yet) in TeamNameOrder,
// each team once: names the team results take for one team (TeamKey: blanks around and case aside) are
// listed as the first of them in that order.
QStringList TeamNames(TData_RaceFile& rf, const QStringList& entryIDs, const QStringList& newTeams = {});
// Whether an entry with team `entryTeam` belongs to `team`, as the team results tell teams apart.
bool IsTeamMember(const QString& entryTeam, const QString& team);
// The columns of an entry's row: nation, sail number, helmsman ("last, first"), boat name, yardstick,
// class, club.
QStringList TeamRowColumns(TData_RaceFile& rf, const QString& entryID);
