/*
 * Turns the stored result of one entry in one race into values a dialog can edit, and writes
 * changed values back to the race file. Lesen fills a TKorrekturWerte, the checks judge it without
 * writing, and Uebernehmen repeats the refusal check and compares with a fresh Lesen before it
 * stores anything. ID and wf must be set first, because Key and Set address the race file by them.
 * The free functions convert numbers and time corrections between stored and shown form. In place
 * mode the other entries are renumbered before the entry's own place is written.
 */
#include "races/resultcorrection.h"

#include "core/errors.h"
#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "scoring/participation.h"

#include <algorithm>
#include <limits>

namespace {

const QString kRdgType = QStringLiteral("RDG-Type");
const QString kRdgcPoints = QStringLiteral("RDGc-Points");
const QString kDpiPoints = QStringLiteral("DPI-Points");
const QString kStreichenErlaubt = QStringLiteral("StreichenErlaubt");
const QString kYes = QStringLiteral("Y");

// A place move to "no place" runs up to a place no race reaches.
constexpr int kOhnePlatz = 999;

// Text that is no whole number, the empty text included, counts as 0, which the place code treats
// as no place.
int WholeNumber(const QString& text)
{
    return TrimmedStrToIntDef(text, 0);
}

// "SCP" and "-Count" give "SCP-Count", so SCP and ZFP keep their penalty details under separate
// keys.
QString PenaltyKey(const QString& status, const char* suffix)
{
    return status + QString::fromLatin1(suffix);
}

} // namespace

const QStringList& KorrekturStatusListe()
{
    static const QStringList list = {"-",   "DNC", "DNS", "OCS", "ZFP", "BFD", "DNF",
                                     "RAF", "SCP", "DSQ", "DNE", "RDG", "DPI", "UFD"};
    return list;
}

int getKuerzelindex(const QString& code)
{
    return int(KorrekturStatusListe().lastIndexOf(code));
}

QStringList KorrekturStatusListe(const QString& gespeichert)
{
    // This is a copy, so appending the stored code leaves the shared static list unchanged.
    QStringList list = KorrekturStatusListe();
    // A code the list does not offer (an older result, a status from a button or an import) is still the
    // entry's status: it is shown, and kept unless another is chosen.
    if (!gespeichert.isEmpty() && !list.contains(gespeichert))
        list << gespeichert;
    return list;
}

QString ZahlAnzeigen(const QString& stored)
{
    double value = 0;
    // A non-zero return means the text could not be read as a number; it is then shown as 0.
    // Otherwise the text itself is kept and only its separator changes, so "2.50" appears as
    // "2,50" with a decimal comma and loses no digits.
    if (TextToDouble(stored, value) != 0)
        return QStringLiteral("0");
    QString text = stored.trimmed();
    text.replace(u'.', LocaleDecimalSeparator());
    return text;
}

// Swaps the separator only and does not check the number; Uebernehmen relies on Eingabefehler
// having refused bad input before.
QString ZahlSpeichern(const QString& shown)
{
    QString text = shown.trimmed();
    text.replace(LocaleDecimalSeparator(), u'.');
    return text;
}

TZeitkorrektur ZeitkorrAusText(const QString& stored)
{
    TZeitkorrektur k;
    // The sign in the text decides the kind: "105%" is a percentage of 105, "-3Y" is -3 yardstick
    // points, and text with neither sign is seconds.
    if (stored.contains(u'%') || stored.contains(u'Y')) {
        k.aktiv = true;
        if (!stored.endsWith(u'%')) {
            k.art = ZeitstrafenArt::YSPunkte;
            // Points outside the range are pulled to its edge, so a stored "-15Y" is shown as -10.
            k.ysPunkte = std::clamp(WholeNumber(stored.left(stored.indexOf(u'Y'))), -10, 10);
        } else {
            k.art = ZeitstrafenArt::Prozent;
            k.wert = ZahlAnzeigen(stored.left(stored.indexOf(u'%')));
        }
        return k;
    }
    // Only an empty text means no correction; a stored "0" still reads as an active correction of
    // 0 seconds.
    k.wert = stored.isEmpty() ? QString() : ZahlAnzeigen(stored);
    k.aktiv = !stored.isEmpty();
    k.art = k.aktiv ? ZeitstrafenArt::Sekunden : ZeitstrafenArt::Keine;
    return k;
}

