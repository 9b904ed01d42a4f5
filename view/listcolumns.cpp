/*
 * Holds one table that ties each list column to its option, its box text, its name in the entry
 * list and in the result list, the stored key behind it and the way its cell is set. Code that
 * knows the column reaches its row by id or by option, while code that has only a heading asks by
 * name. The two lists may name a column differently, so the name lookups are separate for each
 * list. The stored keys are drawn from the table once per list, at the first lookup, and reused
 * from then on. The table itself never changes.
 */
#include "view/listcolumns.h"

#include "view/listwritertext.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using C = ListColumnId;
using K = ColumnCell;
using O = ViewOptions;

// The names are the lists' own and differ where the lists always differed ("Lfnr" and "Laufende Nr",
// "amtl. Kz" and "amtl- Kz"): stored list layouts and the pages read from them name them so.
const ListColumn kColumns[] = {
    {.id = C::ID, .entryListName = QStringLiteral("ID"), .resultListName = QStringLiteral("ID"), .cell = K::Hidden},
    {.id = C::LaufendeNr, .option = &O::lfdNr, .boxText = QStringLiteral("Lfd-Nr."),
     .entryListName = QStringLiteral("Lfnr"), .resultListName = QStringLiteral("Laufende Nr")},
    {.id = C::Startnr, .option = &O::startnr, .boxText = QStringLiteral("Startnr."),
     .entryListName = QStringLiteral("Startnr"), .resultListName = QStringLiteral("Startnr"),
     .entryListKey = QStringLiteral("StartNr"), .resultListKey = QStringLiteral("StartNr")},
    {.id = C::Flaggen, .option = &O::flaggen, .boxText = QStringLiteral("Flaggen"),
     .entryListName = QStringLiteral("Flaggen"), .resultListName = QStringLiteral("Flaggen"), .entryListCentred = true},
    // With or without the nation, as "nur Segelnr (ohne NAT)" says: worked out.
    {.id = C::Segelnr, .entryListName = QStringLiteral("Segelnr"), .resultListName = QStringLiteral("Segelnr"),
     .cell = K::SailNumber},
    {.id = C::Bootsname, .option = &O::bootsname, .boxText = QStringLiteral("Bootsname"),
     .entryListName = QStringLiteral("Bootsname"), .resultListName = QStringLiteral("Bootsname"),
     .entryListKey = QStringLiteral("Bootsname"), .resultListKey = QStringLiteral("Bootsname"), .cell = K::Left},
    {.id = C::Imsbrief, .option = &O::orcRefNo, .boxText = QStringLiteral("ReferenceNo"),
     .entryListName = QStringLiteral("Imsbrief"), .resultListName = QStringLiteral("Imsbrief"),
     .entryListKey = QStringLiteral("Imsbrief_referenceNo"), .resultListKey = QStringLiteral("Imsbrief_referenceNo"),
     .entryListAlias = QStringLiteral("Referenznr")},
    {.id = C::Steuermann, .option = &O::steuermann, .boxText = QStringLiteral("Steuermann"),
     .entryListName = QStringLiteral("Steuermann/-frau"), .resultListName = QStringLiteral("Steuermann/-frau"),
     .cell = K::Left},
    {.id = C::Akkreditierung, .option = &O::akkreditierung, .boxText = QStringLiteral("Akkreditierung nat./ISAF"),
     .entryListName = QStringLiteral("Akkredtierng"), .resultListName = QStringLiteral("Akkreditierung"),
     .resultListKey = QStringLiteral("CrewAkreditierungenISAF")},
    {.id = C::Jahrgang, .option = &O::jahrgang, .boxText = QStringLiteral("Jahrgang"),
     .entryListName = QStringLiteral("Jahrgang"), .resultListName = QStringLiteral("Jahrgang")},
    {.id = C::Eigner, .option = &O::eigner, .boxText = QStringLiteral("Eigner"),
     .entryListName = QStringLiteral("Eigner"), .resultListName = QStringLiteral("Eigner"),
     .entryListKey = QStringLiteral("Eigner"), .resultListKey = QStringLiteral("Eigner"), .cell = K::Left},
    // One column per crew member: the name followed by the member's number.
    {.id = C::Mannschaft, .option = &O::mannschaftZ1, .boxText = QStringLiteral("Vorschoter/Mannschaft"),
     .entryListName = QStringLiteral("Mannschaft"), .resultListName = QStringLiteral("Mannschaft"), .cell = K::Left},
    {.id = C::Bootsklasse, .option = &O::bootsklasse, .boxText = QStringLiteral("Bootsklasse"),
     .entryListName = QStringLiteral("Bootsklasse"), .resultListName = QStringLiteral("Bootsklasse"),
     .entryListKey = QStringLiteral("Bootsklasse"), .resultListKey = QStringLiteral("Bootsklasse"), .cell = K::Left},
    {.id = C::LoA, .option = &O::loa, .boxText = QStringLiteral("Loa"), .entryListName = QStringLiteral("LoA"),
     .resultListName = QStringLiteral("LoA"), .entryListKey = QStringLiteral("Bootslaenge"),
     .resultListKey = QStringLiteral("Bootslaenge")},
    {.id = C::Schiffsfarbe, .option = &O::rumpffarbe, .boxText = QStringLiteral("Schiffsfarbe"),
     .entryListName = QStringLiteral("Schiffsfarbe"), .resultListName = QStringLiteral("Schiffsfarbe"),
     .entryListKey = QStringLiteral("Bootsfarbe"), .resultListKey = QStringLiteral("Bootsfarbe"), .cell = K::Left},
    {.id = C::AmtlKz, .option = &O::amtlKz, .boxText = QStringLiteral("Amtl Kennzeichen"),
     .entryListName = QStringLiteral("amtl. Kz"), .resultListName = QStringLiteral("amtl- Kz"),
     .entryListKey = QStringLiteral("AmtKennz"), .resultListKey = QStringLiteral("AmtKennz"),
     .entryListAlias = QStringLiteral("amtl Kz")},
    {.id = C::UKW, .option = &O::ukw, .boxText = QStringLiteral("UKW"), .entryListName = QStringLiteral("UKW"),
     .resultListName = QStringLiteral("UKW"), .entryListKey = QStringLiteral("Ukw"),
     .resultListKey = QStringLiteral("Ukw"), .cell = K::Left},
    {.id = C::Club, .option = &O::clubKz, .boxText = QStringLiteral("Club"), .entryListName = QStringLiteral("Club"),
     .resultListName = QStringLiteral("Club"), .cell = K::Plain},
    {.id = C::ClubNr, .option = &O::clubNr, .boxText = QStringLiteral("Club-Nr"),
     .entryListName = QStringLiteral("Clubno"), .resultListName = QStringLiteral("Clubnr")},
    {.id = C::Clubname, .option = &O::clubname, .boxText = QStringLiteral("Clubname (lang)"),
     .entryListName = QStringLiteral("Clubname"), .resultListName = QStringLiteral("Clubname")},
    {.id = C::Heimat, .option = &O::heimat, .boxText = QStringLiteral("Heimat"),
     .entryListName = QStringLiteral("Heimat/Home"), .resultListName = QStringLiteral("Heimat/Home"),
     .entryListKey = QStringLiteral("Herkunft"), .resultListKey = QStringLiteral("Herkunft"), .cell = K::Left},
    {.id = C::EMail, .option = &O::mail, .boxText = QStringLiteral("eMail"), .entryListName = QStringLiteral("E-Mail"),
     .resultListName = QStringLiteral("E-Mail"), .entryListKey = QStringLiteral("Email"),
     .resultListKey = QStringLiteral("Email")},
    {.id = C::Meldedatum, .option = &O::meldedatum, .boxText = QStringLiteral("Meldedatum"),
     .entryListName = QStringLiteral("Meldedatum")},
    // "R/C" comes from the certificate's box in the entry list and from the race's box in a race result.
    {.id = C::RacerCruiserEntry, .option = &O::imsRacer, .boxText = QStringLiteral("ORCint Racer / Cruiser"),
     .entryListName = QStringLiteral("R/C")},
    {.id = C::RacerCruiserRace, .option = &O::racerCruiser, .boxText = QStringLiteral("Racer/Cruiser"),
     .resultListName = QStringLiteral("R/C")},
    // The handicaps: a race result adds the correction to the yardstick, the entry list shows it as stored.
    {.id = C::Yardstick, .option = &O::handicapYSZ, .boxText = QStringLiteral("Yardstick"),
     .entryListName = QStringLiteral("YS"), .resultListName = QStringLiteral("YS"),
     .entryListKey = QStringLiteral("Yardstick")},
    {.id = C::YardstickOesv, .option = &O::handicapYSZOeSV, .boxText = QStringLiteral("Yardstick-ÖSV"),
     .entryListName = QStringLiteral("YS-ÖSV"), .resultListName = QStringLiteral("YS-ÖSV")},
    {.id = C::BAZ, .option = &O::handicapBAZ, .boxText = QStringLiteral("BAZ"),
     .entryListName = QStringLiteral("B.A.Z."), .resultListName = QStringLiteral("B.A.Z."),
     .entryListKey = QStringLiteral("B.A.Z."), .resultListKey = QStringLiteral("B.A.Z.")},
    {.id = C::TCF, .option = &O::handicapTCF, .boxText = QStringLiteral("TCF"), .entryListName = QStringLiteral("TCF"),
     .resultListName = QStringLiteral("TCF"), .entryListKey = QStringLiteral("TCFScoringFactor"),
     .resultListKey = QStringLiteral("TCFScoringFactor")},
    {.id = C::Catstick, .entryListName = QStringLiteral("Catstick"), .resultListName = QStringLiteral("Catstick")},
    {.id = C::DH, .entryListName = QStringLiteral("DH"), .resultListName = QStringLiteral("DH"),
     .resultListKey = QStringLiteral("Dansk-TOT")},
    {.id = C::TCC, .entryListName = QStringLiteral("TCC"), .resultListName = QStringLiteral("TCC/noSpi")},
    {.id = C::OrcClub, .option = &O::handicapORC, .boxText = QStringLiteral("ORC Club"),
     .entryListName = QStringLiteral("ORC-Club"), .resultListName = QStringLiteral("ORC-Club")},
    {.id = C::OrcInt, .option = &O::handicapIMS, .boxText = QStringLiteral("ORCint"),
     .entryListName = QStringLiteral("ORCint"), .resultListName = QStringLiteral("GPH")},
    // The race's columns of a race result.
    {.id = C::GesZeit, .option = &O::gesZeit, .boxText = QStringLiteral("gesegelte Zeit"),
     .resultListName = QStringLiteral("ges.Zeit")},
    {.id = C::Zielzeit, .resultListName = QStringLiteral("Zielzeit"), .cell = K::Plain},
    {.id = C::ImpWind, .option = &O::impwind, .boxText = QStringLiteral("Impwind"),
     .resultListName = QStringLiteral("ImpWind")},
    {.id = C::BerZeit, .option = &O::berZeit, .boxText = QStringLiteral("berechnete Zeit"),
     .resultListName = QStringLiteral("ber.Zeit")},
    {.id = C::Punkte, .option = &O::punkte, .boxText = QStringLiteral("Punkte"),
     .resultListName = QStringLiteral("Punkte")},
    // The fees of the entry list.
    {.id = C::Faellig, .option = &O::meldegeldFaellig, .boxText = QStringLiteral("Fällig"),
     .entryListName = QStringLiteral("Fällig"), .entryListCentred = true},
    {.id = C::Nachmeldung, .option = &O::nachmeldung, .boxText = QStringLiteral("Nachmeldung"),
     .entryListName = QStringLiteral("Nachmeldung"), .entryListKey = QStringLiteral("Meldung_AdditionalCharge"),
     .entryListCentred = true},
    {.id = C::Bezahlt, .option = &O::meldegeldBezahlt, .boxText = QStringLiteral("Bezahlt"),
     .entryListName = QStringLiteral("Bezahlt"), .entryListCentred = true},
    {.id = C::QXRechnung, .option = &O::qxRechnung, .boxText = QStringLiteral("QX Rechnung"),
     .entryListName = QStringLiteral("QX Rechnung"), .entryListCentred = true},
    {.id = C::Segelanweisung, .option = &O::segelanweisung, .boxText = QStringLiteral("Segelanweisung"),
     .entryListName = QStringLiteral("Segelanweisung"), .entryListKey = QStringLiteral("Meldung_PickedUpInstructions"),
     .entryListCentred = true},
    {.id = C::Kategorie, .option = &O::kategorie, .boxText = QStringLiteral("Kategorie"),
     .entryListName = QStringLiteral("Kategorie"), .entryListKey = QStringLiteral("Meldung_FeeCategory"),
     .entryListCentred = true},
    {.id = C::Wettfahrten, .option = &O::teilnahmen, .boxText = QStringLiteral("Wettfahrten"),
     .entryListName = QStringLiteral("Wettfahrten")},
    {.id = C::Team, .option = &O::teamzuordnung, .boxText = QStringLiteral("Teamzuordnung"),
     .entryListName = QStringLiteral("Team"), .resultListName = QStringLiteral("Team"),
     .entryListKey = QStringLiteral("Mannschaftskennung"), .resultListKey = QStringLiteral("Mannschaftskennung")},
    {.id = C::Gruppen, .option = &O::gruppenzuordnung, .boxText = QStringLiteral("Gruppenzuordnung"),
     .entryListName = QStringLiteral("Gruppen"), .resultListName = QStringLiteral("Gruppen")},
    {.id = C::Ranglistenplatz, .option = &O::rngPlatz, .boxText = QStringLiteral("Ranglistenplatz"),
     .entryListName = QStringLiteral("Ranglistenplatz"), .resultListName = QStringLiteral("Ranglistenplatz"),
     .entryListKey = QStringLiteral("Qualiplatz"), .resultListKey = QStringLiteral("Qualiplatz")},
};
// ListColumnOf uses the id as the row index, so the table needs exactly one row per id, in the
// order of the enum. This check stops the build when a row is missing or surplus, but it can't see
// two rows that changed places; the assertion in ListColumnOf is there for that. A new column
// therefore needs its id and its row at the same position.
static_assert(std::size(kColumns) == std::size_t(ListColumnId::Count));

