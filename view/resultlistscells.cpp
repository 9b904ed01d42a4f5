// The columns of a result table and the value of each cell.

#include "view/resultlists.h"

#include "view/flagpicture.h"
#include "view/listcolumns.h"
#include "view/listwritertext.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/clublists.h"
#include "core/zrg_datetime.h"
#include "scoring/orchandicaps.h"
#include "scoring/racecalculationerror.h"
#include "scoring/racesettings.h"

#include <QFileInfo>
#include <QLocale>
#include <array>
#include <bit>
#include <cmath>

namespace {

bool IsMarkedStatus(const QString& status) // the statuses shown with a sign beside the time or place
{
    // StatusSign has a branch for each of these four codes, and the two lists must stay in step. A
    // code added here alone would no longer count as plain in PlainStatusPlace, and StatusSign
    // would still return nothing for it, so the place would stand without any hint of the status.
    return status == u"RDG" || status == u"SCP" || status == u"ZFP" || status == u"DPI";
}

// The sign of a marked status, setting its footnote flag; `bracket` for the "x)" form.
QString StatusSign(const QString& status, bool bracket, ResultFootnotes& flags)
{
    // Making a cell has a side effect: the flag raised here stays raised, as nothing in these
    // functions clears it. Which footnotes a table needs is therefore known only after its cells
    // have been made. An unmarked status gives an empty string and touches no flag, so callers may
    // append the result without testing the status first.
    QString letter;
    if (status == u"DPI") {
        letter = QStringLiteral("p");
        flags.dpi = true;
    } else if (status == u"ZFP") {
        letter = QStringLiteral("z");
        flags.zfp = true;
    } else if (status == u"RDG") {
        letter = QStringLiteral("r");
        flags.rdg = true;
    } else if (status == u"SCP") {
        letter = QStringLiteral("s");
        flags.scp = true;
    } else {
        return QString();
    }
    return bracket ? letter + u')' : letter;
}

QString Entry(const ResultCellContext& c, const QString& id, const QString& key, int idx1 = 0, int idx2 = 0)
{
    return c.rf.Getkey(id, key, idx1, idx2);
}

// A value as it enters a cell: escaped for HTML, plain for CSV.
QString V(const ResultCellContext& c, const QString& value)
{
    // Escape each value on its own, before it is joined with markup. Escaping a finished cell
    // would turn its line breaks into visible text.
    return c.csv ? value : HtmlValue(value);
}

QString Number(const ResultCellContext& c, double value, int digits, int decimals)
{
    // The cache only saves work: it makes its texts with ListNumber too, so a cell reads the same
    // with or without it.
    return c.numbers ? c.numbers->Text(value, digits, decimals) : ListNumber(value, digits, decimals);
}

QString Separator(const ResultCellContext& c)
{
    // CSV cells keep several values on one line with a slash, while the page stacks them. The
    // result is markup on the page and must not go through V.
    return c.csv ? QStringLiteral("/") : QStringLiteral("<br>");
}

bool OneDayRace(const ResultCellContext& c, int race)
{
    return c.rf.Getkey(kStammdaten, kEintaegigeWf, race, 0) == u"Y";
}

// Further elements of a key (crew birth years, crew clubs), each after the separator, up to the first
// empty one.
QString CrewElements(const ResultCellContext& c, const QString& id, const QString& key)
{
    QString out;
    // Counting starts at 1 because the further elements follow element 0. The upper bound ends the
    // loop even if no empty element turns up. A gap hides what follows it: with elements 1 and 3
    // filled and 2 empty, only element 1 is shown.
    for (int k = 1; k < 1000; ++k) {
        const QString value = Entry(c, id, key, k);
        if (value.isEmpty())
            break;
        out += Separator(c) + V(c, value);
    }
    return out;
}

QString HelmCell(const ResultCellContext& c, const QString& id)
{
    const ViewOptions& o = c.options;
    const QString family = Entry(c, id, QStringLiteral("Steuermann"), 0);
    const QString first = Entry(c, id, QStringLiteral("Steuermann"), 1);
    // Without a first name the family name stands alone, so that the cell does not begin with a
    // space.
    const QString helmName = first.trimmed().isEmpty() ? family : first + u' ' + family;
    QString out;
    // The owner steps in for a missing helm only when the owner has no column of their own;
    // otherwise the same name would stand twice in the row. The test looks at the family name
    // alone, so a helm with just a first name is replaced as well.
    if (o.overwriteSteuermann && !o.eigner && family.isEmpty())
        out = V(c, Entry(c, id, QStringLiteral("Eigner")));
    else
        out = V(c, helmName);
    if (o.vorschoterL) {
        for (int k = 1; k < 1000; ++k) {
            const QString crew = Entry(c, id, QStringLiteral("Vorschoter"), k);
            // A lone comma counts as an empty crew member: it is what remains of a "family, first"
            // entry with both names blank. The first such member ends the list.
            if (crew.isEmpty() || crew.trimmed() == u",")
                break;
            out += Separator(c) + V(c, crew);
        }
    }
    if (o.adresse) {
        // The address belongs either to the owner, marked by "1", or to the helm. The page names
        // the owner before the address and adds no name for the helm, who already stands at the
        // top of the cell; the CSV row has a name field in both cases.
        const bool owner = Entry(c, id, QStringLiteral("ZuordnungAdresse")) == u"1";
        const QStringList parts = {Entry(c, id, QStringLiteral("Strasse")), Entry(c, id, QStringLiteral("PLZ")),
                                   Entry(c, id, QStringLiteral("Ort")), Entry(c, id, QStringLiteral("Land"))};
        if (c.csv) {
            // The address is meant as further fields of the CSV row: the fields go out separated by
            // CsvFieldBreak, and the writer quotes each one on its own.
            QStringList fields = {out, owner ? Entry(c, id, QStringLiteral("Eigner")) : helmName};
            fields += parts;
            // A break character inside a value would split it into two fields and push the rest of
            // the row out of its columns. Once it is removed, the join below yields six fields:
            // the helm cell, the addressee, street, postcode, town and country.
            for (QString& field : fields)
                field.remove(CsvFieldBreak);
            out = fields.join(CsvFieldBreak);
            if (o.tel)
                out += Separator(c) + QStringLiteral("Tel: ") + Entry(c, id, QStringLiteral("Telefon"))
                       + QStringLiteral(" Mobil: ") + Entry(c, id, QStringLiteral("Mobiltelefon"));
            return out;
        }
        out += QStringLiteral("<br>");
        if (owner)
            out += V(c, Entry(c, id, QStringLiteral("Eigner"))) + u' ';
        out += V(c, parts.join(u' '));
    }
    if (o.tel)
        out += Separator(c) + V(c, QStringLiteral("Tel: ") + Entry(c, id, QStringLiteral("Telefon"))
                                       + QStringLiteral(" Mobil: ") + Entry(c, id, QStringLiteral("Mobiltelefon")));
    return out;
}

// The yardstick with the entry's correction in yardstick points ("Zeitkorr" of the race ending in "Y",
// list type 2): "Y" removed, "+" in front of a whole number of at least 1.
QString YardstickWithCorrection(const ResultCellContext& c, const QString& id, const QString& yardstick)
{
    if (c.options.listType != ListWettfahrtergebnis)
        return yardstick;
    // The correction is stored per race, so the race number is the index. Upper case lets a small
    // "y" count too. With a yardstick of 100, "2Y" gives "100+2", and "-3Y" gives "100-3" because
    // the minus sign is already part of the text.
    QString correction = Entry(c, id, QStringLiteral("Zeitkorr"), c.raceHeader.wettfahrtnummer).toUpper();
    if (!correction.contains(u'Y'))
        return yardstick; // a correction in percent or seconds belongs to the time, not the yardstick
    correction.remove(u'Y');
    bool ok = false;
    const int number = correction.trimmed().toInt(&ok);
    return yardstick + (ok && number >= 1 ? QStringLiteral("+") : QString()) + correction;
}

QString OrcClubCell(const ResultCellContext& c, const QString& id)
{
    // The handicap kind is a setting of the group, so without a selected group there is nothing to
    // choose a value by.
    if (!c.groupItemSelected)
        return QString();
    // Each race has its own handicap setting; without a race calculation the first race's stands.
    const int race = c.raceHeader.wettfahrtnummer > 0 ? c.raceHeader.wettfahrtnummer : 1;
    const QString handicap = c.rf.Getkey(c.groupID, QStringLiteral("ORC_Handicap"), race, 0);
    try {
        if (handicap == u"Triple Number Offshore" || handicap == u"Triple Number Inshore") {
            // The course index is 0 for offshore and 1 for inshore. Three values follow, one for
            // each wind index from 0 to 2, as time-on-time or time-on-distance factors according
            // to the group's method for this race, for example "0.912 / 1.034 / 1.101".
            const int course = handicap == u"Triple Number Offshore" ? 0 : 1;
            const bool tot = c.rf.Getkey(c.groupID, QStringLiteral("ORC_Calculation_Method"), race, 0) == u"time-on-time";
            QStringList values;
            for (int wind = 0; wind < 3; ++wind)
                values << ListNumber(tot ? ORCTripleNumberToT(c.rf, id, false, course, wind)
                                         : ORCTripleNumberToD(c.rf, id, false, course, wind),
                                     5, 3);
            return values.join(QStringLiteral(" / "));
        }
        if (handicap == u"Non-Spi-NordseeWoche")
            return ListNumber(ORCNonSpiHandicap(c.rf, id, 0), 6, 4);
        if (handicap == u"Single Number Inshore")
            return ListNumber(ORCTimeOnTimeHandicap(c.rf, id, false, 1), 6, 4);
        if (handicap == u"Single Number Offshore")
            return ListNumber(ORCTimeOnTimeHandicap(c.rf, id, false, 0), 6, 4);
        if (handicap == u"Doublehanded")
            return ListNumber(ORCTimeOnTimeHandicap(c.rf, id, false, 2), 6, 4);
        // The performance line uses the same indices as the single numbers above: 0 offshore, 1
        // inshore, 2 doublehanded. Any other handicap name gives -1 and leaves the cell empty.
        const int mode = handicap == u"PLS Inshore" ? 1 : handicap == u"PLS Offshore" ? 0
                                                                                       : handicap == u"PLS doublehanded" ? 2 : -1;
        if (mode >= 0) {
            // ORCPerformanceLine hands back both parts of the line through these two variables.
            // They share one cell, the first with three decimals and the second with one, as in
            // "0.987 / 12.3".
            float plt = 0;
            float pld = 0;
            ORCPerformanceLine(c.rf, id, false, mode, plt, pld);
            return ListNumber(plt, 6, 3) + QStringLiteral(" / ") + ListNumber(pld, 5, 1);
        }
    } catch (const ERaceCalculationError&) {
        return QString(); // no certificate value: the cell stays empty, the list goes on
    }
    return QString();
}

QString GphCell(const ResultCellContext& c, const QString& id)
{
    // With time-on-time the cell shows a calculated factor, the one OrcClubCell shows for "Single
    // Number Inshore", in place of the stored "Imsbrief_gp". An entry it cannot be calculated for
    // gets an empty cell, and the table still comes out.
    if (c.raceHeader.IMSBerechnung == u"time-on-time") {
        try {
            return ListNumber(ORCTimeOnTimeHandicap(c.rf, id, false, 1), 6, 4);
        } catch (const ERaceCalculationError&) {
            return QString();
        }
    }
    return V(c, Entry(c, id, QStringLiteral("Imsbrief_gp")));
}

// Whether `column` is the result lists' column `id`.
bool IsResultListColumn(const QString& column, ListColumnId id)
{
    return column == ListColumnOf(id).resultListName;
}

// Entry data, the same for every list type; `handled` false when the column is no entry column.
QString EntryCell(const ResultCellContext& c, const QString& column, const QString& id, bool& handled)
{
    // Set first and taken back only at the very end, so that each early return counts as handled,
    // even one with an empty text. An empty cell of an entry column must not send the caller on to
    // compare the name with its result columns.
    handled = true;
    const ViewOptions& o = c.options;
    if (const QString* key = ResultListStoredKey(column))
        return V(c, Entry(c, id, *key));
    if (IsResultListColumn(column, ListColumnId::Flaggen)) {
        // A picture has no counterpart in a CSV field, so the column stays but its cells are
        // empty.
        if (c.csv)
            return QString();
        const QString src = FlagPictureSource(c.rf.ProgramPath(), Entry(c, id, QStringLiteral("Nation")));
        if (src.isEmpty())
            return QString();
        return QStringLiteral("<img src='") + HtmlValue(src) + QStringLiteral("' alt =\"\">");
    }
    if (IsResultListColumn(column, ListColumnId::Segelnr))
        return V(c, Entry(c, id, o.nurSegelnr ? QStringLiteral("Segelnr") : QStringLiteral("Nat+Segelnr")));
    if (IsResultListColumn(column, ListColumnId::Steuermann))
        return HelmCell(c, id);
    if (IsResultListColumn(column, ListColumnId::Jahrgang))
        return V(c, Entry(c, id, QStringLiteral("SteuermannJG")))
               + (o.vorschoterL ? CrewElements(c, id, QStringLiteral("VorschoterJG")) : QString());
    // Crew columns are named by the crew heading plus a number, as DefineResultColumns makes them,
    // and that number is the index of the crew member. The length test keeps the bare heading,
    // which carries no number, out of this branch.
    if (const QString& crew = ListColumnOf(ListColumnId::Mannschaft).resultListName;
        column.startsWith(crew) && column.size() > crew.size())
        return V(c, Entry(c, id, QStringLiteral("Vorschoter"), column.mid(crew.size()).toInt()));
    if (IsResultListColumn(column, ListColumnId::Club))
        return V(c, Entry(c, id, QStringLiteral("ClubKz")))
               + (o.vorschoterL ? CrewElements(c, id, QStringLiteral("VorschoterClubKz")) : QString());
    if (IsResultListColumn(column, ListColumnId::ClubNr))
        return V(c, Entry(c, id, QStringLiteral("Club")))
               + (o.vorschoterL ? CrewElements(c, id, QStringLiteral("VorschoterClub")) : QString());
    if (IsResultListColumn(column, ListColumnId::Clubname)) {
        QString out = V(c, Entry(c, id, QStringLiteral("ClubLangname")));
        if (o.vorschoterL)
            for (int k = 1; k < 1000; ++k) {
                const QString club = Entry(c, id, QStringLiteral("VorschoterClub"), k);
                if (club.isEmpty())
                    break;
                // Entries store only the club number of a crew member, so the long name is looked
                // up club by club. The abbreviation is filled by the same call and not used here.
                QString abbreviation;
                QString name;
                LookupClub(c.rf.ProgramPath(), c.rf.ui(), club, abbreviation, name);
                out += Separator(c) + V(c, name);
            }
        return out;
    }
    if (IsResultListColumn(column, ListColumnId::RacerCruiserRace))
        return V(c, Entry(c, id, QStringLiteral("Imsbrief_YachtTyp")).left(1));
    if (IsResultListColumn(column, ListColumnId::Gruppen)) {
        // The groups are a list in which each one ends with a semicolon, and the cell names the
        // first. "K1;K2;" gives the name of group K1; a text without a semicolon gives an empty
        // cell.
        const QString assigned = Entry(c, id, QStringLiteral("ClassesAssignedToYacht"));
        const qsizetype semicolon = assigned.indexOf(u';');
        const QString group = semicolon < 0 ? QString() : assigned.left(semicolon);
        return group.isEmpty() ? QString() : V(c, c.rf.Getkey(group, kName, 0, 0));
    }
    if (IsResultListColumn(column, ListColumnId::Yardstick))
        return V(c, YardstickWithCorrection(c, id, Entry(c, id, QStringLiteral("Yardstick"), 0, 0)));
    // Both yardsticks live under one key and differ in the second index: 0 for the plain one, 1
    // for this one.
    if (IsResultListColumn(column, ListColumnId::YardstickOesv))
        return V(c, YardstickWithCorrection(c, id, Entry(c, id, QStringLiteral("Yardstick"), 0, 1)));
    if (IsResultListColumn(column, ListColumnId::Catstick))
        return V(c, Entry(c, id, QStringLiteral("Catstick"), 1));
    if (IsResultListColumn(column, ListColumnId::TCC))
        return V(c, Entry(c, id, QStringLiteral("IRCbrief_TCC")) + u'/' + Entry(c, id, QStringLiteral("IRCbrief_TCCNonspi")));
    if (IsResultListColumn(column, ListColumnId::OrcClub))
        return OrcClubCell(c, id);
    if (IsResultListColumn(column, ListColumnId::OrcInt))
        return GphCell(c, id);
    handled = false;
    return QString();
}

// The race's time of a race row, as "Zielzeit" and "ges.Zeit" show it.
QString RaceTimeCell(const ResultCellContext& c, const QString& column, const wErgInhType& row)
{
    const QString& status = row.status;
    // An unmarked status takes the place of the time altogether. Unfinished boats, and those not
    // taking part without redress, get the sign of footnote 1; other codes are shown as they are.
    // Marked statuses go on below, since their time still counts and only gains a sign.
    if (!status.isEmpty() && !IsMarkedStatus(status)) {
        if (status == RaceStatus::NochNichtDurchsZiel || (status == RaceStatus::NimmtNichtTeil && row.RDGMode == _KeinRDG)) {
            c.flags.notScored = true;
            return QStringLiteral("1)");
        }
        if (status == RaceStatus::NimmtNichtTeil)
            return QStringLiteral("RDG");
        return V(c, status);
    }
    QString text;
    // A negative time means there is none; the text then stays empty, though a marked status still
    // adds its sign. A one-day race shows the time of day. A longer one needs the date in the
    // finishing time column and a duration in the other.
    if (row.gesZeit >= 0) {
        if (OneDayRace(c, c.options.race))
            text = SecondsToDisplayTime(row.gesZeit);
        else if (column == u"Zielzeit")
            text = SecondsToDisplayDateTime(row.gesZeit);
        else
            text = SecondsToDisplayDuration(row.gesZeit);
    }
    if (!status.isEmpty())
        return V(c, text) + StatusSign(status, true, c.flags);
    // Corrections in percent or seconds are shown right behind the time: 5 with "%" appends "+5%",
    // and -30 with "s" appends "-30s". The minus comes with the number, so only the plus is added
    // by hand. A correction in yardstick points has another letter and appears with the yardstick
    // instead.
    if (row.timecorrectionLetter == u"%" || row.timecorrectionLetter == u"s")
        text += (row.timecorrection > 0 ? QStringLiteral("+") : QString()) + ListNumber(row.timecorrection, 3, 0)
                + row.timecorrectionLetter;
    return V(c, text);
}

// The label a per-race column ends in: the text between the first "(" and the last ")".
int RaceIndexOfColumn(const QString& column, const QStringList& raceLabels)
{
    const qsizetype open = column.indexOf(u'(');
    if (open < 0 || !column.endsWith(u')'))
        return -1;
    // In "PL/PKT(3)" the bracket opens at 6 and the length is 9, so one character from position 7
    // is taken: "3". Since the last bracket is cut off by position, a label may contain brackets
    // itself. An unknown label gives -1, and of two equal labels the first is found.
    return static_cast<int>(raceLabels.indexOf(QStringView(column).mid(open + 1, column.size() - open - 2)));
}

} // namespace

