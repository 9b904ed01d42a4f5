#pragma once
// Names in the race file that many areas read: the master data's section and the keys several areas
// name, each named as the key is. Every key is a row of the key table (core/keytable.h), which holds
// its default and type. A key only one file names keeps its constant there.

#include <QString>

// The section of the regatta's master data, its central switches and the settings of each race.
inline const QString kStammdaten = QStringLiteral("STAMMDATEN");
// The start of an entry's and of a scoring group's section name: the prefix, then the record's number.
inline const QString kEntryPrefix = QStringLiteral("M ");
inline const QString kGroupPrefix = QStringLiteral("G ");

// Per race (element r): "Y" (the default) when the race is sailed within its start day, so a finish is a
// time of that day; "N" when every finish is given with its day.
inline const QString kEintaegigeWf = QStringLiteral("Zentral_EintaegigeWf");

// The master data's keys.
inline const QString kWettfahrtstart = QStringLiteral("wettfahrtstart");
inline const QString kWettfahrtname = QStringLiteral("wettfahrtname");
inline const QString kKanguruhStart = QStringLiteral("KanguruhStart");
inline const QString kWertungssystem = QStringLiteral("wertungssystem");
inline const QString kDateFormat = QStringLiteral("DateFormat");
inline const QString kZentralYSZFunktionen = QStringLiteral("Zentral_YSZFunktionen"); // [0,0] yardstick, [0,1] federation yardstick
inline const QString kZentralMannschaftenYachtenProErgebnis = QStringLiteral("Zentral_MannschaftenYachtenProErgebnis");
// The entry list's and entry editor's settings of the regatta ([9,1] the yardstick field).
inline const QString kDiaDataYachtsDiologSettings = QStringLiteral("DiaDataYachtsDiologSettings");
inline const QString kOstrelUserName = QStringLiteral("OstrelUserName");
// The race officials' table: [0,1] the number of rows, [1..5, r] the columns of row r.
inline const QString kOrganisation = QStringLiteral("organisation");

// An entry's keys.
inline const QString kNation = QStringLiteral("Nation");
inline const QString kSegelnr = QStringLiteral("Segelnr");
inline const QString kNatSegelnr = QStringLiteral("Nat+Segelnr");
inline const QString kMannschaftskennung = QStringLiteral("Mannschaftskennung");
inline const QString kClassesAssignedToYacht = QStringLiteral("ClassesAssignedToYacht");
inline const QString kParticipationsOfYacht = QStringLiteral("ParticipationsOfYacht");
inline const QString kWertungsgruppen = QStringLiteral("Wertungsgruppen");
inline const QString kTeilnahme = QStringLiteral("Teilnahme");
// The kind of ORC certificate an entry holds ("IMS1.1", "ORC1.1"); empty without one.
inline const QString kImsbriefVersion = QStringLiteral("Imsbrief_Version");

// An entry's result of a race (element r).
inline const QString kZielplatz = QStringLiteral("Zielplatz");
inline const QString kZielzeit = QStringLiteral("Zielzeit");
inline const QString kStatus = QStringLiteral("Status");
inline const QString kZeitkorr = QStringLiteral("Zeitkorr");
inline const QString kTonnenBisZumZiel = QStringLiteral("TonnenBisZumZiel");

// A scoring group's keys.
inline const QString kName = QStringLiteral("Name");
inline const QString kWertungsart = QStringLiteral("Wertungsart");
inline const QString kFreigabe = QStringLiteral("freigabe");
inline const QString kIncludes = QStringLiteral("includes");
inline const QString kRelStartzeit = QStringLiteral("RelStartzeit");
inline const QString kWettfahrtgruppenkennzeichen = QStringLiteral("wettfahrtgruppenkennzeichen");
inline const QString kPickUpSpezGroupsToPick = QStringLiteral("PickUp_Spez_GroupsToPick");
inline const QString kImsSpezCourseLength = QStringLiteral("IMS_Spez_Course_Length");
inline const QString kOrcCourseLength = QStringLiteral("ORC_Course_Length");
inline const QString kOrcCalculationMethod = QStringLiteral("ORC_Calculation_Method");
inline const QString kYsSpezCourseLength = QStringLiteral("YS_Spez_Course_Length");
