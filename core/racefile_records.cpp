#include "core/racefile.h"

#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/texthelpers.h"

#include <QStringList>
#include <algorithm>
#include <climits>

namespace {

const QString kCounter = QStringLiteral("Counter");
const QString kEntryCounter = QStringLiteral("Meldungen");
const QString kGroupCounter = QStringLiteral("Gruppen");

// The number of an ID such as "M 12"; -1 when it has none.
int IdNumber(const QString& id, const QString& prefix)
{
    if (!id.startsWith(prefix))
        return -1;
    const QStringView number = QStringView(id).sliced(prefix.size());
    int n = 0;
    bool ok = ReadPlainDigits(number, n);
    if (!ok)
        n = number.toInt(&ok, 10);
    return ok && n > 0 ? n : -1;
}

// Whether a section of this name may name the same section as an ID of `prefix` ("M 12") without
// being written with the prefix: the same letters in another case ("m 12"), or a name of other than
// ASCII characters, which folding may bring to the same.
bool MayEqualOtherwiseWritten(const QString& name, const QString& prefix)
{
    if (name.startsWith(prefix))
        return false;
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        return true;
    return name.startsWith(prefix, Qt::CaseInsensitive);
}

// The ID of number `n`: the prefix and the number's digits.
QString RecordID(const QString& prefix, int n)
{
    char16_t reversed[10];
    qsizetype length = 0;
    for (unsigned v = unsigned(n); length == 0 || v != 0; v /= 10)
        reversed[length++] = char16_t(u'0' + v % 10);
    QString id(prefix.size() + length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(id.data());
    for (const QChar c : prefix)
        *out++ = c.unicode();
    while (length > 0)
        *out++ = reversed[--length];
    return id;
}

// RecordID(prefix, n) for the n that follows the number of `previous`, an ID that RecordID made with a
// prefix of `prefixSize` characters: its digits counted on by one, as an import asks for one number after
// the other, and written straight into the new ID.
QString NextRecordID(const QString& previous, qsizetype prefixSize)
{
    const char16_t* const old = reinterpret_cast<const char16_t*>(previous.constData());
    const qsizetype size = previous.size();
    qsizetype kept = size - 1; // the digits in front of the nines at the end, which become zeros
    while (kept >= prefixSize && old[kept] == u'9')
        --kept;
    const bool longer = kept < prefixSize; // 99 to 100: a digit more in front
    QString id(size + (longer ? 1 : 0), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(id.data());
    for (qsizetype i = 0; i < (longer ? prefixSize : kept); ++i)
        *out++ = old[i];
    *out++ = longer ? u'1' : char16_t(old[kept] + 1);
    for (qsizetype i = kept + 1; i < size; ++i)
        *out++ = u'0';
    return id;
}

// The number of elements a stored value really holds; counts read from a file are clamped to it so
// that a damaged count cannot make a loop run over elements that do not exist.
int StoredElementCount(TData_RaceFile& rf, const QString& ID, const QString& key)
{
    const QString stored = rf.MemIniFile.ReadString(ID, key);
    return stored.isEmpty() ? 0 : int(stored.count(QChar(ElementSeparator))) + 1;
}

int IncludedCount(TData_RaceFile& rf, const QString& groupID)
{
    const int n = TrimmedStrToIntDef(rf.Getkey(groupID, kIncludes, 0, 0), 0);
    return std::clamp(n, 0, std::max(0, StoredElementCount(rf, groupID, kIncludes) - 1));
}

// The element of the entry's participation that belongs to the group, 0 when there is none.
int GroupParticipationElement(TData_RaceFile& rf, const QString& MeldungsID, QStringView groupID,
                              TData_RaceFile::KeyHandle& participation)
{
    if (groupID.isEmpty())
        return 0;
    for (int k = 1;; ++k) {
        const QStringView g = rf.GetkeyView(participation, MeldungsID, kParticipationsOfYacht, k, 0);
        if (g.isEmpty())
            return 0;
        if (g == groupID)
            return k;
    }
}

int GroupParticipationElement(TData_RaceFile& rf, const QString& MeldungsID, const QString& groupID)
{
    TData_RaceFile::KeyHandle participation;
    return GroupParticipationElement(rf, MeldungsID, groupID, participation);
}

// Drops every ";"-terminated ID equal to `id` from a list such as "G 1;G 2;"; a last ID without ";" is
// dropped too. Whole IDs are compared, so "G 2" never touches "G 12" or "G 21".
QString WithoutGroup(const QString& list, const QString& id)
{
    const QStringList parts = list.split(u';');
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == id)
            continue;
        out += parts[i];
        if (i + 1 < parts.size())
            out += u';';
    }
    return out;
}

void RemoveFromIncludes(TData_RaceFile& rf, const QString& groupID, const QString& ID)
{
    const int n = IncludedCount(rf, groupID);
    QStringList kept;
    for (int i = 1; i <= n; ++i) {
        const QString included = rf.Getkey(groupID, kIncludes, i, 0);
        if (included != ID)
            kept.append(included);
    }
    if (kept.size() == n)
        return;
    for (int i = 0; i < kept.size(); ++i)
        rf.Setkey(groupID, kIncludes, i + 1, 0, kept[i]);
    rf.Setkey(groupID, kIncludes, 0, 0, QString::number(kept.size()));
    for (int i = int(kept.size()) + 1; i <= n; ++i)
        rf.Setkey(groupID, kIncludes, i, 0, QString());
}

void RemoveFromGroupsToPick(TData_RaceFile& rf, const QString& groupID, const QString& ID)
{
    // Stored text as it stands: the pick-up window reads and writes this key directly.
    const QString stored = rf.MemIniFile.ReadString(groupID, kPickUpSpezGroupsToPick);
    if (!stored.split(u';').contains(ID))
        return;
    rf.MemIniFile.WriteString(groupID, kPickUpSpezGroupsToPick, WithoutGroup(stored, ID));
    rf.MarkChanged();
}

void RemoveFromEntry(TData_RaceFile& rf, const QString& MeldungsID, const QString& ID)
{
    const QString classes = rf.Getkey(MeldungsID, kClassesAssignedToYacht, 0, 0);
    if (classes.split(u';').contains(ID))
        rf.Setkey(MeldungsID, kClassesAssignedToYacht, 0, 0, WithoutGroup(classes, ID));

    int last = 0; // the last kept group element
    for (int k = 1;; ++k) {
        const QString g = rf.Getkey(MeldungsID, kParticipationsOfYacht, k, 0);
        if (g.isEmpty())
            break;
        if (g == ID)
            continue;
        ++last;
        if (last != k) {
            for (int r = 0; r <= rf.AnzWf(); ++r)
                rf.Setkey(MeldungsID, kParticipationsOfYacht, last, r, rf.Getkey(MeldungsID, kParticipationsOfYacht, k, r));
        }
    }
    rf.Truncatekey(MeldungsID, kParticipationsOfYacht, last + 1, 0);
}

} // namespace

