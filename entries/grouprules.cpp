/*
 * Reads and writes the scoring groups directly in the race file; TGruppenRules holds nothing but
 * the file reference, so each call works on the current data. A value is addressed by group ID,
 * key and two indexes: the name key uses the second index for its parts, while releases and links
 * use the first for the race or the position. Scoring types have a shown and a stored form, and
 * only the stored one belongs in the file. Creating and renaming report failure as a message,
 * deleting and moving as false, and the setters silently skip an empty group ID.
 */
#include "entries/grouprules.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Only an exact "Y" counts as on; an empty or any other value is off.
bool IsOn(TData_RaceFile& rf, const QString& key, int idx1, int idx2)
{
    return rf.Getkey(kStammdaten, key, idx1, idx2) == kYes;
}

// The two types whose stored form differs from the name the box shows.
struct StoredAndShown {
    const char16_t* stored;
    const char16_t* shown;
};
// Used in both directions, so a further renamed type needs just one more row here.
constexpr StoredAndShown kRenamedTypes[] = {{u"ORC", u"ORC-Club"}, {u"IMS", u"ORCint"}};

} // namespace

QList<TWertungsartItem> OfferedWertungsarten(TData_RaceFile& raceFile)
{
    struct Row {
        const char16_t* stored;
        // Both Yardstick rows share one key and differ in idx2, so each has its own switch.
        const char16_t* switchKey; // nullptr: always offered
        int idx2;
    };
    // The order of the type box.
    static const Row rows[] = {
        {u"Class", nullptr, 0},
        {u"Yardstick", u"Zentral_YSZFunktionen", 0},
        {u"Yardstick ÖSV", u"Zentral_YSZFunktionen", 1},
        {u"B.A.Z.", u"Zentral_BAZFunktionen", 0},
        {u"ORC", u"Zentral_ORCFunktionen", 0},
        {u"IRC", u"Zentral_IRCFunktionen", 0},
        {u"IMS", u"Zentral_IMSFunktionen", 0},
        {u"Catstick", u"Zentral_CATFunktionen", 0},
        {u"DH", u"Zentral_DHFunktionen", 0},
        {u"TCF", u"Zentral_TCFFunktionen", 0},
        {u"PickUp", nullptr, 0},
    };
    QList<TWertungsartItem> items;
    for (const Row& row : rows) {
        const QString stored = QString::fromUtf16(row.stored);
        // The null test comes first, so rows without a switch are offered even in a class-only
        // regatta and no null pointer reaches fromUtf16.
        const bool offered = !row.switchKey
                             || (!raceFile.NurKlassenwertungen()
                                 && IsOn(raceFile, QString::fromUtf16(row.switchKey), 0, row.idx2));
        if (offered)
            items.append({WertungsartDisplayName(stored), stored});
    }
    return items;
}

QString WertungsartDisplayName(const QString& stored)
{
    for (const StoredAndShown& t : kRenamedTypes) {
        if (stored == QString::fromUtf16(t.stored))
            return QString::fromUtf16(t.shown);
    }
    return stored;
}