QString ZeitkorrText(const TZeitkorrektur& k, bool& schreiben)
{
    schreiben = true;
    // An inactive correction returns the empty text with `schreiben` still true, so the caller
    // clears the stored one.
    if (!k.aktiv)
        return QString();
    const QString wert = ZahlSpeichern(k.wert);
    switch (k.art) {
    // Without a value no lone "%" may be returned, since ZeitkorrAusText would read it back as an
    // active correction.
    case ZeitstrafenArt::Prozent: return wert.isEmpty() ? QString() : wert + u'%';
    case ZeitstrafenArt::Sekunden: return wert;
    case ZeitstrafenArt::YSPunkte: return QString::number(k.ysPunkte) + u'Y';
    case ZeitstrafenArt::Keine: break;
    }
    // Reached when the correction is active but no kind is chosen. The caller must then keep the
    // stored text, not clear it.
    schreiben = false;
    return QString();
}

QString TResultCorrection::Key(const QString& key) const
{
    return m_rf.Getkey(ID, key, wf, 0);
}

void TResultCorrection::Set(const QString& key, const QString& value)
{
    m_rf.Setkey(ID, key, wf, 0, value);
}

TKorrekturWerte TResultCorrection::Lesen(const QString& preselected) const
{
    TKorrekturWerte w;
    w.status = preselected;
    // Without an entry only the preselected status is filled in; the other fields keep their
    // defaults.
    if (ID.isEmpty())
        return w;
    w.klassenwertung = m_rf.NurKlassenwertungen();
    // A class-only regatta is in place mode for every race, whatever the race's own start setting
    // says.
    w.platzModus = w.klassenwertung || m_rf.Getkey(kStammdaten, QStringLiteral("KanguruhStart"), wf, 0) == kYes;
    // Only an exact "N" makes the race one of several days; a missing setting leaves it a one-day
    // race.
    w.mehrtaegig = m_rf.Getkey(kStammdaten, kEintaegigeWf, wf, 0) == u"N";
    w.tonnenwertung = m_rf.Getkey(kStammdaten, QStringLiteral("Zentral_Tonnenwertung"), wf, 0) == kYes;
    w.streichbarZeigen = m_rf.Getkey(kStammdaten, QStringLiteral("UserModifiedDiscards"), 0, 0) == kYes;

    w.memo << QString();
    const auto entry = [this](const char* key, int idx1 = 0) {
        return m_rf.Getkey(ID, QString::fromLatin1(key), idx1, 0);
    };
    const QString helm0 = entry("Steuermann", 0), helm1 = entry("Steuermann", 1);
    // The two helm parts are joined only if at least one is set. Otherwise a bare comma would get
    // past the test for empty lines below.
    const QString lines[] = {entry("Nat+Segelnr"),
                             helm0.isEmpty() && helm1.isEmpty() ? QString() : helm0 + QStringLiteral(", ") + helm1,
                             entry("Bootsklasse"), entry("Bootsname"), entry("Bootsfarbe"), entry("ClubKz")};
    for (const QString& line : lines)
        if (!line.isEmpty())
            w.memo << line;

    if (w.tonnenwertung)
        w.tonnen = std::clamp(WholeNumber(Key(kTonnenBisZumZiel)), 0, 9);

    if (w.platzModus) {
        // Both places start equal, so a dialog left alone passes the place comparison in
        // Unveraendert.
        w.alterPlatz = w.neuerPlatz = Key(kZielplatz);
    } else {
        const QString stored = Key(kZielzeit);
        if (w.mehrtaegig) {
            // The first blank parts day from time. Without a blank the whole text is taken as the
            // day and the time stays empty.
            const qsizetype blank = stored.indexOf(u' ');
            const QString datePart = blank < 0 ? stored : stored.left(blank);
            const QString timePart = blank < 0 ? QString() : stored.mid(blank + 1);
            w.datum = DateTextToDisplay(datePart, RegattaDateFormat(m_rf));
            w.zeit = TimeTextToDisplay(timePart);
        } else {
            w.zeit = TimeTextToDisplay(stored);
        }
        w.zeitkorr = ZeitkorrAusText(Key(kZeitkorr));
    }

    w.alterStatus = Key(kStatus);
    if (!w.alterStatus.isEmpty())
        w.status = w.alterStatus;
    if (w.alterStatus == u"SCP" || w.alterStatus == u"ZFP") {
        // A missing or unreadable count becomes 0 and is raised to 1; a stored 7 is lowered to 4.
        w.strafen = std::clamp(WholeNumber(Key(PenaltyKey(w.alterStatus, "-Count"))), 1, 4);
        double percentage = 0;
        TextToDouble(Key(PenaltyKey(w.alterStatus, "-PlacesPercentage")), percentage);
        // The fraction is cut off, not rounded: a stored 20.7 is shown as 20.
        w.strafProzent = QString::number(int(percentage));
    } else if (w.alterStatus == u"DPI") {
        w.dpiPunkte = ZahlAnzeigen(Key(kDpiPoints));
    } else if (w.alterStatus == u"RDG") {
        const QString type = Key(kRdgType);
        // A type other than "RDGa" and "RDGb", a missing one included, is shown as choice c).
        w.rdg = type == u"RDGa" ? RDGArt::A : type == u"RDGb" ? RDGArt::B : RDGArt::C;
        if (w.rdg == RDGArt::C)
            w.rdgcPunkte = ZahlAnzeigen(Key(kRdgcPoints));
    }
    // A flag that was never stored reads as not discardable here. When the box is not shown, the
    // default true stays and Uebernehmen does not write it.
    if (w.streichbarZeigen)
        w.streichbar = Key(kStreichenErlaubt) == kYes;
    return w;
}