bool PlainStatusPlace(const QString& status)
{
    // True when the place cell shows the bare status code and no number. An empty status has a
    // place, marked ones show the place with a sign, and the remaining two are shown as footnote
    // signs or as redress.
    return !status.isEmpty() && !IsMarkedStatus(status) && status != RaceStatus::NimmtNichtTeil && status != RaceStatus::NochNichtDurchsZiel;
}

namespace {

QString SeriesPlaceText(const ResultCellContext& c, const gErgWfErg& race)
{
    const QString& status = race.wStatus;
    if (status.isEmpty())
        return c.numbers ? c.numbers->Whole(race.wPlatz) : QString::number(race.wPlatz);
    if (PlainStatusPlace(status))
        return V(c, status);
    if (status == RaceStatus::NimmtNichtTeil) {
        // A boat that did not take part may still be given redress for the race. That is shown as
        // "RDG" and explained by the redress footnote, not by footnote 2.
        if (race.RDGMode != _KeinRDG) {
            c.flags.rdg = true;
            return QStringLiteral("RDG");
        }
        c.flags.notTakingPart = true;
        return QStringLiteral("2)");
    }
    // From here on the place is shown and something follows it, hence the space: place 5 with
    // redress becomes "5 r)", and a provisional place 12 of a boat still racing becomes "12 1)".
    const QString text = QString::number(race.wPlatz) + u' ';
    if (status == RaceStatus::NochNichtDurchsZiel) {
        c.flags.notScored = true;
        return text + QStringLiteral("1)");
    }
    return text + StatusSign(status, true, c.flags);
}

// A discarded race's cell text, struck through on the page; in a CSV cell, which cannot strike, in
// brackets, as sailors write a discard.
QString Struck(const ResultCellContext& c, const gErgWfErg& race, const QString& text)
{
    if (race.gestrichen == _ja && c.csv)
        return u'(' + text.trimmed() + u')';
    if (race.gestrichen == _ja) {
        QString struck;
        // The text is already escaped and may hold a line break, so it is wrapped as it is.
        // Reserving the full length first lets the three pieces go in with one allocation.
        struck.reserve(kStruckOpening.size() + text.size() + kStruckClosing.size());
        return struck.append(kStruckOpening).append(text).append(kStruckClosing);
    }
    return text;
}

} // namespace

