#pragma once
// The entry list's per-regatta settings: one multi-valued STAMMDATEN key, "DiaDataYachtsDiologSettings",
// one slot per choice (which fields the editor offers, which columns the table shows, the nation of new
// entries, the sort item, the crew minimum). A switch slot is on exactly when it holds "Y".

#include "core/racefile.h"

#include <QString>
#include <array>

namespace EntrySettingsSlot {
constexpr int Startnr = 0, Meldedatum = 1, ClubKz = 3, ClubNr = 4, ClubLang = 5, Adresse = 6, Heimat = 7,
              Eigner = 8, Bootsklasse = 9, Akkreditierung = 10, Bootsname = 11, Rangliste = 12, Memo = 13,
              Nation = 14, Yardstick = 15, Tcf = 16, OrcIntGp = 17, OrcIntIlc = 18, OrcClubGp = 19, DhTod = 20,
              DhTot = 21, Catstick = 22, Sort = 23, CrewMinimum = 24, Verbandsid = 25, Mmsi = 26, LoA = 27,
              Schiffsfarbe = 28, AmtlKz = 29, Ukw = 30, Geschlecht = 31;
constexpr int Count = 32;
} // namespace EntrySettingsSlot

// Writes made while it lives are view choices (the sort order, and the columns choosing a sort switches
// on): they are kept with the regatta's settings and travel with the working copy and the next save, but
// looking at the list in another order is no change the program has to ask about when the file is closed.
using TViewChoiceWrites = TData_RaceFile::WritesWithoutSaveQuestion;

struct TEntryDialogSettings {
    // Switch slots by element (sub-element 0); the elements 2, 14, 23 and 24 are no switches.
    std::array<bool, EntrySettingsSlot::Count> on{};
    bool meldegeld = false; // [1,1], the fee panel
    bool bootdaten = false; // [9,1], the boat data as a whole
    QString nation;         // [14]
    int sortIndex = 0;      // [23]; -1 for a sort box without selection
    int crewMinimum = 0;    // [24], 0 to 5

    // The boxes the "Bootdaten" box enables and disables.
    static constexpr int BootdatenBoxes[] = {EntrySettingsSlot::Bootsklasse, EntrySettingsSlot::Bootsname,
                                             EntrySettingsSlot::AmtlKz,      EntrySettingsSlot::Eigner,
                                             EntrySettingsSlot::Schiffsfarbe, EntrySettingsSlot::Ukw,
                                             EntrySettingsSlot::LoA,         EntrySettingsSlot::Mmsi};
    static bool IsSwitchSlot(int slot);
    // A switch slot that is on while nothing is stored in it: the club abbreviation, so that a new
    // regatta's entry editor offers the club field beside the sail number and the names. Such a slot
    // is stored "N" when switched off.
    static bool IsOnByDefault(int slot);
    // Whether switch slot `slot` is on in `raceFile`: "Y", or nothing stored in a slot on by default.
    static bool SlotOn(TData_RaceFile& raceFile, int slot);

    // Every slot from its own element. Loading does not apply what a click on "Bootdaten" does to the
    // other boxes: that would replace the user's stored choices just by opening the window. A sort or
    // crew-minimum slot that is no whole number reads as 0.
    void Load(TData_RaceFile& raceFile);
    // Writes every slot. A switch that reads as its default and is stored empty stays empty, so saving
    // settings nobody changed leaves the race file unchanged. The sort slot is a view choice (TViewChoiceWrites).
    void Save(TData_RaceFile& raceFile) const;

    // The sort slot to save: the sort box's choice, or, while the box holds no items yet (the window was
    // never activated), the stored choice unchanged.
    void KeepSortChoice(TData_RaceFile& raceFile, int boxItems, int boxIndex);

    // The user's click on "Bootdaten": ticked turns boat class, boat name and registration on and owner,
    // colour, VHF, length and MMSI off; unticked turns the eight boxes and the start number off.
    void BootdatenClicked(bool ticked);
};
