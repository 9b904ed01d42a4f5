#pragma once
// What the files of a race's reading share: the rows (scoring/racesettings.cpp), the series' inputs
// (scoring/racesettings_inputs.cpp) and the race settings kept between races
// (scoring/racesettings_kept.cpp).

#include "scoring/enginemessages.h"
#include "scoring/racesettings.h"

#include <QString>
#include <QStringView>

namespace RaceSettingsSteps {

// The place of `status` among the accepted statuses, -1 for any other text.
int AcceptedStatusIndex(QStringView status);

bool IsOneCharacter(QStringView text, char16_t c);

// A stored "Y" as 1 and "N" as 0, as TextToYesNo reads them; -1 for every other text.
int PlainYesNo(QStringView text);

// "RDGa", "RDGb" or "RDGc" as its redress mode; -1 for every other text.
int RedressModeOf(QStringView type);

// The key a row's value of `key` is stored under.
const QString& RowKeyName(RowKey key);

} // namespace RaceSettingsSteps
