/*
 * Loads the entry list's settings from one multi-valued race file key into a struct and saves them
 * back. Load and Save share the slot classification and the defaults, so an empty slot has the
 * same meaning in both directions, and the write helpers leave it empty while the value equals
 * that default. Between the two, the struct is changed in memory only, by the click rule for the
 * boat data and by the choice of sort order.
 */
#include "entries/entrysettings.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

namespace {

int WholeNumberOrZero(const QString& stored)
{
    bool ok = false;
    const int value = TrimBlanks(stored).toInt(&ok);
    return ok ? value : 0;
}

// An empty slot reads as its default, so the default is not written over it.
void WriteSwitch(TData_RaceFile& rf, int idx1, int idx2, bool on, bool onByDefault = false)
{
    // Both conditions are needed: once a slot holds text, going back to the default must overwrite
    // it, or the old "Y" would stay. ClubKz left on stays empty, but switched off it becomes "N".
    if (on == onByDefault && rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, idx1, idx2).isEmpty())
        return;
    rf.Setkey(kStammdaten, kDiaDataYachtsDiologSettings, idx1, idx2, on ? QStringLiteral("Y") : QStringLiteral("N"));
}

// An empty slot reads as 0, so 0 is not written over it.
void WriteNumber(TData_RaceFile& rf, int idx1, int value)
{
    if (value == 0 && rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, idx1, 0).isEmpty())
        return;
    rf.Setkey(kStammdaten, kDiaDataYachtsDiologSettings, idx1, 0, QString::number(value));
}

} // namespace

bool TEntryDialogSettings::IsSwitchSlot(int slot)
{
    using namespace EntrySettingsSlot;
    // Slot 2 has no name, and the other three exclusions hold text or numbers; as switches, Save
    // would write "Y" or "N" over them.
    return slot >= 0 && slot < Count && slot != 2 && slot != Nation && slot != Sort && slot != CrewMinimum;
}

bool TEntryDialogSettings::IsOnByDefault(int slot)
{
    return slot == EntrySettingsSlot::ClubKz;
}

bool TEntryDialogSettings::SlotOn(TData_RaceFile& rf, int slot)
{
    if (!IsSwitchSlot(slot))
        return false;
    const QString stored = rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0);
    // The default counts only for an empty slot: stored text other than "Y" means off, even for
    // ClubKz.
    return stored == u"Y" || (stored.isEmpty() && IsOnByDefault(slot));
}

void TEntryDialogSettings::Load(TData_RaceFile& rf)
{
    for (int slot = 0; slot < EntrySettingsSlot::Count; ++slot)
        on[slot] = SlotOn(rf, slot);
    // Sub-element 0 of these two elements belongs to the date and boat class switches, so the fee
    // and boat data flags sit in sub-element 1.
    meldegeld = rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, EntrySettingsSlot::Meldedatum, 1) == u"Y";
    bootdaten = rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, EntrySettingsSlot::Bootsklasse, 1) == u"Y";
    nation = rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, EntrySettingsSlot::Nation, 0);
    sortIndex = WholeNumberOrZero(rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, EntrySettingsSlot::Sort, 0));
    // -1 is let through as a sort box without selection; -2 and below become 0.
    if (sortIndex < -1)
        sortIndex = 0;
    crewMinimum = qBound(0, WholeNumberOrZero(rf.Getkey(kStammdaten, kDiaDataYachtsDiologSettings, EntrySettingsSlot::CrewMinimum, 0)), 5);
}

void TEntryDialogSettings::Save(TData_RaceFile& rf) const
{
    for (int slot = 0; slot < EntrySettingsSlot::Count; ++slot)
        if (IsSwitchSlot(slot))
            WriteSwitch(rf, slot, 0, on[slot], IsOnByDefault(slot));
    WriteSwitch(rf, EntrySettingsSlot::Meldedatum, 1, meldegeld);
    WriteSwitch(rf, EntrySettingsSlot::Bootsklasse, 1, bootdaten);
    // Unlike the switches and numbers, the nation is written without a check, so clearing it takes
    // effect.
    rf.Setkey(kStammdaten, kDiaDataYachtsDiologSettings, EntrySettingsSlot::Nation, 0, nation);
    {
        // The inner block ends this object's life right after the sort write; without it, the crew
        // minimum below would also count as a mere view choice.
        const TViewChoiceWrites viewChoice(rf);
        WriteNumber(rf, EntrySettingsSlot::Sort, sortIndex);
    }
    WriteNumber(rf, EntrySettingsSlot::CrewMinimum, crewMinimum);
}

void TEntryDialogSettings::BootdatenClicked(bool ticked)
{
    using namespace EntrySettingsSlot;
    bootdaten = ticked;
    if (ticked) {
        // Ticking leaves Startnr as it is; only unticking touches it.
        for (int slot : {Bootsklasse, Bootsname, AmtlKz})
            on[slot] = true;
        for (int slot : {Eigner, Schiffsfarbe, Ukw, LoA, Mmsi})
            on[slot] = false;
    } else {
        for (int slot : BootdatenBoxes)
            on[slot] = false;
        // Startnr is not among BootdatenBoxes, so the loop above does not reach it.
        on[Startnr] = false;
    }
}

void TEntryDialogSettings::KeepSortChoice(TData_RaceFile& raceFile, int boxItems, int boxIndex)
{
    if (boxItems > 0) {
        sortIndex = boxIndex;
        return;
    }
    // Loading into a separate object takes over the stored sort order alone; loading into this one
    // would discard the user's unsaved choices.
    TEntryDialogSettings stored;
    stored.Load(raceFile);
    sortIndex = stored.sortIndex;
}
