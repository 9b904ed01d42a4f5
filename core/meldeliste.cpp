#include "core/meldeliste.h"

#include "core/coreui.h"
#include "core/entrykeyvalues.h"
#include "core/entryliststate.h"
#include "core/errors.h"
#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/keytable.h"
#include "core/localesettings.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString kInvertedSorting = QStringLiteral("InvertedSorting");

// Stands for an empty value and sorts after every letter and digit.
const QString kPlaceholder = QString(QChar(ElementSeparator));

constexpr qsizetype kSortValueWidth = 70;

// The values the full-text search looks in.
const char16_t* const kFullTextKeys[] = {
    u"Nat+Segelnr", u"Eigner", u"Steuermann", u"Bootsklasse", u"Bootsname", u"Bootsfarbe",
    u"AmtKennz", u"Ukw", u"Club", u"ClubKz", u"ClubLangname", u"Notiz",
};

OrcHandicapSortFunction& OrcHandicapFunction()
{
    static OrcHandicapSortFunction function;
    return function;
}

GroupStartTimeFunction& StartTimeFunction()
{
    static GroupStartTimeFunction function;
    return function;
}

int GroupStartTime(TData_RaceFile& rf, const QString& groupID, int race)
{
    const GroupStartTimeFunction& f = StartTimeFunction();
    return f ? f(rf, groupID, race) : rf.GetWertungsgruppenStartzeit(groupID, race);
}

QString Upper(const QString& text)
{
    return text.toUpper();
}

