/*
 * Keeps the finish of a race: it lists the boats still out and those with a result, and writes
 * places, times and statuses to the race file. Both lists are drawn from the one member
 * Meldeliste, which is refilled for the race and sort asked for. Rows made earlier are kept by the
 * entry's position and made again only where the file's change record names that entry; a change
 * that could affect more drops them all. The methods that store results do not touch the kept
 * rows, since the next fill finds their changes through the revision.
 */
#include "races/finishing.h"

#include "core/inidocument.h"
#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "gui/windowhelpers.h"
#include "races/correctedclock.h"
#include "scoring/pointsystems.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString kZfpCount = QStringLiteral("ZFP-Count");
const QString kScpCount = QStringLiteral("SCP-Count");
const QString kStartNr = QStringLiteral("StartNr");
const QString kBootsname = QStringLiteral("Bootsname");
const QString kSteuermann = QStringLiteral("Steuermann");
const QString kBootsklasse = QStringLiteral("Bootsklasse");
const QString kBootsfarbe = QStringLiteral("Bootsfarbe");
const QString kClubKz = QStringLiteral("ClubKz");
const QString kTonnenwertung = QStringLiteral("Zentral_Tonnenwertung");

// The keys of an entry's result in a race, which no text of the open list shows: a change of one
// asks only that entry again whether it still has to finish.
bool IsKeyOfARaceResult(const QString& key)
{
    static const QString keys[] = {kZielplatz,    kZielzeit,  kStatus,          kZfpCount,
                                   kScpCount,     kZeitkorr,  kTonnenBisZumZiel, QStringLiteral("RDG-Type"),
                                   QStringLiteral("RDGc-Points"), QStringLiteral("DPI-Points"),
                                   QStringLiteral("StreichenErlaubt")};
    return std::any_of(std::begin(keys), std::end(keys), [&key](const QString& k) { return IniDocument::SameKey(key, k); });
}

QString CompactSail(QString text)
{
    return text.remove(u' ');
}

// The key the entry list sorts by for each sort of the open and of the result list.
QString OpenSortKey(OpenListSort sort)
{
    switch (sort) {
    case OpenListSort::NatSegelnr: return kNatSegelnr;
    case OpenListSort::Segelnr: return kSegelnr;
    case OpenListSort::StartNr: return kStartNr;
    case OpenListSort::Bootsname: return kBootsname;
    case OpenListSort::Steuermann: return kSteuermann;
    }
    return kNatSegelnr;
}

QString ResultSortKey(ResultListSort sort, bool placeOrder)
{
    switch (sort) {
    case ResultListSort::Ergebnis:
        // Place or time comes first and the status second, so the status can order boats whose
        // first value is equal.
        return (placeOrder ? kZielplatz : kZielzeit) + QChar(ElementSeparator) + kStatus;
    case ResultListSort::NatSegelnr: return kNatSegelnr;
    case ResultListSort::Segelnr: return kSegelnr;
    case ResultListSort::StartNr: return kStartNr;
    case ResultListSort::Bootsname: return kBootsname;
    case ResultListSort::Steuermann: return kSteuermann;
    }
    return kNatSegelnr;
}

} // namespace

int ResultTable::Row(const QString& ID) const
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].ID == ID)
            return i;
    }
    return -1;
}

TRaceFinishing::TRaceFinishing(TData_RaceFile& rf) : Meldeliste(rf), m_rf(rf) {}

QString TRaceFinishing::Key(const QString& ID, const QString& key, int race) const
{
    return m_rf.Getkey(ID, key, race, 0);
}

QString TRaceFinishing::Helm(const QString& ID) const
{
    // Two empty names still give ", ", so a caller that wants nothing in that case must test the
    // names first, as HintText does.
    return m_rf.Getkey(ID, kSteuermann, 0, 0) + QStringLiteral(", ") + m_rf.Getkey(ID, kSteuermann, 1, 0);
}

bool TRaceFinishing::IsClassOnly() const
{
    return m_rf.NurKlassenwertungen();
}

bool TRaceFinishing::IsHighPoint() const
{
    return Key(kStammdaten, kWertungssystem) == PointSystem::HighPoint;
}

