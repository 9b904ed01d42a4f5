/*
 * Translates between the texts of the entry editor and the keyed values of a race file, and works
 * out which fields and pages the editor shows. A table ties each control name to a key, two
 * indexes and a kind, and showing, checking and storing a text all branch on that kind.
 * Participation is kept per entry in element 0 for the entry itself and in one further element per
 * scoring group. The needs of the file's groups are read once per switch set and can bring out
 * fields that the regatta's switches leave off. Club completion remembers the answer for one
 * number until its caller clears it, which has to happen between entries.
 */
#include "entries/meldungdetailrules.h"

#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "core/zrg_nationletters.h"
#include "core/zrg_tools.h"
#include "core/zrgsettings.h"
#include "scoring/racelabels.h"

#include <QFileInfo>

namespace {

using K = TMeldungFieldKind;

// The fields of the three editor columns and the one certificate field that is written.
constexpr TMeldungField kFields[] = {
    {u"EditNation", u"Nation", 0, 0, K::Text, true, false},
    {u"EditSegelnr", u"Segelnr", 0, 0, K::Text, true, false},
    {u"EditMeldedatum", u"Meldedatum", 0, 0, K::Date, false, false},
    {u"EditSteuermann", u"Steuermann", 0, 0, K::Text, true, false},
    {u"EditVorname", u"Steuermann", 1, 0, K::Text, false, false},
    {u"EditJahrgang", u"SteuermannJG", 0, 0, K::Text, false, false},
    {u"EditAkreditierungISAF", u"CrewAkreditierungenISAF", 0, 0, K::Text, false, false},
    {u"EditClubKz", u"ClubKz", 0, 0, K::Text, false, false},
    {u"EditClubNr", u"Club", 0, 0, K::Text, false, false},
    {u"EditKV", u"SwissSailingMitgliedsID", 0, 0, K::Text, false, false},
    {u"EditVereinsname", u"ClubLangname", 0, 0, K::Text, false, false},
    {u"EditHome", u"Herkunft", 0, 0, K::Text, false, false},
    {u"EditMail", u"Email", 0, 0, K::Text, false, false},
    {u"EditStrasse", u"Strasse", 0, 0, K::Text, false, false},
    {u"EditPlz", u"PLZ", 0, 0, K::Text, false, false},
    {u"EditOrt", u"Ort", 0, 0, K::Text, false, false},
    {u"EditLand", u"Land", 0, 0, K::Text, false, false},
    {u"EditTelefon", u"Telefon", 0, 0, K::Text, false, false},
    {u"EditMobil", u"Mobiltelefon", 0, 0, K::Text, false, false},
    {u"EditTeamwertung", u"Mannschaftskennung", 0, 0, K::Text, false, false},
    {u"EditTCF", u"TCFScoringFactor", 0, 0, K::DecimalNumber, false, false},
    {u"Editstartnr", u"StartNr", 0, 0, K::WholeNumber, true, false},
    {u"EditYSZ", u"Yardstick", 0, 0, K::WholeNumber, false, false},
    {u"EditYSZOeSV", u"Yardstick", 0, 1, K::WholeNumber, false, false},
    {u"EditBAZ", u"B.A.Z.", 0, 0, K::DecimalNumber, false, false},
    {u"Editkat", u"Meldung_FeeCategory", 0, 0, K::Text, false, true},
    {u"EditInstruction", u"Meldung_PickedUpInstructions", 0, 0, K::YesNo, false, false},
    {u"EditNachmeldung", u"Meldung_AdditionalCharge", 0, 0, K::YesNo, false, true},
    {u"EditNotiz", u"Meldedatum", 0, 2, K::Text, false, false},
    {u"Editbezahlt", u"Meldung_AmountPaid", 0, 0, K::AmountPaid, false, false},
    {u"EditClass", u"Bootsklasse", 0, 0, K::Text, true, false},
    {u"EditBootsname", u"Bootsname", 0, 0, K::Text, true, false},
    {u"EditEigner", u"Eigner", 0, 0, K::Text, false, false},
    {u"EditAmtlKz", u"AmtKennz", 0, 0, K::Text, false, false},
    {u"EditRangliste", u"Qualiplatz", 0, 0, K::WholeNumber, false, false},
    {u"EditColor", u"Bootsfarbe", 0, 0, K::Text, false, false},
    {u"EditLoA", u"Bootslaenge", 0, 0, K::DecimalNumber, false, true},
    {u"EditUKW", u"Ukw", 0, 0, K::Text, false, false},
    {u"EditMMSI", u"MaritimeMobileServiceId", 0, 0, K::Text, false, false},
    {u"EditIMSCertno", u"Imsbrief_certnr", 0, 0, K::Text, false, false},
};

QString Key(const TMeldungField& field)
{
    return QString::fromUtf16(field.key);
}

// Empty text gives false, so FlagFileName needs no separate test for a missing nation.
bool IsAsciiLetters(const QString& text)
{
    for (QChar c : text)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return !text.isEmpty();
}

} // namespace