// The texts every cache of a thread shares: by notation, then by the value's bits.
struct ListNumberCache::Texts {
    QString format; // what the texts were made with: the locale and its signs
    std::map<int, QHash<quint64, QString>> byNotation;
    qsizetype count = 0;
    quint64 generation = 0; // grows whenever the texts are dropped
};

namespace {

// The locale's name, options and every sign ListNumber's texts are made of.
QString NumberFormatOf(const QLocale& locale)
{
    // The name alone is not enough: two locales of the same name can differ in their options, for
    // example in whether thousands are grouped, and would then write the same number differently.
    return locale.name() + u'|' + QString::number(int(locale.numberOptions())) + u'|' + locale.decimalPoint() + u'|'
           + locale.groupSeparator() + u'|' + locale.zeroDigit() + u'|' + locale.negativeSign() + u'|'
           + locale.exponential();
}

// Texts enough for the pages of a long session; beyond them the cache starts afresh.
constexpr qsizetype kMaxNumberTexts = 1 << 16;

} // namespace

ListNumberCache::ListNumberCache()
    : m_texts([]() -> Texts& {
          // One store per thread needs no locking. The cache keeps a reference to it, so a
          // ListNumberCache must be used on the thread that made it and must not outlive that
          // thread.
          thread_local Texts texts;
          return texts;
      }())
{
    const QString format = NumberFormatOf(QLocale());
    // Locale and size are checked only here, when a cache is made, so making a new cache is what
    // picks up a changed locale. During one cache's life the store may grow past the limit. Other
    // caches of the thread notice the clearing by the generation.
    if (format != m_texts.format || m_texts.count > kMaxNumberTexts) {
        m_texts.byNotation.clear();
        m_texts.count = 0;
        m_texts.format = format;
        ++m_texts.generation;
    }
    m_generation = m_texts.generation;
}

