#pragma once
// What the results window's controls say when a list is generated. The window takes this snapshot just
// before it asks for a list, so the list writers read plain values and never a control, and run without
// a screen in tests.

#include <QString>
#include <QStringList>

// The list types of the list-type choice, by their number.
enum ViewListType {
    ListMeldeliste = 0,
    ListZieldurchgang = 1,
    ListWettfahrtergebnis = 2,
    ListGesamtergebnis = 3,
    ListORCintHandicap = 4,
    ListScratchSheets = 5,
    ListTeamErgebnis = 6,
};

// The entry modes of the entry-mode choice, by their number.
enum ViewEntryMode {
    ModeAlleMeldungen = 0,
    ModeNachWertungsgruppen = 1,
    ModeNachStartgruppen = 2,
    ModeNachWettfahrt = 3,
};

// One line of the group check list, in the list's order.
struct ViewGroupLine {
    QString id;   // "G n"
    QString text; // the whole line: ID, ";", name, " (", shown scoring type, ")"
    bool checked = false;
    bool operator==(const ViewGroupLine&) const = default;
};

struct ViewOptions {
    // --- Page "Listen": list and group selection ---
    int listType = ListMeldeliste;  // 0 to 6; the window never hands over "none"
    int entryMode = ModeAlleMeldungen; // 0 to 3
    bool haftung = false;           // "Haftungsausschluß": the signature list
    int sortIndex = 0;              // position of the entry-list sort choice
    QString sortKey;                // its text, as "Nat+Segelnr"
    int race = 1;                   // the race choice's number (its position plus 1)
    bool raceChoiceVisible = true;  // false: the race set below applies instead of `race`
    QString raceSet;                // the race set text, as "1-3" or "2,4,5,6"
    bool vorgezogeneWertung = false;
    int discards = 0;               // "Streicher"
    QString filterWertung;          // the scoring-type filter's text, as "Alle" or "ORCint"
    int filterIndex = 0;            // its position (stored by the view settings)
    QList<ViewGroupLine> groupLines;

    // --- Page "Spezial": the kangaroo start list ---
    bool kaenguruh = false;         // the kangaroo start list is being generated
    bool pressePrint = false;       // no control sets it; kept for the writers
    QString wfDauer;                // "Wettfahrtdauer (min)"
    int kaenguruhRace = 1;          // "Wettfahrt" of the kangaroo page (position plus 1)
    QString startzeitKaenguruh;     // "Startzeit" as typed, "hh:mm:ss"
    QString ystNullboot;            // "YST (Nullboot)"
    int formatTimeKanguruh = 0;     // 0 "hh:mm", 1 "hh:mm:ss"
    bool startzeitNullbootBelassen = false;
    int oesvYS = 0;                 // 0 "Yardstick", 1 "YS provisorisch (600)"

    // --- Page "Memo" ---
    bool memo = false;              // "Memo": print the memos
    QStringList memoTop;            // "Memo Kopfzeile"
    QStringList memoBottom;         // "Memo Fußzeile"

