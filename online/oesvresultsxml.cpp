/*
 * Turns the computed results of a race file into the federation's XML document and writes it to
 * disk. BuildOeSVResultsXml gathers the document as text lines: a header from the master data or
 * the chosen group, then a block for each result row with helmsman, crew and races.
 * EncodeOeSVResultsXml makes bytes of those lines, and WriteOeSVResultsXml stores them under a
 * name made from the race file and the time. Markup characters are escaped while the lines are
 * built, characters beyond the declared encoding only when the bytes are made.
 */
#include "online/oesvresultsxml.h"

#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

const QString kProgram = QStringLiteral("Ostrel Regatta Scoring");
// More rows than a race-officials table ever holds: a broken count must not drive the search.
constexpr int kMaxOfficials = 1000;
// Crew members are numbered from 1; a broken file cannot make the walk endless.
constexpr int kMaxCrew = 100;

// Works in one pass over the original characters, so the ampersand of an inserted entity is not
// escaped a second time. Quotation marks stay as they are, which is enough for element content but
// would not be for attribute values.
QString Esc(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

// Only the value is escaped; the tag goes out as given. An empty value still yields an element,
// with nothing in it.
QString El(const QString& indent, const char* tag, const QString& value)
{
    const QString t = QLatin1String(tag);
    return indent + u'<' + t + u'>' + Esc(value) + QStringLiteral("</") + t + u'>';
}

// `found` separates a race file without a chief judge, which gets no judge elements, from one
// whose judge has no licence, which gets "NULL" as licence number.
struct ChiefJudge {
    bool found = false;
    QString licence, firstName, name;
};

// Reads the officials' table row by row: column 1 holds the office, 2 the first name, 3 the name
// and 5 the licence. The first row with exactly this office wins.
ChiefJudge FindChiefJudge(TData_RaceFile& rf)
{
    ChiefJudge judge;
    // The row count is itself a table cell (column 0, row 1). The clamp turns a negative count
    // into 0, so the loop does not run at all.
    const int n = std::clamp(TrimmedStrToIntDef(rf.Getkey(kStammdaten, kOrganisation, 0, 1), 0), 0,
                             kMaxOfficials);
    for (int r = 1; r <= n; ++r) {
        if (rf.Getkey(kStammdaten, kOrganisation, 1, r) != u"Schiedsobmann")
            continue;
        judge.found = true;
        judge.firstName = rf.Getkey(kStammdaten, kOrganisation, 2, r);
        judge.name = rf.Getkey(kStammdaten, kOrganisation, 3, r);
        judge.licence = rf.Getkey(kStammdaten, kOrganisation, 5, r);
        break;
    }
    return judge;
}

} // namespace

QString OeSVPointsText(double points)
{
    if (!std::isfinite(points))
        return QStringLiteral("0.00");
    // Five significant digits first, then the fixed form; 'f' formatting of QString::number is
    // independent of the locale.
    const double rounded = QString::number(points, 'g', 5).toDouble();
    // 1234.56 first becomes 1234.6 and then "1234.60", while 123.456 becomes "123.46"; from 1000
    // points on, the second decimal is thus always 0.
    return QString::number(rounded, 'f', 2);
}

