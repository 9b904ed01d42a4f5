#include "core/racefile.h"

#include "core/coreui.h"
#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The writing path of many entries at once, as the imports write them: the entry writer and the
// crew's key lists.

namespace {

// The keys whose writes change the entry's classes and participation.

} // namespace

namespace {

// The keys the entry writer hands to the store's Setkey: they have side effects, or cannot be set.
bool IsKeyOfTheStore(int row)
{
    static const int natSegelnr = GetKeyID(kNatSegelnr), teilnahme = GetKeyID(kTeilnahme),
                     wertungsgruppen = GetKeyID(kWertungsgruppen);
    return row == natSegelnr || row == teilnahme || row == wertungsgruppen;
}

} // namespace

const TData_RaceFile::WriterKeyRules& TData_RaceFile::LearnWriterKey(WriterKey& known, const QString& key)
{
    known.name = key;
    known.shared = known.name.isSharedWith(key);
    if (!known.shared)
        known.name = QString(key.constData(), key.size()); // characters of its own, to compare with
    known.at = key.constData();
    known.rules = KeyRulesOf(key);
    return known.rules;
}

TData_RaceFile::WriterKeyRules TData_RaceFile::KeyRulesOf(const QString& key)
{
    WriterKeyRules rules;
    rules.row = GetKeyID(key);
    rules.typ = RaceFileKeyTable[size_t(rules.row)].typ;
    rules.valueDefault = rules.row != 0 ? &KeyDefault(rules.row) : nullptr;
    rules.ofTheStore = IsKeyOfTheStore(rules.row);
    return rules;
}

TData_RaceFile::WriterColumn::WriterColumn(const QString& key)
    : m_key(key), m_rules(KeyRulesOf(key)), m_plain(m_rules.row != 0 && !m_rules.ofTheStore)
{
}

TData_RaceFile::EntryWriter::EntryWriter(TData_RaceFile& rf, QString&& ID)
    // The number just handed out (an import's row) is neither blank nor the master data.
    : m_rf(rf), m_ID(std::move(ID)), m_plainID(rf.IsFreshID(m_ID) || (!IsBlankText(m_ID) && m_ID != kStammdaten))
{
}

[[gnu::always_inline]] inline bool TData_RaceFile::EntryWriter::SetNewKey(const WriterKeyRules& rules,
                                                                          const QString& key, int idx1,
                                                                          QStringView value)
{
    const qsizetype start = qsizetype(m_room.text.size());
    const TNewElement added = AppendNewElement(m_room.text, idx1, value, *rules.valueDefault, rules.typ);
    switch (added.kind) {
    case TFreshSetkey::Stored: {
        m_rf.MarkChanged();
        PendingKey& pending = AddPending(rules.row, key);
        pending.valueAt = start;
        pending.valueLength = qsizetype(m_room.text.size()) - start;
        pending.plainSeparators = added.plain ? idx1 : -1;
        m_sectionExists = m_dirty = true;
        return true;
    }
    case TFreshSetkey::NothingStored:
        m_dirty = true;
        return true;
    case TFreshSetkey::Other:
        break;
    }
    return false;
}

// Inline in the writer's three ways of setting an element: a call costs as much as a short value's way.
[[gnu::always_inline]] inline void TData_RaceFile::EntryWriter::SetElement(const WriterKeyRules& rules,
                                                                           const QString& key, int idx1,
                                                                           QStringView value)
{
    if (!m_loaded)
        Load();
    if (!RowPending(rules.row) && !m_named) {
        // A key the section does not hold, as an import fills a new entry.
        if (SetNewKey(rules, key, idx1, value))
            return;
    } else if (RowPending(rules.row) && SetFurtherElement(rules, key, idx1, value)) {
        return;
    }
    Set(rules, key, idx1, 0, value);
}

