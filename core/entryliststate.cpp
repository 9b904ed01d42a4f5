/*
 * Keeps what lists derive from the race file's entries, so that lists of one document state share
 * the work. EntryListStateOf hands out the state the race file holds or builds one, whose
 * constructor fixes the entry order; groups, orders and filter results all go by places in that
 * order. Groups are read here on first ask, while orders and filter results are worked out by the
 * callers and only stored here. After a change, Absorb decides whether the state lives on.
 */
#include "core/entryliststate.h"

#include "core/keyedvalues.h"
#include "core/keynames.h"

#include <algorithm>
#include <iterator>

namespace {

// The keys of an entry's race results, which no entry list reads unless a sort or a column names them.
bool IsRaceResultKey(QStringView key)
{
    static const QString keys[] = {QStringLiteral("Status"),    QStringLiteral("RDG-Type"),
                                   QStringLiteral("StreichenErlaubt"), QStringLiteral("Zielzeit"),
                                   QStringLiteral("Zielplatz"), QStringLiteral("Zeitkorr"),
                                   QStringLiteral("TonnenBisZumZiel")};
    return std::any_of(std::begin(keys), std::end(keys), [key](const QString& k) { return IniDocument::SameKey(key, k); });
}

// Whether the sort text of a kept order (TData_Meldeliste::SharedOrder: numbers, then each sort name
// after an element separator) names `key`.
bool SortNames(const QString& sort, QStringView key)
{
    const QStringView text(sort);
    // The part before the first separator is skipped. With "1", a separator and "Status" (8
    // characters), from is 1 and next is -1, so the name is the 6 characters from index 2.
    for (qsizetype from = text.indexOf(QChar(ElementSeparator)); from >= 0;) {
        const qsizetype next = text.indexOf(QChar(ElementSeparator), from + 1);
        const QStringView name = text.sliced(from + 1, (next < 0 ? text.size() : next) - from - 1);
        if (IniDocument::SameKey(name, key))
            return true;
        from = next;
    }
    return false;
}

} // namespace

// False may come after earlier changes of the batch have already marked or erased orders, so a
// state that returned false must not be used further.
bool EntryListState::Absorb(TData_RaceFile& rf, const std::vector<IniDocument::ValueChange>& changes)
{
    for (const IniDocument::ValueChange& change : changes) {
        const qsizetype position = PositionOf(change.section);
        if (!IsRaceResultKey(change.key) || position < 0)
            return false;
        std::erase_if(m_orders, [&change, position](KeptOrder& kept) {
            if (!SortNames(kept.sort, change.key))
                return false;
            if (kept.kept.spans.empty())
                return true;
            // Each change adds its place, so an entry with two changed values that the sort names
            // is listed twice.
            kept.kept.stale.push_back(position);
            return false;
        });
    }
    // A page state that cannot take the changes in is dropped alone; the entries, groups and
    // orders stay.
    if (m_pageState && !m_pageState->Absorb(rf, changes))
        m_pageState.reset();
    return true;
}

EntryListState::EntryListState(TData_RaceFile& rf) : m_IDs(rf.SectionsWithPrefix(u"M "))
{
    m_positions.reserve(m_IDs.size());
    for (qsizetype i = 0; i < m_IDs.size(); ++i)
        m_positions.insert(QStringView(m_IDs[i]), i); // an ID there twice keeps its last place
}

qsizetype EntryListState::PositionOf(QStringView ID) const
{
    const auto position = m_positions.constFind(ID);
    return position == m_positions.constEnd() ? -1 : *position;
}

const EntryListState::AssignedGroups& EntryListState::Groups(TData_RaceFile& rf)
{
    // Needs no check for age: a change of the assigned groups is no race result, so Absorb refuses
    // it.
    if (m_groups)
        return *m_groups;
    auto made = std::make_unique<AssignedGroups>();
    const QList<TData_RaceFile::SectionValue> values = rf.SectionValuesWithPrefix(u"M ", kClassesAssignedToYacht);
    QHash<QStringView, qsizetype> indexOf; // the views point into made->names
    made->first.reserve(std::size_t(m_IDs.size()) + 1);
    made->groups.reserve(std::size_t(m_IDs.size()));
    for (qsizetype i = 0; i < m_IDs.size(); ++i) {
        // An entry without groups gets the same start as the next one. "A;B;", "" and "B;" give
        // names A, B, first 0, 2, 2, 3 and groups 0, 1, 1.
        made->first.push_back(qsizetype(made->groups.size()));
        // Every answer of the state lists the entries in this order; an entry read otherwise is read alone.
        TData_RaceFile::KeyHandle handle;
        const QStringView text = i < values.size() && values[i].ID == m_IDs[i]
                                     ? values[i].value
                                     : rf.GetkeyView(handle, m_IDs[i], kClassesAssignedToYacht, 0, 0);
        for (qsizetype from = 0;;) {
            const auto end = std::find(text.begin() + from, text.end(), u';');
            if (end == text.end())
                break;
            const qsizetype to = end - text.begin();
            const QStringView group = text.sliced(from, to - from);
            from = to + 1;
            if (group.isEmpty())
                continue;
            auto index = indexOf.constFind(group);
            if (index == indexOf.constEnd()) {
                made->names.append(group.toString());
                // The key must view the text in names, not the entry's value; growing the list
                // moves the strings but not their characters.
                index = indexOf.insert(QStringView(made->names.back()), made->names.size() - 1);
            }
            made->groups.push_back(*index);
        }
    }
    made->first.push_back(qsizetype(made->groups.size()));
    m_groups = std::move(made);
    return *m_groups;
}

EntryListState::KeyedOrder* EntryListState::Order(const QString& sort)
{
    // The pointer leads into m_orders, so a later KeepOrder or Absorb can invalidate it.
    for (KeptOrder& kept : m_orders)
        if (kept.sort == sort)
            return &kept.kept;
    return nullptr;
}

void EntryListState::KeepOrder(const QString& sort, KeyedOrder order)
{
    std::erase_if(m_orders, [&sort](const KeptOrder& kept) { return kept.sort == sort; });
    // The order stored longest ago goes, however recently it was asked for; storing a sort again
    // puts it last.
    if (m_orders.size() >= kMostOrders)
        m_orders.erase(m_orders.begin());
    m_orders.push_back({sort, std::move(order)});
}

bool EntryListState::KeepsKeys(const QStringList& sortNames)
{
    return std::any_of(sortNames.begin(), sortNames.end(), [](const QString& name) { return IsRaceResultKey(name); });
}

const std::vector<char>* EntryListState::Passes(const QString& filter) const
{
    for (const KeptPasses& kept : m_passes)
        if (kept.filter == filter)
            return &kept.passes;
    return nullptr;
}

// Does not replace a result of the same text, and Passes would find the earlier one first, so ask
// Passes before storing.
void EntryListState::KeepPasses(const QString& filter, std::vector<char> passes)
{
    if (m_passes.size() >= kMostOrders)
        m_passes.erase(m_passes.begin());
    m_passes.push_back({filter, std::move(passes)});
}

std::shared_ptr<EntryListState> EntryListStateOf(TData_RaceFile& rf)
{
    // The cast is null when nothing is kept and also when the kept object is of another class.
    if (auto kept = std::dynamic_pointer_cast<EntryListState>(rf.EntryListsState()))
        return kept;
    auto made = std::make_shared<EntryListState>(rf);
    rf.KeepEntryListsState(made);
    return made;
}