// The results must be computed beforehand: places, points and counts come from `gdata` and `gerg`,
// the other texts from the race file under each row's ID. RH_NULL tells the caller that the header
// carries no regatta number.
TOeSVResultsXml BuildOeSVResultsXml(TData_RaceFile& rf, const TOeSVResultsSource& source, const gDataType& gdata,
                                    const gErgType& gerg)
{
    TOeSVResultsXml xml;
    QStringList& L = xml.Lines;
    const bool groupMode = !source.GroupID.isEmpty();
    const bool classOnly = rf.NurKlassenwertungen();
    auto group = [&](int sub) { return rf.Getkey(source.GroupID, kName, 0, sub); };

    // The encoding named here must stay in step with EncodeOeSVResultsXml, which writes one byte
    // for each character below 256.
    L << QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>") << QStringLiteral("<regatten>")
      << QStringLiteral("<info>") << El(QString(), "User", kProgram) << El(QString(), "Programm", kProgram)
      << QStringLiteral("</info>") << QStringLiteral("<regatta>") << QStringLiteral("<rh_header>");

    const QString number = groupMode ? group(1) : rf.Getkey(kStammdaten, QStringLiteral("regatta"), 2, 0);
    xml.RH_NULL = number.isEmpty();
    L << El(QStringLiteral(" "), "RH_No", xml.RH_NULL ? QStringLiteral("NULL") : number) + u' ';
    // Cut to 30 characters before escaping, so the cut cannot fall inside an entity; the escaped
    // text may be longer than 30.
    const QString name = (groupMode ? group(3) : rf.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0)).left(30);
    L << QStringLiteral(" <RH_RTKBez>+") + Esc(name) + QStringLiteral("</RH_RTKBez>");
    if (groupMode) {
        L << El(QStringLiteral(" "), "RH_Datvon", group(5)) << El(QStringLiteral(" "), "RH_Datbis", group(6));
    } else {
        const QString from = rf.Getkey(kStammdaten, QStringLiteral("ueberschrift"), 1, 0);
        const QString to = rf.Getkey(kStammdaten, QStringLiteral("ueberschrift"), 2, 0);
        // Without a first and last day the single date text of the heading stands as RH_Datvon,
        // and RH_Datbis is left out. If just one of the two is empty, both elements are written,
        // one without content.
        if (from.isEmpty() && to.isEmpty())
            L << El(QStringLiteral(" "), "RH_Datvon", rf.Getkey(kStammdaten, QStringLiteral("ueberschrift"), 0, 0));
        else
            L << El(QStringLiteral(" "), "RH_Datvon", from) << El(QStringLiteral(" "), "RH_Datbis", to);
    }
    L << El(QStringLiteral(" "), "RH_YCKBez", rf.Getkey(kStammdaten, QStringLiteral("Zentral_Verbandsclub"), 0, 0));
    L << El(QStringLiteral(" "), "RH_Bezeichnung", name);
    L << El(QStringLiteral(" "), "RH_KLKBez",
            groupMode ? group(7) : rf.Getkey(kStammdaten, QStringLiteral("HeaderBoatType"), 0, 0));
    if (!rf.Getkey(kStammdaten, QStringLiteral("regatta"), 2, 0).isEmpty())
        L << QStringLiteral(" <RH_Freigabeno></RH_Freigabeno>");
    L << El(QStringLiteral(" "), "RH_Type", classOnly ? QStringLiteral("KR") : QStringLiteral("YST"));
    L << El(QStringLiteral(" "), "RH_NoRaces", QString::number(gdata.wettfahrtanzahl));
    L << El(QStringLiteral(" "), "RH_NoStreicher", QString::number(gdata.anzstreicher));
    L << El(QStringLiteral(" "), "RH_NoStarters", QString::number(gdata.gesamtzahl));
    const ChiefJudge judge = FindChiefJudge(rf);
    if (judge.found) {
        // The officials' table keeps no federation address ID, so that line is never written.
        L << El(QString(), "RH_LizenzNr", judge.licence.isEmpty() ? QStringLiteral("NULL") : judge.licence);
        if (!judge.firstName.isEmpty())
            L << El(QString(), "RH_ObmannVorname", judge.firstName);
        if (!judge.name.isEmpty())
            L << El(QString(), "RH_ObmannNachname", judge.name);
    }
    L << QStringLiteral("</rh_header>") << QStringLiteral(" <re_ergebnis>");

    // Both bounds are needed: a negative starter count gives no rows, and a count of 12 with only
    // 10 result rows stops at 10 instead of reading past the list.
    const int rows = std::min<qsizetype>(std::max(gdata.gesamtzahl, 0), gerg.size());
    for (int i = 0; i < rows; ++i) {
        const gErgInhType& row = gerg[i];
        const QString& id = row.ID;
        auto key = [&](const char* k, int a = 0, int b = 0) { return rf.Getkey(id, QLatin1String(k), a, b); };
        // Leaves the element out when there is no value, unlike El, which would write it empty.
        auto opt = [&](const QString& indent, const char* tag, const QString& value) {
            if (!value.isEmpty())
                L << El(indent, tag, value);
        };
        L << QStringLiteral(" <rt_teilnehmer>");
        L << El(QStringLiteral("  "), "RT_Place", QString::number(row.gPlatz));
        L << El(QStringLiteral("  "), "RT_Jurypunkte", OeSVPointsText(row.gPunkte));
        const QString nation = key("Nation");
        // Nation "AUT" and number "123" give "AUT 123"; without a nation the number stands alone,
        // with no leading blank.
        L << El(QStringLiteral("  "), "RT_SegelNr",
                nation.isEmpty() ? key("Segelnr") : nation + u' ' + key("Segelnr"));
        if (!classOnly) {
            L << El(QStringLiteral("  "), "Class", key("Bootsklasse"));
            L << El(QStringLiteral("  "), "RT_YST", key("Yardstick", 0, 1));
        }
        // The first crew block is the helmsman, whose name lies in two separate fields; the blocks
        // after it are the crew.
        L << QStringLiteral("  <rc_crew>");
        opt(QStringLiteral("   "), "RC_AdrID", key("SwissSailingMitgliedsID"));
        opt(QStringLiteral("   "), "RC_Vorname", key("Steuermann", 1));
        opt(QStringLiteral("   "), "RC_Nachname", key("Steuermann"));
        opt(QStringLiteral("   "), "RC_Land", nation);
        opt(QStringLiteral("   "), "RC_Sex", key("Steuermann", 0, 1));
        opt(QStringLiteral("   "), "RC_Club", key("Club"));
        L << QStringLiteral("  </rc_crew>");
        for (int k = 1; k <= kMaxCrew; ++k) {
            // A crew member's name is one text, split at its first blank: "Anna Maria Huber" gives
            // first name "Anna" and last name "Maria Huber". A text without a blank counts as last
            // name.
            const QString text = key("Vorschoter", k);
            const qsizetype blank = text.indexOf(u' ');
            const QString first = blank >= 1 ? text.left(blank) : QString();
            const QString last = blank >= 1 ? text.mid(blank + 1) : text;
            const QString adrID = key("Vorschoter", k, 3);
            const QString birth = key("VorschoterJG", k);
            const QString clubKz = key("VorschoterClubKz", k);
            // The number of crew members is not stored, so the first number without data ends the
            // walk; crew must be numbered without gaps. An accreditation or a full club name keeps
            // the walk going although neither is written.
            if (last.isEmpty() && key("CrewAkreditierungen", k).isEmpty() && birth.isEmpty() && adrID.isEmpty()
                && key("VorschoterClub", k).isEmpty() && clubKz.isEmpty())
                break;
            L << QStringLiteral("   <rc_crew>");
            opt(QStringLiteral("    "), "RC_AdrID", adrID);
            opt(QStringLiteral("    "), "RC_Nachname", last);
            opt(QStringLiteral("    "), "RC_Vorname", first);
            opt(QStringLiteral("    "), "Birthday", birth);
            opt(QStringLiteral("    "), "RC_Club", clubKz);
            L << QStringLiteral("   </rc_crew>");
        }
        // Races count from 1 but wErgs from 0. The second bound protects rows that hold fewer
        // results than the series has races.
        for (int r = 1; r <= gdata.wettfahrtanzahl && r <= row.wErgs.size(); ++r) {
            const gErgWfErg& race = row.wErgs[r - 1];
            // A series over some of the races (2 to 4, say) names each block by the race it holds.
            const int number = gdata.wettfahrtnummern.value(r - 1, r);
            L << QStringLiteral("   <rw-wettfahrt>");
            opt(QStringLiteral("    "), "Name", rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), number, 0));
            L << El(QStringLiteral("    "), "Number", QString::number(number));
            // Times go out only when the regatta is not scored by class alone, under the same
            // condition as the class and yardstick elements above.
            if (!classOnly)
                L << El(QStringLiteral("    "), "WR_Zeit", SecondsToTimeText(race.wGesZeit));
            L << El(QStringLiteral("    "), "WR_Place", QString::number(race.wPlatz));
            L << El(QStringLiteral("    "), "WR_Punkte", OeSVPointsText(race.wPunkte));
            L << El(QStringLiteral("    "), "WR_Streicher",
                    race.gestrichen == _ja ? QStringLiteral("true") : QStringLiteral("false"));
            L << QStringLiteral("   </rw-wettfahrt>");
        }
        L << QStringLiteral(" </rt_teilnehmer>");
    }
    L << QStringLiteral(" </re_ergebnis>") << QStringLiteral("</regatta>") << QStringLiteral("</regatten>");
    return xml;
}

