#pragma once
// Assigning entries to one scoring group by rule, without a screen: the entry's rating value of the
// group's scoring type must lie within the group's limits ("grenzeLo", "grenzeHi"), and the filters on
// boat type, club and certificate must hold. The run writes only the entries' "ClassesAssignedToYacht".

#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace AutoZuordTexte {
inline const QString Caption = QStringLiteral("Ostrel RS Automatische Gruppen Zuordnung");
inline const QString Alle = QStringLiteral("<all>");
inline const QString KeineGruppe = QStringLiteral("Please select a class to assign to!");
inline const QString FrageAlle = QStringLiteral("This will assign all yachts to this class! Continue?");
inline const QString LogKopf = QStringLiteral("Log data:");
inline const QString LogNochDrin = QStringLiteral("still in :  ");
inline const QString LogZugeordnet = QStringLiteral("Assigned:   ");
inline const QString LogEntfernt = QStringLiteral("Unassigned: ");
inline QString GrenzeKeineZahl(const QString& text)
{
    return QStringLiteral("Die Grenze \"%1\" ist keine Zahl. Bitte eine Zahl eingeben oder das Feld leer lassen "
                          "(keine Grenze). Es wurde nichts zugeordnet.")
        .arg(text.trimmed());
}
} // namespace AutoZuordTexte

struct TAutoAssignSettings {
    enum Assign { AlleZutreffenden, NurOhneAndereGruppe, KeineZuordnen };
    enum Unassign { AlleNichtZutreffenden, KeineAufheben };
    enum Certificates { BeideArten, NurORCint, NurORCClub };
    enum RacerCruiser { CruiserUndRacer, NurCruiser, NurRacer };
    Assign assign = AlleZutreffenden;
    Unassign unassign = AlleNichtZutreffenden;
    Certificates certificates = BeideArten;
    RacerCruiser racerCruiser = CruiserUndRacer;
    bool useCdl = false;      // "GPH / CDL" for "IMS" and "ORC"
    QString boatType;         // searched in "Bootsklasse", empty for no filter
    QString club;             // searched in "Club" and in "ClubKz", empty for no filter
    float lo = -1, hi = -1;   // the group's limits, -1 for none
};

// A limit text as the window reads it: the number, or -1 when it is no number (an empty text or "<all>").
float AutoAssignLimit(const QString& text);
// A typed limit that is neither empty, "<all>" nor a number: running with it as "no limit" would assign
// entries the user meant to keep out, so the run refuses it.
bool IsAutoAssignLimitRefused(const QString& text);
// The limit text the window shows for a stored limit, and the limit it stands for: a limit that is no
// number shows as "<all>".
QString AutoAssignLimitText(const QString& stored, float& limit);
// True when the run would assign every entry (no boat type, no club, a type without a rating rule), which
// the user is warned about first.
bool AutoAssignTakesEveryEntry(const QString& boatType, const QString& club, const QString& wertungsart);
// The types whose entries are tested by a rating value.
bool HasRatingRule(const QString& wertungsart);
// The label beside the limits: the rating value the group's type is tested by.
QString HandicapLabel(const QString& wertungsart, float lo, float hi, bool useCdl);

// Runs the assignment for group `groupID` and gives the log lines. Every entry is evaluated before
// the first change, so an unreadable certificate (the engine's numbered error, thrown on) changes
// nothing.
QStringList RunAutoAssign(TData_RaceFile& rf, const QString& groupID, const TAutoAssignSettings& settings);
