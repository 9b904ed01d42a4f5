#pragma once
// The openers the main window sets on the windows that reach other areas' windows, set the same way on
// a window a test makes itself: the test then opens the program's real dialogs through the window.

#include "app/federationyardsticks.h"
#include "imports/zrg_yardstick.h"

class TCrewRows;
class TData_RaceFile;
class TMeldungDetailEditor;
class TZRGMeldeliste;
class TZRGView;

// The entry list's import window, SwissSailing import, yardstick table and IRC search, and its entry
// editor's. A test that answers the federation's yardstick list itself gives its own `requestYardstick`.
void SetProgramOpeners(TZRGMeldeliste& window, TData_RaceFile& rf,
                       const TYardstickRequest& requestYardstick = RequestFederationYardsticks);
// The entry editor's federation member searches and club window.
void SetProgramOpeners(TMeldungDetailEditor& editor, TData_RaceFile& rf);
// The crew tab's federation member search.
void SetProgramOpeners(TCrewRows& rows, TData_RaceFile& rf);
// The results window's federation window for "zum OeSV senden".
void SetProgramOpeners(TZRGView& window, TData_RaceFile& rf);
