#include "core/racefile.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"

namespace {

const QString kSortierkriterium = QStringLiteral("GruppenSortierkriterium");

// An entry's result keys of one race with the value a cleared race holds (each equal to the key's
// default, so a cleared race stores nothing). "TonnenBisZumZiel" is cleared but never copied: a race
// keeps its own marks to go.
struct ResultKey {
    const char16_t* key;
    const char16_t* cleared;
};
const ResultKey kResultKeys[] = {
    {u"Zielzeit", u""},          {u"Status", u""},           {u"SCP-PlacesPercentage", u""},
    {u"ZFP-PlacesPercentage", u""}, {u"SCP-Count", u"0"},    {u"ZFP-Count", u"0"},
    {u"RDG-Type", u""},          {u"RDGc-Points", u""},      {u"DPI-Points", u""},
    {u"Zielplatz", u""},         {u"StreichenErlaubt", u"Y"}, {u"Zeitkorr", u""},
};
const ResultKey kMarksToGo = {u"TonnenBisZumZiel", u"0"};

// The group's relative start in the race in seconds: 0 when empty, -1 when unreadable.
int RelativeStart(TData_RaceFile& rf, const QString& groupID, int race, bool& given)
{
    const QString text = TrimBlanks(rf.Getkey(groupID, kRelStartzeit, race, 0));
    given = !text.isEmpty();
    if (!given)
        return 0;
    int seconds = 0;
    return TimeTextToSeconds(text, seconds) == 0 ? seconds : -1;
}

QStringList AllEntries(TData_RaceFile& rf)
{
    TData_Meldeliste list(rf);
    list.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    QStringList ids;
    for (int i = 0; i < list.anzahl(); ++i)
        ids << list.id(i);
    return ids;
}

} // namespace

void TData_RaceFile::WertungsgruppeUmPlatzieren(const QString& IDGruppe, wertungsgruppenplatzierungAufgabe Aufgabe)
{
    if (IDGruppe.isEmpty())
        return;
    TData_Wertungsgruppenliste groups(*this);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    const int n = groups.anzahl();
    // Read the whole order before writing: every write changes the order the list was built from.
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids << groups.id(i);
    for (int i = 0; i < n; ++i) {
        int place = i;
        if (Aufgabe == _gruppenachoben) {
            if (ids[i] == IDGruppe)
                place = i - 1;
            else if (i + 1 < n && ids[i + 1] == IDGruppe)
                place = i + 1;
        } else {
            if (ids[i] == IDGruppe)
                place = i + 1;
            else if (i > 0 && ids[i - 1] == IDGruppe)
                place = i - 1;
        }
        Setkey(ids[i], kSortierkriterium, 0, 0, QString::number(place));
    }
}

int TData_RaceFile::GetWertungsgruppenStartzeit(const QString& wertungsgruppenID, int wettfahrtnummer)
{
    // A negative race would make every read show an error box; it has no start.
    if (wertungsgruppenID.isEmpty() || wettfahrtnummer < 0)
        return -1;
    bool given = false;
    const int rel = RelativeStart(*this, wertungsgruppenID, wettfahrtnummer, given);
    if (rel < 0)
        return -1;
    const QString start = Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), wettfahrtnummer, 0);
    if (TrimBlanks(start).isEmpty())
        return rel;
    // Both parts are bounded by their four-digit fields, so the sum stays well inside 32 bits.
    // Read as the scoring reads a race start: a date and time, else a time of day.
    int seconds = 0;
    if (RaceTimeToSeconds(start, false, seconds))
        return seconds + rel;
    if (RaceTimeToSeconds(start, true, seconds))
        return seconds % 86400 + rel;
    return rel;
}

int TData_RaceFile::GetStartGruppe(const QString& WertungsgruppenID, int wettfahrtnummer)
{
    if (WertungsgruppenID.isEmpty() || wettfahrtnummer < 0)
        return 0;
    bool given = false;
    const int own = RelativeStart(*this, WertungsgruppenID, wettfahrtnummer, given);
    if (!given || own < 0)
        return 0;

    TData_Wertungsgruppenliste groups(*this);
    groups.GetWertungsgruppenListe(QString(), QString(), false, kRelStartzeit, wettfahrtnummer, 0);
    int count = 1;
    int last = -100000;
    for (int i = 0; i < groups.anzahl(); ++i) {
        const int v = RelativeStart(*this, groups.id(i), wettfahrtnummer, given);
        if (!given || v < 0)
            continue;
        if (last < v && v < own) {
            ++count;
            last = v;
        }
        if (v > own)
            break;
    }
    return count;
}

void TData_RaceFile::DeleteWettfahrtErgebnisse(int wettfahrtnummer)
{
    if (wettfahrtnummer < 1)
        return;
    for (const QString& ID : AllEntries(*this)) {
        for (const ResultKey& k : kResultKeys)
            Setkey(ID, QString::fromUtf16(k.key), wettfahrtnummer, 0, QString::fromUtf16(k.cleared));
        Setkey(ID, QString::fromUtf16(kMarksToGo.key), wettfahrtnummer, 0, QString::fromUtf16(kMarksToGo.cleared));
    }
}

void TData_RaceFile::CopyWettfahrtErgebnisse(int VONwettfahrtnummer, int NACHwettfahrtnummer)
{
    if (VONwettfahrtnummer < 1 || NACHwettfahrtnummer < 1)
        return;
    for (const QString& ID : AllEntries(*this)) {
        for (const ResultKey& k : kResultKeys) {
            const QString key = QString::fromUtf16(k.key);
            Setkey(ID, key, NACHwettfahrtnummer, 0, Getkey(ID, key, VONwettfahrtnummer, 0));
        }
    }
}
