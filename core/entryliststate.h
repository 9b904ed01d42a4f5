#pragma once
// What the entry lists read of every entry, made once per state of the race file and shared by every
// list of that state (the groups of a start list one after the other, the entry list, the series'
// entry lists, the cells that show stored values): the entries in file order and the place of each,
// the groups each is assigned, and the sorted orders of every entry asked for so far. The race file
// holds it; a change of an entry's race result is taken in, any other change drops it as a whole, so
// no list of another file or of an earlier state can meet it.

#include "core/racefile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

class EntryListState : public TData_RaceFile::DerivedState {
public:
    explicit EntryListState(TData_RaceFile& rf);

    // Takes in changes of an entry's race results (status, redress, discard switch, finishing time and
    // place, time correction, marks to go): no entry list reads them but a sort or a page column that
    // names such a key, whose kept order or lines are forgotten. Any other change drops the state.
    bool Absorb(TData_RaceFile& rf, const std::vector<IniDocument::ValueChange>& changes) override;

    // The entries ("M n") in file order, the order of every answer of SectionValuesWithPrefix.
    const QStringList& IDs() const { return m_IDs; }
    // The entry's place in IDs(), -1 when it is no entry.
    qsizetype PositionOf(QStringView ID) const;
    // No ID is there twice, so no list cut from them lists one twice.
    bool IDsUnique() const { return m_positions.size() == m_IDs.size(); }

    // The groups the entries are assigned ("ClassesAssignedToYacht": each group ends in ";", the text
    // after the last ";" and empty items are none), in the order the value names them.
    struct AssignedGroups {
        QStringList names;              // every group some entry names, each once
        std::vector<qsizetype> first;   // per entry the start of its groups in `groups`, and the end
        std::vector<qsizetype> groups;  // indices into `names`
    };
    // Read at the first ask for the state.
    const AssignedGroups& Groups(TData_RaceFile& rf);

    // An order of every entry (places in IDs()) kept under the text that names its sort. An order by a
    // key of the race results keeps every entry's sort key with it (`keys[spans[p]]` is the key of the
    // entry at place p): a change of such a value marks the entry `stale`, and the next list of that
    // sort makes the keys of the marked entries again and moves them to their places (the order equals
    // a sort of every key, equal keys by place). Any other order is dropped when a value it names changes.
    struct KeyedOrder {
        std::shared_ptr<const std::vector<qsizetype>> order;
        QString keys;
        std::vector<std::pair<qsizetype, qsizetype>> spans; // by place; empty: no keys kept
        std::vector<qsizetype> stale;                       // places whose sort values changed since
    };
    // The order kept under `sort`, null when none is.
    KeyedOrder* Order(const QString& sort);
    void KeepOrder(const QString& sort, KeyedOrder order);
    // Whether an order by `sortNames` keeps its keys, to be brought up to date after a change.
    static bool KeepsKeys(const QStringList& sortNames);

    // Whether each entry (by place in IDs()) passes a list's filters of races and groups, kept under the
    // text that names them, null when none is kept: those filters read no value a change this state
    // takes in can reach.
    const std::vector<char>* Passes(const QString& filter) const;
    void KeepPasses(const QString& filter, std::vector<char> passes);

    // What the list pages derive from this state besides (the view's own), kept and dropped with it.
    TData_RaceFile::DerivedState* PageState() const { return m_pageState.get(); }
    void KeepPageState(std::unique_ptr<TData_RaceFile::DerivedState> state) { m_pageState = std::move(state); }

private:
    QStringList m_IDs;
    QHash<QStringView, qsizetype> m_positions; // the views point into m_IDs
    std::unique_ptr<AssignedGroups> m_groups;
    struct KeptOrder {
        QString sort;
        KeyedOrder kept;
    };
    // A window asks for a handful of sorts per state; a caller that asks for ever new ones keeps no
    // more than this many.
    static constexpr std::size_t kMostOrders = 8;
    std::vector<KeptOrder> m_orders;
    struct KeptPasses {
        QString filter;
        std::vector<char> passes;
    };
    std::vector<KeptPasses> m_passes; // as many as orders at most
    std::unique_ptr<TData_RaceFile::DerivedState> m_pageState;
};

// The state of the race file's current document: the one made earlier for it, or a new one, then kept.
// The caller's pointer keeps it alive while the race file drops it after a change.
std::shared_ptr<EntryListState> EntryListStateOf(TData_RaceFile& rf);