// Numbers sort by value as text: fixed with six decimals, padded with zeros to 20 characters
// (105 gives "0000000000105.000000"). A negative number gets "-" (below every digit) and the digits'
// complement, so that a larger magnitude sorts first.
QString NumberSortText(double value)
{
    QString text = QString::number(std::fabs(value), 'f', 6).rightJustified(20, u'0');
    if (value >= 0)
        return text;
    for (QChar& c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(u'9' - (c.unicode() - u'0'));
    return u'-' + text;
}

QString NumberSortValue(QStringView text)
{
    const QStringView t = TrimBlanksView(text);
    double value = 0;
    if (t.isEmpty() || TextToDouble(t.toString(), value) != 0)
        return kPlaceholder;
    return NumberSortText(value);
}

QString OrcHandicapSortValue(TData_RaceFile& rf, const QString& ID, int mode)
{
    const OrcHandicapSortFunction& f = OrcHandicapFunction();
    if (!f)
        return kPlaceholder;
    try {
        const double value = f(rf, ID, mode);
        return std::isfinite(value) ? NumberSortText(value) : kPlaceholder;
    } catch (const EZrgError&) {
        return kPlaceholder; // an entry without a valid certificate sorts last
    }
}

// `text` with `width - text.size()` blanks (or zeros) in front when it is shorter.
void AppendRightJustified(QString& out, QStringView text, qsizetype width, QChar fill)
{
    if (text.size() < width)
        out.resize(out.size() + width - text.size(), fill);
    out.append(text);
}

// The sort keys of the entries a build lists, one after the other in one text: per sort name the value
// (upper-cased unless it stands for an empty one) left-justified to kSortValueWidth, then the record
// number right-justified to 10 with zeros. The values of a long list are read for every entry at once
// (EntryKeyValues); a short list of a large file reads them one by one.
class SortKeyWriter {
public:
    SortKeyWriter(TData_RaceFile& rf, const QStringList& names, int idx1, int idx2)
        : m_rf(rf), m_names(names), m_idx1(idx1), m_idx2(idx2), m_values(rf)
    {
    }

    // Appends the key of the entry at `position` of the file's entry sections to `keys`.
    void Append(QString& keys, qsizetype position, const QString& ID);
    // At least `keys` keys follow (the values of many are read for every entry at once).
    void PrepareFor(qsizetype keys) { m_values.PrepareFor(keys); }

private:
    // Getkey(ID, key, idx1, idx2); the view is valid until the next call or a change of the document.
    QStringView Value(qsizetype position, const QString& ID, const QString& key, int idx1, int idx2);
    // Appends the sort value of `name`; false when it is the placeholder of an empty value.
    bool AppendValue(QString& keys, qsizetype position, const QString& ID, const QString& name);
    void AppendPerson(QString& keys, QStringView name);

    TData_RaceFile& m_rf;
    const QStringList& m_names;
    const int m_idx1, m_idx2;
    qsizetype m_keys = 0; // made so far
    EntryKeyValues m_values;
    QString m_scratch;
};

QStringView SortKeyWriter::Value(qsizetype position, const QString& ID, const QString& key, int idx1, int idx2)
{
    if (idx1 == 0 && idx2 == 0)
        return m_values.Value(ID, key, m_scratch, position);
    m_scratch = m_rf.Getkey(ID, key, idx1, idx2);
    return m_scratch;
}

// A name written first name first sorts by its last word; "Surname, First name" sorts as written.
void SortKeyWriter::AppendPerson(QString& keys, QStringView name)
{
    if (name.contains(u',')) {
        keys.append(name);
        return;
    }
    const qsizetype length = name.size();
    const qsizetype lastBlank = name.lastIndexOf(u' ') + 1; // 1-based, 0 when there is none
    const qsizetype blanks = std::max<qsizetype>(0, kSortValueWidth - 2 * length + lastBlank);
    keys.append(name.sliced(lastBlank));
    keys.resize(keys.size() + blanks, u' ');
    keys.append(name);
}

bool SortKeyWriter::AppendValue(QString& keys, qsizetype position, const QString& ID, const QString& name)
{
    const auto append = [&keys](const QString& value) {
        keys.append(value);
        return value != kPlaceholder;
    };
    if (name == u"Segelnr" || name == u"Nat+Segelnr") {
        if (name == u"Nat+Segelnr") {
            const QStringView v = TrimBlanksView(Value(position, ID, kNation, 0, 0));
            keys.append(v);
            if (v.size() < 5)
                keys.resize(keys.size() + 5 - v.size(), u' ');
        }
        AppendRightJustified(keys, TrimBlanksView(Value(position, ID, kSegelnr, 0, 0)), 15, u'0');
        return true;
    }
    if (name == u"Yardstick") // idx1 1 picks the federation's yardstick number
        return append(NumberSortValue(Value(position, ID, name, 0, m_idx1 == 1 ? 1 : 0)));
    if (name == u"Eigner" || name == u"Steuermann") {
        const QStringView person = TrimBlanksView(Value(position, ID, name, 0, 0));
        if (person.isEmpty())
            return append(kPlaceholder);
        AppendPerson(keys, person);
        return true;
    }
    if (name == u"Imsbrief_gp")
        return append(OrcHandicapSortValue(m_rf, ID, 0));
    if (name == u"Imsbrief_ilcga")
        return append(OrcHandicapSortValue(m_rf, ID, 1));
    const QStringView value = Value(position, ID, name, m_idx1, m_idx2);
    if (RaceFileKeyTable[GetKeyID(name)].typ != _strkey)
        return append(NumberSortValue(value));
    const QStringView t = TrimBlanksView(value);
    if (t.isEmpty())
        return append(kPlaceholder);
    keys.append(t);
    return t != kPlaceholder;
}

// Upper-cases keys[from...] as QString::toUpper does; a text of ASCII alone is changed in place.
void UpperFrom(QString& keys, qsizetype from)
{
    const QStringView part = QStringView(keys).sliced(from);
    if (OredCharacters(part) < 0x80) {
        QChar* c = keys.data() + from;
        for (QChar* end = keys.data() + keys.size(); c != end; ++c)
            if (c->unicode() >= u'a' && c->unicode() <= u'z')
                *c = QChar(c->unicode() - (u'a' - u'A'));
        return;
    }
    const QString upper = part.toString().toUpper();
    keys.truncate(from);
    keys.append(upper);
}

void SortKeyWriter::Append(QString& keys, qsizetype position, const QString& ID)
{
    m_values.PrepareFor(++m_keys);
    // The text grows by doubling: a resize of its own would make room for the key alone.
    const qsizetype length = m_names.size() * kSortValueWidth + 10;
    if (keys.capacity() - keys.size() < length)
        keys.reserve(2 * (keys.size() + length));
    for (const QString& name : m_names) {
        const qsizetype from = keys.size();
        if (AppendValue(keys, position, ID, name))
            UpperFrom(keys, from);
        if (keys.size() - from < kSortValueWidth)
            keys.resize(from + kSortValueWidth, u' ');
    }
    AppendRightJustified(keys, QStringView(ID).sliced(std::min<qsizetype>(2, ID.size())), 10, u'0');
}

// The order of the keys (keys[spans[i]] is the key of entry i): plain code-unit comparison, no locale
// rules, equal keys in list order. Keys end in the record number, so they hardly ever tie.
std::vector<qsizetype> SortedOrder(const QString& keys, const std::vector<std::pair<qsizetype, qsizetype>>& spans,
                                   bool descending)
{
    std::vector<qsizetype> order(spans.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    const auto key = [&](qsizetype i) { return QStringView(keys).sliced(spans[i].first, spans[i].second); };
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return descending ? key(b).compare(key(a)) < 0 : key(a).compare(key(b)) < 0;
    });
    return order;
}