// The reference points into the hash, and a later call that adds a text may move it. Use or copy
// the result before asking for the next one.
const QString& ListNumberCache::Text(double value, int digits, int decimals)
{
    // Digits and decimals packed into one number: 5 and 2 give 322, 6 and 4 give 388. This is
    // unambiguous while decimals stay below 64.
    const int notation = digits * 64 + decimals;
    // Neighbouring cells mostly ask for the same notation, so the table found last is kept. The
    // generation must be compared too: after another cache has cleared the store, the kept pointer
    // would lead to a destroyed table.
    if (notation != m_lastNotation || m_generation != m_texts.generation) {
        m_lastTexts = &m_texts.byNotation[notation]; // a map's values stay in place
        m_lastNotation = notation;
        m_generation = m_texts.generation;
    }
    // Keying by the bits avoids comparing doubles: a NaN finds its own entry again, and 0 and -0,
    // which compare equal but can be written differently, stay apart. A new key gets a null text,
    // the sign that it has yet to be made.
    QString& text = (*m_lastTexts)[std::bit_cast<quint64>(value)];
    if (text.isNull()) {
        text = ListNumber(value, digits, decimals);
        ++m_texts.count;
    }
    return text;
}

const QString& ListNumberCache::Whole(int value)
{
    // Places are small, so they are kept in a list indexed by the value itself. Negative values
    // cannot be an index, and large ones would bloat the list; both share one string that the next
    // such call overwrites.
    if (value < 0 || value >= 4096) {
        m_other = QString::number(value);
        return m_other;
    }
    if (value >= m_wholes.size())
        m_wholes.resize(value + 1);
    // These texts need no check of the locale, since QString::number does not depend on it.
    // Growing the list for 12 makes slots 0 to 12, and those not asked for yet stay null.
    QString& text = m_wholes[value];
    if (text.isNull())
        text = QString::number(value);
    return text;
}