bool TRaceFinishing::IsKangarooStart(int race) const
{
    return race >= 1 && Key(kStammdaten, kKanguruhStart, race) == u"Y";
}

bool TRaceFinishing::IsPlaceMode(int race) const
{
    // Decides the columns of the result table: place and status here, a time otherwise.
    return IsClassOnly() || IsKangarooStart(race) || IsHighPoint();
}

bool TRaceFinishing::IsOneDayRace(int race) const
{
    // Anything but "N" counts as one day, a missing value included. ScoresAtMarks is the other way
    // round and needs an explicit "Y".
    return Key(kStammdaten, kEintaegigeWf, race) != u"N";
}

bool TRaceFinishing::ScoresAtMarks(int race) const
{
    return Key(kStammdaten, kTonnenwertung, race) == u"Y";
}

bool TRaceFinishing::HasResult(const QString& ID, int race) const
{
    // One of the three is enough: a boat with only a status is no longer open, although it has
    // neither place nor time.
    return !Key(ID, kZielplatz, race).isEmpty() || !Key(ID, kZielzeit, race).isEmpty()
           || !Key(ID, kStatus, race).isEmpty();
}

bool TRaceFinishing::ResultChangesSince(quint64 revision, QSet<QString>& changed) const
{
    // True means that only results of entries changed and `changed` names them all. On false the
    // caller has to start afresh, and `changed` may be partly filled. Revision 0 stands for
    // nothing kept yet.
    std::vector<IniDocument::ValueChange> changes;
    if (revision == 0 || !m_rf.MemIniFile.ValueChangesSince(revision, changes))
        return false;
    for (const IniDocument::ValueChange& change : changes) {
        if (!IsKeyOfARaceResult(change.key) || !change.section.startsWith(QStringLiteral("M "), Qt::CaseInsensitive))
            return false;
        // Upper case, because Forget looks the sections up in a table whose names are in upper
        // case too.
        changed.insert(change.section.toUpper());
    }
    return true;
}

// Clears the made mark of the changed entries, so that their rows are built again when next asked
// for. The table from section name to position is built at the first call that needs it and used
// again afterwards. Names without a position, such as sections that are not entries, are passed
// over.
template <class Row>
void TRaceFinishing::RowsByPosition<Row>::Forget(const QSet<QString>& changed, const TData_RaceFile& rf)
{
    if (changed.isEmpty() || made.empty())
        return;
    if (positions.isEmpty()) {
        // The positions of the entry list: every entry ("M " section) in the file's order.
        const QStringList entries = rf.SectionsWithPrefix(u"M ");
        positions.reserve(entries.size());
        for (qsizetype position = 0; position < entries.size(); ++position)
            positions.insert(entries[position].toUpper(), position);
    }
    for (const QString& ID : changed) {
        const qsizetype position = positions.value(ID, -1);
        if (position >= 0 && std::size_t(position) < made.size())
            made[std::size_t(position)] = 0;
    }
}