void SortIds(QStringList& ids, std::vector<std::pair<QString, QString>>& keyed, bool descending)
{
    // Plain code-unit comparison, no locale rules. Keys end in the record number, so they never tie.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    ids.clear();
    for (const auto& [key, id] : keyed)
        ids.append(id);
}

// The position of the first ";" from `from` on, -1 when there is none. The texts are a few IDs long, and
// every series asks for every entry: a plain loop costs a fraction of a library search.
qsizetype SemicolonFrom(QStringView text, qsizetype from)
{
    const auto end = std::find(text.begin() + from, text.end(), u';');
    return end == text.end() ? -1 : end - text.begin();
}

// Whether the listing ("G 1;G 5;") names `group` as a whole ";"-terminated ID.
bool ListingHolds(const QString& listing, QStringView group)
{
    for (qsizetype from = 0;;) {
        const qsizetype end = SemicolonFrom(listing, from);
        if (end < 0)
            return false;
        if (QStringView(listing).sliced(from, end - from) == group)
            return true;
        from = end + 1;
    }
}

// The entry, assigned `groups` ("ClassesAssignedToYacht"), is assigned a group of `listing` that it sails
// at least one of `races` in (any, without races). `participation`: the handle of the entry's
// "ParticipationsOfYacht".
bool AssignedGroupsPass(TData_RaceFile& rf, const QString& listing, const QList<int>& races, const QString& ID,
                        QStringView groups, TData_RaceFile::KeyHandle& participation)
{
    // The text after the last ";" is no group.
    for (qsizetype from = 0, end = 0; (end = SemicolonFrom(groups, from)) >= 0; from = end + 1) {
        const QStringView group = groups.sliced(from, end - from);
        if (group.isEmpty() || !ListingHolds(listing, group))
            continue;
        if (races.isEmpty() || rf.MeldungSegeltGruppeInEinerWettfahrt(participation, ID, group, races))
            return true;
    }
    return false;
}

// Whether the order of every entry by `names` is the order of any list by them: every key is read
// without a message (no negative index) and without the ORC handicap function, which may change the
// file and whose certificates are worked out only for the entries a list holds.
bool OrderOfEveryEntryServes(const QStringList& names, int idx1, int idx2)
{
    if (idx1 < 0 || idx2 < 0)
        return false;
    return std::none_of(names.begin(), names.end(),
                        [](const QString& name) { return name == u"Imsbrief_gp" || name == u"Imsbrief_ilcga"; });
}

int MaxLength(TData_RaceFile& rf, const QStringList& ids, const QString& Key, int idx1, int idx2)
{
    int longest = 0;
    for (const QString& id : ids)
        longest = std::max(longest, int(rf.Getkey(id, Key, idx1, idx2).size()));
    return longest;
}

} // namespace

void SetOrcHandicapSortFunction(OrcHandicapSortFunction function)
{
    OrcHandicapFunction() = std::move(function);
}

void SetGroupStartTimeFunction(GroupStartTimeFunction function)
{
    StartTimeFunction() = std::move(function);
}

// ---- entries ----

