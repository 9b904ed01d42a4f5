#pragma once
// The openers the main window sets on the windows that reach other areas' windows, set the same way on
// a window a test makes itself: the test then opens the program's real dialogs through the window.

#include "app/federationyardsticks.h"
#include "imports/zrg_yardstick.h"

class TData_RaceFile;
class TZRGMeldeliste;

// The entry list's import window, SwissSailing import, yardstick table and IRC search. A test that
// answers the federation's yardstick list itself gives its own `requestYardstick`.
void SetProgramOpeners(TZRGMeldeliste& window, TData_RaceFile& rf,
                       const TYardstickRequest& requestYardstick = RequestFederationYardsticks);