QList<OpenListItem> TRaceFinishing::FillMeldungenOhneErgebnis(int race, OpenListSort sort, const QString& filter)
{
    // Only an unfiltered call refills Meldeliste. A filtered one searches the entries the last
    // fill left there, so typing in the filter does not sort the list again, but a fill must have
    // come before.
    if (filter.isEmpty())
        Meldeliste.GetMeldeliste(QString(), QString::number(race), QString(), QString(), false, OpenSortKey(sort), 0, 0);
    // What an entry shows in the open list, and whether it is there at all, kept from the list before
    // while only results changed since: those entries are asked again, the others not.
    QSet<QString> changed;
    // The changes are asked for only when race and sort are the same, as the kept texts depend on
    // both.
    const bool keep = !filter.isEmpty() ? false
                      : m_keptOpen.race == race && m_keptOpen.sort == sort && ResultChangesSince(m_keptOpen.revision, changed);
    if (filter.isEmpty()) {
        if (!keep) {
            m_keptOpen.rows.Clear();
            // The kept texts are padded to this width. A changed sail number is no result key, so
            // it ends the keeping and the width is measured again together with the texts.
            m_keptOpen.width = Meldeliste.MaxStrLength(kNatSegelnr, 0, 0);
        }
        // Moved forward on every unfiltered call, after the changes were collected, so the next
        // call sees only later ones.
        m_keptOpen.revision = m_rf.MemIniFile.Revision();
        m_keptOpen.race = race;
        m_keptOpen.sort = sort;
    }
    const int width = filter.isEmpty() ? m_keptOpen.width : Meldeliste.MaxStrLength(kNatSegelnr, 0, 0);
    QList<OpenListItem> items;
    items.reserve(Meldeliste.anzahl());
    const QStringList& ids = Meldeliste.ids();
    if (filter.isEmpty()) {
        m_keptOpen.rows.Forget(changed, m_rf);
        for (int i = 0; i < ids.size(); ++i) {
            const QString& id = ids[i];
            const qsizetype position = Meldeliste.Position(i);
            const KeptOpenRow* kept = m_keptOpen.rows.Kept(position);
            if (!kept) {
                // Entries that have a result are kept as well, with open false and no text, so
                // they need not be read again until their result changes.
                const bool open = !HasResult(id, race);
                kept = &m_keptOpen.rows.Keep(position, {open, open ? OpenText(id, sort, width) : QString()});
            }
            if (kept->open)
                items.append({id, kept->text});
        }
        return items;
    }
    for (const QString& id : ids) {
        if (HasResult(id, race))
            continue;
        // The filter is first looked for in the number the list shows, then without blanks in the
        // one with the nation. A filter of blanks alone would shrink to an empty text, which
        // contains() finds everywhere; the size test prevents that.
        const QString sail = Key(id, sort == OpenListSort::Segelnr ? kSegelnr : kNatSegelnr);
        // The nation and number as typed ("GER 7", "GER7") are found too: the stored form pads the
        // number with blanks no officer types.
        if (!sail.contains(filter, Qt::CaseSensitive)
            && !(CompactSail(filter).size() > 0 && CompactSail(Key(id, kNatSegelnr)).contains(CompactSail(filter))))
            continue;
        items.append({id, OpenText(id, sort, width)});
    }
    return items;
}

QString TRaceFinishing::OpenText(const QString& id, OpenListSort sort, int width) const
{
    const QString sail = Key(id, sort == OpenListSort::Segelnr ? kSegelnr : kNatSegelnr);
    QString text;
    switch (sort) {
    case OpenListSort::StartNr: text = Key(id, kStartNr); break;
    case OpenListSort::Bootsname: text = Key(id, kBootsname) + QStringLiteral(" ( ") + PadOrCutText(width, sail) + u')'; break;
    case OpenListSort::Steuermann: text = Helm(id) + QStringLiteral(" ( ") + sail.trimmed() + u')'; break;
    default: text = PadOrCutText(width, sail); break;
    }
    return text;
}

// Gives the one boat whose whole number was typed, else an empty ID. With GER 7 and GER 17 listed,
// "7" gives GER 7; with GER 7 and DEN 7 it gives none, while "DEN7" still finds its boat.
QString TRaceFinishing::ExactFilterMatch(const QList<OpenListItem>& items, const QString& filter) const
{
    const QString typed = filter.trimmed();
    if (typed.isEmpty())
        return QString();
    QString match;
    for (const OpenListItem& item : items) {
        const bool whole = Key(item.ID, kSegelnr).trimmed() == typed
                           || CompactSail(Key(item.ID, kNatSegelnr)) == CompactSail(typed);
        if (!whole)
            continue;
        // Two boats of one number are not one boat: the officer has to choose.
        if (!match.isEmpty())
            return QString();
        match = item.ID;
    }
    return match;
}