void TData_Meldeliste::GetMeldeliste(const QString& wertungsgruppenID, const QString& wettfahrten,
                                     const QString& wildcard, const QString& volltext, bool invert,
                                     const QString& KEY_Sort, int idx1, int idx2)
{
    TData_RaceFile& rf = *LocalRacefile;
    m_listing.clear();
    m_groupFilter = !wertungsgruppenID.isEmpty();
    if (m_groupFilter)
        rf.AddGroupListingRecursive(wertungsgruppenID, m_listing);
    m_races = wettfahrten.isEmpty() ? QList<int>() : ParseRaceList(wettfahrten);
    m_wildcard = wildcard.isEmpty() ? QStringList() : wildcard.split(QChar(ElementSeparator));
    m_fullText = !volltext.isEmpty();
    m_words = Upper(volltext).split(u' ', Qt::SkipEmptyParts);
    m_idx1 = idx1;
    m_idx2 = idx2;

    QString sortText = KEY_Sort;
    const qsizetype inverted = sortText.indexOf(kInvertedSorting);
    const bool descending = inverted >= 0;
    if (descending)
        sortText.remove(inverted, kInvertedSorting.size());

    // The names up to the first empty or unknown one; an unknown name is reported once per build.
    m_sortNames.clear();
    QString unknownName;
    for (const QString& name : sortText.split(QChar(ElementSeparator))) {
        if (name.isEmpty())
            break;
        if (GetKeyID(name) == 0) {
            unknownName = name;
            break;
        }
        m_sortNames.append(name);
    }

    s_id.clear();
    s_position.clear();
    const std::shared_ptr<EntryListState> state = EntryListStateOf(rf);
    m_IDsUnique = state->IDsUnique();
    const bool sorted = !sortText.isEmpty();
    if (!sorted) {
        ListInOrder(*state, nullptr, invert);
    } else if (OrderOfEveryEntryServes(m_sortNames, idx1, idx2)) {
        // Each list of the state is cut from one order of every entry, so the lists of one group after
        // another make their keys and sort once.
        const std::shared_ptr<const std::vector<qsizetype>> order = SharedOrder(*state, descending);
        ListInOrder(*state, order.get(), invert);
    } else {
        ListAndSort(descending, invert);
    }
    if (!unknownName.isEmpty() && !s_id.isEmpty()) {
        rf.ui().ErrorBox(QStringLiteral("Interner Fehler: Sort-Key \"") + unknownName
                         + QStringLiteral("\" übergeben an GetMeldeliste() ist undefiniert."));
    }
}

std::shared_ptr<const std::vector<qsizetype>> TData_Meldeliste::SharedOrder(EntryListState& state, bool descending)
{
    // The text names everything the keys depend on besides the document: numbers are read with the
    // user's decimal separator.
    QString sort = QString::number(m_idx1) + u',' + QString::number(m_idx2) + (descending ? u'-' : u'+')
                   + LocaleDecimalSeparator();
    for (const QString& name : m_sortNames)
        sort += QChar(ElementSeparator) + name;
    TData_RaceFile& rf = *LocalRacefile;
    const QStringList& IDs = state.IDs();
    if (EntryListState::KeyedOrder* kept = state.Order(sort)) {
        if (!kept->stale.empty() && !MoveStaleEntries(*kept, IDs, descending))
            kept = nullptr; // its keys grew too far beyond the entries': made anew below
        if (kept)
            return kept->order;
    }
    SortKeyWriter sortKeys(rf, m_sortNames, m_idx1, m_idx2);
    sortKeys.PrepareFor(IDs.size());
    EntryListState::KeyedOrder made;
    QString& keys = made.keys;
    std::vector<std::pair<qsizetype, qsizetype>>& spans = made.spans;
    spans.reserve(std::size_t(IDs.size()));
    for (qsizetype i = 0; i < IDs.size(); ++i) {
        const qsizetype from = keys.size();
        sortKeys.Append(keys, i, IDs[i]);
        spans.emplace_back(from, keys.size() - from);
    }
    made.order = std::make_shared<const std::vector<qsizetype>>(SortedOrder(keys, spans, descending));
    if (!EntryListState::KeepsKeys(m_sortNames)) {
        keys.clear();
        keys.squeeze();
        spans.clear();
        spans.shrink_to_fit();
    }
    auto order = made.order;
    state.KeepOrder(sort, std::move(made));
    return order;
}

