#include "support/programopeners.h"

#include "app/importwindows.h"

void SetProgramOpeners(TZRGMeldeliste& window, TData_RaceFile& rf, const TYardstickRequest& requestYardstick)
{
    LinkEntryListImports(window, rf, requestYardstick);
}
