#pragma once
// The entry fee an entry owes under the fee rules of the race file's section "MELDEGELD". Plain logic
// over the race file (reads only), used by the entry detail editor and the lists.

#include <QString>

class TData_RaceFile;

// The sum, in single precision and in rule order, of the amounts of every rule the entry matches, each
// with its late-entry surcharge when the entry pays surcharges ("Meldung_AdditionalCharge" "Y"). A rule
// matches unless its group, category, race or boat-length limits exclude the entry; an empty condition
// excludes nobody and an unreadable number counts as 0. 0 without rules.
float MeldegeldAmountDue(TData_RaceFile& rf, const QString& ID);
