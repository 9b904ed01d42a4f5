#include "core/racefile.h"

// Brings a race file written by an earlier version up to date.
void TData_RaceFile::UpdateRaceFile()
{
}

void TData_RaceFile::UpdateMeldungClassAndParticipation(const QString& ID)
{
    Q_UNUSED(ID);
}