// Hands out the number after the last one. The counter alone is not trusted: a lost or damaged counter
// must never give out a number whose section exists, because the new record would merge into it.
QString TData_RaceFile::NewID(IdScan& scan, const QString& counterKey, const QString& prefix)
{
    int last = 0;
    const bool counterKnown = scan.counterRevision != 0 && scan.counterRevision == MemIniFile.Revision();
    if (counterKnown) {
        last = scan.lastNumber;
    } else {
        // The document changed otherwise since the last number: the write that waited comes first.
        WriteWaitingCounter(scan, counterKey, prefix);
        // The counter's line is kept between calls: an import asks for a number per row.
        const QStringView counter = MemIniFile.ReadView(scan.counter, kCounter, counterKey);
        if (!ReadPlainDigits(counter, last))
            last = TrimmedStrToIntDef(counter.toString(), 0);
        if (last < 0)
            last = 0;
    }
    const qsizetype count = MemIniFile.SectionCount();
    if (scan.orderRevision != MemIniFile.SectionOrderRevision() || scan.scanned > count) {
        scan.orderRevision = MemIniFile.SectionOrderRevision();
        scan.scanned = 0;
        scan.highest = 0;
        scan.otherCase = false;
    }
    for (; scan.scanned < count; ++scan.scanned) {
        const QString& name = MemIniFile.SectionName(scan.scanned);
        // The section of the last ID of this prefix (an import's previous row) holds that ID's string.
        if (name.constData() == scan.lastID.constData() && name.size() == scan.lastID.size() && !name.isEmpty()) {
            scan.highest = std::max(scan.highest, scan.lastNumber);
            continue;
        }
        scan.highest = std::max(scan.highest, IdNumber(name, prefix));
        scan.otherCase = scan.otherCase || MayEqualOtherwiseWritten(name, prefix);
    }
    last = std::max(last, scan.highest);
    int n = last < INT_MAX ? last + 1 : 1;
    const bool following = scan.lastNumber > 0 && scan.lastNumber < INT_MAX && n == scan.lastNumber + 1;
    QString id = following ? NextRecordID(scan.lastID, prefix.size()) : RecordID(prefix, n);
    // Above the highest number written with the prefix, only a name written otherwise can take it.
    // Only a counter at the very end of the number range gets here with a taken number.
    if (scan.otherCase || n <= scan.highest) {
        while (MemIniFile.SectionExists(id)) {
            n = n < INT_MAX ? n + 1 : 1;
            id = RecordID(prefix, n);
        }
    }
    // An import's next number, as long as the last: its line is written when the import's rows end.
    scan.counterWaits = m_countersMayWait && counterKnown && id.size() == scan.lastID.size();
    if (!scan.counterWaits)
        MemIniFile.WriteString(scan.counter, kCounter, counterKey, QStringView(id).sliced(prefix.size()));
    MarkChanged();
    scan.lastID = id;
    scan.lastNumber = n;
    m_newIDAt = scan.lastID.constData();
    m_newIDSize = scan.lastID.size();
    m_newIDRevision = scan.counterRevision = MemIniFile.Revision();
    return id;
}

