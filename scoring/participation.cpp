#include "scoring/participation.h"

#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/racecalculationerror.h"

namespace {

const QString kStammdaten = QStringLiteral("STAMMDATEN");
const QString kParticipations = QStringLiteral("ParticipationsOfYacht");
constexpr int kSecondsPerDay = 86400;

QString Quoted(const QString& value)
{
    return u'"' + value + u'"';
}

bool OwnGroupStarts(TData_RaceFile& rf)
{
    return TrimBlanks(rf.Getkey(kStammdaten, QStringLiteral("Zentral_Gruppen"), 0, 0)) != u"N";
}

// A start line split into its parts: group ID, time text, then the entry IDs. Whole IDs are compared,
// so "M 1" is never found in a line of "M 11".
bool LineHoldsEntry(const QStringList& parts, const QString& ID)
{
    for (qsizetype i = 2; i < parts.size(); ++i)
        if (parts[i] == ID)
            return true;
    return false;
}

} // namespace

bool ParticipatesInRace(TData_RaceFile& rf, const QString& ID, int Race, const QString& GroupID)
{
    if (rf.Getkey(ID, kParticipations, 0, Race) == u"N")
        return false;
    if (GroupID.isEmpty())
        return true;
    for (int k = 1;; ++k) {
        const QString group = rf.Getkey(ID, kParticipations, k, 0);
        if (group.isEmpty())
            return true; // not listed under the group: nothing excludes it
        if (group == GroupID)
            return rf.Getkey(ID, kParticipations, k, Race) != u"N";
    }
}

GroupStartLines BuildGroupStartLines(TData_RaceFile& rf, int Race)
{
    GroupStartLines lines;
    if (!OwnGroupStarts(rf))
        return lines;
    TData_Wertungsgruppenliste groups(rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    TData_Meldeliste entries(rf);
    const QString raceText = QString::number(Race);
    for (int g = 0; g < groups.anzahl(); ++g) {
        const QString groupID = groups.id(g);
        const QString time = TrimBlanks(rf.Getkey(groupID, QStringLiteral("RelStartzeit"), Race, 0));
        int seconds = 0;
        if (time.isEmpty() || TimeTextToSeconds(time, seconds) != 0)
            continue;
        QString line = groupID + u';' + time + u';';
        entries.GetMeldeliste(groupID, raceText, QString(), QString(), false, QString(), 0, 0);
        for (int e = 0; e < entries.anzahl(); ++e)
            line += entries.id(e) + u';';
        lines.append(line);
    }
    return lines;
}

int YachtStartTime(TData_RaceFile& rf, const GroupStartLines& Lines, const QString& ID, int Race,
                   bool SingleDay, bool NoStartNeeded)
{
    const QString yacht = Quoted(rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0));
    const QString inRace = QStringLiteral(" in race ") + QString::number(Race);

    int offset = -1;
    if (OwnGroupStarts(rf)) {
        QString firstLabel;
        for (const QString& line : Lines) {
            const QStringList parts = line.split(u';');
            if (parts.size() < 3 || !LineHoldsEntry(parts, ID))
                continue;
            int seconds = 0;
            if (TimeTextToSeconds(parts[1], seconds) != 0)
                continue;
            const QString label = rf.Getkey(parts[0], QStringLiteral("Name"), 0, 0) + u'[' + parts[1] + u']';
            if (offset < 0) {
                offset = seconds;
                firstLabel = label;
            } else if (seconds != offset) {
                throw ERaceCalculationError(QStringLiteral("[E:610] Various starting times assigned to yacht ")
                                            + yacht + inRace + QStringLiteral(": ") + firstLabel
                                            + QStringLiteral(", ") + label);
            }
        }
    } else {
        offset = 0;
    }
    if (NoStartNeeded && offset < 0)
        offset = 0;
    if (offset < 0)
        throw ERaceCalculationError(QStringLiteral("[E:611] Yacht ") + yacht
                                    + QStringLiteral(" is not assigned a class with a valid starting time")
                                    + inRace);

    const QString startText = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), Race, 0);
    int start = 0;
    if (DateTimeTextToSeconds(startText, start) != 0 && !(SingleDay && TimeTextToSeconds(startText, start) == 0))
        throw ERaceCalculationError(QStringLiteral("[E:608] Time of race start ") + Quoted(startText)
                                    + QStringLiteral(" invalid") + inRace);
    if (SingleDay)
        start %= kSecondsPerDay;

    const int result = CheckedAdd(start, offset, QStringLiteral("start time of yacht ") + yacht);
    if (SingleDay && result > kSecondsPerDay)
        throw ERaceCalculationError(QStringLiteral("[E:609] Start time of yacht ") + yacht
                                    + QStringLiteral(" is longer than one day. Time of global start+class time= ")
                                    + Quoted(SecondsToDisplayTime(result))
                                    + QStringLiteral(" which is not allowed for ") + Quoted(QStringLiteral("one-day-race"))
                                    + QStringLiteral(" setting"));
    return result;
}