std::span<const TMeldungField> TMeldungDetailRules::Fields()
{
    return kFields;
}

// The pointer leads into the constant table, so it stays valid for the whole run and may be kept
// in bindings. A control without a row gives null.
const TMeldungField* TMeldungDetailRules::FieldOfControl(const QString& controlName)
{
    for (const TMeldungField& field : kFields)
        if (controlName == QString::fromUtf16(field.control))
            return &field;
    return nullptr;
}

QString TMeldungDetailRules::ShownText(const QString& ID, const TMeldungField& field)
{
    const QString stored = m_rf.Getkey(ID, Key(field), field.idx1, field.idx2);
    // Only dates and the amount paid are changed for display. An amount that cannot be read as a
    // number is shown as "0", while the stored text stays as it is.
    switch (field.kind) {
    case K::Date: return DateTextToDisplay(stored, RegattaDateFormat(m_rf));
    case K::AmountPaid: {
        const QString text = NormalizeDecimalText(stored);
        double value = 0;
        return TextToDouble(text, value) == 0 ? text : QStringLiteral("0");
    }
    default: return stored;
    }
}

bool TMeldungDetailRules::Accepts(const TMeldungField& field, const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    // The two number parsers return 0 for success, so the comparison with 0 means that the text
    // could be read. Empty text is accepted for numbers and dates, which lets the user clear a
    // field, but not for a check box.
    switch (field.kind) {
    case K::WholeNumber: {
        int value = 0;
        return trimmed.isEmpty() || TextToInteger(trimmed, value) == 0;
    }
    case K::DecimalNumber:
    case K::AmountPaid: {
        double value = 0;
        return trimmed.isEmpty() || TextToDouble(trimmed, value) == 0;
    }
    case K::YesNo: return trimmed == u"Y" || trimmed == u"N";
    case K::Date: {
        QString fileDate;
        return IsTypedDateEmpty(trimmed) || ReadTypedDate(trimmed, fileDate);
    }
    default: return true;
    }
}

// Free text is not listed because Accepts takes whatever is typed. The check box kind is not
// listed either, although Accepts can refuse it, since its "Y" or "N" comes from the editor and
// not from typing.
bool TMeldungDetailRules::RefusesText(const TMeldungField& field)
{
    return field.kind == K::Date || field.kind == K::WholeNumber || field.kind == K::DecimalNumber
           || field.kind == K::AmountPaid;
}

QString TMeldungDetailRules::RefusalMessage(const TMeldungField& field, const QString& text)
{
    switch (field.kind) {
    case K::Date: return NotADateMessage(text);
    case K::WholeNumber: return QStringLiteral("Keine gültige ganze Zahl: ") + TrimBlanks(text);
    default: return NotANumberMessage(text);
    }
}

// Gives the raw value, unlike ShownText, so that it can be handed back to RestoreValue unchanged.
QString TMeldungDetailRules::StoredValue(const QString& ID, const TMeldungField& field)
{
    return m_rf.Getkey(ID, Key(field), field.idx1, field.idx2);
}