int TResultCorrection::berechne_max_platz() const
{
    if (!max_platz_calc)
        return 0;
    if (!m_liste || m_liste->anzahl() == 0)
        return 1;
    // Places 1, 2 and 5 leave 5 here, so 6 is returned and maxPlatz, which takes one off again,
    // gives 5.
    int highest = 1;
    for (int i = 0; i < m_liste->anzahl(); ++i)
        highest = std::max(highest, TrimmedStrToIntDef(m_rf.Getkey(m_liste->id(i), kZielplatz, wf, 0), 0));
    // A place stored as the highest number there is leaves no higher one.
    return highest < std::numeric_limits<int>::max() ? highest + 1 : highest;
}

int TResultCorrection::maxPlatz(const TKorrekturWerte& werte) const
{
    return werte.platzModus && m_liste ? berechne_max_platz() - 1 : 0;
}

// With places 1 to 5, a move from 2 to 4 turns 3 into 2 and 4 into 3. A move from 4 to 2 turns 2
// into 3 and 3 into 4, and the moved entry itself goes from 4 to 5 for the moment. The caller must
// therefore store the new place after this call.
void TResultCorrection::korrektur(int alt, int neu, int mode)
{
    if (mode != 3 || !m_liste)
        return;
    // Taking a place away is a move behind everybody: with `alt` 3, places 4 to 999 each go down
    // by one.
    if (neu == 0)
        neu = kOhnePlatz;
    for (int i = 0; i < m_liste->anzahl(); ++i) {
        const QString id = m_liste->id(i);
        const int p = TrimmedStrToIntDef(m_rf.Getkey(id, kZielplatz, wf, 0), 0);
        // Entries without a place stay without one; otherwise a move could number a boat that has
        // no finish place.
        if (p == 0)
            continue;
        // The moved entry's own place is written afterwards. Another at the old place (a dead heat) keeps
        // its order: moving back leaves no gap there, so it stays; moving forward puts one more ahead of it.
        int moved = p;
        if (alt < neu) {
            if (alt < p && p <= neu)
                moved = p - 1;
        } else if (neu < alt && neu <= p && p <= alt) {
            moved = p + 1;
        }
        if (moved != p)
            m_rf.Setkey(id, kZielplatz, wf, 0, moved == 0 ? QString() : QString::number(moved));
    }
}

QString TResultCorrection::MaxPlatzMeldung(int neuerPlatz, int maxPlatz)
{
    // A highest place of 0 means there is no limit to check against. With 5 as the highest, 6 is
    // accepted as the next free place and 7 gets the message.
    if (maxPlatz == 0 || neuerPlatz <= maxPlatz + 1)
        return QString();
    return QStringLiteral("MaxPlatz überschritten ! (max:") + QString::number(maxPlatz) + u')';
}