QString ListNumber(double value, int digits, int decimals)
{
    const QLocale locale;
    // `digits` is the number of places allowed before the decimal point. With 5, the value 99999
    // is written out and 123456 goes to exponent form, which keeps columns narrow. Infinities and
    // NaN skip the comparison and take the plain form.
    if (std::isfinite(value) && std::fabs(value) >= std::pow(10.0, digits))
        return locale.toString(value, 'e', decimals);
    return locale.toString(value, 'f', decimals);
}

// The order of the calls below is the order of the columns in the table. The names are more than
// headings: RaceCellValue, SeriesCellValue and PlanSeriesColumn find the value of a cell by
// comparing them, so a name changed here must change there too.
ResultColumns DefineResultColumns(const ResultCellContext& c, const QString& mode, const QStringList& raceLabels,
                                  int maxCrew)
{
    const ViewOptions& o = c.options;
    const int list = o.listType;
    const bool classOnly = c.rf.NurKlassenwertungen();
    const bool finishingTimes = mode == u"specialcalculation_finishingtimes";
    const bool handicapsOnly = mode == u"specialcalculation_handicapsonly";
    const bool kangaroo = c.rf.Getkey(kStammdaten, QStringLiteral("KanguruhStart"), o.race, 0) == u"Y";
    const bool series = list == ListGesamtergebnis || list == ListTeamErgebnis;
    ResultColumns columns;
    columns.reserve(std::size_t(raceLabels.size()) * 4 + 40); // the columns of every race and the others
    auto add = [&columns](bool wanted, const QString& name) {
        if (wanted)
            columns.push_back({name == u"YST" ? QStringLiteral("YS") : name, 1});
    };
    auto stamm = [&c](const QString& key) { return c.rf.Getkey(kStammdaten, key, 0, 0); };

    const auto name = [](ListColumnId id) -> const QString& { return ListColumnOf(id).resultListName; };
    // A column its switch turns on, where `also` holds.
    const auto addSwitched = [&](ListColumnId id, bool also = true) {
        // `option` is a pointer to a member of ViewOptions and is read before `also` is looked at.
        // Only columns that have a switch may come through here; those without one, such as the ID
        // or the sail number, go to add directly.
        const ListColumn& column = ListColumnOf(id);
        add(o.*column.option && also, column.resultListName);
    };
    using C = ListColumnId;
    const bool raceList = list == ListWettfahrtergebnis;

    add(true, name(C::ID));
    addSwitched(C::LaufendeNr, list == ListZieldurchgang || list == ListORCintHandicap || list == ListScratchSheets);
    add(raceList, QStringLiteral("PL"));
    add(series, QStringLiteral("G-PL"));
    addSwitched(C::Flaggen);
    addSwitched(C::Startnr);
    add(true, name(C::Segelnr));
    addSwitched(C::Bootsname);
    addSwitched(C::Imsbrief, stamm(QStringLiteral("Zentral_ORCFunktionen")) == u"Y"
                                 || stamm(QStringLiteral("Zentral_IMSFunktionen")) == u"Y");
    addSwitched(C::Steuermann);
    addSwitched(C::Akkreditierung);
    addSwitched(C::Jahrgang);
    addSwitched(C::Eigner);
    if (o.mannschaftZ1)
        for (int k = 1; k <= maxCrew; ++k)
            add(true, name(C::Mannschaft) + QString::number(k));
    addSwitched(C::Bootsklasse);
    addSwitched(C::LoA);
    addSwitched(C::Schiffsfarbe);
    addSwitched(C::AmtlKz);
    addSwitched(C::UKW);
    addSwitched(C::Club);
    addSwitched(C::ClubNr);
    addSwitched(C::Clubname);
    addSwitched(C::Heimat);
    addSwitched(C::EMail);
    addSwitched(C::RacerCruiserRace, raceList && c.raceHeader.wertungsart == u"IMS");

    const bool hasGroup = !c.groupID.isEmpty();
    // Without a group the type is empty and matches none of the scoring systems compared below.
    const QString type = hasGroup ? c.rf.Getkey(c.groupID, QStringLiteral("Wertungsart"), 0, 0) : QString();
    auto handicaps = [&](bool classToo) {
        addSwitched(C::BAZ, type == u"B.A.Z.");
        addSwitched(C::Yardstick, type == u"Yardstick" || (classToo && type == u"Class"));
        addSwitched(C::YardstickOesv, type == u"Yardstick ÖSV" || (classToo && type == u"Class"));
        add(type == u"TCF", name(C::TCF));
        add(type == u"Catstick", name(C::Catstick));
        add(type == u"DH", name(C::DH));
        add(type == u"IRC", name(C::TCC));
        add(type == u"ORC", name(C::OrcClub));
        add(type == u"IMS", name(C::OrcInt));
    };
    // Three cases: with `faktor` set, a group's handicap columns appear only in the list types
    // from race result to scratch sheets, a range that relies on the order of those constants, and
    // a class group gets no yardstick. Without it, a class group shows its yardsticks as well.
    // With no group, at most one yardstick is shown, the ÖSV one first.
    if (o.faktor && hasGroup) {
        if (list >= ListWettfahrtergebnis && list <= ListScratchSheets)
            handicaps(false);
    } else if (hasGroup) {
        handicaps(true);
    } else if (!classOnly) {
        if (o.handicapYSZOeSV)
            add(true, name(C::YardstickOesv));
        else if (o.handicapYSZ)
            add(true, name(C::Yardstick));
    }

    addSwitched(C::GesZeit, raceList && !finishingTimes && !handicapsOnly && !classOnly && !kangaroo);
    add(finishingTimes && list == ListZieldurchgang && !classOnly && !kangaroo, name(C::Zielzeit));
    const QString imsHandicap = hasGroup ? c.rf.Getkey(c.groupID, QStringLiteral("IMS-Handicap"), o.race, 0) : QString();
    addSwitched(C::ImpWind, hasGroup && raceList && imsHandicap != u"Simple Offshore" && imsHandicap != u"Simple Inshore"
                                && !finishingTimes && !handicapsOnly && !classOnly && type != u"Class");
    add((o.berZeit || o.gesZeit) && raceList && !classOnly
            && c.rf.Getkey(kStammdaten, QStringLiteral("Zentral_Tonnenwertung"), o.race, 0) == u"Y",
        QStringLiteral("Tonne"));
    addSwitched(C::BerZeit, raceList && !classOnly && !kangaroo);
    addSwitched(C::Punkte, raceList && !finishingTimes && !handicapsOnly);

    if (series) {
        // A series has a few columns per race; the tables and lists one after the other name the same
        // races, so the names of a race's columns are made once for the thread (a name depends on its
        // race's label alone) and each only when the column is wanted.
        static constexpr QStringView kRaceColumns[] = {u"ges/ber.Zeit(", u"ges.Zeit(", u"ber.Zeit(",
                                                       u"PL/PKT(",       u"PL(",       u"PKT("};
        using RaceColumnNames = std::array<QString, std::size(kRaceColumns)>;
        thread_local QHash<QString, RaceColumnNames> namesOfRace;
        // Emptied before the loop, not inside it, because the loop holds a reference into this
        // hash. The limit keeps ever new labels from filling memory in a long session.
        if (namesOfRace.size() > 4096)
            namesOfRace.clear();
        for (const QString& label : raceLabels) {
            // A new label starts with six null names. The reference is good only until the next
            // label is inserted, as that may move the entries, so it is fetched afresh in each
            // round.
            RaceColumnNames& names = namesOfRace[label];
            auto addRace = [&columns, &names, &label](bool wanted, std::size_t kind) {
                if (!wanted)
                    return;
                QString& name = names[kind];
                if (name.isNull()) {
                    name.reserve(kRaceColumns[kind].size() + label.size() + 1);
                    name.append(kRaceColumns[kind]).append(label).append(u')');
                }
                columns.push_back({name, 1});
            };
            // Times belong to the overall result alone; a team result goes straight to places and
            // points. The numbers given to addRace are positions in kRaceColumns, so reordering
            // that array means changing these calls.
            if (list == ListGesamtergebnis && !classOnly) {
                if (o.timesVertical) {
                    addRace(o.gesZeit, 0);
                } else {
                    addRace(o.gesZeit, 1);
                    addRace(o.berZeit, 2);
                }
            }
            // The stacked column depends on the place switch alone; separate columns each follow
            // their own.
            if (o.plPktVertical) {
                addRace(o.platz, 3);
            } else {
                addRace(o.platz, 4);
                addRace(o.punkte, 5);
            }
        }
        add(true, QStringLiteral("G-PKT"));
        // The page repeats the place beside the points for the reader's eye; a spreadsheet has it in its
        // first column already, and one column per heading.
        add(list == ListGesamtergebnis && !c.csv, QStringLiteral("G-PL"));
        add(list == ListTeamErgebnis, QStringLiteral("T-PL"));
    }
    // The heading carries the chosen value, so SeriesCellValue recognises this column by its
    // beginning and not by the whole name.
    add(o.normierung, QStringLiteral("PKT-Nor.(") + QString::number(o.normierungWert) + u')');
    addSwitched(C::Team);
    addSwitched(C::Gruppen);
    addSwitched(C::Ranglistenplatz);
    return columns;
}