void TMeldungDetailRules::RestoreValue(const QString& ID, const TMeldungField& field, const QString& value)
{
    // Comparing first avoids a write, and with it a changed race file, when the key already holds
    // the value.
    if (!ID.isEmpty() && StoredValue(ID, field) != value)
        m_rf.Setkey(ID, Key(field), field.idx1, field.idx2, value);
}

bool TMeldungDetailRules::WriteField(const QString& ID, const TMeldungField& field, const QString& text)
{
    if (ID.isEmpty() || !Accepts(field, text))
        return false;
    // Only dates and the amount paid are converted before storing; whole and decimal numbers go to
    // Setkey as typed once Accepts has passed them.
    QString value = text;
    if (field.kind == K::Date) {
        // The one reading of typed dates: a day its month lacks is no date, never a day of the next month.
        QString fileDate;
        // The result need not be tested here, because Accepts has already taken the same trimmed
        // text as a date or as empty.
        ReadTypedDate(TrimBlanks(text), fileDate);
        value = fileDate;
    } else if (field.kind == K::AmountPaid) {
        value = NormalizeDecimalText(text);
    }
    m_rf.Setkey(ID, Key(field), field.idx1, field.idx2, value);
    return true;
}

bool TMeldungDetailRules::SplitHelmName(QString& surname, QString& firstName)
{
    // A first name that is already there ends the split, which also makes a second call on split
    // names harmless. The blank is required even when there is a comma, so "Meier,Hans" stays
    // whole.
    if (!firstName.isEmpty() || !surname.contains(u' '))
        return false;
    // The comma wins over an earlier blank: "van Dyk, Jan" is cut at position 7 into "van Dyk" and
    // "Jan". Without a comma "Hans Peter Meier" is cut at position 4 into "Hans" and "Peter
    // Meier".
    const qsizetype at = surname.contains(u',') ? surname.indexOf(u',') : surname.indexOf(u' ');
    // The first name must be cut out before the next line shortens the surname it is taken from.
    firstName = TrimBlanks(surname.mid(at + 1));
    surname = TrimBlanks(surname.left(at));
    return true;
}

bool TMeldungDetailRules::IsGroupAssigned(const QString& ID, const QString& groupID)
{
    // The ";" belongs to the search text so that "G 1" is not found in "G 12;".
    return !ID.isEmpty() && !groupID.isEmpty() && m_rf.Getkey(ID, kClassesAssignedToYacht, 0, 0).contains(groupID + u';');
}

void TMeldungDetailRules::WriteAssignedGroups(const QString& ID, const QStringList& tickedGroupIDs)
{
    QString text;
    for (const QString& groupID : tickedGroupIDs)
        text += groupID + u';';
    m_rf.Setkey(ID, kClassesAssignedToYacht, 0, 0, text);
}

int TMeldungDetailRules::ParticipationElement(const QString& ID, const QString& groupID)
{
    // The search only reads, and it ends because the first unused element gives an empty ID. With
    // "G 2" in element 1 and "G 5" in element 2, asking for "G 5" gives 2 and asking for "G 7"
    // gives the free element 3. The element is not claimed until ApplyParticipationClick writes
    // the ID into it.
    for (int k = 1;; ++k) {
        const QString held = m_rf.Getkey(ID, kParticipationsOfYacht, k, 0);
        if (held.isEmpty() || held == groupID)
            return k;
    }
}