ResultTable TRaceFinishing::FillPlatzierteMeldungen(int race, ResultListSort sort, int listWidth)
{
    const bool placeOrder = IsClassOnly() || IsKangarooStart(race);
    // Results are stored under the race number, the entry's own data under index 0, so the sort
    // needs the index that goes with its key.
    const int sortIdx1 = sort == ResultListSort::Ergebnis ? race : 0;
    Meldeliste.GetMeldeliste(QString(), QString::number(race), QString(), QString(), false,
                             ResultSortKey(sort, placeOrder), sortIdx1, 0);

    const bool placeLayout = IsPlaceMode(race);
    const bool sailColumn = sort != ResultListSort::StartNr;
    ResultTable table;
    // The columns must come in the order in which RowCells adds its cells: two leading ones, the
    // combined one if the sort has it, place and status or time, then the sail number.
    table.columns.append({QStringLiteral("?"), 0, Qt::AlignLeft, false});
    table.columns.append({QStringLiteral("ID"), 0, Qt::AlignLeft, false});
    QString combinedCaption;
    if (sort == ResultListSort::Bootsname)
        combinedCaption = QStringLiteral("Bootname/Sailno");
    else if (sort == ResultListSort::StartNr)
        combinedCaption = QStringLiteral("Startnr/Sailno");
    else if (sort == ResultListSort::Steuermann)
        combinedCaption = QStringLiteral("Steuermann/Sailno");
    if (!combinedCaption.isEmpty())
        table.columns.append({combinedCaption, 130, Qt::AlignLeft, true});
    if (placeLayout) {
        table.columns.append({QStringLiteral("Pl"), 50, Qt::AlignRight, false});
        table.columns.append({QStringLiteral("Status"), 60, Qt::AlignHCenter, false});
    } else {
        table.columns.append({QStringLiteral("Time"), 150, Qt::AlignLeft, false});
    }
    // A list width of 400 leaves 290 here; 110 or less gives 0 instead of a negative width.
    if (sailColumn)
        table.columns.append({QStringLiteral("Sailno"), std::max(0, listWidth - 110), Qt::AlignLeft, true});

    // Rows kept from the list before stay where neither the entry's values nor the regatta's changed.
    std::vector<IniDocument::ValueChange> changes;
    const quint64 revision = m_rf.MemIniFile.Revision();
    // Race and sort must match, since they decide which cells a row has. Unlike the open list, a
    // change of any key of an entry counts, because the row also shows names and numbers.
    bool keep = m_kept.revision != 0 && m_kept.race == race && m_kept.sort == sort
                && m_rf.MemIniFile.ValueChangesSince(m_kept.revision, changes);
    QSet<QString> changed;
    for (const IniDocument::ValueChange& change : changes) {
        // The regatta's own section holds the settings that choose between place and time and
        // between one day and several, so a change there can alter every row.
        if (change.section.compare(kStammdaten, Qt::CaseInsensitive) == 0) {
            keep = false;
            break;
        }
        changed.insert(change.section.toUpper());
    }
    if (!keep)
        m_kept.cells.Clear();
    m_kept.revision = revision;
    m_kept.race = race;
    m_kept.sort = sort;
    m_kept.cells.Forget(changed, m_rf);

    const QStringList& ids = Meldeliste.ids();
    table.rows.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        const QString& id = ids[i];
        const qsizetype position = Meldeliste.Position(i);
        const QStringList* kept = m_kept.cells.Kept(position);
        if (!kept)
            kept = &m_kept.cells.Keep(position, RowCells(id, race, sort, placeLayout, sailColumn));
        // An empty cell list is the kept answer for a boat without a result: it is remembered but
        // gets no row.
        if (!kept->isEmpty())
            table.rows.append({id, *kept});
    }
    return table;
}

QStringList TRaceFinishing::RowCells(const QString& id, int race, ResultListSort sort, bool placeLayout,
                                     bool sailColumn) const
{
    // The empty list is the sign for "no row"; a boat with a result has at least the first two
    // cells.
    if (!HasResult(id, race))
        return {};
    QStringList cells{QString(), id};
    switch (sort) {
    case ResultListSort::Bootsname: cells << Key(id, kBootsname) + u'/' + Key(id, kNatSegelnr); break;
    case ResultListSort::StartNr: cells << Key(id, kStartNr) + u'/' + Key(id, kNatSegelnr); break;
    case ResultListSort::Steuermann: cells << Key(id, kStartNr) + u'/' + Helm(id); break;
    default: break;
    }
    if (placeLayout)
        cells << Key(id, kZielplatz, race) << StatusText(id, race);
    else
        cells << TimeCellText(id, race);
    if (sailColumn)
        cells << Key(id, kNatSegelnr);
    return cells;
}