QString TResultCorrection::StartWarnung(const TKorrekturWerte& w) const
{
    if (w.platzModus || ID.isEmpty())
        return QString();
    const QString finish = ZielzeitText(w);
    int finishSeconds = 0;
    // Read as the series reads it: a one-day race by its time of day alone.
    const bool read = RaceTimeToSeconds(finish, !w.mehrtaegig, finishSeconds);
    if (finish.isEmpty() || !read)
        return QString();
    int start = 0;
    try {
        start = YachtStartTime(m_rf, BuildGroupStartLines(m_rf, wf, {ID}), ID, wf, !w.mehrtaegig, true);
    } catch (const EZrgError&) {
        // Without a start that can be read the series names that fault itself.
        return QString();
    }
    // In a one-day race both times are reduced to the time of day. A start at 13:00 is 46800
    // seconds and a finish at 00:30 is 1800, so the finish counts as before the start and the
    // question is asked.
    if (!w.mehrtaegig) {
        finishSeconds %= kSecondsPerDay;
        start %= kSecondsPerDay;
    }
    if (finishSeconds >= start)
        return QString();
    if (!w.mehrtaegig)
        return QStringLiteral("Die Zielzeit %1 liegt vor dem Start um %2. In einer eintägigen Wettfahrt ist das auch "
                              "ein Zieleinlauf nach Mitternacht: die Wertung findet dann eine negative Segelzeit.\n"
                              "Trotzdem übernehmen?")
            .arg(SecondsToDisplayTime(finishSeconds), SecondsToDisplayTime(start));
    return QStringLiteral("Die Zielzeit %1 liegt vor dem Start am %2: die Wertung findet dann eine negative "
                          "Segelzeit.\nTrotzdem übernehmen?")
        .arg(SecondsToDisplayDateTime(finishSeconds, RegattaDateFormat(m_rf)),
             SecondsToDisplayDateTime(start, RegattaDateFormat(m_rf)));
}

// The checks stop at the first refusal. Fields that do not belong to the current mode or the
// chosen status are not checked, so leftovers in them cannot block the input.
QString TResultCorrection::Eingabefehler(const TKorrekturWerte& w)
{
    // Only an empty time field clears the finish; a half-typed one is refused like a time no clock shows.
    if (!w.platzModus) {
        if (const QString refusal = TypedTimeOfDayRefusal(w.zeit); !refusal.isEmpty())
            return refusal;
    }
    // A finish on several days needs its day, one its month has.
    if (!w.platzModus && w.mehrtaegig && (!IsTypedTimeEmpty(w.zeit) || !IsTypedDateEmpty(w.datum))) {
        // A day typed without a time is checked as well, although ZielzeitText uses the day only
        // together with a time.
        QString date;
        if (!ReadTypedDate(w.datum, date))
            return NotADateMessage(w.datum);
    }
    if ((w.status == u"SCP" || w.status == u"ZFP") && !IsTypedPercentage(w.strafProzent))
        return NotAPercentageMessage(w.strafProzent);
    if (w.status == u"DPI" && !IsTypedNumber(w.dpiPunkte))
        return NotANumberMessage(w.dpiPunkte);
    // Empty redress points leave the stored redress as it is (nothing is written for them).
    if (w.status == u"RDG" && w.rdg == RDGArt::C && !w.rdgcPunkte.trimmed().isEmpty() && !IsTypedNumber(w.rdgcPunkte))
        return NotANumberMessage(w.rdgcPunkte);
    // Only percentages and seconds take their value from `wert`; yardstick points come as an
    // integer and need no check. An empty `wert` passes because ZeitkorrText turns it into the
    // empty text that clears the key.
    const bool zeitkorrWert = w.zeitkorr.art == ZeitstrafenArt::Prozent || w.zeitkorr.art == ZeitstrafenArt::Sekunden;
    if (!w.platzModus && w.zeitkorr.aktiv && zeitkorrWert && !w.zeitkorr.wert.trimmed().isEmpty()
        && !IsTypedNumber(w.zeitkorr.wert))
        return NotANumberMessage(w.zeitkorr.wert);
    return QString();
}

QString TResultCorrection::ZielzeitText(const TKorrekturWerte& w)
{
    QString time;
    TimeTextToFileFormat(w.zeit, time);
    if (!w.mehrtaegig)
        return time;
    QString date;
    // Without a time the day is dropped, so a leftover day never becomes a stored finish. The trim
    // below then removes the joining blank too.
    if (!time.isEmpty())
        ReadTypedDate(w.datum, date);
    return (date + u' ' + time).trimmed();
}

