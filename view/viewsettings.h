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

// The regatta's switches that decide which parts of the results window it shows, read anew at every
// activation and page change, so a change in the master data shows in a window already open.
struct ViewPageSwitches {
    bool orcFunctions = false;  // the ORC boxes: "Zentral_ORCFunktionen" or "Zentral_IMSFunktionen" is "Y"
    bool teilnahmen = false;    // "Wettfahrten": "keine teilnahmen Beschraenkung" is "Y"
    bool raceTimes = false;     // the race times of "Einzelwettfahrten:": not a class-only regatta
    bool normierung = false;    // "BSVb Normierung": "wertungssystem" is "BSVb Formel"
    bool gruppensegeln = false; // page "Gruppensegeln": "StammdatenDataGruppensegeln" is "Y"
    bool federation = false;    // "zum OeSV senden", "Yardstick-Berechnung": "Zentral_Verbandsclub" and
                                // "Zentral_VerbandID" both set
    bool raceOffice = false;    // "zu RO senden": element 1 of "Zentral_VerbandID" is "Y"
    bool kangaroo = false;      // page "Spezial": some race n has element n of "KanguruhStart" "Y"
};
ViewPageSwitches ReadViewPageSwitches(TData_RaceFile& rf);

// The results window's settings with the keys it keeps beside the two stores: "NumDiscards" (the
// discards field), "DiaDataSelectedClasses" (the ticked groups) and the list language's preset.
class ViewSettingsStore {
public:
    explicit ViewSettingsStore(TData_RaceFile& rf) : m_rf(rf) {}

    // The load of an activation: both stores as LoadViewSettings reads them, the discards ("NumDiscards"
    // first) shown within 0 to the number of races, and "Wettfahrten" unticked where it is hidden. The
    // race file is only read.
    // EZrgError when "zrg.ini" cannot be read.
    ViewSettingsVisibility Load(ViewOptions& options);
    // Both stores; EFileWriteError when "zrg.ini" cannot be written (the race-file memory is written).
    void Save(const ViewOptions& options, const QString& profile);
    // "NumDiscards" := `discards`; an unchanged value leaves the race file unchanged.
    void StoreDiscards(int discards);
    // The sort choice of `listType`'s profile ("VSort", default 0; a choice of none counts as the first).
    int ProfileSortIndex(int listType) const;
    // The ticked groups, each ID followed by ";".
    QString SelectedClasses() const;
    // Stores them with every ";;" reduced to ";"; an unchanged value leaves the race file unchanged.
    void StoreSelectedClasses(const QString& selected);
    // The list language dialog's preset ("zrg.ini" [Language] "ViewNeu", default 1): 0 German, 1 English.
    int ListLanguageIndex() const;
    void StoreListLanguageIndex(int index);

private:
    TData_RaceFile& m_rf;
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