bool TData_Meldeliste::MoveStaleEntries(EntryListState::KeyedOrder& kept, const QStringList& IDs, bool descending)
{
    std::vector<qsizetype>& stale = kept.stale;
    std::sort(stale.begin(), stale.end());
    stale.erase(std::unique(stale.begin(), stale.end()), stale.end());
    if (stale.size() > kept.spans.size() / 4) {
        stale.clear();
        return false;
    }
    SortKeyWriter sortKeys(*LocalRacefile, m_sortNames, m_idx1, m_idx2);
    sortKeys.PrepareFor(qsizetype(stale.size()));
    std::vector<char> moving(kept.spans.size(), 0);
    for (const qsizetype position : stale) {
        const qsizetype from = kept.keys.size();
        sortKeys.Append(kept.keys, position, IDs[position]);
        kept.spans[std::size_t(position)] = {from, kept.keys.size() - from};
        moving[std::size_t(position)] = 1;
    }
    // The new keys went to the end of the text: once it is more than twice the keys in use, they are
    // copied together.
    qsizetype inUse = 0;
    for (const auto& span : kept.spans)
        inUse += span.second;
    if (kept.keys.size() > 2 * inUse + 4096) {
        QString compact;
        compact.reserve(inUse);
        for (auto& span : kept.spans) {
            const qsizetype from = compact.size();
            compact.append(QStringView(kept.keys).sliced(span.first, span.second));
            span = {from, span.second};
        }
        kept.keys = std::move(compact);
    }
    // The order of a sort of every key: by key (descending where asked), equal keys by place, as the
    // stable sort of the places leaves them.
    const QString& keys = kept.keys;
    const auto& spans = kept.spans;
    const auto key = [&](qsizetype p) { return QStringView(keys).sliced(spans[std::size_t(p)].first, spans[std::size_t(p)].second); };
    const auto before = [&](qsizetype a, qsizetype b) {
        const int c = descending ? key(b).compare(key(a)) : key(a).compare(key(b));
        return c < 0 || (c == 0 && a < b);
    };
    std::vector<qsizetype> order;
    order.reserve(kept.order->size());
    for (const qsizetype p : *kept.order)
        if (!moving[std::size_t(p)])
            order.push_back(p);
    for (const qsizetype p : stale)
        order.insert(std::upper_bound(order.begin(), order.end(), p, before), p);
    kept.order = std::make_shared<const std::vector<qsizetype>>(std::move(order));
    stale.clear();
    return true;
}

void TData_Meldeliste::ListInOrder(EntryListState& state, const std::vector<qsizetype>* order, bool invert)
{
    TData_RaceFile& rf = *LocalRacefile;
    const QStringList& IDs = state.IDs();
    m_groups = nullptr;
    if (m_groupFilter) {
        // Each group some entry names is looked for in the listing once, not once per entry.
        m_groups = &state.Groups(rf);
        m_groupListed.assign(std::size_t(m_groups->names.size()), false);
        for (qsizetype g = 0; g < m_groups->names.size(); ++g)
            m_groupListed[std::size_t(g)] = ListingHolds(m_listing, m_groups->names[g]);
    }
    // Without a wildcard the group is looked at first (see PassesFilter): an entry assigned no group of
    // the listing fails at once, and most entries of a file are in other groups.
    const bool groupFirst = m_groups && m_wildcard.isEmpty();
    const auto passes = [&](qsizetype position) {
        return (!groupFirst || InListedGroup(position)) && PassesFilter(IDs[position], position, QStringView());
    };
    // Filters of groups and races alone read what no change the state takes in reaches: each list of
    // the state with the same filters takes them from the first.
    const std::vector<char>* kept = nullptr;
    if (m_wildcard.isEmpty() && !(m_fullText && !m_words.isEmpty()) && (m_groupFilter || !m_races.isEmpty())) {
        QString filter = (m_groupFilter ? QStringLiteral("G") : QStringLiteral("-")) + m_listing + u'|';
        for (const int race : m_races)
            filter += QString::number(race) + u',';
        kept = state.Passes(filter);
        if (!kept) {
            std::vector<char> made(std::size_t(IDs.size()));
            for (qsizetype position = 0; position < IDs.size(); ++position)
                made[std::size_t(position)] = passes(position);
            state.KeepPasses(filter, std::move(made));
            kept = state.Passes(filter);
        }
    }
    s_id.reserve(IDs.size());
    s_position.reserve(std::size_t(IDs.size()));
    for (qsizetype k = 0; k < IDs.size(); ++k) {
        const qsizetype position = order ? (*order)[std::size_t(k)] : k;
        if ((kept ? (*kept)[std::size_t(position)] != 0 : passes(position)) != invert) {
            s_id.append(IDs[position]);
            s_position.push_back(position);
        }
    }
    m_groups = nullptr;
}

