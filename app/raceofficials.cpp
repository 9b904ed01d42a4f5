/*
 * Loads the officials' table from a race file, lets it be edited in memory and stores it again.
 * Read builds the rows through ROplus, from the numbered cells or, where no count is stored, from
 * the single texts. Edits change the list in memory only and reach the race file with the next
 * Write. Rows count from 0 in memory and from 1 in the file.
 */
#include "app/raceofficials.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

namespace {

// Element of each column in "organisation"; the row is the sub-element.
enum Column { ColAufgabe = 1, ColVorname, ColName, ColClub, ColLizenznr };

// A missing count and a stored "0" both give 0 here, so Read looks at the text itself to tell them
// apart.
int StoredCount(TData_RaceFile& raceFile)
{
    return TrimmedStrToIntDef(raceFile.Getkey(kStammdaten, kOrganisation, 0, 1), 0);
}

} // namespace

TRaceOfficials TRaceOfficials::Read(TData_RaceFile& raceFile)
{
    TRaceOfficials table;
    const int n = StoredCount(raceFile);
    // The single texts are taken over once, while the table was never written: a table the user emptied
    // keeps its count of 0, and what was deleted stays deleted.
    if (raceFile.Getkey(kStammdaten, kOrganisation, 0, 1).trimmed().isEmpty()) {
        // The old "Organisation" text lies at [0,0] of the same key that holds the count at [0,1],
        // so neither overwrites the other.
        const struct {
            const char16_t* task;
            QString key;
            int idx1;
        } singles[] = {{u"Wettfahrtleiter", RaceOfficialsKeys::Wettfahrtleiter, 0},
                       {u"Schiedsgericht", RaceOfficialsKeys::Schiedsgericht, 0},
                       {u"Auswertung", RaceOfficialsKeys::Auswertung, 0},
                       {u"Organisation", kOrganisation, 0}};
        // The whole text becomes the name and the first name stays empty, so ROplus leaves out a
        // text that is empty.
        for (const auto& single : singles)
            table.ROplus(QString::fromUtf16(single.task), QString(),
                         raceFile.Getkey(kStammdaten, single.key, single.idx1, 0), QString(), QString());
        // Nothing converted leaves the file as it is.
        if (table.count() > 0)
            table.Write(raceFile);
        return table;
    }
    // Rows left out by ROplus close the gap: if row 2 of 3 has no names, row 3 gets index 1. The
    // file keeps its three rows until the next Write.
    for (int r = 1; r <= n; ++r) {
        table.ROplus(raceFile.Getkey(kStammdaten, kOrganisation, ColAufgabe, r),
                     raceFile.Getkey(kStammdaten, kOrganisation, ColVorname, r),
                     raceFile.Getkey(kStammdaten, kOrganisation, ColName, r),
                     raceFile.Getkey(kStammdaten, kOrganisation, ColClub, r),
                     raceFile.Getkey(kStammdaten, kOrganisation, ColLizenznr, r));
    }
    return table;
}

void TRaceOfficials::Write(TData_RaceFile& raceFile) const
{
    // Must be read before the new count is stored at the end, or the rows to clear would no longer
    // be known.
    const int previous = StoredCount(raceFile);
    for (int i = 0; i < count(); ++i) {
        const TRaceOfficial& row = m_rows[i];
        const int r = i + 1;
        raceFile.Setkey(kStammdaten, kOrganisation, ColAufgabe, r, row.Aufgabe);
        raceFile.Setkey(kStammdaten, kOrganisation, ColVorname, r, row.Vorname);
        raceFile.Setkey(kStammdaten, kOrganisation, ColName, r, row.Name);
        raceFile.Setkey(kStammdaten, kOrganisation, ColClub, r, row.Club);
        raceFile.Setkey(kStammdaten, kOrganisation, ColLizenznr, r, row.Lizenznr);
    }
    // Going from 5 rows to 3 clears rows 4 and 5 in all five columns; a table that did not shrink
    // skips this loop.
    for (int r = count() + 1; r <= previous; ++r)
        for (int c = ColAufgabe; c <= ColLizenznr; ++c)
            raceFile.Setkey(kStammdaten, kOrganisation, c, r, QString());
    // Stored for an empty table as well: the text "0" keeps the next Read from converting the
    // single texts again.
    raceFile.Setkey(kStammdaten, kOrganisation, 0, 1, QString::number(count()));
}

bool TRaceOfficials::ROplus(const QString& Aufgabe, const QString& Vorname, const QString& Name,
                            const QString& Club, const QString& ID)
{
    // A task, club or licence number alone makes no row. The texts are not trimmed, so a single
    // blank counts as a name.
    if (Vorname.isEmpty() && Name.isEmpty())
        return false;
    m_rows.append({Aufgabe, Vorname, Name, Club, ID});
    return true;
}

bool TRaceOfficials::Replace(int row, const TRaceOfficial& values)
{
    if (row < 0 || row >= count())
        return false;
    m_rows[row] = values;
    return true;
}

bool TRaceOfficials::Remove(int row)
{
    if (row < 0 || row >= count())
        return false;
    m_rows.removeAt(row);
    return true;
}

bool TRaceOfficials::MoveUp(int row)
{
    // Row 0 has no row above it, so the lowest index accepted is 1.
    if (row < 1 || row >= count())
        return false;
    m_rows.swapItemsAt(row, row - 1);
    return true;
}

bool TRaceOfficials::MoveDown(int row)
{
    // The last row is refused: of 3 rows only 0 and 1 can move down. In an empty table the limit
    // is -1, which refuses row 0 too.
    if (row < 0 || row >= count() - 1)
        return false;
    m_rows.swapItemsAt(row, row + 1);
    return true;
}
