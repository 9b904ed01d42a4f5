#include "core/racefile.h"

#include "core/keyedvalues.h"
#include "core/texthelpers.h"

#include <QStringList>
#include <algorithm>
#include <climits>

namespace {

const QString kCounter = QStringLiteral("Counter");
const QString kParticipations = QStringLiteral("ParticipationsOfYacht");
const QString kClasses = QStringLiteral("ClassesAssignedToYacht");
const QString kIncludes = QStringLiteral("includes");
const QString kGroupsToPick = QStringLiteral("PickUp_Spez_GroupsToPick");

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

// `n` in decimal digits, and the ID of that number: an import asks for one per row, so both are written
// straight into their strings.
void RecordNumberTexts(const QString& prefix, int n, QString& number, QString& id)
{
    char16_t digits[10];
    qsizetype length = 0;
    for (unsigned v = unsigned(n); length == 0 || v != 0; v /= 10)
        digits[length++] = char16_t(u'0' + v % 10);
    number = QString(length, Qt::Uninitialized);
    id = QString(prefix.size() + length, Qt::Uninitialized);
    QChar* numberChars = number.data();
    QChar* idChars = std::copy(prefix.cbegin(), prefix.cend(), id.data());
    for (qsizetype i = 0; i < length; ++i)
        numberChars[i] = idChars[i] = QChar(digits[length - 1 - i]);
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
        const QStringView g = rf.GetkeyView(participation, MeldungsID, kParticipations, k, 0);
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
    const QString stored = rf.MemIniFile.ReadString(groupID, kGroupsToPick);
    if (!stored.split(u';').contains(ID))
        return;
    rf.MemIniFile.WriteString(groupID, kGroupsToPick, WithoutGroup(stored, ID));
    rf.MarkChanged();
}

void RemoveFromEntry(TData_RaceFile& rf, const QString& MeldungsID, const QString& ID)
{
    const QString classes = rf.Getkey(MeldungsID, kClasses, 0, 0);
    if (classes.split(u';').contains(ID))
        rf.Setkey(MeldungsID, kClasses, 0, 0, WithoutGroup(classes, ID));

    int last = 0; // the last kept group element
    for (int k = 1;; ++k) {
        const QString g = rf.Getkey(MeldungsID, kParticipations, k, 0);
        if (g.isEmpty())
            break;
        if (g == ID)
            continue;
        ++last;
        if (last != k) {
            for (int r = 0; r <= rf.i_AnzWf; ++r)
                rf.Setkey(MeldungsID, kParticipations, last, r, rf.Getkey(MeldungsID, kParticipations, k, r));
        }
    }
    rf.Truncatekey(MeldungsID, kParticipations, last + 1, 0);
}

} // namespace

// Hands out the number after the last one. The counter alone is not trusted: a lost or damaged counter
// must never give out a number whose section exists, because the new record would merge into it.
QString TData_RaceFile::NewID(IdScan& scan, const QString& counterKey, const QString& prefix)
{
    int last = TrimmedStrToIntDef(MemIniFile.ReadString(kCounter, counterKey), 0);
    if (last < 0)
        last = 0;
    const qsizetype count = MemIniFile.SectionCount();
    if (scan.orderRevision != MemIniFile.SectionOrderRevision() || scan.scanned > count)
        scan = IdScan{MemIniFile.SectionOrderRevision(), 0, 0};
    for (; scan.scanned < count; ++scan.scanned)
        scan.highest = std::max(scan.highest, IdNumber(MemIniFile.SectionName(scan.scanned), prefix));
    last = std::max(last, scan.highest);
    int n = last < INT_MAX ? last + 1 : 1;
    QString number, id;
    RecordNumberTexts(prefix, n, number, id);
    // Only a counter at the very end of the number range gets here with a taken number.
    while (MemIniFile.SectionExists(id)) {
        n = n < INT_MAX ? n + 1 : 1;
        RecordNumberTexts(prefix, n, number, id);
    }
    MemIniFile.WriteString(kCounter, counterKey, number);
    MarkChanged();
    return id;
}

QString TData_RaceFile::NewMeldungID()
{
    return NewID(m_entryIdScan, QStringLiteral("Meldungen"), QStringLiteral("M "));
}

QStringList TData_RaceFile::SectionsWithPrefix(QStringView prefix) const
{
    return MemIniFile.ReadSectionsWithPrefix(prefix);
}

TData_RaceFile::DerivedState* TData_RaceFile::SeriesState()
{
    if (m_seriesStateRevision != MemIniFile.Revision())
        m_seriesState.reset(); // made from values the document no longer holds
    return m_seriesState.get();
}

TData_RaceFile::DerivedState& TData_RaceFile::KeepSeriesState(std::unique_ptr<DerivedState> state)
{
    m_seriesState = std::move(state);
    m_seriesStateRevision = MemIniFile.Revision();
    return *m_seriesState;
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
    return NewID(m_groupIdScan, QStringLiteral("Gruppen"), QStringLiteral("G "));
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
        if (Getkey(MeldungsID, kParticipations, 0, r) == u"N")
            continue;
        if (k > 0 && Getkey(MeldungsID, kParticipations, k, r) == u"N")
            continue;
        const QString code = TrimBlanks(Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("wettfahrtgruppenkennzeichen"), r, 0));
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
    if (Getkey(MeldungsID, kParticipations, 0, wf) == u"N")
        return false;
    return k == 0 || Getkey(MeldungsID, kParticipations, k, wf) != u"N";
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
               return GetkeyView(participation, MeldungsID, kParticipations, 0, r) != u"N"
                      && GetkeyView(participation, MeldungsID, kParticipations, k, r) != u"N";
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
