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
    {C::ID, nullptr, {}, QStringLiteral("ID"), QStringLiteral("ID"), {}, {}, K::Hidden, false, {}},
    {C::LaufendeNr, &O::lfdNr, QStringLiteral("Lfd-Nr."), QStringLiteral("Lfnr"), QStringLiteral("Laufende Nr"), {}, {},
     K::Centred, false, {}},
    {C::Startnr, &O::startnr, QStringLiteral("Startnr."), QStringLiteral("Startnr"), QStringLiteral("Startnr"),
     QStringLiteral("StartNr"), QStringLiteral("StartNr"), K::Centred, false, {}},
    {C::Flaggen, &O::flaggen, QStringLiteral("Flaggen"), QStringLiteral("Flaggen"), QStringLiteral("Flaggen"), {}, {},
     K::Centred, true, {}},
    // With or without the nation, as "nur Segelnr (ohne NAT)" says: worked out.
    {C::Segelnr, nullptr, {}, QStringLiteral("Segelnr"), QStringLiteral("Segelnr"), {}, {}, K::SailNumber, false, {}},
    {C::Bootsname, &O::bootsname, QStringLiteral("Bootsname"), QStringLiteral("Bootsname"), QStringLiteral("Bootsname"),
     QStringLiteral("Bootsname"), QStringLiteral("Bootsname"), K::Left, false, {}},
    {C::Imsbrief, &O::orcRefNo, QStringLiteral("ReferenceNo"), QStringLiteral("Imsbrief"), QStringLiteral("Imsbrief"),
     QStringLiteral("Imsbrief_referenceNo"), QStringLiteral("Imsbrief_referenceNo"), K::Centred, false,
     QStringLiteral("Referenznr")},
    {C::Steuermann, &O::steuermann, QStringLiteral("Steuermann"), QStringLiteral("Steuermann/-frau"),
     QStringLiteral("Steuermann/-frau"), {}, {}, K::Left, false, {}},
    {C::Akkreditierung, &O::akkreditierung, QStringLiteral("Akkreditierung nat./ISAF"), QStringLiteral("Akkredtierng"),
     QStringLiteral("Akkreditierung"), {}, QStringLiteral("CrewAkreditierungenISAF"), K::Centred, false, {}},
    {C::Jahrgang, &O::jahrgang, QStringLiteral("Jahrgang"), QStringLiteral("Jahrgang"), QStringLiteral("Jahrgang"), {}, {},
     K::Centred, false, {}},
    {C::Eigner, &O::eigner, QStringLiteral("Eigner"), QStringLiteral("Eigner"), QStringLiteral("Eigner"),
     QStringLiteral("Eigner"), QStringLiteral("Eigner"), K::Left, false, {}},
    // One column per crew member: the name followed by the member's number.
    {C::Mannschaft, &O::mannschaftZ1, QStringLiteral("Vorschoter/Mannschaft"), QStringLiteral("Mannschaft"),
     QStringLiteral("Mannschaft"), {}, {}, K::Left, false, {}},
    {C::Bootsklasse, &O::bootsklasse, QStringLiteral("Bootsklasse"), QStringLiteral("Bootsklasse"),
     QStringLiteral("Bootsklasse"), QStringLiteral("Bootsklasse"), QStringLiteral("Bootsklasse"), K::Left, false, {}},
    {C::LoA, &O::loa, QStringLiteral("Loa"), QStringLiteral("LoA"), QStringLiteral("LoA"), QStringLiteral("Bootslaenge"),
     QStringLiteral("Bootslaenge"), K::Centred, false, {}},
    {C::Schiffsfarbe, &O::rumpffarbe, QStringLiteral("Schiffsfarbe"), QStringLiteral("Schiffsfarbe"),
     QStringLiteral("Schiffsfarbe"), QStringLiteral("Bootsfarbe"), QStringLiteral("Bootsfarbe"), K::Left, false, {}},
    {C::AmtlKz, &O::amtlKz, QStringLiteral("Amtl Kennzeichen"), QStringLiteral("amtl. Kz"), QStringLiteral("amtl- Kz"),
     QStringLiteral("AmtKennz"), QStringLiteral("AmtKennz"), K::Centred, false, QStringLiteral("amtl Kz")},
    {C::UKW, &O::ukw, QStringLiteral("UKW"), QStringLiteral("UKW"), QStringLiteral("UKW"), QStringLiteral("Ukw"),
     QStringLiteral("Ukw"), K::Left, false, {}},
    {C::Club, &O::clubKz, QStringLiteral("Club"), QStringLiteral("Club"), QStringLiteral("Club"), {}, {}, K::Plain, false,
     {}},
    {C::ClubNr, &O::clubNr, QStringLiteral("Club-Nr"), QStringLiteral("Clubno"), QStringLiteral("Clubnr"), {}, {},
     K::Centred, false, {}},
    {C::Clubname, &O::clubname, QStringLiteral("Clubname (lang)"), QStringLiteral("Clubname"), QStringLiteral("Clubname"),
     {}, {}, K::Centred, false, {}},
    {C::Heimat, &O::heimat, QStringLiteral("Heimat"), QStringLiteral("Heimat/Home"), QStringLiteral("Heimat/Home"),
     QStringLiteral("Herkunft"), QStringLiteral("Herkunft"), K::Left, false, {}},
    {C::EMail, &O::mail, QStringLiteral("eMail"), QStringLiteral("E-Mail"), QStringLiteral("E-Mail"), QStringLiteral("Email"),
     QStringLiteral("Email"), K::Centred, false, {}},
    {C::Meldedatum, &O::meldedatum, QStringLiteral("Meldedatum"), QStringLiteral("Meldedatum"), {}, {}, {}, K::Centred,
     false, {}},
    // "R/C" comes from the certificate's box in the entry list and from the race's box in a race result.
    {C::RacerCruiserEntry, &O::imsRacer, QStringLiteral("ORCint Racer / Cruiser"), QStringLiteral("R/C"), {}, {}, {},
     K::Centred, false, {}},
    {C::RacerCruiserRace, &O::racerCruiser, QStringLiteral("Racer/Cruiser"), {}, QStringLiteral("R/C"), {}, {},
     K::Centred, false, {}},
    // The handicaps: a race result adds the correction to the yardstick, the entry list shows it as stored.
    {C::Yardstick, &O::handicapYSZ, QStringLiteral("Yardstick"), QStringLiteral("YS"), QStringLiteral("YS"),
     QStringLiteral("Yardstick"), {}, K::Centred, false, {}},
    {C::YardstickOesv, &O::handicapYSZOeSV, QStringLiteral("Yardstick-ÖSV"), QStringLiteral("YS-ÖSV"),
     QStringLiteral("YS-ÖSV"), {}, {}, K::Centred, false, {}},
    {C::BAZ, &O::handicapBAZ, QStringLiteral("BAZ"), QStringLiteral("B.A.Z."), QStringLiteral("B.A.Z."),
     QStringLiteral("B.A.Z."), QStringLiteral("B.A.Z."), K::Centred, false, {}},
    {C::TCF, &O::handicapTCF, QStringLiteral("TCF"), QStringLiteral("TCF"), QStringLiteral("TCF"),
     QStringLiteral("TCFScoringFactor"), QStringLiteral("TCFScoringFactor"), K::Centred, false, {}},
    {C::Catstick, nullptr, {}, QStringLiteral("Catstick"), QStringLiteral("Catstick"), {}, {}, K::Centred, false, {}},
    {C::DH, nullptr, {}, QStringLiteral("DH"), QStringLiteral("DH"), {}, QStringLiteral("Dansk-TOT"), K::Centred, false,
     {}},
    {C::TCC, nullptr, {}, QStringLiteral("TCC"), QStringLiteral("TCC/noSpi"), {}, {}, K::Centred, false, {}},
    {C::OrcClub, &O::handicapORC, QStringLiteral("ORC Club"), QStringLiteral("ORC-Club"), QStringLiteral("ORC-Club"), {},
     {}, K::Centred, false, {}},
    {C::OrcInt, &O::handicapIMS, QStringLiteral("ORCint"), QStringLiteral("ORCint"), QStringLiteral("GPH"), {}, {},
     K::Centred, false, {}},
    // The race's columns of a race result.
    {C::GesZeit, &O::gesZeit, QStringLiteral("gesegelte Zeit"), {}, QStringLiteral("ges.Zeit"), {}, {}, K::Centred, false,
     {}},
    {C::Zielzeit, nullptr, {}, {}, QStringLiteral("Zielzeit"), {}, {}, K::Plain, false, {}},
    {C::ImpWind, &O::impwind, QStringLiteral("Impwind"), {}, QStringLiteral("ImpWind"), {}, {}, K::Centred, false, {}},
    {C::BerZeit, &O::berZeit, QStringLiteral("berechnete Zeit"), {}, QStringLiteral("ber.Zeit"), {}, {}, K::Centred,
     false, {}},
    {C::Punkte, &O::punkte, QStringLiteral("Punkte"), {}, QStringLiteral("Punkte"), {}, {}, K::Centred, false, {}},
    // The fees of the entry list.
    {C::Faellig, &O::meldegeldFaellig, QStringLiteral("Fällig"), QStringLiteral("Fällig"), {}, {}, {}, K::Centred, true,
     {}},
    {C::Nachmeldung, &O::nachmeldung, QStringLiteral("Nachmeldung"), QStringLiteral("Nachmeldung"), {},
     QStringLiteral("Meldung_AdditionalCharge"), {}, K::Centred, true, {}},
    {C::Bezahlt, &O::meldegeldBezahlt, QStringLiteral("Bezahlt"), QStringLiteral("Bezahlt"), {}, {}, {}, K::Centred, true,
     {}},
    {C::QXRechnung, &O::qxRechnung, QStringLiteral("QX Rechnung"), QStringLiteral("QX Rechnung"), {}, {}, {}, K::Centred,
     true, {}},
    {C::Segelanweisung, &O::segelanweisung, QStringLiteral("Segelanweisung"), QStringLiteral("Segelanweisung"), {},
     QStringLiteral("Meldung_PickedUpInstructions"), {}, K::Centred, true, {}},
    {C::Kategorie, &O::kategorie, QStringLiteral("Kategorie"), QStringLiteral("Kategorie"), {},
     QStringLiteral("Meldung_FeeCategory"), {}, K::Centred, true, {}},
    {C::Wettfahrten, &O::teilnahmen, QStringLiteral("Wettfahrten"), QStringLiteral("Wettfahrten"), {}, {}, {}, K::Centred,
     false, {}},
    {C::Team, &O::teamzuordnung, QStringLiteral("Teamzuordnung"), QStringLiteral("Team"), QStringLiteral("Team"),
     QStringLiteral("Mannschaftskennung"), QStringLiteral("Mannschaftskennung"), K::Centred, false, {}},
    {C::Gruppen, &O::gruppenzuordnung, QStringLiteral("Gruppenzuordnung"), QStringLiteral("Gruppen"),
     QStringLiteral("Gruppen"), {}, {}, K::Centred, false, {}},
    {C::Ranglistenplatz, &O::rngPlatz, QStringLiteral("Ranglistenplatz"), QStringLiteral("Ranglistenplatz"),
     QStringLiteral("Ranglistenplatz"), QStringLiteral("Qualiplatz"), QStringLiteral("Qualiplatz"), K::Centred, false, {}},
};
static_assert(std::size(kColumns) == std::size_t(ListColumnId::Count));

