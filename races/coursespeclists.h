#pragma once
// The lists both course specification windows share: the race list of the chosen group with its copy
// list beside it, the copy targets ticked in the two copy lists, and the overview of every group and
// released race.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QTableWidget;
class TData_RaceFile;

// Replaces the items without signals.
void FillList(QListWidget* list, const QStringList& texts);
// Selects or clears every item.
void SelectAll(QListWidget* list, bool selected);

// The selected rows of a list with their texts, to select them again after the list was refilled.
struct TListSelection {
    QList<int> rows;
    QStringList texts;
};
TListSelection SaveSelection(const QListWidget* list);
// Selects again every saved row that still holds its text, without signals.
void RestoreSelection(QListWidget* list, const TListSelection& selection);

// The race number of the current item of a race list; -1 without one.
int CurrentRaceNumber(const QListWidget* races);
// Fills the race list and the copy list with the races released for the group. The current race row
// stays where it was when the new list has it, else the first race is current.
void FillReleasedRaceLists(TData_RaceFile& rf, const QString& groupID, QListWidget* races, QListWidget* copyRaces);

// The checks before a copy: a race and a class must be selected in the copy lists. On failure the first
// row is made current (without selecting it) and the error is shown; the copy is then not made.
bool CopyListsReady(TData_RaceFile& rf, QListWidget* copyGroups, QListWidget* copyRaces);

struct TCopyTarget {
    QString groupID;
    int race = 0;
};
// Every selected group (by row in `groupIDs`) with every selected race.
QList<TCopyTarget> SelectedCopyTargets(const QListWidget* copyGroups, const QListWidget* copyRaces,
                                       const QStringList& groupIDs);

// One row per group and race released for it; `cells` gives the columns of a row, the first being the
// group ID, which stays hidden.
void FillCourseOverview(QTableWidget* grid, TData_RaceFile& rf, const QStringList& groupIDs,
                        const std::function<QStringList(const QString& groupID, int race)>& cells);