// Expects lines already escaped, since it passes ampersands through unchanged; this also keeps the
// character references it adds itself from being escaped again.
QByteArray EncodeOeSVResultsXml(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        // Whole code points are needed here: a character that QString stores as a surrogate pair
        // must become one reference, not two.
        const QList<uint> codes = line.toUcs4();
        for (const uint c : codes) {
            // The tab is the one control character kept. A line break within a value is dropped
            // too, so each list entry remains one line of the file.
            if (c < 0x20 && c != u'\t')
                continue; // XML 1.0 has no place for control characters
            if (c >= 0x7F && c < 0xA0)
                continue;
            // ISO 8859-1 bytes equal the code points below 256, so "ü" is written as the byte 252.
            // The euro sign lies beyond and becomes a numeric reference with 8364; lone surrogates
            // are dropped.
            if (c < 0x100)
                out += char(c);
            else if (c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF)
                out += "&#" + QByteArray::number(c) + ';';
        }
        out += "\r\n";
    }
    return out;
}

QString OeSVResultsFileName(const QString& raceFileName, const QDateTime& now)
{
    const QString name = QFileInfo(raceFileName).fileName();
    // Cuts at the first dot, not the last: "Cup.Final.x" gives "Cup" plus the time stamp. The
    // stamp counts whole seconds, so two calls within one second give the same name.
    const qsizetype dot = name.indexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + u'_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".xml");
}

QString WriteOeSVResultsXml(const QString& folder, const QString& raceFileName, const QDateTime& now,
                            const QStringList& lines)
{
    const QString path = QDir(folder).filePath(OeSVResultsFileName(raceFileName, now));
    // An existing folder counts as success for mkpath. The check comes before the write, so on
    // failure no file has been started and the exception names the intended path.
    if (!QDir().mkpath(folder))
        throw EFileWriteError(path, QStringLiteral("Der Ordner kann nicht angelegt werden."));
    WriteFileSafely(path, EncodeOeSVResultsXml(lines));
    return path;
}