void TData_Meldeliste::ListAndSort(bool descending, bool invert)
{
    TData_RaceFile& rf = *LocalRacefile;
    SortKeyWriter sortKeys(rf, m_sortNames, m_idx1, m_idx2);
    QString keys;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    // The keys are made while the list is built, only for the entries it takes: a sort function may
    // change the file, and the entries after it are filtered by the file as it then is.
    const auto consider = [&](qsizetype position, const QString& ID, QStringView assignedGroups) {
        if (PassesFilter(ID, -1, assignedGroups) == invert)
            return;
        s_id.append(ID);
        s_position.push_back(position);
        const qsizetype from = keys.size();
        sortKeys.Append(keys, position, ID);
        spans.emplace_back(from, keys.size() - from);
    };
    if (m_groupFilter) {
        const QList<TData_RaceFile::SectionValue> entries = rf.SectionValuesWithPrefix(u"M ", kClassesAssignedToYacht);
        const quint64 revision = rf.MemIniFile.Revision();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const TData_RaceFile::SectionValue& entry = entries[i];
            if (rf.MemIniFile.Revision() == revision) {
                consider(i, entry.ID, entry.value);
                continue;
            }
            // The views went with a change of the document (a sort function that writes): read afresh.
            TData_RaceFile::KeyHandle assigned;
            consider(i, entry.ID, rf.GetkeyView(assigned, entry.ID, kClassesAssignedToYacht, 0, 0));
        }
    } else {
        const QStringList entries = rf.SectionsWithPrefix(u"M ");
        s_id.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            consider(i, entries[i], QStringView());
    }
    if (s_id.size() > 1) {
        QStringList sorted;
        sorted.reserve(s_id.size());
        std::vector<qsizetype> positions;
        positions.reserve(s_position.size());
        for (const qsizetype i : SortedOrder(keys, spans, descending)) {
            sorted.append(s_id[i]);
            positions.push_back(s_position[std::size_t(i)]);
        }
        s_id = std::move(sorted);
        s_position = std::move(positions);
    }
}

bool TData_Meldeliste::InListedGroup(qsizetype position) const
{
    const EntryListState::AssignedGroups& groups = *m_groups;
    for (qsizetype i = groups.first[std::size_t(position)]; i < groups.first[std::size_t(position) + 1]; ++i)
        if (m_groupListed[std::size_t(groups.groups[std::size_t(i)])])
            return true;
    return false;
}

bool TData_Meldeliste::PassesGroupFilter(const QString& ID, qsizetype position, QStringView assignedGroups,
                                         TData_RaceFile::KeyHandle& participation) const
{
    TData_RaceFile& rf = *LocalRacefile;
    if (!m_groups)
        return AssignedGroupsPass(rf, m_listing, m_races, ID, assignedGroups, participation);
    const EntryListState::AssignedGroups& groups = *m_groups;
    for (qsizetype i = groups.first[std::size_t(position)]; i < groups.first[std::size_t(position) + 1]; ++i) {
        const qsizetype group = groups.groups[std::size_t(i)];
        if (!m_groupListed[std::size_t(group)])
            continue;
        if (m_races.isEmpty() || rf.MeldungSegeltGruppeInEinerWettfahrt(participation, ID, groups.names[group], m_races))
            return true;
    }
    return false;
}

