/*
 * Each overload passes its window and the caller's race file on to linking functions, keeping no
 * state of its own.
 */
#include "support/programopeners.h"

#include "app/entrywindows.h"
#include "app/importwindows.h"
#include "entries/zrg_meldeliste.h"

void SetProgramOpeners(TZRGMeldeliste& window, TData_RaceFile& rf, const TYardstickRequest& requestYardstick)
{
    LinkEntryListImports(window, rf, requestYardstick);
    // The list's own editor must exist by now; it gets the same link as a standalone editor.
    LinkEntryEditor(*window.DetailEditor(), rf);
}

void SetProgramOpeners(TMeldungDetailEditor& editor, TData_RaceFile& rf)
{
    LinkEntryEditor(editor, rf);
}

void SetProgramOpeners(TCrewRows& rows, TData_RaceFile& rf)
{
    AttachCrewMemberSearch(rows, rf, FederationCrewMemberSearch());
}

void SetProgramOpeners(TZRGView& window, TData_RaceFile& rf)
{
    LinkResultsWindowFederation(window, rf);
}
