#include "core/meldeliste.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keyedvalues.h"
#include "core/keytable.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString kParticipations = QStringLiteral("ParticipationsOfYacht");
const QString kInvertedSorting = QStringLiteral("InvertedSorting");
const QString kRelStartzeit = QStringLiteral("RelStartzeit");
const QString kAssignedGroups = QStringLiteral("ClassesAssignedToYacht");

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

QString NumberSortValue(const QString& text)
{
    const QString t = TrimBlanks(text);
    double value = 0;
    if (t.isEmpty() || TextToDouble(t, value) != 0)
        return kPlaceholder;
    return NumberSortText(value);
}

// A name written first name first sorts by its last word; "Surname, First name" sorts as written.
QString PersonSortValue(const QString& name)
{
    if (name.isEmpty())
        return kPlaceholder;
    if (name.contains(u','))
        return name;
    const qsizetype length = name.size();
    const qsizetype lastBlank = name.lastIndexOf(u' ') + 1; // 1-based, 0 when there is none
    const qsizetype blanks = std::max<qsizetype>(0, kSortValueWidth - 2 * length + lastBlank);
    return name.mid(lastBlank) + QString(blanks, u' ') + name;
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

QString SortValue(TData_RaceFile& rf, const QString& ID, const QString& name, int idx1, int idx2)
{
    if (name == u"Segelnr" || name == u"Nat+Segelnr") {
        QString v;
        if (name == u"Nat+Segelnr")
            v = TrimBlanks(rf.Getkey(ID, QStringLiteral("Nation"), 0, 0)).leftJustified(5, u' ');
        return v + TrimBlanks(rf.Getkey(ID, QStringLiteral("Segelnr"), 0, 0)).rightJustified(15, u'0');
    }
    if (name == u"Yardstick") // idx1 1 picks the federation's yardstick number
        return NumberSortValue(rf.Getkey(ID, name, 0, idx1 == 1 ? 1 : 0));
    if (name == u"Eigner" || name == u"Steuermann")
        return PersonSortValue(TrimBlanks(rf.Getkey(ID, name, 0, 0)));
    if (name == u"Imsbrief_gp")
        return OrcHandicapSortValue(rf, ID, 0);
    if (name == u"Imsbrief_ilcga")
        return OrcHandicapSortValue(rf, ID, 1);
    const QString value = rf.Getkey(ID, name, idx1, idx2);
    if (RaceFileKeyTable[GetKeyID(name)].typ != _strkey)
        return NumberSortValue(value);
    const QString t = TrimBlanks(value);
    return t.isEmpty() ? kPlaceholder : t;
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
    std::vector<std::pair<QString, QString>> keyed;
    const auto consider = [&](const QString& ID, QStringView assignedGroups) {
        if (PassesFilter(ID, assignedGroups) == invert)
            return;
        s_id.append(ID);
        if (!sortText.isEmpty())
            keyed.emplace_back(SortKey(ID), ID);
    };
    if (m_groupFilter) {
        const QList<TData_RaceFile::SectionValue> entries = rf.SectionValuesWithPrefix(u"M ", kAssignedGroups);
        const quint64 revision = rf.MemIniFile.Revision();
        for (const TData_RaceFile::SectionValue& entry : entries) {
            if (rf.MemIniFile.Revision() == revision) {
                consider(entry.ID, entry.value);
                continue;
            }
            // The views went with a change of the document (a sort function that writes): read afresh.
            TData_RaceFile::KeyHandle assigned;
            consider(entry.ID, rf.GetkeyView(assigned, entry.ID, kAssignedGroups, 0, 0));
        }
    } else {
        for (const QString& ID : rf.SectionsWithPrefix(u"M "))
            consider(ID, QStringView());
    }
    if (!unknownName.isEmpty() && !s_id.isEmpty()) {
        rf.ui().ErrorBox(QStringLiteral("Interner Fehler: Sort-Key \"") + unknownName
                         + QStringLiteral("\" übergeben an GetMeldeliste() ist undefiniert."));
    }
    if (!sortText.isEmpty() && s_id.size() > 1)
        SortIds(s_id, keyed, descending);
}

namespace {

// Whether the listing ("G 1;G 5;") names `group` as a whole ";"-terminated ID.
bool ListingHolds(const QString& listing, QStringView group)
{
    for (qsizetype from = 0;;) {
        const qsizetype end = listing.indexOf(u';', from);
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
bool PassesGroupFilter(TData_RaceFile& rf, const QString& listing, const QList<int>& races, const QString& ID,
                       QStringView groups, TData_RaceFile::KeyHandle& participation)
{
    // The text after the last ";" is no group.
    for (qsizetype from = 0, end = 0; (end = groups.indexOf(u';', from)) >= 0; from = end + 1) {
        const QStringView group = groups.sliced(from, end - from);
        if (group.isEmpty() || !ListingHolds(listing, group))
            continue;
        if (races.isEmpty() || rf.MeldungSegeltGruppeInEinerWettfahrt(participation, ID, group, races))
            return true;
    }
    return false;
}

} // namespace

bool TData_Meldeliste::PassesFilter(const QString& ID, QStringView assignedGroups) const
{
    TData_RaceFile& rf = *LocalRacefile;
    // Every series builds this list over all entries, most of them in other groups: the group is looked
    // at first, and one look-up of the participation serves races and group. The order shows only with
    // a wildcard, whose key the caller names and the store reports at every read when it is unknown:
    // then the wildcard still meets every entry that sails the races.
    TData_RaceFile::KeyHandle participation;
    const bool groupFirst = m_wildcard.isEmpty();
    const auto passesGroup = [&] {
        return !m_groupFilter || PassesGroupFilter(rf, m_listing, m_races, ID, assignedGroups, participation);
    };
    if (groupFirst && !passesGroup())
        return false;
    if (!m_races.isEmpty()) {
        const bool sails = std::any_of(m_races.begin(), m_races.end(), [&](int r) {
            return rf.GetkeyView(participation, ID, kParticipations, 0, r) != u"N";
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

QString TData_Meldeliste::SortKey(const QString& ID) const
{
    QString key;
    for (const QString& name : m_sortNames) {
        QString v = SortValue(*LocalRacefile, ID, name, m_idx1, m_idx2);
        if (v != kPlaceholder)
            v = Upper(v);
        key += v.leftJustified(kSortValueWidth, u' ');
    }
    return key + ID.mid(2).rightJustified(10, u'0');
}

QString TData_Meldeliste::id(int index) const
{
    return index >= 0 && index < s_id.size() ? s_id[index] : QString();
}

void TData_Meldeliste::RemoveIDX(int index)
{
    if (index >= 0 && index < s_id.size())
        s_id.removeAt(index);
}

void TData_Meldeliste::RemoveID(const QString& ID)
{
    const qsizetype index = s_id.indexOf(ID);
    if (index >= 0)
        s_id.removeAt(index);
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
