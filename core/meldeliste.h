#pragma once
// Filtered and sorted lists of entry IDs ("M n") and scoring-group IDs ("G n") over the race file.
// A list holds IDs only; every value is read with Getkey while the list is built, and a build writes
// nothing. A list does not follow later changes of the race file: build it again.

#include "core/entryliststate.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// An entry's ORC time-on-distance handicap (mode 0 general purpose, 1 inshore), which the entry list
// sorts by under "Imsbrief_gp" and "Imsbrief_ilcga". The scoring engine computes it and hands it in here;
// an EZrgError it throws, like a missing function, leaves the entry without a sort value.
using OrcHandicapSortFunction = std::function<double(TData_RaceFile& racefile, const QString& ID, int mode)>;
void SetOrcHandicapSortFunction(OrcHandicapSortFunction function);

// A group's start in a race in seconds, -1 when it has none, which the group list orders and filters
// by under "RelStartzeit". Without a function set here the race file's GetWertungsgruppenStartzeit
// answers; setting one replaces it (an empty function restores that).
using GroupStartTimeFunction = std::function<int(TData_RaceFile& racefile, const QString& groupID, int race)>;
void SetGroupStartTimeFunction(GroupStartTimeFunction function);

class TData_Meldeliste {
public:
    explicit TData_Meldeliste(TData_RaceFile& lrf) : LocalRacefile(&lrf) {}

    // Replaces the list by the entries that pass every filter that is on (an empty text switches its
    // filter off), or with `invert` by exactly those that fail. `KEY_Sort` holds key names joined by
    // U+00FF; "InvertedSorting" anywhere in it sorts descending. Without a sort key the file order stays.
    void GetMeldeliste(const QString& wertungsgruppenID, const QString& wettfahrten, const QString& wildcard,
                       const QString& volltext, bool invert, const QString& KEY_Sort, int idx1, int idx2);

    int anzahl() const { return int(s_id.size()); }
    // Empty outside 0 to anzahl() - 1.
    QString id(int index) const;
    // Every ID in list order.
    const QStringList& ids() const { return s_id; }
    // The entry's place among the file's entries ("M n" sections in file order) when the list was
    // built, -1 outside 0 to anzahl() - 1.
    qsizetype Position(int index) const;
    void RemoveIDX(int index);
    void RemoveID(const QString& ID);
    // The longest Getkey text over the listed IDs, 0 for an empty list.
    int MaxStrLength(const QString& Key, int idx1, int idx2) const;

    // No ID is listed twice.
    bool IDsUnique() const { return m_IDsUnique; }

private:
    // The entry at `position` of the file's entries passes the filters. Its groups come from the
    // state's table when one is set (m_groups), else from `assignedGroups`, its "ClassesAssignedToYacht"
    // read for a group filter only.
    bool PassesFilter(const QString& ID, qsizetype position, QStringView assignedGroups) const;
    bool PassesGroupFilter(const QString& ID, qsizetype position, QStringView assignedGroups,
                           TData_RaceFile::KeyHandle& participation) const;
    // The entry is assigned a group the listing names (m_groups set).
    bool InListedGroup(qsizetype position) const;
    // Lists the entries that pass in `order` (positions in the state's entries; null: file order).
    void ListInOrder(EntryListState& state, const std::vector<qsizetype>* order, bool invert);
    // Lists the entries that pass in file order and sorts them by keys made for them alone.
    void ListAndSort(bool descending, bool invert);
    // Every entry of the state in the order of the build's sort, made once per state.
    std::shared_ptr<const std::vector<qsizetype>> SharedOrder(EntryListState& state, bool descending);
    // Makes the keys of the order's stale entries again and moves them to their places; false when so
    // many changed that a sort of every key is the shorter way.
    bool MoveStaleEntries(EntryListState::KeyedOrder& kept, const QStringList& IDs, bool descending);

    QStringList s_id;
    std::vector<qsizetype> s_position; // of each ID
    TData_RaceFile* LocalRacefile;

    // The arguments of the build in progress.
    QString m_listing;
    QList<int> m_races;
    QStringList m_wildcard;
    QStringList m_words;
    bool m_fullText = false;
    bool m_groupFilter = false;
    QStringList m_sortNames;
    int m_idx1 = 0, m_idx2 = 0;
    // The state's table of the entries' groups and, per group in it, whether the listing names it.
    const EntryListState::AssignedGroups* m_groups = nullptr;
    std::vector<char> m_groupListed;
    bool m_IDsUnique = true;
};

class TData_Wertungsgruppenliste {
public:
    explicit TData_Wertungsgruppenliste(TData_RaceFile& lrf) : LocalRacefile(&lrf) {}

    // Replaces the list by the groups that pass the filters (or fail them, with `invert`), always in
    // ascending order: by start time in race `idx1` when `KEY_Sort` is "RelStartzeit", else by the value
    // of `KEY_Sort` when given, then by the group order.
    void GetWertungsgruppenListe(const QString& wettfahrten, const QString& wildcard, bool invert,
                                 const QString& KEY_Sort, int idx1, int idx2);

    int anzahl() const { return int(s_id.size()); }
    QString id(int index) const;
    int MaxStrLength(const QString& Key, int idx1, int idx2) const;

private:
    QStringList s_id;
    TData_RaceFile* LocalRacefile;
};