// "orcint" gives "IMS". A text that is no renamed type comes back as typed, including its case.
QString WertungsartStoredForm(const QString& shown)
{
    for (const StoredAndShown& t : kRenamedTypes) {
        if (shown.compare(QString::fromUtf16(t.shown), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(t.stored);
    }
    return shown;
}

// Builds a new list on each call, so groups just created, moved or deleted are taken into account.
QStringList TGruppenRules::GroupIDs() const
{
    TData_Wertungsgruppenliste list(m_rf);
    list.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    QStringList ids;
    for (int i = 0; i < list.anzahl(); ++i)
        ids.append(list.id(i));
    return ids;
}

QString TGruppenRules::GroupName(const QString& groupID) const
{
    return m_rf.Getkey(groupID, kName, 0, 0);
}

QString TGruppenRules::GroupRowText(const QString& groupID) const
{
    // Under the name key, second index 0 holds the name, 1 the regatta number and 7 the class text
    // that FederationInfoText adds.
    const QString regattaNumber = m_rf.Getkey(groupID, kName, 0, 1);
    QString text = GroupName(groupID);
    if (!regattaNumber.isEmpty())
        text += QStringLiteral("[OeSV-ID:") + regattaNumber + u']';
    return text;
}

// Number 12 with class text "A" gives "OeSV-ID: 12 / A"; without a class text the slash is left
// out too.
QString TGruppenRules::FederationInfoText(const QString& groupID) const
{
    const QString regattaNumber = m_rf.Getkey(groupID, kName, 0, 1);
    if (regattaNumber.isEmpty())
        return QString();
    QString text = QStringLiteral("OeSV-ID: ") + regattaNumber;
    const QString klasse = m_rf.Getkey(groupID, kName, 0, 7);
    if (!klasse.isEmpty())
        text += QStringLiteral(" / ") + klasse;
    return text;
}

QString TGruppenRules::CreateGroup(const QString& answer, QString& newID)
{
    // Cleared first, so the caller never keeps an old ID after a failure. Both checks come before
    // the first write, so a refused group leaves no values behind.
    newID.clear();
    const QString name = TrimBlanks(answer);
    if (name.isEmpty())
        return GruppenTexte::UndefinierteGruppe;
    const QString id = m_rf.NewWertungsgruppeID();
    if (id.isEmpty())
        return GruppenTexte::FehlerNeueID;
    m_rf.Setkey(id, kWertungsart, 0, 0,
                m_rf.NurKlassenwertungen() ? QStringLiteral("Class") : QStringLiteral("Yardstick"));
    m_rf.Setkey(id, kName, 0, 0, name);
    // Releases the new group for the races that exist now, counted from 1. IsReleased wants an
    // exact "Y", so a race without one is not released.
    for (int r = 1; r <= m_rf.AnzWf(); ++r)
        m_rf.Setkey(id, kFreigabe, r, 0, kYes);
    newID = id;
    return QString();
}

QString TGruppenRules::RenameGroup(const QString& groupID, const QString& answer)
{
    // A blank name is reported before a missing ID, so with both wrong the caller gets the message
    // about the name.
    const QString name = TrimBlanks(answer);
    if (name.isEmpty())
        return GruppenTexte::UndefinierteGruppe;
    if (groupID.isEmpty())
        return GruppenTexte::FehlerAendernID;
    m_rf.Setkey(groupID, kName, 0, 0, name);
    return QString();
}

bool TGruppenRules::DeleteGroup(const QString& groupID)
{
    if (groupID.isEmpty())
        return false;
    m_rf.DeleteID(groupID);
    return true;
}

bool TGruppenRules::MoveGroup(const QString& groupID, bool up)
{
    const QStringList ids = GroupIDs();
    const qsizetype pos = ids.indexOf(groupID);
    if (groupID.isEmpty() || pos < 0)
        return false;
    // With three groups, position 0 cannot go up and position 2 cannot go down.
    if (up ? pos == 0 : pos == ids.size() - 1)
        return false;
    m_rf.WertungsgruppeUmPlatzieren(groupID, up ? TData_RaceFile::_gruppenachoben : TData_RaceFile::_gruppenachunten);
    return true;
}

int TGruppenRules::RaceCount() const
{
    return qMax(0, m_rf.AnzWf());
}

// Race 2 named "Sprint" with mark "A" gives "(2) Sprint [A]".
QString TGruppenRules::ReleasedRaceRowText(int race) const
{
    return u'(' + QString::number(race) + QStringLiteral(") ")
           + m_rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), race, 0) + QStringLiteral(" [")
           + m_rf.Getkey(kStammdaten, QStringLiteral("wettfahrtgruppenkennzeichen"), race, 0) + u']';
}

bool TGruppenRules::IsReleased(const QString& groupID, int race) const
{
    return m_rf.Getkey(groupID, kFreigabe, race, 0) == kYes;
}

void TGruppenRules::SetReleased(const QString& groupID, int race, bool released)
{
    // Races count from 1; there is no upper check against RaceCount().
    if (!groupID.isEmpty() && race >= 1)
        m_rf.Setkey(groupID, kFreigabe, race, 0, released ? kYes : kNo);
}

QStringList TGruppenRules::LinkedGroupIDs(const QString& groupID) const
{
    QStringList ids;
    // Element 0 holds the count, the IDs follow from element 1. A count that is no number or is
    // below 1 gives an empty list.
    const int n = TrimmedStrToIntDef(m_rf.Getkey(groupID, kIncludes, 0, 0), 0);
    for (int k = 1; k <= n; ++k)
        ids.append(m_rf.Getkey(groupID, kIncludes, k, 0));
    return ids;
}

void TGruppenRules::WriteLinks(const QString& groupID, const QStringList& linkedIDs)
{
    if (groupID.isEmpty())
        return;
    // n counts the IDs written, not those passed in, so skipped ones leave no gap. For group G1
    // the list G2, G1, G3 stores G2 at 1, G3 at 2 and the count 2. Duplicates are written as they
    // come.
    int n = 0;
    for (const QString& id : linkedIDs) {
        if (id.isEmpty() || id == groupID)
            continue;
        ++n;
        m_rf.Setkey(groupID, kIncludes, n, 0, id);
    }
    m_rf.Setkey(groupID, kIncludes, 0, 0, QString::number(n));
}