QString TRaceFinishing::StatusText(const QString& ID, int race) const
{
    const QString status = Key(ID, kStatus, race);
    // The count is attached to these two codes only: ZFP with a count of 2 reads "ZFP2", and a
    // missing or unreadable count gives "ZFP0".
    if (status == u"ZFP")
        return status + QString::number(TrimmedStrToIntDef(Key(ID, kZfpCount, race), 0));
    if (status == u"SCP")
        return status + QString::number(TrimmedStrToIntDef(Key(ID, kScpCount, race), 0));
    return status;
}

QString TRaceFinishing::TimeCellText(const QString& ID, int race) const
{
    const QString zielzeit = Key(ID, kZielzeit, race);
    QString time = IsOneDayRace(race) ? TimeTextToDisplay(ExtractTimeToken(zielzeit))
                                      : DateTimeTextToDisplay(zielzeit, RegattaDateFormat(m_rf));
    if (ScoresAtMarks(race))
        time += QStringLiteral(" (") + Key(ID, kTonnenBisZumZiel, race) + u')';
    // A status takes the place of the time correction: both are not shown together. With a time it
    // follows after a hyphen, without one it stands alone.
    const QString status = StatusText(ID, race);
    if (!status.isEmpty())
        return time.isEmpty() ? status : time + u'-' + status;
    // Reached when there is neither a status nor a time to show, for instance when the boat has
    // only a place but the table shows times.
    if (time.isEmpty())
        return QStringLiteral("ERROR");
    const QString zeitkorr = Key(ID, kZeitkorr, race);
    return zeitkorr.isEmpty() ? time : time + QStringLiteral(" (") + zeitkorr + u')';
}

int TRaceFinishing::HoechsterPlatz(int race) const
{
    // A list of its own, so the member Meldeliste and the positions that go with it stay as the
    // last fill left them. Missing or unreadable places count as 0, which is also the result
    // without boats.
    TData_Meldeliste list(m_rf);
    list.GetMeldeliste(QString(), QString::number(race), QString(), QString(), false, QString(), 0, 0);
    int highest = 0;
    for (int i = 0; i < list.anzahl(); ++i)
        highest = std::max(highest, TrimmedStrToIntDef(Key(list.id(i), kZielplatz, race), 0));
    return highest;
}

int TRaceFinishing::NaechsterPlatz(int race) const
{
    const int highest = HoechsterPlatz(race);
    // One behind the highest place, without filling gaps: after 1, 2 and 5 comes 6. At the largest
    // int the place is repeated, as adding one would overflow.
    return highest < std::numeric_limits<int>::max() ? highest + 1 : highest;
}

int TRaceFinishing::FinishByPlace(const QString& ID, int race, int highPointPlace)
{
    // With high point scoring the caller names the place; otherwise highPointPlace is ignored and
    // the boat goes behind the last one.
    const int place = IsHighPoint() ? highPointPlace : NaechsterPlatz(race);
    m_rf.Setkey(ID, kZielplatz, race, 0, QString::number(place));
    return place;
}

void TRaceFinishing::FinishAtPlace(const QString& ID, int race, int place)
{
    // Nothing checks whether the place is taken, so two boats can be given the same one, which is
    // a dead heat. An empty ID writes nothing.
    if (!ID.isEmpty())
        m_rf.Setkey(ID, kZielplatz, race, 0, QString::number(place));
}

QString TRaceFinishing::FinishByClock(const QString& ID, int race, const QDateTime& clock)
{
    QString time;
    TimeTextToFileFormat(ClockTimeText(clock), time);
    QString value = time;
    // A race over several days needs the date before the time to tell its days apart; trimming
    // removes the blank if the date came out empty. The text returned is exactly the one stored.
    if (!IsOneDayRace(race)) {
        QString date;
        DateTextToFileFormat(clock.date().toString(QStringLiteral("yyyy-MM-dd")), date);
        value = (date + u' ' + time).trimmed();
    }
    m_rf.Setkey(ID, kZielzeit, race, 0, value);
    return value;
}

void TRaceFinishing::DeleteResult(const QString& ID, int race)
{
    // The old place is read before it is cleared, and the others are corrected only afterwards. If
    // the boat still held its place during the correction, it would be taken for a tied one.
    const int oldPlace = TrimmedStrToIntDef(Key(ID, kZielplatz, race), 0);
    m_rf.Setkey(ID, kZielplatz, race, 0, QString());
    m_rf.Setkey(ID, kStatus, race, 0, QString());
    m_rf.Setkey(ID, kZielzeit, race, 0, QString());
    if (IsClassOnly() || (IsKangarooStart(race) && oldPlace != 0))
        PlatzKorrektur(race, oldPlace);
}

