/*
 * Decides for each entry of a regatta whether it belongs to one scoring group and updates its
 * stored group list. RunAutoAssign takes the scoring type from the group, tests each entry through
 * RatingMatches and the text filters, collects the resulting changes and only then writes them.
 * The limit functions turn the window's texts into the numbers of TAutoAssignSettings, where -1
 * stands for no limit throughout. HandicapLabel and the rating test share DanishKey, so the label
 * follows the value that is tested.
 */
#include "entries/autoassign.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/orchandicaps.h"

#include <QList>

namespace {

constexpr float kTolerance = 0.0000001f;

// TextToSingle reports success as 0, which is turned into true here.
bool ReadNumber(const QString& text, float& value)
{
    return TextToSingle(text, value) == 0;
}

// Both limits are inclusive, and -1 switches a limit off. With 95 and 105, a value of 105 passes
// and 106 does not.
bool InRange(float value, const TAutoAssignSettings& s)
{
    // A missing or zero rating is refused even when no limit is set, so an unrated entry does not
    // slip into a rated group.
    if (value < 0.001f)
        return false;
    if (s.lo != -1 && s.lo > value + kTolerance)
        return false;
    if (s.hi != -1 && value > s.hi + kTolerance)
        return false;
    return true;
}

bool ValueMatches(TData_RaceFile& rf, const QString& id, const QString& key, int idx1,
                  const TAutoAssignSettings& s)
{
    float value = 0;
    return ReadNumber(rf.Getkey(id, key, idx1, 0), value) && InRange(value, s);
}

// The DH key by the reference limit (the lower one when set, else the upper): below 5 the time-on-time
// factor, from 5 the time-on-distance allowance. Empty when no limit is set.
QString DanishKey(const TAutoAssignSettings& s)
{
    // The lower limit decides when both are set: 0.8 to 9 picks the factor, and no lower limit
    // with an upper one of 650 picks the allowance. A negative limit other than -1 gives no key,
    // and RatingMatches then accepts no entry.
    const float reference = s.lo != -1 ? s.lo : s.hi;
    if (reference == -1)
        return QString();
    if (reference >= 0 && reference < 5)
        return QStringLiteral("Dansk-TOT");
    if (reference >= 5)
        return QStringLiteral("Dansk-TOD");
    return QString();
}

// The certificate and boat filters run before the rating is determined, so
// ORCTimeOnDistanceHandicap is called only for entries that passed them.
bool OrcMatches(TData_RaceFile& rf, const QString& id, const TAutoAssignSettings& s)
{
    const certificateType kind = rf.GetCertificateType(id);
    switch (s.certificates) {
    case TAutoAssignSettings::BeideArten:
        if (kind != _IMSCertificate && kind != _ClubCertificate)
            return false;
        break;
    case TAutoAssignSettings::NurORCint:
        if (kind != _IMSCertificate)
            return false;
        break;
    case TAutoAssignSettings::NurORCClub:
        if (kind != _ClubCertificate)
            return false;
        break;
    }
    // The racer/cruiser choice is offered only while ORCint certificates can be chosen.
    if (s.certificates != TAutoAssignSettings::NurORCClub) {
        // A club certificate does not count as a racer, whatever its yacht type says. With both
        // kinds allowed, NurCruiser therefore lets club certificates through and NurRacer drops
        // them.
        const bool racer = kind == _IMSCertificate
                           && rf.Getkey(id, QStringLiteral("Imsbrief_YachtTyp"), 0, 0).toUpper().startsWith(u'R');
        if (s.racerCruiser == TAutoAssignSettings::NurCruiser && racer)
            return false;
        if (s.racerCruiser == TAutoAssignSettings::NurRacer && !racer)
            return false;
    }
    float value = 0;
    if (s.useCdl) {
        // An unreadable CDL becomes 0, which InRange refuses.
        if (!ReadNumber(rf.Getkey(id, QStringLiteral("Imsbrief_CDL"), 0, 0), value))
            value = 0;
    } else {
        value = ORCTimeOnDistanceHandicap(rf, id, false, 0);
    }
    return InRange(value, s);
}

bool RatingMatches(TData_RaceFile& rf, const QString& id, const QString& type, const TAutoAssignSettings& s)
{
    if (type == u"Yardstick")
        return ValueMatches(rf, id, QStringLiteral("Yardstick"), 0, s);
    if (type == u"B.A.Z.")
        return ValueMatches(rf, id, QStringLiteral("B.A.Z."), 0, s);
    if (type == u"TCF")
        return ValueMatches(rf, id, QStringLiteral("TCFScoringFactor"), 0, s);
    // Catstick is read at index 1, unlike the other types, which use index 0.
    if (type == u"Catstick")
        return ValueMatches(rf, id, QStringLiteral("Catstick"), 1, s);
    if (type == u"DH") {
        const QString key = DanishKey(s);
        return !key.isEmpty() && ValueMatches(rf, id, key, 0, s);
    }
    if (type == u"IMS" || type == u"ORC")
        return OrcMatches(rf, id, s);
    // A type without a rating rule accepts the entry here, leaving the decision to the boat type
    // and club filters.
    return true;
}

} // namespace

float AutoAssignLimit(const QString& text)
{
    float value = 0;
    return ReadNumber(text, value) ? value : -1;
}