void TData_RaceFile::EntryWriter::Setkey(const QString& key, int idx1, int idx2, QStringView value)
{
    // An address CheckAddress would pass without a word: its key is in the table (and so is not the
    // read-only one, which is not).
    const WriterKeyRules known = m_rf.WriterKeyOf(key);
    if (m_plainID && idx1 >= 0 && idx2 >= 0 && known.row != 0 && !known.ofTheStore) {
        if (idx2 == 0) {
            SetElement(known, key, idx1, value);
            return;
        }
        if (!m_loaded)
            Load();
        Set(known, key, idx1, idx2, value);
        return;
    }
    if (key == kNatSegelnr || m_ID == kStammdaten || key == kTeilnahme || key == kWertungsgruppen) {
        Flush();
        m_rf.Setkey(m_ID, key, idx1, idx2, value.toString());
        return;
    }
    if (const int row = m_rf.CheckAddress(Operation::Set, m_ID, key, idx1, idx2); row != 0)
        Set(m_rf.WriterKeyOf(key), key, idx1, idx2, value);
}

void TData_RaceFile::EntryWriter::Setkey(const WriterColumn& column, int idx1, QStringView value)
{
    if (column.m_plain && m_plainID && idx1 >= 0)
        SetElement(column.m_rules, column.m_key, idx1, value);
    else
        Setkey(column.m_key, idx1, 0, value);
}

void TData_RaceFile::EntryWriter::SetkeyRow(std::span<const ColumnValue> values)
{
    for (const ColumnValue& v : values) {
        const WriterColumn& column = *v.column;
        if (column.m_plain && m_plainID && v.idx1 >= 0)
            SetElement(column.m_rules, column.m_key, v.idx1, v.value);
        else
            Setkey(column.m_key, v.idx1, 0, v.value);
    }
}

void TData_RaceFile::EntryWriter::Load()
{
    std::swap(m_room, m_rf.m_writerRoom); // the store's room, or an empty one while another writer has it
    m_room.pending.clear();
    m_room.text.clear(); // keeps its room
    m_rowsPending.fill(0);
    m_named = false;
    m_loaded = true;
    // The section of a number just handed out does not exist: an import writes one per row.
    if (m_rf.IsFreshID(m_ID))
        return;
    std::vector<IniDocument::Entry> entries;
    m_sectionExists = m_rf.MemIniFile.SectionEntries(m_ID, entries);
    for (const IniDocument::Entry& entry : entries) {
        const int row = GetKeyID(entry.key);
        if (row != 0) {
            PutValue(AddPending(row, entry.key), entry.value);
            continue;
        }
        // A key outside the table, or one written in another case: found by name.
        PendingKey& pending = m_room.pending.emplace_back();
        pending.nameAt = qsizetype(m_room.text.size());
        pending.nameLength = entry.key.size();
        m_room.text.insert(m_room.text.end(), entry.key.utf16(), entry.key.utf16() + entry.key.size());
        PutValue(pending, entry.value);
        m_named = true;
    }
}

qsizetype TData_RaceFile::EntryWriter::FindPending(int row, const QString& key) const
{
    // The table holds no two names that are one key without regard to case, so its rows tell its keys
    // apart; only a key the section held under another name is compared by name.
    const std::vector<PendingKey>& pending = m_room.pending;
    if (RowPending(row)) {
        for (size_t i = 0; i < pending.size(); ++i)
            if (pending[i].row == row)
                return qsizetype(i);
    }
    if (m_named) {
        for (size_t i = 0; i < pending.size(); ++i)
            if (pending[i].row == 0 && IniDocument::SameKey(KeyOf(pending[i]), key))
                return qsizetype(i);
    }
    return -1;
}