QString RaceCellValue(const ResultCellContext& c, const QString& column, const wErgInhType& row, int rowIndex)
{
    bool handled = false;
    const QString entry = EntryCell(c, column, row.ID, handled);
    if (handled)
        return entry;
    const QString& status = row.status;
    // A boat shown with "-" still uses up its number, because the number comes from the row's
    // position: the rows read 1, -, 3.
    if (column == u"Laufende Nr")
        return !status.isEmpty() && status != u"RDG" && status != u"SCP" && status != u"ZFP"
                   ? QStringLiteral("-")
                   : QString::number(rowIndex + 1);
    if (column == u"Zielzeit" || column == u"ges.Zeit")
        return RaceTimeCell(c, column, row);
    if (column == u"Tonne") {
        // Raised as soon as one cell of this column is asked for, even if that cell stays empty.
        c.buoyFlag = true;
        return status.isEmpty() ? QString::number(row.tonne) : QString();
    }
    if (column == u"ber.Zeit") {
        if (status == RaceStatus::NochNichtDurchsZiel) {
            c.flags.notScored = true;
            return QStringLiteral("1)");
        }
        // -1 stands for a corrected time that does not exist; formatting it would show a
        // nonsensical duration.
        if (row.flag_StatusOnlyNoTimes || row.berZeit == -1)
            return QString();
        return SecondsToDisplayDuration(row.berZeit);
    }
    if (column == u"Punkte") {
        if (status == RaceStatus::NochNichtDurchsZiel) {
            c.flags.notScored = true;
            return QStringLiteral("1)");
        }
        // Here the sign follows without space or bracket, so 7.5 points with redress read "7.50r"
        // in an English locale. Unmarked statuses add nothing.
        return ListNumber(row.punkte, 5, 2) + StatusSign(status, false, c.flags);
    }
    if (column == u"PL") {
        if (status == RaceStatus::NochNichtDurchsZiel) {
            c.flags.notScored = true;
            return QStringLiteral("1)");
        }
        if (status == RaceStatus::NimmtNichtTeil) {
            if (row.RDGMode != _KeinRDG) {
                c.flags.rdg = true;
                return QStringLiteral("r");
            }
            c.flags.notTakingPart = true;
            return QStringLiteral("2)");
        }
        // A race list writes place 4 with a scoring penalty as "4s", where SeriesPlaceText writes
        // "4 s)".
        return QString::number(row.platz) + StatusSign(status, false, c.flags);
    }
    if (column == u"ImpWind") {
        if (!status.isEmpty())
            return QStringLiteral("-");
        // The limits themselves are still shown as numbers: 6 gives "6.00" and 20 gives "20.00".
        // The texts for values beyond them contain angle brackets and must be escaped for the
        // page.
        if (row.impwind < 6)
            return V(c, QStringLiteral("<6"));
        if (row.impwind > 20)
            return V(c, QStringLiteral(">20"));
        return ListNumber(row.impwind, 5, 2);
    }
    return QString();
}