QList<TParticipationRow> TMeldungDetailRules::ParticipationRows(const QString& ID, const QString& groupID,
                                                                const TRaceLabelFunction& raceLabel)
{
    // Element 0 stands for the entry itself. A group that has no element yet gets the number of a
    // free one, and races with nothing stored there follow the entry's own participation.
    const int element = groupID.isEmpty() ? 0 : ParticipationElement(ID, groupID);
    QList<TParticipationRow> rows;
    for (int race = 1; race <= m_rf.AnzWf(); ++race) {
        TParticipationRow row;
        row.label = raceLabel ? raceLabel(race) : RaceGroupLabel(m_rf, race);
        // Anything but "N" counts as sailing, so an entry for which nothing was stored takes part
        // in all races.
        const bool own = m_rf.Getkey(ID, kParticipationsOfYacht, 0, race) != u"N";
        if (element == 0) {
            row.checked = own;
        } else {
            row.enabled = own;
            // The entry's own "N" outweighs the group: if race 2 is "N" in element 0, its row is
            // disabled and unticked even when the group's element holds "Y".
            row.checked = own && m_rf.Getkey(ID, kParticipationsOfYacht, element, race) != u"N";
        }
        rows.append(row);
    }
    return rows;
}

QList<int> TMeldungDetailRules::ApplyParticipationClick(const QString& ID, const QString& groupID, int race,
                                                        bool ticked)
{
    QList<int> written;
    // The range is tested before anything is written, so a click outside the races does not create
    // a group element either.
    if (race < 1 || race > m_rf.AnzWf())
        return written;
    int element = 0;
    if (!groupID.isEmpty()) {
        element = ParticipationElement(ID, groupID);
        // The group's ID is written along with its races because ParticipationElement recognises
        // an element by it; without the ID the element would still look free and could be given to
        // another group.
        m_rf.Setkey(ID, kParticipationsOfYacht, element, 0, groupID);
    }
    const QString label = m_rf.Getkey(kStammdaten, kWettfahrtgruppenkennzeichen, race, 0);
    for (int r = 1; r <= m_rf.AnzWf(); ++r) {
        // With the labels A, B, A and none for races 1 to 4, a click on race 1 writes races 1 and
        // 3. A click on race 4 writes race 4 alone, because an empty label does not join races
        // together.
        if (r != race && (label.isEmpty() || m_rf.Getkey(kStammdaten, kWettfahrtgruppenkennzeichen, r, 0) != label))
            continue;
        m_rf.Setkey(ID, kParticipationsOfYacht, element, r, ticked ? QStringLiteral("Y") : QStringLiteral("N"));
        written.append(r);
    }
    return written;
}

QString TMeldungDetailRules::FlagFileName(const QString& programPath, const QString& nation)
{
    const QString code = TrimBlanks(nation);
    // Both tests come before the code is put into a path: it must consist of letters and also be a
    // nation that NationName knows. The letters keep the case they were typed in, which matters
    // where file names are case-sensitive.
    if (!IsAsciiLetters(code) || NationName(code).isEmpty())
        return QString();
    const QString path = ShippedFilePath(programPath, QStringLiteral("Flaggen/") + code + QStringLiteral(".jpg"));
    return QFileInfo(path).isFile() ? path : QString();
}

QStringList TMeldungDetailRules::EntriesWithSailNumberOf(const QString& ID)
{
    QStringList others;
    // The bare sail number is tested first, since entries without one would otherwise count as
    // duplicates of each other through the combined key.
    if (m_rf.Getkey(ID, QStringLiteral("Segelnr"), 0, 0).trimmed().isEmpty())
        return others;
    const QString own = m_rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0);
    TData_Meldeliste all(m_rf);
    all.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    for (int i = 0; i < all.anzahl(); ++i) {
        const QString other = all.id(i);
        if (other == ID || m_rf.Getkey(other, QStringLiteral("Nat+Segelnr"), 0, 0) != own)
            continue;
        const QString boat = m_rf.Getkey(other, QStringLiteral("Bootsname"), 0, 0);
        others << (boat.isEmpty() ? other : other + QStringLiteral(" (") + boat + u')');
    }
    return others;
}

// Only the given IDs are compared, so a duplicate that the caller's list leaves out is not
// reported. EntriesWithSailNumberOf goes through the regatta's entry list instead.
bool TMeldungDetailRules::HasDuplicateSailNumber(const QStringList& listedIDs, const QString& ID)
{
    const QString own = m_rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0);
    for (const QString& other : listedIDs)
        if (other != ID && m_rf.Getkey(other, QStringLiteral("Nat+Segelnr"), 0, 0) == own)
            return true;
    return false;
}

