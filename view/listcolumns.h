#pragma once
// The columns of the lists the results window writes, one row each: the switch that turns a column on
// and the text of its box on the page "Datenfelder", the column's name in the entry list and in the
// result lists, the entry key each list shows in it as stored, and how a result table frames its cells.
// The result lists, the entry list, the series rows and the page "Datenfelder" read this one table, so
// a column is added in one row (and, where its value is worked out, in the cell that works it out).

#include "view/viewoptions.h"

#include <QString>
#include <QStringView>

// How a result table frames the cells of a column.
enum class ColumnCell : unsigned char {
    Centred,    // centred, umlauts as entities
    Left,       // names and texts: left-aligned, umlauts as entities
    SailNumber, // left-aligned, as stored
    Plain,      // neither aligned nor with entities
    Hidden,     // no cell: the entry's ID, which the writers read
};

// The columns, in the order of the table.
enum class ListColumnId : unsigned char {
    ID,
    LaufendeNr,
    Startnr,
    Flaggen,
    Segelnr,
    Bootsname,
    Imsbrief,
    Steuermann,
    Akkreditierung,
    Jahrgang,
    Eigner,
    Mannschaft,
    Bootsklasse,
    LoA,
    Schiffsfarbe,
    AmtlKz,
    UKW,
    Club,
    ClubNr,
    Clubname,
    Heimat,
    EMail,
    Meldedatum,
    RacerCruiserEntry,
    RacerCruiserRace,
    Yardstick,
    YardstickOesv,
    BAZ,
    TCF,
    Catstick,
    DH,
    TCC,
    OrcClub,
    OrcInt,
    GesZeit,
    Zielzeit,
    ImpWind,
    BerZeit,
    Punkte,
    Faellig,
    Nachmeldung,
    Bezahlt,
    QXRechnung,
    Segelanweisung,
    Kategorie,
    Wettfahrten,
    Team,
    Gruppen,
    Ranglistenplatz,
    Count
};

// One row of the table, written with the names of its fields; a field a row leaves out is empty, null,
// false or, for the cell, centred.
struct ListColumn {
    ListColumnId id;
    bool ViewOptions::*option = nullptr;   // the switch; null where the column stands on a condition of its own
    QString boxText{};                     // the box of "Datenfelder" that sets the switch
    QString entryListName{};               // the column's name in the entry list; empty: the entry list has none
    QString resultListName{};              // its name in the result lists; empty: they have none
    QString entryListKey{};                // the entry key the entry list shows as stored; empty: worked out
    QString resultListKey{};               // the entry key the result lists show as stored; empty: worked out
    ColumnCell cell = ColumnCell::Centred; // in a result table
    bool entryListCentred = false;         // the entry list centres the cells (else aligns them left)
    QString entryListAlias{};              // a further name the entry list shows the same key under (a free column)
};

const ListColumn& ListColumnOf(ListColumnId id);
// The row of the switch `option`; every switch the table names has one row.
const ListColumn& ListColumnOfOption(bool ViewOptions::*option);
// The text of the box of "Datenfelder" that sets `option`.
const QString& ColumnBoxText(bool ViewOptions::*option);

// The entry key a column of the entry list (of the result lists) shows as stored, by the column's name;
// null for a column whose value is worked out.
const QString* EntryListStoredKey(QStringView name);
const QString* ResultListStoredKey(QStringView name);
// Whether the entry list centres the cells of the column `name`.
bool EntryListCentredColumn(QStringView name);
// How a result table frames the column `name`: a column named by the crew member's number after the
// name of the crew columns as those; one the table does not name (the columns of each race, the totals)
// centred.
ColumnCell ResultListCellOf(QStringView name);