const QString& SeriesTotalPointsText(const ResultCellContext& c, const gErgInhType& row, QString& scratch)
{
    // The result refers either to the cache or to `scratch`, which lets a caller read it without a
    // copy. The caller must keep `scratch` alive while it uses the result, and must not ask the
    // cache for another number before it is done.
    if (c.numbers)
        return c.numbers->Text(row.gPunkte, 5, 2);
    scratch = ListNumber(row.gPunkte, 5, 2);
    return scratch;
}

QString SeriesCellValue(const ResultCellContext& c, const QString& column, const gErgInhType& row,
                        const QStringList& raceLabels)
{
    bool handled = false;
    const QString entry = EntryCell(c, column, row.ID, handled);
    if (handled)
        return entry;
    if (column == u"G-PKT") {
        QString text;
        return SeriesTotalPointsText(c, row, text);
    }
    if (column == u"G-PL")
        return QString::number(row.gPlatz);
    if (column == u"T-PL")
        return QString();
    // This name also ends in a bracketed text, so it has to be dealt with before the search for a
    // race label. With a value of 100, 24 points and 6 races the cell shows 100 * 24 / 6 = 400.00.
    // With no races it stays empty, which avoids dividing by zero.
    if (column.startsWith(u"PKT-Nor.(")) {
        const int races = c.seriesHeader.wettfahrtanzahl;
        return races > 0 ? ListNumber(c.options.normierungWert * static_cast<double>(row.gPunkte) / races, 5, 2)
                         : QString();
    }
    // One index serves the labels, the row's results and the race numbers of the header, so all
    // three must be in the same order. A row with fewer results than labels gets empty cells at
    // its end.
    const int j = RaceIndexOfColumn(column, raceLabels);
    if (j < 0 || j >= row.wErgs.size())
        return QString();
    const gErgWfErg& race = row.wErgs.at(j);
    // The position in the table is not the number of the race: if the series counts races 2 and 4,
    // the second column has j = 1 but must look up the one-day setting of race 4.
    const int raceNumber = j < c.seriesHeader.wettfahrtnummern.size() ? c.seriesHeader.wettfahrtnummern.at(j) : 0;
    auto time = [&](int seconds) {
        return OneDayRace(c, raceNumber) ? SecondsToDisplayTime(seconds) : SecondsToDisplayDuration(seconds);
    };
    QString text;
    // Time columns return from here directly and so are not struck through; the marking of a
    // discard is left to places and points. The opening bracket in each prefix keeps "PL(" from
    // matching "PL/PKT(".
    if (column.startsWith(u"ges/ber.Zeit(")) {
        if (race.wflag_StatusOnlyNoTimes)
            return QString();
        return time(race.wGesZeit) + Separator(c) + time(race.wBerZeit);
    }
    if (column.startsWith(u"ges.Zeit("))
        return race.wflag_StatusOnlyNoTimes ? QString() : time(race.wGesZeit);
    if (column.startsWith(u"ber.Zeit("))
        return race.wflag_StatusOnlyNoTimes ? QString() : time(race.wBerZeit);
    if (column.startsWith(u"PL/PKT("))
        text = SeriesPlaceText(c, race) + Separator(c) + Number(c, race.wPunkte, 5, 2);
    else if (column.startsWith(u"PL("))
        text = SeriesPlaceText(c, race);
    else if (column.startsWith(u"PKT("))
        text = Number(c, race.wPunkte, 5, 2);
    else
        return QString();
    return Struck(c, race, text);
}