// A table of the columns a list shows as stored, made once: the writers look a key up per cell.
std::vector<EntryKeyColumn> StoredKeys(bool entryList)
{
    // Both lists go through this one routine, and the flag decides which name and which key of a
    // row are read. The result holds name and key pairs in table order, such as "LoA" with
    // "Bootslaenge".
    std::vector<EntryKeyColumn> keys;
    for (const ListColumn& column : kColumns) {
        const QString& key = entryList ? column.entryListKey : column.resultListKey;
        // An empty key means that this list does not show the column as stored, so it must stay
        // out of the lookup. The yardstick shows why this is decided per list: its row has a key
        // for the entry list only, because a race result adds the correction first. "DH" is the
        // opposite case, with a key for the result list only.
        if (key.isEmpty())
            continue;
        keys.push_back({entryList ? column.entryListName : column.resultListName, key});
        // The alias is a second heading for the same stored value: "Referenznr" leads to the key
        // of "Imsbrief", and "amtl Kz" to that of "amtl. Kz". Both pairs are kept, so either
        // heading is found. Only the entry list has aliases, and a result list must not gain them
        // here.
        if (entryList && !column.entryListAlias.isEmpty())
            keys.push_back({column.entryListAlias, key});
    }
    return keys;
}

} // namespace

// Direct access by position, without a search. The reference points into the constant table, so
// callers may keep it instead of copying the row with its strings.
const ListColumn& ListColumnOf(ListColumnId id)
{
    // The id must be that of a real column. ListColumnId::Count is no column: as an index it would
    // lie one past the last row.
    const ListColumn& column = kColumns[std::size_t(id)];
    // Catches rows that are out of step with the enum, which would otherwise give a column the
    // name and key of its neighbour. The check works in debug builds only, so run one after
    // reordering the table or the enum.
    Q_ASSERT(column.id == id);
    return column;
}