bool TData_RaceFile::EntryWriter::SetFurtherElement(const WriterKeyRules& rules, const QString& key, int idx1,
                                                    QStringView value)
{
    // The key set last is nearly always the one set again: a first name follows the family name.
    std::vector<PendingKey>& keys = m_room.pending;
    PendingKey* pending = &keys.back();
    if (pending->row != rules.row)
        pending = &keys[size_t(FindPending(rules.row, key))];
    // Its text holds plain elements alone (so neither its characters nor the separators between them are
    // to be looked at again), and the element goes behind the last one, or in front of an empty first one.
    const int separators = pending->plainSeparators;
    const bool inFront = idx1 == 0 && separators > 0 && m_room.text[size_t(pending->valueAt)] == ElementSeparator;
    if (separators < 0 || (idx1 <= separators && !inFront))
        return false;
    const qsizetype start = qsizetype(m_room.text.size());
    const TNewElement added =
        AppendNewElement(m_room.text, inFront ? 0 : idx1 - separators, value, *rules.valueDefault, rules.typ);
    switch (added.kind) {
    case TFreshSetkey::Stored:
        m_rf.MarkChanged();
        if (!inFront && pending->valueAt + pending->valueLength == start)
            pending->valueLength = qsizetype(m_room.text.size()) - pending->valueAt; // it was the room's last text
        else
            TakeGained(pending, rules.row, key, start, inFront);
        pending->plainSeparators = added.plain ? std::max(separators, idx1) : -1;
        m_sectionExists = m_dirty = true;
        return true;
    case TFreshSetkey::NothingStored:
        m_dirty = true;
        return true;
    case TFreshSetkey::Other:
        break;
    }
    return false;
}

void TData_RaceFile::EntryWriter::PutValue(PendingKey& pending, QStringView value)
{
    pending.plainSeparators = -1;
    if (value.isNull()) {
        pending.valueAt = -1;
        pending.valueLength = 0;
        return;
    }
    pending.valueAt = qsizetype(m_room.text.size());
    pending.valueLength = value.size();
    m_room.text.insert(m_room.text.end(), value.utf16(), value.utf16() + value.size());
}

void TData_RaceFile::EntryWriter::TakeGained(PendingKey* pending, int row, const QString& key, qsizetype start,
                                              bool inFront)
{
    if (!pending) {
        pending = &AddPending(row, key);
        pending->valueAt = start;
    } else if (pending->valueLength == 0) {
        pending->valueAt = start;
    } else if (inFront || pending->valueAt + pending->valueLength != start) {
        // The new stored text is made at the end of the room: the old one goes behind what the room gained,
        // or in front of it where it is not at the end.
        const qsizetype gained = qsizetype(m_room.text.size()) - start, length = pending->valueLength;
        m_room.text.resize(m_room.text.size() + size_t(length));
        char16_t* const text = m_room.text.data();
        if (inFront) {
            std::copy(text + pending->valueAt, text + pending->valueAt + length, text + start + gained);
        } else {
            std::copy_backward(text + start, text + start + gained, text + start + length + gained);
            std::copy(text + pending->valueAt, text + pending->valueAt + length, text + start);
        }
        pending->valueAt = start;
    }
    pending->valueLength = qsizetype(m_room.text.size()) - pending->valueAt;
    pending->plainSeparators = -1; // what the room gained is not known to be plain
}