void TRaceFinishing::PlatzKorrektur(int race, int oldPlace)
{
    if (oldPlace == 0)
        return;
    TData_Meldeliste list(m_rf);
    // The order of this list does not matter, since each boat is judged by its place alone. The
    // first pass only looks; nothing is written until it is known which places are still held.
    list.GetMeldeliste(QString(), QString::number(race), QString(), QString(), false, QString(), 0, 0);
    bool oldPlaceHeld = false;
    bool nextPlaceHeld = false;
    for (int i = 0; i < list.anzahl(); ++i) {
        const int place = TrimmedStrToIntDef(Key(list.id(i), kZielplatz, race), 0);
        oldPlaceHeld = oldPlaceHeld || place == oldPlace;
        nextPlaceHeld = nextPlaceHeld || place == oldPlace + 1;
    }
    // A boat still at the old place shared it with the one taken out (a dead heat) and keeps it. Whether
    // a place behind is free now depends on how the places went on after the dead heat: past the places
    // the tied boats took (2, 2, 4) one of them is free, and the boats behind move up into it; at once
    // (2, 2, 3) none is, and moving the 3 up would tie it with the 2.
    if (oldPlaceHeld && nextPlaceHeld)
        return;
    // Taking the 2 out of 1, 2, 3, 4 starts at 2, so 3 and 4 become 2 and 3. Taking one out of 2,
    // 2, 4 starts at 3, so the remaining 2 stays and the 4 becomes 3. All boats behind move by
    // one, which keeps their order and their ties.
    const int firstMoved = oldPlaceHeld ? oldPlace + 1 : oldPlace;
    for (int i = 0; i < list.anzahl(); ++i) {
        const QString id = list.id(i);
        const int place = TrimmedStrToIntDef(Key(id, kZielplatz, race), 0);
        if (place >= firstMoved)
            m_rf.Setkey(id, kZielplatz, race, 0, QString::number(place - 1));
    }
}

bool TRaceFinishing::NudgeTime(const QString& ID, int race, int seconds)
{
    if (IsClassOnly())
        return false;
    const QString zielzeit = Key(ID, kZielzeit, race);
    int value = 0;
    // False tells the caller that nothing was written: there is no time, or its text cannot be
    // read as one.
    if (zielzeit.isEmpty() || TimeTextToSeconds(zielzeit, value) != 0)
        return false;
    // Wraps round midnight both ways. 23:59:50 plus 20 is 86410 and gives 10, thus 00:00:10.
    // 00:00:05 minus 10 is -5; C++ keeps the sign in the remainder, so a day is added, giving
    // 86395 or 23:59:55. The second remainder brings sums of a full day or more back into range.
    const int moved = ((value + seconds) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    m_rf.Setkey(ID, kZielzeit, race, 0, SecondsToTimeText(moved));
    return true;
}

void TRaceFinishing::SetzeStatus(const QString& ID, int race, const QString& code)
{
    // Only the status changes; a place or time already stored stays beside it.
    m_rf.Setkey(ID, kStatus, race, 0, code);
}

QString TRaceFinishing::HintText(const QString& ID) const
{
    // Both names are tested because Helm would turn two empty ones into a line with just a comma.
    // The values below give the order of the lines, and empty ones leave no gap.
    const QString helm0 = Key(ID, kSteuermann, 0), helm1 = m_rf.Getkey(ID, kSteuermann, 1, 0);
    const QString values[] = {Key(ID, kNatSegelnr).trimmed(),
                              Key(ID, kStartNr),
                              Key(ID, kBootsname),
                              helm0.isEmpty() && helm1.isEmpty() ? QString() : Helm(ID),
                              Key(ID, kBootsklasse),
                              Key(ID, kBootsfarbe),
                              Key(ID, kClubKz)};
    QStringList lines;
    for (const QString& value : values) {
        if (!value.isEmpty())
            lines << value;
    }
    return lines.join(u'\n');
}