// Finds the row by comparing pointers to members, so the caller names the option itself, such as
// &ViewOptions::loa, and no ViewOptions object is needed. No two rows share an option, which makes
// the first match the only one. Keep it so when adding a row: a second row with the same option
// would never be found here.
const ListColumn& ListColumnOfOption(bool ViewOptions::*option)
{
    const auto* found = std::find_if(std::begin(kColumns), std::end(kColumns),
                                     [option](const ListColumn& column) { return column.option == option; });
    // The option must belong to a row of the table. Columns such as Segelnr, Catstick or Zielzeit
    // name no option and can be reached by id only.
    Q_ASSERT(found != std::end(kColumns));
    return *found;
}

// The box text can differ from the headings of the same column: the option loa has the box "Loa"
// but the heading "LoA" in both lists. Use this for the option's box and not to look a column up
// by name. An option without a row breaks the precondition of ListColumnOfOption.
const QString& ColumnBoxText(bool ViewOptions::*option)
{
    return ListColumnOfOption(option).boxText;
}

// Takes the heading as the entry list writes it, or one of its aliases. "YS" leads to "Yardstick"
// here, though the result list has no stored key under that heading.
const QString* EntryListStoredKey(QStringView name)
{
    // Built at the first call and kept for the rest of the run, since the writers ask once per
    // cell. Later calls only search the vector, and the table is not walked again.
    static const std::vector<EntryKeyColumn> keys = StoredKeys(true);
    return EntryKeyOfColumn(keys, name);
}