bool IsAutoAssignLimitRefused(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Since -1 is the marker for no limit, a typed "-1" is refused as well.
    return !trimmed.isEmpty() && trimmed != AutoZuordTexte::Alle && AutoAssignLimit(trimmed) == -1;
}

QString AutoAssignLimitText(const QString& stored, float& limit)
{
    limit = AutoAssignLimit(stored);
    // The stored text is shown as it was written, not reformatted from the number.
    return limit == -1 ? AutoZuordTexte::Alle : stored;
}

bool AutoAssignTakesEveryEntry(const QString& boatType, const QString& club, const QString& wertungsart)
{
    // A rating rule counts even without limits, because entries lacking a usable rating are still
    // left out.
    return boatType.isEmpty() && club.isEmpty() && !HasRatingRule(wertungsart);
}

bool HasRatingRule(const QString& type)
{
    // Keep this list in step with the branches of RatingMatches: a type listed here without a
    // branch there would take every entry without the warning.
    static const QStringList types = {QStringLiteral("Yardstick"), QStringLiteral("B.A.Z."), QStringLiteral("TCF"),
                                      QStringLiteral("Catstick"),  QStringLiteral("DH"),     QStringLiteral("ORC"),
                                      QStringLiteral("IMS")};
    return types.contains(type);
}

QString HandicapLabel(const QString& type, float lo, float hi, bool useCdl)
{
    if (type == u"Yardstick")
        return QStringLiteral("Yardstick");
    if (type == u"B.A.Z.")
        return QStringLiteral("B,A.Z.");
    if (type == u"TCF")
        return QStringLiteral("TCF");
    if (type == u"Catstick")
        return QStringLiteral("Cat LW");
    if (type == u"DH") {
        TAutoAssignSettings s;
        s.lo = lo;
        s.hi = hi;
        const QString key = DanishKey(s);
        return key.isEmpty() ? QString() : key == u"Dansk-TOT" ? QStringLiteral("DH tot") : QStringLiteral("DH tod");
    }
    if (type == u"IMS")
        return useCdl ? QStringLiteral("CDL (ORCint)") : QStringLiteral("GP (ORCint)");
    if (type == u"ORC")
        return useCdl ? QStringLiteral("CDL (ORC Club)") : QStringLiteral("GP (ORC Club)");
    return QString();
}

QStringList RunAutoAssign(TData_RaceFile& rf, const QString& groupID, const TAutoAssignSettings& s)
{
    const QString type = rf.Getkey(groupID, QStringLiteral("Wertungsart"), 0, 0);
    TData_Meldeliste entries(rf);
    entries.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);

    // With write set to false, an item yields only its log line and the entry's key is left alone.
    // Keeping both in one list holds the log in the order of the entries.
    struct Change {
        QString id;
        QString assigned;
        QString log;
        bool write = true;
    };
    QList<Change> changes;
    QStringList log{AutoZuordTexte::LogKopf};
    // The separator belongs to the member text. For group "G1", the list "G2;" grows to "G2;G1;",
    // and removing "G1;" later leaves "G2;" with no stray separator.
    const QString member = groupID + u';';
    for (int i = 0; i < entries.anzahl(); ++i) {
        const QString id = entries.id(i);
        bool matches = RatingMatches(rf, id, type, s);
        // Only the entry's text is upper-cased, so the boat type and club filters must arrive in
        // capitals. They match anywhere within the text.
        if (matches && !s.boatType.isEmpty())
            matches = rf.Getkey(id, QStringLiteral("Bootsklasse"), 0, 0).toUpper().contains(s.boatType);
        if (matches && !s.club.isEmpty())
            matches = rf.Getkey(id, QStringLiteral("Club"), 0, 0).toUpper().contains(s.club)
                      && rf.Getkey(id, QStringLiteral("ClubKz"), 0, 0).toUpper().contains(s.club);
        const QString assigned = rf.Getkey(id, kClassesAssignedToYacht, 0, 0);
        const qsizetype position = assigned.indexOf(member);
        const QString sail = rf.Getkey(id, QStringLiteral("Nat+Segelnr"), 0, 0);
        if (matches && position < 0) {
            // NurOhneAndereGruppe needs a blank group list. With KeineZuordnen neither condition
            // holds, and the matching entry gets no change and no log line.
            const bool assign = s.assign == TAutoAssignSettings::AlleZutreffenden
                                || (s.assign == TAutoAssignSettings::NurOhneAndereGruppe && assigned.trimmed().isEmpty());
            if (assign)
                changes.append({id, assigned + member, AutoZuordTexte::LogZugeordnet + sail});
        } else if (!matches && position >= 0) {
            // With KeineAufheben an entry that no longer matches stays in the group, also without
            // a log line.
            if (s.unassign == TAutoAssignSettings::AlleNichtZutreffenden) {
                QString removed = assigned;
                removed.remove(position, member.size());
                changes.append({id, removed, AutoZuordTexte::LogEntfernt + sail});
            }
        } else if (matches) {
            // The empty list text is a placeholder: because of the false flag it is not written.
            changes.append({id, QString(), AutoZuordTexte::LogNochDrin + sail, false});
        }
    }
    for (const Change& change : changes) {
        if (change.write)
            rf.Setkey(change.id, kClassesAssignedToYacht, 0, 0, change.assigned);
        log.append(change.log);
    }
    // The number is that of all entries examined, not of those changed.
    log.append(QStringLiteral("Process completed.(Searched in %1 yachts)").arg(entries.anzahl()));
    return log;
}