    // --- Pages "Datenfelder" and "Kopf & Fußzeile": the view settings ---
    // The fields of the data-field and head/foot options follow here, one per option, with the
    // default of a new installation.
    // Data fields ("Datenfelder"); the numbers are the elements of "DialogDataWerte" (viewsettings.h).
    bool startnr = false;            // 9 "Startnr."
    bool steuermann = false;         // 10 "Steuermann"
    bool meldedatum = false;         // 11
    bool jahrgang = false;           // 12
    bool clubNr = false;             // 13 "Club-Nr"
    bool clubKz = false;             // 14 "Club"
    bool clubname = false;           // 15 "Clubname (lang)"
    bool lfdNr = false;              // 16 "Lfd-Nr."
    bool rumpffarbe = false;         // 17 "Schiffsfarbe"
    bool bootsklasse = false;        // 18
    bool loa = false;                // 19
    bool ukw = false;                // 20
    bool bootsname = false;          // 21
    bool orcRefNo = false;           // 22 "ReferenceNo"
    bool imsRacer = false;           // 23 "ORCint Racer / Cruiser"
    bool eigner = false;             // 24
    bool overwriteSteuermann = false; // 25 "Steuermann ersetzen"
    bool heimat = false;             // 26
    bool gruppenzuordnung = false;   // 27
    bool rngPlatz = false;           // 28 "Ranglistenplatz"
    QStringList freiesFeld = QStringList(6, QString()); // 29-34 "Zusatzfelder (1-6)"
    bool mail = false;               // 35 "eMail"
    bool tel = false;                // 36 "Tel/Fax"
    bool vorschoterL = false;        // 37 crew on further lines
    bool mannschaftZ1 = false;       // 38 crew in columns
    bool adresse = false;            // 39
    bool handicapORC = false;        // 40 "ORC Club"
    bool handicapIMS = false;        // 41 "ORCint"
    bool handicapYSZ = false;        // 42 "Yardstick"
    bool handicapYSZOeSV = false;    // 42/1 "Yardstick-ÖSV"
    bool handicapTCF = false;        // 43
    bool handicapBAZ = false;        // "BAZ" (profile only)
    bool punkte = false;             // 47
    bool platz = false;              // 48
    bool faktor = false;             // 49 "Handicap (je Wertungsart)"
    bool gesZeit = false;            // 50 "gesegelte Zeit"
    bool berZeit = false;            // 51 "berechnete Zeit"
    bool impwind = false;            // 52
    bool racerCruiser = false;       // 53
    int gphOrCdl = 0;                // "GPH" (0) or "CDL" (1) of the entry lists' ORC handicaps (not stored)
    bool nurSegelnr = false;         // "nur Segelnr (ohne NAT)" (not stored)
    bool normierung = false;         // "BSVb Normierung" (not stored)
    int normierungWert = 5;          // its number, 1 to 10 (not stored)
    bool timesVertical = false;      // 103 "untereinander" (times)
    bool plPktVertical = false;      // 104 "untereinander" (place and points)
    bool amtlKz = false;             // 119 "Amtl Kennzeichen"
    bool teamzuordnung = false;      // 127
    bool flaggen = false;            // 67
    bool akkreditierung = false;     // 68 "Akkreditierung nat./ISAF"
    bool meldegeldFaellig = false;   // 88 "Fällig"
    bool meldegeldBezahlt = false;   // 89 "Bezahlt"
    bool qxRechnung = false;         // 90 "QX Rechnung"
    bool segelanweisung = false;     // 91
    bool kategorie = false;          // 92
    bool nachmeldung = false;        // 93
    bool meldegeldSumme = false;     // 94 "Summe Meldegeld"
    bool teilnahmen = false;         // 95 "Wettfahrten"
    // Head and foot ("Kopf & Fußzeile").
    bool clubadresse = false;        // 55
    bool schiedsgericht = false;     // 56 (hidden control)
    int listenname = 0;              // 85 position in "Listenname" (ListNames in resultlists.h)
    bool logoOben = false;           // 57
    bool logoRechts = false;         // 58
    bool logoLinks = false;          // 59
    bool logoUnten = false;          // 60
    bool logoQX = false;             // "Logo Ostrel Regatta" (not stored)
    bool gitter = false;             // 64 "Gitterrahmen / -linien"
    bool liniePlatz = false;         // 65 "Linien bei Platz"
    int linieAbWert = 10;            // 66
    QString schriftart = QStringLiteral("Arial"); // 72 the list font's name
    int grGross = 2;                 // 69 position in the font sizes "6" ... "18" (-1: none chosen)
    int grNormal = 1;                // 70
    int grKlein = 1;                 // 71
    int color1 = 15;                 // 61 "Zeile 1,3,5...", position in the 16 standard colours
    int color2 = 8;                  // 62 "Zeile 2,4,6..."
    bool protoStart = false;         // 78 "Start"
    bool protoErster = false;        // 79 "Zielzeit (Erster)"
    bool protoLetzter = false;       // 80 "Zielzeit (Letzter)"
    bool protoBahnlaenge = false;    // 81
    bool protoWindrichtung = false;  // 82
    bool protoWetter = false;        // 83
    bool protoStaerke = false;       // 84 "Windstärke"
    QString charset = QStringLiteral("ISO-8859-1"); // 63 "Schriftzeichen charset"
    int sonderzeichen = 0;           // 77 0 umlauts as entities, 1 unchanged
    int seitenumbruch = 0;           // 86 0 none, 1 "nach jeder Gruppe"
    int ausrichtung = 0;             // 87 0 "Hochformat", 1 "Querformat"
    // Group sailing ("Gruppensegeln").
    QList<int> gsBox = QList<int>(4, -1); // 96-99 fleet groups 1 to 4, position (-1: none)
    int gsListe = 0;                 // 100
    int gsRichtung = 0;              // 101
    int gsAnz = 2;                   // 102 number of fleets

    bool operator==(const ViewOptions&) const = default;
};