// A table of the columns a list shows as stored, made once: the writers look a key up per cell.
std::vector<EntryKeyColumn> StoredKeys(bool entryList)
{
    std::vector<EntryKeyColumn> keys;
    for (const ListColumn& column : kColumns) {
        const QString& key = entryList ? column.entryListKey : column.resultListKey;
        if (key.isEmpty())
            continue;
        keys.push_back({entryList ? column.entryListName : column.resultListName, key});
        if (entryList && !column.entryListAlias.isEmpty())
            keys.push_back({column.entryListAlias, key});
    }
    return keys;
}

} // namespace

const ListColumn& ListColumnOf(ListColumnId id)
{
    const ListColumn& column = kColumns[std::size_t(id)];
    Q_ASSERT(column.id == id);
    return column;
}

const ListColumn& ListColumnOfOption(bool ViewOptions::*option)
{
    const auto* found = std::find_if(std::begin(kColumns), std::end(kColumns),
                                     [option](const ListColumn& column) { return column.option == option; });
    Q_ASSERT(found != std::end(kColumns));
    return *found;
}

const QString& ColumnBoxText(bool ViewOptions::*option)
{
    return ListColumnOfOption(option).boxText;
}

const QString* EntryListStoredKey(QStringView name)
{
    static const std::vector<EntryKeyColumn> keys = StoredKeys(true);
    return EntryKeyOfColumn(keys, name);
}

const QString* ResultListStoredKey(QStringView name)
{
    static const std::vector<EntryKeyColumn> keys = StoredKeys(false);
    return EntryKeyOfColumn(keys, name);
}

bool EntryListCentredColumn(QStringView name)
{
    return std::any_of(std::begin(kColumns), std::end(kColumns), [name](const ListColumn& column) {
        return column.entryListCentred && column.entryListName == name;
    });
}

ColumnCell ResultListCellOf(QStringView name)
{
    const ListColumn& crew = ListColumnOf(ListColumnId::Mannschaft);
    if (name.startsWith(crew.resultListName))
        return crew.cell;
    for (const ListColumn& column : kColumns)
        if (!column.resultListName.isEmpty() && column.resultListName == name)
            return column.cell;
    return ColumnCell::Centred;
}
