#pragma once
// The rules of the result correction of one entry in one race: what the correction dialog shows for the
// stored result, and how the values the user set are written back (status with its penalty and redress
// details, time or yardstick correction, marks before the finish, discard flag, finishing time, and a
// place moved with the other places renumbered or shared as a dead heat). Nothing is written until
// Uebernehmen; the dialog is a thin layer over this class.

#include <QString>
#include <QStringList>

class TData_Meldeliste;
class TData_RaceFile;

// The status choices of the dialog in their order (index 0..13); "-" stands for no status. "RET",
// "NSC" and "DGM" are not offered.
const QStringList& KorrekturStatusListe();
// The index of `code` in the status list, -1 when it is not there (the last match wins).
int getKuerzelindex(const QString& code);
// The status choices for an entry whose stored status is `gespeichert`: the list, and the stored code
// after it when the list does not hold it.
QStringList KorrekturStatusListe(const QString& gespeichert);

// The time correction ("Zeitkorr"): a percentage ("105%"), seconds ("-30") or yardstick points ("-3Y").
enum class ZeitstrafenArt { Keine = -1, Prozent = 0, Sekunden = 1, YSPunkte = 2 };
struct TZeitkorrektur {
    bool aktiv = false; // the box "Zeitstrafen/-korrekturen" is ticked
    ZeitstrafenArt art = ZeitstrafenArt::Keine;
    QString wert;       // the value of a percentage or of seconds, as the user sees it
    int ysPunkte = 0;   // yardstick points, -10..10
};
TZeitkorrektur ZeitkorrAusText(const QString& stored);
// The text to store; `schreiben` is false when nothing is to be written (box ticked without a choice).
// An empty text clears the key.
QString ZeitkorrText(const TZeitkorrektur& korrektur, bool& schreiben);

// The redress choices a), b) and c).
enum class RDGArt { Keine = -1, A = 0, B = 1, C = 2 };

// Everything the dialog shows and the user can change. Numbers are shown with the user's decimal
// separator and stored with a decimal point.
struct TKorrekturWerte {
    // How the dialog shows itself.
    bool platzModus = false;      // class-only regatta or kangaroo start: places, no times
    bool klassenwertung = false;  // class-only regatta
    bool mehrtaegig = false;      // "Zentral_EintaegigeWf" is "N": finishing day and time
    bool tonnenwertung = false;   // scoring at marks: the marks field is shown
    bool streichbarZeigen = false; // "UserModifiedDiscards": the discard box is shown
    QStringList memo;             // the entry's identification, after an empty first line

    QString alterPlatz;
    QString neuerPlatz;
    bool totesRennen = false; // "Totes Rennen" instead of "Platz tauschen"

    QString datum; // display form of the regatta's date format
    QString zeit;  // "hh:mm:ss"
    int tonnen = 0;
    TZeitkorrektur zeitkorr;

    QString alterStatus;
    QString status; // the chosen code; empty or "-" for none
    RDGArt rdg = RDGArt::Keine;
    QString rdgcPunkte;
    QString dpiPunkte;
    int strafen = 1; // number of SCP or ZFP penalties, 1..4
    QString strafProzent;
    bool streichbar = true;
};

class TResultCorrection {
public:
    TResultCorrection(TData_RaceFile& rf, TData_Meldeliste* Meldeliste) : m_rf(rf), m_liste(Meldeliste) {}

    QString ID;
    int wf = 0;
    // With it the highest place is computed and a moved place renumbers the other entries.
    bool max_platz_calc = true;

    // The stored result of entry ID in race wf. `preselected` is the status chosen before (the opener's
    // status); a stored status replaces it, whether the list offers it or not.
    TKorrekturWerte Lesen(const QString& preselected) const;
    // The highest place of the dialog: 0 without entry list or place mode, else the highest place of
    // the race, at least 1.
    int maxPlatz(const TKorrekturWerte& werte) const;
    // One more than the highest place of the entry list's entries in race wf (texts that are no whole
    // numbers are skipped), at least 2; 1 for an empty list and 0 without max_platz_calc.
    int berechne_max_platz() const;
    // Renumbers the places of the entry list in race wf for an entry moved from `alt` to `neu` (mode 3,
    // the only one): moving back closes the gap, moving forward opens one; a new place 0 counts as 999.
    // An entry sharing the old place keeps it when the other moves back and goes down one when it
    // moves forward, so neither ties it with another nor takes its place.
    void korrektur(int alt, int neu, int mode = 3);
    // Writes every value of the dialog into the race file (the apply steps in their order); writes
    // nothing while Eingabefehler finds a value to refuse.
    void Uebernehmen(const TKorrekturWerte& werte, int maxPlatz);
    // The message for the first value the series could not read, so it is not stored: a finishing time
    // no clock shows, a penalty percentage that is no whole number, points or a time correction that are
    // no number. Empty when every value may be stored.
    static QString Eingabefehler(const TKorrekturWerte& werte);

    // Whether the values `werte` are those `gelesen` shows for the stored result: nothing to write then.
    static bool Unveraendert(const TKorrekturWerte& werte, const TKorrekturWerte& gelesen);
    // The "Zielzeit" the fields give: the time, in a race over several days with its day before it;
    // empty when the time is none.
    static QString ZielzeitText(const TKorrekturWerte& werte);

    // The question to ask before a finishing time before the entry's start is stored (in a one-day race
    // also a finish after midnight): the series would find its sailing time negative. Empty when the
    // time is after the start, or either cannot be read.
    QString StartWarnung(const TKorrekturWerte& werte) const;

    // The message of a new place above the highest place plus one; empty when the place is allowed.
    static QString MaxPlatzMeldung(int neuerPlatz, int maxPlatz);

private:
    QString Key(const QString& key) const;
    void Set(const QString& key, const QString& value);

    TData_RaceFile& m_rf;
    TData_Meldeliste* m_liste;
};

// A number as the dialog shows it (the user's decimal separator), and back as the race file stores it.
QString ZahlAnzeigen(const QString& stored);
QString ZahlSpeichern(const QString& shown);
