#include "core/entrykeyvalues.h"

#include "core/entryliststate.h"
#include "core/keynames.h"

#include <algorithm>

void EntryKeyValues::PrepareFor(qsizetype rows)
{
    if (rows * 8 >= m_rf.MemIniFile.SectionCount())
        m_wholeFile = true;
}

const QList<TData_RaceFile::SectionValue>* EntryKeyValues::Every(const QString& key)
{
    if (!m_wholeFile)
        return nullptr;
    if (m_revision != m_rf.MemIniFile.Revision()) {
        // The views of the answers point into values of the document's earlier state.
        m_answers.clear();
        m_lastID.clear();
        m_revision = m_rf.MemIniFile.Revision();
        // The entries' places are the same for every list of one state.
        m_entries = EntryListStateOf(m_rf);
    }
    for (const Answer& answer : m_answers)
        if (answer.key.constData() == key.constData() || answer.key == key) // a column asks with its own key text
            return &answer.values;
    Answer& answer = m_answers.emplace_back();
    answer.key = key;
    answer.values = m_rf.SectionValuesWithPrefix(kEntryPrefix, key);
    // Every answer of one state of the document lists the entries in the same order; should one not,
    // its values are not used.
    if (answer.values.size() != m_entries->IDs().size()) {
        m_wholeFile = false;
        return nullptr;
    }
    return &answer.values;
}

const QStringView* EntryKeyValues::Find(const QString& ID, const QString& key, qsizetype position)
{
    const QList<TData_RaceFile::SectionValue>* values = Every(key);
    if (!values)
        return nullptr;
    if (position >= 0 && position < values->size() && (*values)[position].ID == ID)
        return &(*values)[position].value;
    // The cells of a row ask one after the other for the same ID.
    if (m_lastID.constData() != ID.constData() || m_lastID.size() != ID.size()) {
        m_lastID = ID;
        m_lastPosition = m_entries->PositionOf(ID);
    }
    if (m_lastPosition < 0 || (*values)[m_lastPosition].ID != ID)
        return nullptr;
    return &(*values)[m_lastPosition].value;
}

qsizetype EntryKeyValues::ComposedSize(QStringView nation, QStringView sail)
{
    // "Nation" left-justified to 3, a blank, "Segelnr" right-justified to 6, as the store composes it.
    return std::max<qsizetype>(nation.size(), 3) + 1 + std::max<qsizetype>(sail.size(), 6);
}

QChar* EntryKeyValues::Compose(QStringView nation, QStringView sail, QChar* out)
{
    const qsizetype blanks = ComposedSize(nation, sail) - nation.size() - sail.size();
    out = std::copy(nation.begin(), nation.end(), out);
    out = std::fill_n(out, blanks, QChar(u' '));
    return std::copy(sail.begin(), sail.end(), out);
}

QStringView EntryKeyValues::Composed(QStringView nation, QStringView sail, QString& scratch)
{
    scratch.resize(ComposedSize(nation, sail));
    Compose(nation, sail, scratch.data());
    return scratch;
}

QStringView EntryKeyValues::Value(const QString& ID, const QString& key, QString& scratch, qsizetype position)
{
    if (key == kNatSegelnr) {
        const QStringView* nation = Find(ID, kNation);
        const QStringView* sail = nation ? Find(ID, kSegelnr) : nullptr;
        if (!sail) {
            scratch = m_rf.Getkey(ID, key, 0, 0);
            return scratch;
        }
        return Composed(*nation, *sail, scratch);
    }
    if (const QStringView* value = Find(ID, key, position))
        return *value;
    scratch = m_rf.Getkey(ID, key, 0, 0);
    return scratch;
}

EntryKeyValues::Column EntryKeyValues::ColumnOf(const QString& key)
{
    Column column;
    column.key = key;
    if (key == kNatSegelnr) {
        column.values = Every(kNation);
        column.sails = column.values ? Every(kSegelnr) : nullptr;
        if (!column.sails)
            column.values = nullptr;
    } else {
        column.values = Every(key);
    }
    // Read last: an answer read above may have found the document changed.
    column.revision = m_revision;
    if (!m_wholeFile) // an answer out of step with the others
        column.values = column.sails = nullptr;
    return column;
}

qsizetype EntryKeyValues::PositionOf(const QString& ID)
{
    if (!m_wholeFile || !m_entries || m_revision != m_rf.MemIniFile.Revision())
        return -1;
    return m_entries->PositionOf(ID);
}

namespace {

// Whether the answer at `position` is the entry's. The lists and the answers take their IDs from the
// document's section names, so the texts are mostly one.
bool IsEntryAt(const QList<TData_RaceFile::SectionValue>& values, qsizetype position, const QString& ID)
{
    if (position >= values.size())
        return false;
    const QString& at = values[position].ID;
    return (at.constData() == ID.constData() && at.size() == ID.size()) || at == ID;
}

} // namespace

QStringView EntryKeyValues::Value(const Column& column, const QString& ID, qsizetype position, QString& scratch)
{
    // The answers of a column stay while the document is in the state they were read from.
    if (column.values && position >= 0 && column.revision == m_rf.MemIniFile.Revision()
        && IsEntryAt(*column.values, position, ID)) {
        if (!column.sails)
            return (*column.values)[position].value;
        if (IsEntryAt(*column.sails, position, ID))
            return Composed((*column.values)[position].value, (*column.sails)[position].value, scratch);
    }
    return Value(ID, column.key, scratch);
}