// Compares only what Uebernehmen would write for the chosen status and mode. Details of a status
// that is not chosen may differ without counting as a change.
bool TResultCorrection::Unveraendert(const TKorrekturWerte& w, const TKorrekturWerte& g)
{
    // The list's "-" and an empty status both mean none, so switching between them is no change.
    const auto status = [](const QString& code) { return code == u"-" ? QString() : code; };
    if (status(w.status) != status(g.status))
        return false;
    const QString code = status(w.status);
    if (code == u"RDG" && (w.rdg != g.rdg || (w.rdg == RDGArt::C && w.rdgcPunkte.trimmed() != g.rdgcPunkte.trimmed())))
        return false;
    if (code == u"DPI" && w.dpiPunkte.trimmed() != g.dpiPunkte.trimmed())
        return false;
    if ((code == u"SCP" || code == u"ZFP") && (w.strafen != g.strafen || w.strafProzent.trimmed() != g.strafProzent.trimmed()))
        return false;
    if (w.tonnenwertung && w.tonnen != g.tonnen)
        return false;
    if (w.streichbarZeigen && w.streichbar != g.streichbar)
        return false;
    // Places are compared as numbers, with the new place held against the stored one. Ticking the
    // dead heat alone is therefore no change, and times are not looked at in place mode.
    if (w.platzModus)
        return WholeNumber(w.neuerPlatz) == WholeNumber(g.alterPlatz);
    if (ZielzeitText(w) != ZielzeitText(g))
        return false;
    const TZeitkorrektur& a = w.zeitkorr;
    const TZeitkorrektur& b = g.zeitkorr;
    if (a.aktiv != b.aktiv)
        return false;
    // Two inactive corrections are equal whatever kind or value is left in their fields.
    return !a.aktiv
           || (a.art == b.art
               && (a.art == ZeitstrafenArt::YSPunkte ? a.ysPunkte == b.ysPunkte : a.wert.trimmed() == b.wert.trimmed()));
}

void TResultCorrection::Uebernehmen(const TKorrekturWerte& w, int maxPlatz)
{
    if (ID.isEmpty() || !Eingabefehler(w).isEmpty())
        return;
    // A correction opened only to look writes nothing: the values it shows are the stored ones read
    // into the dialog's fields, and writing them back would turn what the fields cannot hold (a code
    // the list lacks, a count outside the spin's range, an unset discard flag) into something else.
    if (Unveraendert(w, Lesen(QString())))
        return;
    const int neu = WholeNumber(w.neuerPlatz);
    // Not const, because an entry without a place gets a notional old place further down.
    int alt = WholeNumber(w.alterPlatz);

    const QString status = w.status == u"-" ? QString() : w.status;
    // Only the details of the new status are written below. Those of a former status are not
    // cleared here, and Lesen ignores them because it reads details by the stored status.
    Set(kStatus, status);
    if (status == u"RDG") {
        if (w.rdg == RDGArt::A) {
            Set(kRdgType, QStringLiteral("RDGa"));
        } else if (w.rdg == RDGArt::B) {
            Set(kRdgType, QStringLiteral("RDGb"));
        } else if (w.rdg == RDGArt::C && !w.rdgcPunkte.trimmed().isEmpty()) {
            // Type and points are written together, so choosing c) without points leaves both
            // stored values as they were.
            Set(kRdgType, QStringLiteral("RDGc"));
            Set(kRdgcPoints, ZahlSpeichern(w.rdgcPunkte));
        }
    } else if (status == u"DPI") {
        Set(kDpiPoints, ZahlSpeichern(w.dpiPunkte));
    } else if (status == u"SCP" || status == u"ZFP") {
        Set(PenaltyKey(status, "-Count"), QString::number(w.strafen));
        Set(PenaltyKey(status, "-PlacesPercentage"), ZahlSpeichern(w.strafProzent));
    }

    // In place mode (a kangaroo start) the dialog shows no time correction, so the stored one stays.
    if (!w.platzModus) {
        bool schreiben = true;
        const QString text = ZeitkorrText(w.zeitkorr, schreiben);
        if (schreiben)
            Set(kZeitkorr, text);
    }
    // A class-only regatta clears the marks even where scoring at marks is switched on.
    if (w.klassenwertung)
        Set(kTonnenBisZumZiel, QString());
    else if (w.tonnenwertung)
        Set(kTonnenBisZumZiel, QString::number(w.tonnen));
    if (w.streichbarZeigen)
        Set(kStreichenErlaubt, w.streichbar ? QStringLiteral("Y") : QStringLiteral("N"));

    if (!w.platzModus) {
        // An empty time clears the stored finish. Time mode ends here, so stored places are
        // neither changed nor renumbered.
        Set(kZielzeit, ZielzeitText(w));
        return;
    }
    if (neu == alt)
        return;
    // A dead heat skips the renumbering: with places 1, 2 and 3, moving the third to 2 gives 1, 2
    // and 2.
    if (!w.totesRennen) {
        // An entry without a place joins from behind the last one. With a highest place of 5 and a
        // new place of 2, `alt` becomes 6 and places 2 to 5 become 3 to 6. Left at 0, the move
        // would count as one to the back and pull others down instead.
        if (alt == 0)
            alt = maxPlatz + 1;
        if (max_platz_calc)
            korrektur(alt, neu, 3);
    }
    // Written last, because korrektur walks over this entry too and may have shifted its old
    // place.
    Set(kZielplatz, neu == 0 ? QString() : QString::number(neu));
}