void TData_RaceFile::WriteWaitingCounter(IdScan& scan, const QString& counterKey, const QString& prefix)
{
    if (!scan.counterWaits)
        return;
    scan.counterWaits = false;
    const quint64 before = MemIniFile.Revision();
    MemIniFile.WriteString(scan.counter, kCounter, counterKey, QStringView(scan.lastID).sliced(prefix.size()));
    // The write changes no other counter and makes no section: what stood before it stands.
    CountersStillKnown(before);
    if (m_newIDRevision == before)
        m_newIDRevision = MemIniFile.Revision();
}

void TData_RaceFile::EndNewEntries()
{
    m_newEntriesAhead = 0;
    m_countersMayWait = false;
    WriteWaitingCounter(m_entryIdScan, kEntryCounter, kEntryPrefix);
    WriteWaitingCounter(m_groupIdScan, kGroupCounter, kGroupPrefix);
}

QString TData_RaceFile::NewMeldungID()
{
    return NewID(m_entryIdScan, kEntryCounter, kEntryPrefix);
}

void TData_RaceFile::WriteNewSection(const QString& ID, std::span<const IniDocument::EntryView> lines)
{
    const bool fresh = IsFreshID(ID);
    MemIniFile.ReplaceSectionEntryViews(ID, lines);
    if (fresh)
        TookFreshSection();
}

QStringList TData_RaceFile::SectionsWithPrefix(QStringView prefix) const
{
    return MemIniFile.ReadSectionsWithPrefix(prefix);
}

bool TData_RaceFile::BringUpToDate(DerivedState& state, quint64& revision)
{
    if (!MemIniFile.ValueChangesSince(revision, m_changes))
        return false;
    BringValueCacheUpToDate(); // what the state reads again reads the present values
    if (!state.Absorb(*this, m_changes))
        return false;
    revision = MemIniFile.Revision();
    return true;
}

TData_RaceFile::DerivedState* TData_RaceFile::SeriesState()
{
    if (m_seriesState && m_seriesStateRevision != MemIniFile.Revision()
        && !BringUpToDate(*m_seriesState, m_seriesStateRevision))
        m_seriesState.reset(); // made from values the document no longer holds
    return m_seriesState.get();
}

TData_RaceFile::DerivedState& TData_RaceFile::KeepSeriesState(std::unique_ptr<DerivedState> state)
{
    m_seriesState = std::move(state);
    m_seriesStateRevision = MemIniFile.Revision();
    return *m_seriesState;
}

std::shared_ptr<TData_RaceFile::DerivedState> TData_RaceFile::EntryListsState()
{
    if (m_entryListsState && m_entryListsStateRevision != MemIniFile.Revision()
        && !BringUpToDate(*m_entryListsState, m_entryListsStateRevision))
        m_entryListsState.reset(); // made from values the document no longer holds
    return m_entryListsState;
}

void TData_RaceFile::KeepEntryListsState(std::shared_ptr<DerivedState> state)
{
    m_entryListsState = std::move(state);
    m_entryListsStateRevision = MemIniFile.Revision();
}

QList<TData_RaceFile::SectionValue> TData_RaceFile::SectionValuesWithPrefix(QStringView prefix, const QString& key)
{
    const auto current = [&](const SectionValues& answer) {
        return answer.revision == MemIniFile.Revision() && answer.revision == m_valueCacheRevision;
    };
    for (const SectionValues& answer : m_sectionValues) {
        if (current(answer) && answer.prefix == prefix && answer.key == key)
            return answer.values;
    }
    // The views of an answer from an earlier state point into values the store no longer keeps.
    std::erase_if(m_sectionValues, [&](const SectionValues& answer) { return !current(answer); });
    SectionValues& answer = m_sectionValues.emplace_back();
    answer.prefix = prefix.toString();
    answer.key = key;
    bool refused = false;
    const QList<int> firstSubElement = {0};
    for (const QString& ID : SectionsWithPrefix(prefix)) {
        KeyHandle handle;
        QStringView value;
        if (!GetkeySubElementViews(handle, ID, key, 0, firstSubElement, &value)) {
            refused = true; // as GetkeyView after the store's message
            value = QStringView();
        }
        answer.values.append({ID, value});
    }
    // The reads brought the value cache to the document's state. A refused key is not kept, so that
    // every call reports it, as reading it does.
    answer.revision = refused ? ~m_valueCacheRevision : m_valueCacheRevision;
    return answer.values;
}

