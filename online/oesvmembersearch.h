#pragma once
// What the federation's member search shows of an answer: the result line under the search and the
// grid row of each member found, and the member it hands back. Plain functions, so every answer code
// can be checked without a window.

#include "online/oesvdataobjects.h"

#include <QString>
#include <QStringList>

// What "Übernehmen" hands back; texts as the dialog shows them.
struct TOeSVMember {
    QString Name;     // surname
    QString Vorname;
    QString KV;       // federation member number (address ID)
    QString Jahrgang; // birth date in the short date format; empty when the federation has none
    QString ClubKz;   // club short name
    QString Lizenzen;
};

// The result line for the answer `code` with `found` members; `good` lines show green, the others red.
struct TMemberSearchLine {
    QString text;
    bool good = false;
};
TMemberSearchLine MemberSearchResultLine(int code, int found);

// The grid row of the member found at `row` (from 0): its number in the list, then member number, first
// name, name, club, birth date ("dd.MM.yyyy", empty when unknown), salutation and an empty licence cell.
QStringList MemberSearchRow(int row, const Coesv_MitgliedDO& member);
