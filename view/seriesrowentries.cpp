// The entry key columns of the series rows: their answers settled for a table, the kept lines of
// the entries by their place among the file's entries, and the series records kept with the file's
// state between lists (seriesrows.h).

#include "view/seriesrows.h"

#include "core/entryliststate.h"

#include <algorithm>

void SeriesRowWriter::SettleEntries(const ResultCellContext& context, EntryKeyValues& entries)
{
    m_entriesSettled = true;
    m_entryState.reset();
    m_pageState = nullptr;
    bool everyEntry = false; // some key is read for every entry
    for (Column& column : m_plan->columns) {
        column.entryLines = nullptr;
        if (column.plan.kind != SeriesColumnPlan::EntryKey)
            continue;
        column.entry = entries.ColumnOf(column.plan.key);
        everyEntry = everyEntry || column.entry.values;
    }
    if (!everyEntry)
        return; // a small table of a large file: each cell is read on its own
    m_entryState = EntryListStateOf(context.rf);
    m_entryRevision = context.rf.MemIniFile.Revision();
    m_pageState = &PageStateOf(*m_entryState);
    const int sonderzeichen = context.options.sonderzeichen;
    const std::size_t entryCount = std::size_t(m_entryState->IDs().size());
    for (Column& column : m_plan->columns) {
        if (column.plan.kind != SeriesColumnPlan::EntryKey || !column.entry.values)
            continue;
        // A line depends on the entry's values, the key, the cell's frame and "Sonderzeichen".
        std::deque<EntryLines>& known = m_pageState->columns;
        auto lines = std::find_if(known.begin(), known.end(), [&](const EntryLines& lines) {
            return lines.key == column.plan.key && lines.open == column.frame.open
                   && lines.entities == column.frame.entities && lines.sonderzeichen == sonderzeichen
                   && lines.encoding == m_encoding;
        });
        if (lines == known.end()) {
            lines = known.emplace(known.end());
            lines->key = column.plan.key;
            lines->open = column.frame.open;
            lines->entities = column.frame.entities;
            lines->sonderzeichen = sonderzeichen;
            lines->encoding = m_encoding;
            lines->lines.resize(entryCount);
        }
        column.entryLines = &*lines;
    }
}

bool SeriesRowWriter::PageState::Absorb(TData_RaceFile& rf, const std::vector<IniDocument::ValueChange>& changes)
{
    (void)rf;
    for (const IniDocument::ValueChange& change : changes)
        for (EntryLines& column : columns)
            if (IniDocument::SameKey(column.key, change.key))
                std::fill(column.lines.begin(), column.lines.end(), Line());
    return true;
}

SeriesRowWriter::PageState& SeriesRowWriter::PageStateOf(EntryListState& state)
{
    if (auto* kept = dynamic_cast<PageState*>(state.PageState()))
        return *kept;
    auto made = std::make_unique<PageState>();
    PageState& pageState = *made;
    state.KeepPageState(std::move(made));
    return pageState;
}

gErgType SeriesRowWriter::TakeSeriesRecords(TData_RaceFile& rf, const QString& groupID)
{
    const std::shared_ptr<EntryListState> state = EntryListStateOf(rf);
    std::vector<std::pair<QString, gErgType>>& kept = PageStateOf(*state).seriesRecords;
    for (auto& [group, records] : kept)
        if (group == groupID)
            return std::exchange(records, gErgType());
    return {};
}

void SeriesRowWriter::KeepSeriesRecords(TData_RaceFile& rf, std::vector<std::pair<QString, gErgType>> records)
{
    const std::shared_ptr<EntryListState> state = EntryListStateOf(rf);
    PageStateOf(*state).seriesRecords = std::move(records);
}

qsizetype SeriesRowWriter::EntryPosition(const QString& ID, EntryKeyValues& entries, bool stateKept) const
{
    // An entry "M n" is mostly the n-th of the file's entries: that place is taken when it holds the ID.
    if (stateKept && m_entryState->IDsUnique() && ID.size() > 2 && ID.size() <= 11 && ID[0] == u'M'
        && ID[1] == u' ') {
        qsizetype number = 0;
        for (qsizetype i = 2; i < ID.size(); ++i) {
            const char16_t digit = ID[i].unicode();
            if (digit < u'0' || digit > u'9')
                return entries.PositionOf(ID);
            number = number * 10 + (digit - u'0');
        }
        const QStringList& IDs = m_entryState->IDs();
        if (number >= 1 && number <= IDs.size()) {
            // The rows take their IDs from the file's sections: mostly the same characters.
            const QString& at = IDs[number - 1];
            if ((at.constData() == ID.constData() && at.size() == ID.size()) || at == ID)
                return number - 1;
        }
    }
    return entries.PositionOf(ID);
}

void SeriesRowWriter::KeepEntryLine(EntryLines& lines, qsizetype position, qsizetype cell)
{
    const std::size_t size = std::size_t(m_out - (m_base + cell));
    lines.lines[std::size_t(position)] = {m_pageState->kept.Keep(m_base + cell, size), std::uint32_t(size)};
}

char* SeriesRowWriter::PutEntryCell(char* out, const Column& column, EntryLines* kept, const ResultCellContext& context,
                                    const gErgInhType& row, EntryKeyValues& entries, qsizetype position,
                                    std::size_t rowRoom)
{
    const int sonderzeichen = context.options.sonderzeichen;
    m_out = out;
    const qsizetype cell = m_out - m_base;
    const bool umlautEntities = column.frame.entities && sonderzeichen <= 0;
    // The answers of a column stay while the document is in the state they were read from.
    const bool stateKept = column.entry.revision == context.rf.MemIniFile.Revision();
    if (!stateKept || !PutStoredEntry(column, row, position, umlautEntities)) {
        const QStringView value = entries.Value(column.entry, row.ID, position, m_scratch);
        PutShown(column.frame, value, sonderzeichen, true);
    }
    if (kept)
        KeepEntryLine(*kept, position, cell);
    Room(rowRoom);
    return m_out;
}
