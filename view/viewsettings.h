#pragma once
// The results window's settings, kept twice: in the race file (STAMMDATEN "DialogDataWerte", one element
// per setting, so they travel with the regatta) and in a profile section of "zrg.ini" ("Default" for the
// entry list, "Default1" ... "Default6" for the result lists, so they stay with the installation). A
// table row per setting says where it is kept and which store decides when the settings are loaded.

#include "view/viewoptions.h"

#include <QString>

class IniDocument;
class TData_RaceFile;

// Which of the conditional boxes the window shows after a load.
struct ViewSettingsVisibility {
    bool jahrgang = false;        // "Jahrgang": "Zentral_Jahrgang" is "Y"
    bool vorschoter = false;      // both crew boxes: "Zentral_Vorschoter" is "Y"
    bool handicapORC = false;     // each handicap box: its switch is "Y"
    bool handicapIMS = false;
    bool handicapYSZ = false;
    bool handicapYSZOeSV = false;
    bool handicapTCF = false;
    bool handicapBAZ = false;
    bool labelHandicap = false;   // hidden for a class-only regatta
    bool gphOrCdl = false;        // "Zentral_ORCFunktionen" or "Zentral_IMSFunktionen" is "Y"
};

// The profile name a save writes: "Default" for list type 0, "Default" and the number otherwise.
QString ViewProfileName(int listType);

// Writes every setting to "DialogDataWerte" (race-file memory, not flushed) and to the profile `profile`
// of `ini` ("Default0" and the empty name stand for "Default"), and records the profile as the last one
// saved. The caller writes `ini` to disk.
void SaveViewSettings(const ViewOptions& options, TData_RaceFile& rf, IniDocument& ini, const QString& profile);

// Sets `options` from both stores: the list type comes from the last saved profile's name, each row
// from the store its table line names. Returns which conditional boxes to show.
ViewSettingsVisibility LoadViewSettings(ViewOptions& options, TData_RaceFile& rf, const IniDocument& ini);

// The same on the installation's "zrg.ini" beside the program; the save writes the file (EFileWriteError).
void SaveViewSettings(const ViewOptions& options, TData_RaceFile& rf, const QString& profile);
ViewSettingsVisibility LoadViewSettings(ViewOptions& options, TData_RaceFile& rf);
