#pragma once
// The crew tab's "OeSV Segler suchen und hinzufügen": a new crew row is added, the federation's member
// search runs with the regatta's federation login, and a member taken over fills that new row. A
// cancelled or failed search writes nothing.

#include "online/oesvmembersearch.h"

#include <QString>

#include <functional>
#include <optional>

class CoreUi;
class TCrewRows;
class TData_RaceFile;

// The search, given the login: the modal member search window its opener gives.
using TCrewMemberSearch =
    std::function<std::optional<TOeSVMember>(CoreUi& ui, const QString& user, const QString& password)>;

// Enables the crew tab's search button and connects it to `search`, in place of a search connected before.
void AttachCrewMemberSearch(TCrewRows& rows, TData_RaceFile& raceFile, TCrewMemberSearch search);

// Writes the member into crew row n of entry ID: the name as first name, a blank and name, the member
// number, the birth year (the date's last four characters, nothing without a date), the club.
void WriteCrewMember(TData_RaceFile& raceFile, const QString& ID, int n, const TOeSVMember& member);
