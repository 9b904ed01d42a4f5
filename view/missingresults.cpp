/*
 * Turns an engine error text about an empty finishing time or rank into the entry it names and the
 * races where that entry lacks a result, then into a German hint. The message supplies only the
 * boat; the races come from scanning the race file. An unrelated message or unknown boat leaves
 * the ID empty, which the hint turns into empty text.
 */
#include "view/missingresults.h"

#include "core/meldeliste.h"
#include "core/racefile.h"
#include "scoring/participation.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// One non-empty key is enough, so a boat with only a status counts as having a result.
bool HasResult(TData_RaceFile& rf, const QString& ID, int race)
{
    for (const char* key : {"Zielplatz", "Zielzeit", "Status"})
        if (!rf.Getkey(ID, QString::fromLatin1(key), race, 0).isEmpty())
            return true;
    return false;
}

} // namespace

TMissingResults MissingResultsOf(TData_RaceFile& rf, const QString& groupID, const QString& errorText)
{
    TMissingResults missing;
    static const QRegularExpression message(
        QStringLiteral(R"re(\[E:66[01]\] Invalid finishing (?:time|rank) "" of yacht "([^"]*)" in race \d+)re"));
    const QRegularExpressionMatch match = message.match(errorText);
    if (!match.hasMatch())
        return missing;
    missing.yacht = match.captured(1);
    TData_Meldeliste entries(rf);
    // The list is not narrowed by groupID, which enters only through ParticipatesInRace below.
    entries.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    for (int i = 0; i < entries.anzahl() && missing.ID.isEmpty(); ++i) {
        const QString id = entries.id(i);
        // Compared exactly as captured, blanks included; simplified() is applied only for display.
        if (rf.Getkey(id, QStringLiteral("Nat+Segelnr"), 0, 0) == missing.yacht)
            missing.ID = id;
    }
    if (missing.ID.isEmpty())
        return missing;
    for (int race = 1; race <= rf.AnzWf(); ++race) {
        if (HasResult(rf, missing.ID, race) || !ParticipatesInRace(rf, missing.ID, race, groupID))
            continue;
        // A race nobody has a result in is not sailed yet: nothing is missing there.
        bool sailed = false;
        // With results of other boats in races 1 and 2 and this boat's only in 1, race 2 is
        // reported and race 3 is not.
        for (int i = 0; i < entries.anzahl() && !sailed; ++i)
            sailed = entries.id(i) != missing.ID && HasResult(rf, entries.id(i), race);
        if (sailed)
            missing.races << race;
    }
    return missing;
}

QString MissingResultsHint(const TMissingResults& missing)
{
    if (missing.ID.isEmpty() || missing.races.isEmpty())
        return QString();
    QStringList races;
    for (const int race : missing.races)
        races << QString::number(race);
    const QString where = missing.races.size() == 1 ? QStringLiteral("in Wettfahrt ") + races.first()
                                                    : QStringLiteral("in den Wettfahrten ") + races.join(QStringLiteral(", "));
    // The two-argument arg() fills both places in one pass, so a "%2" inside the yacht text stays
    // as it is.
    return QStringLiteral("Dem Boot %1 fehlt das Ergebnis %2, daher kann die Serie nicht gewertet werden. "
                          "Im Fenster \"Wettfahrt\" der Wettfahrt einen Status geben (DNC, wenn es nicht ins "
                          "Startgebiet kam), oder in den Stammdaten \"Alle Yachten ohne Ergebnis als DNC werten\" "
                          "einschalten.")
        .arg(missing.yacht.simplified(), where);
}