// Settles once per column what SeriesCellValue would find out by comparing names for each cell. A
// plan holds for the options and labels it was made with, and must lead to the same text as
// SeriesCellValue, so a change to one of these columns has to be made in both places.
SeriesColumnPlan PlanSeriesColumn(const ResultCellContext& c, const QString& column, const QStringList& raceLabels)
{
    SeriesColumnPlan plan;
    plan.column = column;
    if (const QString* key = ResultListStoredKey(column)) {
        plan.kind = SeriesColumnPlan::EntryKey;
        plan.key = *key;
    } else if (IsResultListColumn(column, ListColumnId::Segelnr)) {
        // Plans of this kind are read with both indices at 0. That is why the ÖSV yardstick,
        // stored at second index 1, is not planned here and takes the way through SeriesCellValue.
        plan.kind = SeriesColumnPlan::EntryKey;
        plan.key = c.options.nurSegelnr ? QStringLiteral("Segelnr") : QStringLiteral("Nat+Segelnr");
    } else if (IsResultListColumn(column, ListColumnId::Yardstick) && c.options.listType != ListWettfahrtergebnis) {
        // The yardstick as stored: only a race result list adds a correction (YardstickWithCorrection).
        plan.kind = SeriesColumnPlan::EntryKey;
        plan.key = QStringLiteral("Yardstick");
    } else if (column == u"G-PKT") {
        plan.kind = SeriesColumnPlan::TotalPoints;
    } else if (column == u"G-PL") {
        plan.kind = SeriesColumnPlan::TotalPlace;
    } else if (column.startsWith(u"PL/PKT(") || column.startsWith(u"PL(") || column.startsWith(u"PKT(")) {
        plan.race = RaceIndexOfColumn(column, raceLabels);
        // The kind is set only when the label was found, because SeriesColumnValue uses `race` as
        // an index and checks just its upper end.
        if (plan.race >= 0)
            plan.kind = column.startsWith(u"PL/PKT(") ? SeriesColumnPlan::PlacePoints
                        : column.startsWith(u"PL(")   ? SeriesColumnPlan::Place
                                                      : SeriesColumnPlan::Points;
    }
    return plan;
}

QString SeriesColumnValue(const ResultCellContext& c, const SeriesColumnPlan& plan, const gErgInhType& row,
                          const QStringList& raceLabels)
{
    switch (plan.kind) {
    case SeriesColumnPlan::EntryKey:
        return V(c, Entry(c, row.ID, plan.key));
    case SeriesColumnPlan::TotalPoints: {
        QString text;
        return SeriesTotalPointsText(c, row, text);
    }
    case SeriesColumnPlan::TotalPlace:
        return c.numbers ? c.numbers->Whole(row.gPlatz) : QString::number(row.gPlatz);
    case SeriesColumnPlan::Place:
    case SeriesColumnPlan::Points:
    case SeriesColumnPlan::PlacePoints: {
        // The plan was made from the labels, not from this row, so each row still has to be
        // checked for having a result at that position.
        if (plan.race >= row.wErgs.size())
            return QString();
        const gErgWfErg& race = row.wErgs.at(plan.race);
        if (plan.kind == SeriesColumnPlan::Place)
            return Struck(c, race, SeriesPlaceText(c, race));
        if (plan.kind == SeriesColumnPlan::Points)
            return Struck(c, race, Number(c, race.wPunkte, 5, 2));
        return Struck(c, race, SeriesPlaceText(c, race) + Separator(c) + Number(c, race.wPunkte, 5, 2));
    }
    case SeriesColumnPlan::Other:
        break;
    }
    // Columns without a shortcut, such as the times, crew and clubs, are worked out from their
    // name for each cell.
    return SeriesCellValue(c, plan.column, row, raceLabels);
}