void TData_RaceFile::EntryWriter::Set(WriterKeyRules rules, const QString& key, int idx1, int idx2, QStringView value)
{
    if (!m_loaded)
        Load();
    const int row = rules.row;
    const qsizetype at = Pending(row, key);
    m_dirty = true;
    if (idx2 == 0) {
        // A key not set yet, an element added at the end or a first element put in front of the others, as
        // an import fills an entry: the stored text grows in the room.
        PendingKey* pending = at >= 0 ? &m_room.pending[size_t(at)] : nullptr;
        const QStringView stored = pending ? ValueOf(*pending) : QStringView();
        const qsizetype start = qsizetype(m_room.text.size());
        const bool inFront = idx1 == 0 && !stored.isEmpty();
        const TFreshSetkey kind = inFront ? PrependSetkeyElement(m_room.text, stored, value, *rules.valueDefault, rules.typ)
                                          : AppendSetkeyElement(m_room.text, stored, idx1, value, *rules.valueDefault, rules.typ);
        if (kind == TFreshSetkey::NothingStored)
            return;
        if (kind == TFreshSetkey::Stored) {
            m_rf.MarkChanged();
            TakeGained(pending, row, key, start, inFront);
            m_sectionExists = true;
            return;
        }
    }
    const TSetkeyText set = SetkeyText(at >= 0 ? ValueOf(m_room.pending[size_t(at)]).toString() : QString(), idx1,
                                       idx2, value.toString(), *rules.valueDefault, rules.typ);
    if (set.changed)
        m_rf.MarkChanged();
    if (set.stored.isEmpty()) {
        if (at >= 0) {
            NotePending(m_room.pending[size_t(at)].row, false);
            m_room.pending.erase(m_room.pending.begin() + at);
        }
        return;
    }
    // Escaped text holds no line break, so it is as WriteString stores it.
    PutValue(at >= 0 ? m_room.pending[size_t(at)] : AddPending(row, key), set.stored);
    m_sectionExists = true;
}

QString TData_RaceFile::EntryWriter::Getkey(const QString& key, int idx1, int idx2)
{
    if (!m_loaded || key == kNatSegelnr) {
        Flush();
        return m_rf.Getkey(m_ID, key, idx1, idx2);
    }
    // Read from the pending section as Getkey reads the document: a first name joined to the family
    // name just set costs no write and no new look-up.
    int row = PlainRow(key, idx1, idx2);
    if (row == 0)
        row = m_rf.CheckAddress(Operation::Get, m_ID, key, idx1, idx2);
    if (row == 0)
        return QString();
    const qsizetype at = Pending(row, key);
    const QString& defaultValue = KeyDefault(row);
    return GetValueAtIndex(StringFromIniFileString(at >= 0 ? ValueOf(m_room.pending[size_t(at)]).toString() : defaultValue,
                                                   RaceFileKeyTable[row].typ),
                           idx1, idx2, defaultValue);
}

void TData_RaceFile::EntryWriter::Flush()
{
    if (m_dirty && m_sectionExists) {
        std::vector<IniDocument::EntryView>& views = m_room.views;
        views.resize(m_room.pending.size());
        IniDocument::EntryView* view = views.data();
        for (const PendingKey& pending : m_room.pending)
            *view++ = {KeyOf(pending), ValueOf(pending)};
        const bool fresh = m_rf.IsFreshID(m_ID);
        if (fresh && m_rf.m_newEntriesAhead > 1) {
            // The rows that follow have longer numbers and names now and then: some room to spare.
            qsizetype characters = m_ID.size() + 2;
            for (const IniDocument::EntryView& view : views)
                characters += view.key.size() + view.value.size() + 3;
            const qsizetype lines = qsizetype(views.size());
            m_rf.MemIniFile.ReserveSections(m_rf.m_newEntriesAhead, lines + lines / 4 + 1, characters + characters / 2);
            m_rf.m_newEntriesAhead = 0;
        }
        m_rf.MemIniFile.ReplaceSectionEntryViews(m_ID, views);
        if (fresh)
            m_rf.TookFreshSection();
    }
    if (m_loaded)
        std::swap(m_room, m_rf.m_writerRoom); // for the next writer
    m_loaded = m_sectionExists = m_dirty = false;
}

namespace {

// Equality under the key's type, as the key rules compare a value with its default and its old value;
// a text key, as nearly every list is, compares in place.
bool SameTypedValue(QStringView a, QStringView b, KEYTYP_type typ)
{
    if (typ == _strkey)
        return a == b;
    return TypedEqual(a.toString(), b.toString(), typ);
}

// A value the key rules store as it stands once its blanks at both ends are gone: it holds no separator.
bool StoresAsItStands(QStringView value)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == SubElementSeparator || u == ElementSeparator)
            return false;
    }
    return true;
}

} // namespace