QString TData_RaceFile::NewWertungsgruppeID()
{
    return NewID(m_groupIdScan, kGroupCounter, kGroupPrefix);
}

void TData_RaceFile::DeleteID(const QString& ID)
{
    // A group's references are spread over many sections; a failure half-way must not leave some of
    // them pointing to a group that no longer exists, so the document goes back as it was.
    const IniDocument before = MemIniFile;
    const bool fileChanged = b_filechanged, memoryChanged = b_memorydatachanged;
    try {
        MemIniFile.EraseSection(ID);
        MarkChanged();
        if (!ID.startsWith(u"G "))
            return;
        for (const QString& group : SectionsWithPrefix(u"G ")) {
            RemoveFromIncludes(*this, group, ID);
            RemoveFromGroupsToPick(*this, group, ID);
        }
        for (const QString& entry : SectionsWithPrefix(u"M "))
            RemoveFromEntry(*this, entry, ID);
    } catch (...) {
        MemIniFile = before;
        b_filechanged = fileChanged;
        b_memorydatachanged = memoryChanged;
        throw;
    }
}

QString TData_RaceFile::TeilnahmeUebersicht(const QString& MeldungsID, const QString& AnGruppenID)
{
    const int k = GroupParticipationElement(*this, MeldungsID, AnGruppenID);
    QStringList tokens;
    for (int r = 1; r <= i_AnzWf; ++r) {
        if (Getkey(MeldungsID, kParticipationsOfYacht, 0, r) == u"N")
            continue;
        if (k > 0 && Getkey(MeldungsID, kParticipationsOfYacht, k, r) == u"N")
            continue;
        const QString code = TrimBlanks(Getkey(kStammdaten, QStringLiteral("wettfahrtgruppenkennzeichen"), r, 0));
        if (code.isEmpty())
            tokens.append(QString::number(r));
        else if (!tokens.contains(code)) // whole codes: "A" is not already there because "BA" is
            tokens.append(code);
    }
    QString out;
    for (const QString& token : tokens)
        out += token + u' ';
    return out;
}

bool TData_RaceFile::MeldungNimmtTeilanGruppeBeiWettfahrt(const QString& MeldungsID, const QString& AnGruppenID, int wf)
{
    const int k = GroupParticipationElement(*this, MeldungsID, AnGruppenID);
    if (Getkey(MeldungsID, kParticipationsOfYacht, 0, wf) == u"N")
        return false;
    return k == 0 || Getkey(MeldungsID, kParticipationsOfYacht, k, wf) != u"N";
}

bool TData_RaceFile::MeldungSegeltGruppeInEinerWettfahrt(const QString& MeldungsID, const QString& GruppenID,
                                                         const QList<int>& races)
{
    KeyHandle participation;
    return MeldungSegeltGruppeInEinerWettfahrt(participation, MeldungsID, GruppenID, races);
}

bool TData_RaceFile::MeldungSegeltGruppeInEinerWettfahrt(KeyHandle& participation, const QString& MeldungsID,
                                                         QStringView GruppenID, const QList<int>& races)
{
    // The entry lists ask this for every entry and group: one look-up of the participation serves all.
    const int k = GroupParticipationElement(*this, MeldungsID, GruppenID, participation);
    return k == 0 || std::any_of(races.begin(), races.end(), [&](int r) {
               return GetkeyView(participation, MeldungsID, kParticipationsOfYacht, 0, r) != u"N"
                      && GetkeyView(participation, MeldungsID, kParticipationsOfYacht, k, r) != u"N";
           });
}

void TData_RaceFile::AddGroupListingRecursive(const QString& GroupID, QString& listing)
{
    // The listing test also ends the recursion for groups that include each other.
    if (GroupID.isEmpty() || (u';' + listing).contains(u';' + GroupID + u';'))
        return;
    listing += GroupID + u';';
    const int n = IncludedCount(*this, GroupID);
    for (int i = 1; i <= n; ++i)
        AddGroupListingRecursive(Getkey(GroupID, kIncludes, i, 0), listing);
}

QString TData_RaceFile::GetGruppenSortKey(const QString& ID)
{
    QString t = Getkey(ID, QStringLiteral("GruppenSortierkriterium"), 0, 0);
    if (t.isEmpty())
        t = ID.mid(2);
    return TrimBlanks(t).rightJustified(6, u'0');
}