// The counterpart for headings of the result list. It needs its own vector because headings
// differ: the key "AmtKennz" belongs to "amtl- Kz" here and to "amtl. Kz" in the entry list.
const QString* ResultListStoredKey(QStringView name)
{
    static const std::vector<EntryKeyColumn> keys = StoredKeys(false);
    return EntryKeyOfColumn(keys, name);
}

// True for the flags and for the fee columns whose rows set entryListCentred; "Wettfahrten" and
// unknown headings give false. The heading must match exactly, and aliases are not compared, so a
// centred column that gains an alias would need a further test here.
bool EntryListCentredColumn(QStringView name)
{
    return std::any_of(std::begin(kColumns), std::end(kColumns), [name](const ListColumn& column) {
        return column.entryListCentred && column.entryListName == name;
    });
}

// Works from the heading alone and tries three steps in order: the crew columns by the start of
// their name, the other columns by their exact name, and a default for the rest.
ColumnCell ResultListCellOf(QStringView name)
{
    const ListColumn& crew = ListColumnOf(ListColumnId::Mannschaft);
    // Crew headings carry a number, so "Mannschaft2" equals no name in the table and would end up
    // centred by the default below. Testing the start of the name gives all crew columns the cell
    // of the one crew row. No other result heading starts with "Mannschaft"; a new one that did
    // would be taken for crew here.
    if (name.startsWith(crew.resultListName))
        return crew.cell;
    // Rows without a result name belong to the entry list only, such as "Meldedatum" and the fees.
    // Without the test for an empty name, an empty heading would match the first of them and take
    // its cell.
    for (const ListColumn& column : kColumns)
        if (!column.resultListName.isEmpty() && column.resultListName == name)
            return column.cell;
    // A heading that the table does not know is no error: its cell is centred.
    return ColumnCell::Centred;
}
