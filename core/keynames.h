#pragma once
// Names in the race file that many areas read: the master data's section and the keys several areas
// name. Every key is a row of the key table (core/keytable.h), which holds its default and type.

#include <QString>

// The section of the regatta's master data, its central switches and the settings of each race.
inline const QString kStammdaten = QStringLiteral("STAMMDATEN");

// Per race (element r): "Y" (the default) when the race is sailed within its start day, so a finish is a
// time of that day; "N" when every finish is given with its day.
inline const QString kEintaegigeWf = QStringLiteral("Zentral_EintaegigeWf");