void TData_RaceFile::SetkeyElements(const QString& ID, const QString& key, int firstIdx1,
                                    const QList<QStringView>& values)
{
    if (values.isEmpty())
        return;
    if (key == kNatSegelnr) {
        m_ui.ErrorBox(QStringLiteral("Internal error: Readonly key cannot be set: ") + key);
        return;
    }
    const int row = CheckAddress(Operation::Set, ID, key, firstIdx1, 0);
    if (row == 0)
        return;
    const KEYDEF_type& def = RaceFileKeyTable[row];
    const QString& valueDefault = KeyDefault(row);
    // Each value as one Setkey takes it: trimmed, its separators blanks. Nearly every value is that
    // already and is used where it stands.
    std::vector<QStringView> cleared(size_t(values.size()));
    std::vector<QString> changedValues; // the views of those that are not point here; moving keeps them
    changedValues.reserve(size_t(values.size()));
    qsizetype valueChars = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QStringView value1 = TrimBlanksView(values[i]);
        if (!StoresAsItStands(value1)) {
            changedValues.push_back(ClearDelimitersInString(TrimBlanksView(values[i]).toString()));
            value1 = changedValues.back();
        }
        cleared[size_t(i)] = value1;
        valueChars += value1.size();
    }
    // The list is written in one pass along the old text, element by element: a Setkey per element would
    // make and scan the whole list once per member of a large crew. Every old character is copied at most
    // once, and every element but the first brings one separator at most.
    // The elements not set stay as they are, as in SetkeyText.
    const QString old = StringFromIniFileString(MemIniFile.ReadString(ID, key), def.typ);
    const qsizetype bound = old.size() + valueChars + firstIdx1 + values.size();
    QString text(bound, Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* out = begin;
    const QChar* const oldEnd = old.constEnd();
    const QChar* at = old.constBegin();
    bool oldPassed = false; // then every further old element reads empty
    const auto nextOldElement = [&]() -> QStringView {
        if (oldPassed)
            return QStringView();
        const QChar* const end = std::find(at, oldEnd, QChar(ElementSeparator));
        const QStringView element(at, end - at);
        oldPassed = end == oldEnd;
        at = oldPassed ? end : end + 1;
        return element;
    };
    const auto put = [&out](QStringView part) { out = std::copy(part.begin(), part.end(), out); };
    const auto isDefault = [&](QStringView v) {
        return valueDefault.isEmpty() ? v.isEmpty() : SameTypedValue(v, valueDefault, def.typ);
    };
    for (int e = 0; e < firstIdx1; ++e) {
        if (e > 0)
            *out++ = QChar(ElementSeparator);
        put(nextOldElement());
    }
    bool changed = false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (firstIdx1 + i > 0)
            *out++ = QChar(ElementSeparator);
        // The element's first sub-element takes the value and the others stay, as one Setkey leaves them.
        const QStringView element = nextOldElement();
        const qsizetype firstEnd = element.indexOf(QChar(SubElementSeparator));
        QStringView prior = firstEnd < 0 ? element : element.first(firstEnd);
        if (isDefault(prior))
            prior = QStringView();
        const QStringView value = isDefault(cleared[size_t(i)]) ? QStringView() : cleared[size_t(i)];
        if (!SameTypedValue(value, prior, def.typ))
            changed = true;
        put(value);
        if (firstEnd >= 0)
            put(element.sliced(firstEnd));
    }
    while (!oldPassed) {
        *out++ = QChar(ElementSeparator);
        put(nextOldElement());
    }
    Q_ASSERT(out - begin <= bound);
    text.truncate(out - begin);
    if (changed)
        MarkChanged();
    text = OptimizeKeyString(text);
    if (text.isEmpty())
        MemIniFile.DeleteKey(ID, key);
    else
        MemIniFile.WriteString(ID, key, StringToIniFileString(text, def.typ));
    RefreshDerivedValues(ID, key);
}