bool TData_Meldeliste::PassesFilter(const QString& ID, qsizetype position, QStringView assignedGroups) const
{
    TData_RaceFile& rf = *LocalRacefile;
    // Every series builds this list over all entries, most of them in other groups: the group is looked
    // at first, and one look-up of the participation serves races and group. The order shows only with
    // a wildcard, whose key the caller names and the store reports at every read when it is unknown:
    // then the wildcard still meets every entry that sails the races.
    TData_RaceFile::KeyHandle participation;
    const bool groupFirst = m_wildcard.isEmpty();
    const auto passesGroup = [&] {
        return !m_groupFilter || PassesGroupFilter(ID, position, assignedGroups, participation);
    };
    if (groupFirst && !passesGroup())
        return false;
    if (!m_races.isEmpty()) {
        const bool sails = std::any_of(m_races.begin(), m_races.end(), [&](int r) {
            return rf.GetkeyView(participation, ID, kParticipationsOfYacht, 0, r) != u"N";
        });
        if (!sails)
            return false;
    }
    if (!m_wildcard.isEmpty()) {
        bool matches = false;
        for (qsizetype i = 0; i + 1 < m_wildcard.size() && !matches; i += 2) {
            const QString pattern = Upper(m_wildcard[i + 1]);
            matches = !pattern.isEmpty() && Upper(rf.Getkey(ID, m_wildcard[i], 0, 0)).contains(pattern);
        }
        if (!matches)
            return false;
    }
    if (m_fullText && !m_words.isEmpty()) {
        QStringList values;
        for (const char16_t* key : kFullTextKeys)
            values.append(Upper(rf.Getkey(ID, QString::fromUtf16(key), 0, 0)));
        for (const QString& word : m_words) {
            const bool found = std::any_of(values.begin(), values.end(),
                                           [&](const QString& v) { return v.contains(word); });
            if (!found)
                return false;
        }
    }
    return groupFirst || passesGroup();
}

QString TData_Meldeliste::id(int index) const
{
    return index >= 0 && index < s_id.size() ? s_id[index] : QString();
}

qsizetype TData_Meldeliste::Position(int index) const
{
    return index >= 0 && index < s_id.size() ? s_position[std::size_t(index)] : -1;
}

void TData_Meldeliste::RemoveIDX(int index)
{
    if (index >= 0 && index < s_id.size()) {
        s_id.removeAt(index);
        s_position.erase(s_position.begin() + index);
    }
}

void TData_Meldeliste::RemoveID(const QString& ID)
{
    RemoveIDX(int(s_id.indexOf(ID)));
}

int TData_Meldeliste::MaxStrLength(const QString& Key, int idx1, int idx2) const
{
    return MaxLength(*LocalRacefile, s_id, Key, idx1, idx2);
}

// ---- scoring groups ----

void TData_Wertungsgruppenliste::GetWertungsgruppenListe(const QString& wettfahrten, const QString& wildcard,
                                                         bool invert, const QString& KEY_Sort, int idx1, int idx2)
{
    TData_RaceFile& rf = *LocalRacefile;
    const QList<int> races = wettfahrten.isEmpty() ? QList<int>() : ParseRaceList(wettfahrten);
    const QStringList wildcardParts = wildcard.isEmpty() ? QStringList() : wildcard.split(QChar(ElementSeparator));
    const bool byStartTime = KEY_Sort == kRelStartzeit;

    auto passes = [&](const QString& ID) {
        for (const int r : races)
            if (rf.Getkey(ID, QStringLiteral("freigabe"), r, 0) != u"Y")
                return false;
        if (!wildcardParts.isEmpty()) {
            const QString value = rf.Getkey(ID, wildcardParts.first(), 0, 0);
            if (!wildcardParts.mid(1).contains(value))
                return false;
        }
        if (byStartTime
            && (TrimBlanks(rf.Getkey(ID, kRelStartzeit, idx1, 0)).isEmpty() || GroupStartTime(rf, ID, idx1) < 0))
            return false;
        return true;
    };

    s_id.clear();
    std::vector<std::pair<QString, QString>> keyed;
    for (const QString& ID : rf.SectionsWithPrefix(u"G ")) {
        if (passes(ID) == invert)
            continue;
        QString key;
        if (byStartTime)
            key = QString::number(GroupStartTime(rf, ID, idx1)).rightJustified(11, u' ') + u' ';
        else if (!KEY_Sort.isEmpty())
            key = Upper(rf.Getkey(ID, KEY_Sort, idx1, idx2)).leftJustified(40, u' ') + u' ';
        keyed.emplace_back(key + rf.GetGruppenSortKey(ID), ID);
        s_id.append(ID);
    }
    if (s_id.size() > 1)
        SortIds(s_id, keyed, false);
}

QString TData_Wertungsgruppenliste::id(int index) const
{
    return index >= 0 && index < s_id.size() ? s_id[index] : QString();
}

int TData_Wertungsgruppenliste::MaxStrLength(const QString& Key, int idx1, int idx2) const
{
    return MaxLength(*LocalRacefile, s_id, Key, idx1, idx2);
}