QString TGruppenRules::Wertungsart(const QString& groupID) const
{
    return m_rf.Getkey(groupID, kWertungsart, 0, 0);
}

// Takes the text of the type box; without the conversion "ORCint" would be stored where "IMS" is
// expected.
void TGruppenRules::SetWertungsart(const QString& groupID, const QString& shown)
{
    if (!groupID.isEmpty())
        m_rf.Setkey(groupID, kWertungsart, 0, 0, WertungsartStoredForm(shown));
}

QString TGruppenRules::LastGroupWithoutWertungsart() const
{
    QString last;
    // Runs through to the end without stopping at the first hit, since a later group replaces an
    // earlier one.
    for (const QString& id : GroupIDs()) {
        if (Wertungsart(id).isEmpty())
            last = id;
    }
    return last;
}

int TGruppenRules::PlatzOffset(const QString& groupID) const
{
    // Limited on reading as well as on writing, so a negative or non-numeric value already in the
    // file also gives 0.
    return qMax(0, TrimmedStrToIntDef(m_rf.Getkey(groupID, GruppenKeys::PlatzOffset, 0, 0), 0));
}

void TGruppenRules::SetPlatzOffset(const QString& groupID, int offset)
{
    if (!groupID.isEmpty())
        m_rf.Setkey(groupID, GruppenKeys::PlatzOffset, 0, 0, QString::number(qMax(0, offset)));
}

QString TGruppenRules::Ranglistenpkte(const QString& groupID) const
{
    return m_rf.Getkey(groupID, GruppenKeys::Ranglistenpkte, 0, 0);
}

// Stored exactly as given; neither this method nor its getter checks for a number.
void TGruppenRules::SetRanglistenpkte(const QString& groupID, const QString& text)
{
    if (!groupID.isEmpty())
        m_rf.Setkey(groupID, GruppenKeys::Ranglistenpkte, 0, 0, text);
}

QList<TGruppenRules::MemberRow> TGruppenRules::MemberRows(const QString& groupID) const
{
    QList<MemberRow> rows;
    // An empty group ID must stop here, because GetMeldeliste takes it as all entries and would
    // list them as members.
    if (groupID.isEmpty())
        return rows;
    TData_Meldeliste list(m_rf);
    list.GetMeldeliste(groupID, QString(), QString(), QString(), false, QStringLiteral("Segelnr"), 0, 0);
    const QString type = Wertungsart(groupID);
    for (int i = 0; i < list.anzahl(); ++i)
        rows.append({list.id(i), MemberRowText(i, list.id(i), type)});
    return rows;
}

// Expects the stored form of the type, as Wertungsart() returns it.
QString TGruppenRules::MemberRowText(int index, const QString& entryID, const QString& wertungsart) const
{
    // Types other than these three leave the handicap empty, and the row then ends with ", ". The
    // two Yardstick types read the same key at second index 0 and 1.
    QString handicap;
    if (wertungsart == u"Yardstick")
        handicap = m_rf.Getkey(entryID, QStringLiteral("Yardstick"), 0, 0);
    else if (wertungsart == u"Yardstick ÖSV")
        handicap = m_rf.Getkey(entryID, QStringLiteral("Yardstick"), 0, 1);
    else if (wertungsart == u"B.A.Z.")
        handicap = m_rf.Getkey(entryID, QStringLiteral("B.A.Z."), 0, 0);
    // Index 0 gives "  1) ". The width is a minimum, so a number above 999 is not cut.
    return QString::number(index + 1).rightJustified(3, u' ') + QStringLiteral(") ")
           + m_rf.Getkey(entryID, QStringLiteral("Segelnr"), 0, 0) + u' '
           + m_rf.Getkey(entryID, QStringLiteral("Steuermann"), 0, 0) + QStringLiteral(", ")
           + m_rf.Getkey(entryID, QStringLiteral("Bootsklasse"), 0, 0) + QStringLiteral(", ") + handicap;
}

// Account and password must both be filled in; one alone does not count as a login.
bool TGruppenRules::FederationLoginSet() const
{
    return !m_rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0).isEmpty()
           && !m_rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0).isEmpty();
}

bool TGruppenRules::GroupSailingOn() const
{
    return IsOn(m_rf, QStringLiteral("StammdatenDataGruppensegeln"), 0, 0);
}

bool TGruppenRules::ReleasedRacesShown() const
{
    // Works the other way round from IsOn: only an exact "N" hides the races, so an empty value
    // shows them.
    return m_rf.Getkey(kStammdaten, QStringLiteral("keine teilnahmen Beschraenkung"), 0, 0) != kNo;
}