int TMeldungDetailRules::YachtTypeIndex(const QString& storedType)
{
    // Only the first letter counts, in either case: " racer" is trimmed and cut to "R", which
    // gives 1.
    const QString type = TrimBlanks(storedType).left(1).toUpper();
    if (type == u"R")
        return 1;
    if (type == u"S")
        return 2;
    return 0;
}

QString TMeldungDetailRules::CertificateLabel(const QString& ID)
{
    switch (m_rf.GetCertificateType(ID)) {
    case _IMSCertificate: return QStringLiteral("ORCi");
    case _ClubCertificate: return QStringLiteral("ORC Club");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing an entry

namespace {

// These fields form a step of their own because the name split that follows reads the surname and
// first name from the controls, not from the race file.
constexpr const char16_t* kHelmFields[] = {u"EditNation", u"EditSegelnr", u"EditSteuermann", u"EditVorname"};
// The club fields come last, so that the completion after them sees every club value.
constexpr const char16_t* kHelmAndBoatFields[] = {
    u"EditAkreditierungISAF", u"EditBootsname", u"EditYSZ",   u"EditYSZOeSV", u"EditBAZ",         u"EditTCF",
    u"EditClass",             u"EditJahrgang",  u"EditClubKz", u"EditClubNr", u"EditKV",          u"EditVereinsname"};
constexpr const char16_t* kEntryFields[] = {u"Editstartnr", u"EditMeldedatum", u"EditEigner"};
constexpr const char16_t* kAddressAndBoatFields[] = {
    u"EditRangliste", u"EditHome",  u"EditStrasse", u"EditPlz",  u"EditOrt",   u"EditLand",
    u"EditTelefon",   u"EditMail",  u"EditMobil",   u"EditLoA",  u"EditColor", u"EditAmtlKz",
    u"EditMMSI",      u"EditTeamwertung", u"EditUKW"};
constexpr const char16_t* kFeeFields[] = {u"Editbezahlt", u"EditNotiz", u"Editkat", u"EditInstruction",
                                          u"EditNachmeldung"};

// ShowEntry runs these steps from top to bottom. A new row in kFields also needs its control named
// in one of the lists above, or the Fields steps will not fill it. The certificate number
// EditIMSCertno is in none of them.
const TShowPhase kShowEntryOrder[] = {
    {TShowStep::Fields, kHelmFields},
    {TShowStep::NameSplit, {}},
    {TShowStep::Fields, kHelmAndBoatFields},
    {TShowStep::ClubCompletion, {}},
    {TShowStep::Fields, kEntryFields},
    {TShowStep::CrewRows, {}},
    {TShowStep::Fields, kAddressAndBoatFields},
    {TShowStep::Certificates, {}},
    // The amount due before the amount paid and the rest of the fee fields.
    {TShowStep::AmountDue, {}},
    {TShowStep::Fields, kFeeFields},
    {TShowStep::GroupsAndParticipation, {}},
    {TShowStep::Address, {}},
};

} // namespace

std::span<const TShowPhase> ShowEntryOrder()
{
    // The span refers to a static array, so callers may hold on to it.
    return kShowEntryOrder;
}

// ---------------------------------------------------------------------------------------------------------
// Club completion

bool TClubCompletion::LooksUp(bool numberChanged, const TClubFields& shown)
{
    return numberChanged || (shown.name.isEmpty() && !shown.number.isEmpty());
}

bool TClubCompletion::Complete(TClubFields& fields, bool remember)
{
    QString abbreviation, name;
    bool read = true;
    // Only one number is remembered, together with whether the lists could be read, so a failed
    // lookup is not repeated within the showing. The remembered answer is used whatever `remember`
    // says; that flag only governs storing a new one.
    if (m_cached && m_key == fields.number) {
        abbreviation = m_abbreviation;
        name = m_name;
        read = m_read;
    } else {
        // The lookup is called without a test for an empty function, so the object must be built
        // with a callable one.
        read = m_lookup(fields.number, abbreviation, name);
        if (remember) {
            m_cached = true;
            m_key = fields.number;
            m_abbreviation = abbreviation;
            m_name = name;
            m_read = read;
        }
    }
    // A failed read that still found one of the two values is used. A successful read that found
    // nothing passes this test too, and then clears both fields.
    if (!read && abbreviation.isEmpty() && name.isEmpty())
        return false;
    fields.abbreviation = abbreviation;
    fields.name = name;
    return true;
}

bool TClubCompletion::CompleteShown(TClubFields& fields, bool& numberChanged)
{
    // With a number but no abbreviation, both values come from the lists, and a long name that was
    // already shown is replaced as well. If a name results, the next test returns false and
    // nothing is stored.
    if (!fields.number.isEmpty() && fields.abbreviation.isEmpty()) {
        Complete(fields, true);
        numberChanged = false;
    }
    if (!fields.name.isEmpty())
        return false;
    // For a number and an abbreviation without a long name, the first step is skipped and the
    // lookup happens here, and a name found is reported for storing. If the first step ran and
    // found nothing, this call is answered from the remembered result.
    if (LooksUp(numberChanged, fields))
        Complete(fields, true);
    return !fields.name.isEmpty();
}

TGroupFieldNeeds TGroupFieldNeeds::Read(TData_RaceFile& rf)
{
    TGroupFieldNeeds needs;
    TData_Wertungsgruppenliste groups(rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // The flags are collected over all groups, so one group of a kind is enough and later groups
    // cannot clear it.
    for (int i = 0; i < groups.anzahl(); ++i) {
        const QString type = TrimBlanks(rf.Getkey(groups.id(i), QStringLiteral("Wertungsart"), 0, 0));
        needs.yardstick |= type == u"Yardstick";
        needs.federationYardstick |= type == u"Yardstick ÖSV";
        needs.baz |= type == u"B.A.Z.";
        needs.tcf |= type == u"TCF";
        needs.orcPage |= type == u"ORC" || type == u"IMS";
        needs.ircPage |= type == u"IRC";
        // Stated by exclusion, so a handicap type not named above also asks for the boat data. An
        // "IRC" group sets both ircPage and boatData, while a "Class" group sets nothing.
        needs.boatData |= !type.isEmpty() && type != u"Class" && type != u"PickUp";
    }
    return needs;
}

THandicapSwitches THandicapSwitches::Read(TData_RaceFile& rf)
{
    // Only an exact "Y" switches a function on; a key that was not set leaves it off.
    const auto on = [&rf](const char* key, int idx2) {
        return rf.Getkey(kStammdaten, QString::fromLatin1(key), 0, idx2) == u"Y";
    };
    THandicapSwitches s;
    s.classOnly = rf.Getkey(kStammdaten, QStringLiteral("Zentral_ZRGTyp"), 0, 0) == u"Klasse";
    s.yardstick = on("Zentral_YSZFunktionen", 0);
    s.federationYardstick = on("Zentral_YSZFunktionen", 1);
    // This only tests that both values are present; no login is tried here.
    s.federationLogin = !rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0).isEmpty()
                        && !rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0).isEmpty();
    s.baz = on("Zentral_BAZFunktionen", 0);
    s.tcf = on("Zentral_TCFFunktionen", 0);
    s.groups = TGroupFieldNeeds::Read(rf);
    return s;
}

bool TEntryEditorSwitches::FederationMembers(TData_RaceFile& rf)
{
    return !rf.Getkey(kStammdaten, QStringLiteral("Zentral_Verbandsclub"), 0, 0).isEmpty()
           && !rf.Getkey(kStammdaten, QStringLiteral("Zentral_VerbandID"), 0, 0).isEmpty();
}

TEntryEditorSwitches TEntryEditorSwitches::Read(TData_RaceFile& rf)
{
    const auto value = [&rf](const char* key) { return rf.Getkey(kStammdaten, QString::fromLatin1(key), 0, 0); };
    const auto on = [&value](const char* key) { return value(key) == u"Y"; };
    TEntryEditorSwitches s;
    s.classOnly = rf.NurKlassenwertungen();
    s.classType = value("Zentral_ZRGTyp") == u"Klasse";
    s.ims = on("Zentral_IMSFunktionen");
    s.orc = on("Zentral_ORCFunktionen");
    s.irc = on("Zentral_IRCFunktionen");
    s.federationMembers = FederationMembers(rf);
    s.groups = on("Zentral_Gruppen");
    // Here and for the birth year a missing key means on, the opposite of the other switches,
    // because only an explicit "N" turns them off.
    s.participationLimited = value("keine teilnahmen Beschraenkung") != u"N";
    s.birthYear = value("Zentral_Jahrgang") != u"N";
    s.team = on("Zentral_Mannschaften");
    s.crew = on("Zentral_Vorschoter");
    s.groupNeeds = TGroupFieldNeeds::Read(rf);
    return s;
}

TEntryEditorShown EntryEditorShown(const TEntryEditorSwitches& s)
{
    TEntryEditorShown shown;
    // A group's need stands outside the class-only condition, so an "ORC" group brings up the page
    // even in a class-only regatta.
    shown.orcPage = (!s.classOnly && (s.ims || s.orc)) || s.groupNeeds.orcPage;
    shown.ircPage = (!s.classOnly && s.irc) || s.groupNeeds.ircPage;
    shown.memberSearch = s.federationMembers;
    shown.groups = s.groups;
    shown.participations = s.participationLimited;
    shown.birthYear = s.birthYear;
    shown.team = s.team;
    shown.crewPage = s.crew;
    // This has to follow the two certificate pages, whose results it reads. In a regatta of type
    // "Klasse" without crew, a single "IRC" group sets ircPage and thereby shows the whole page
    // control.
    shown.pages = s.crew || !s.classType || shown.orcPage || shown.ircPage;
    return shown;
}

THandicapFieldsShown HandicapFieldsShown(const THandicapSwitches& s, THandicapFieldsMoment moment)
{
    THandicapFieldsShown shown;
    const TGroupFieldNeeds& need = s.groups;
    // The flags for the single fields do not look at classOnly; apart from the search button, a
    // class-only regatta hides them through the panel that holds them.
    shown.yardstick = s.yardstick || need.yardstick;
    // The B.A.Z. comes from the yardstick table, so the table's search button shows with it.
    shown.yardstickSearch = ((s.yardstick || s.baz) && !(s.classOnly && moment == THandicapFieldsMoment::Activation))
                            || need.yardstick || need.baz;
    // The switch alone is not enough: the federation login must be stored too, unless a group is
    // scored by this yardstick.
    shown.federationYardstick = (s.federationYardstick && s.federationLogin) || need.federationYardstick;
    shown.baz = s.baz || need.baz;
    shown.tcf = s.tcf || need.tcf;
    const bool groupNeedsPanel = need.yardstick || need.federationYardstick || need.baz || need.tcf;
    // With classOnly and the yardstick switch on and no groups, Activation gives neither search
    // button nor panel. PageChange gives the button but still no panel, so it stays out of sight.
    switch (moment) {
    case THandicapFieldsMoment::Activation:
        // The B.A.Z. field lives in the panel too: a regatta scored by B.A.Z. alone needs it shown.
        shown.panel = (!s.classOnly && (s.yardstick || s.federationYardstick || s.tcf || s.baz)) || groupNeedsPanel;
        break;
    case THandicapFieldsMoment::PageChange:
        shown.panel = !s.classOnly || groupNeedsPanel;
        break;
    // The panel is left without a value, which tells the caller to keep its present state, while
    // the other flags are still given.
    case THandicapFieldsMoment::CertificatePage:
        break;
    }
    return shown;
}
