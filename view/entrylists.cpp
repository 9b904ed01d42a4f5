// The entry and start lists: all entries, per scoring group, per start group with start times, the
// entries of a race, the signature list and the kangaroo start list.
// Over 800 lines on purpose: one writer class, file-local, whose passes, tables and cells share its
// state (page, options, kept entry values, the kangaroo start's factor); its functions are short steps.

#include "view/entrylists.h"

#include "view/flagpicture.h"
#include "view/listcolumns.h"
#include "view/listselection.h"
#include "view/listwriter.h"
#include "core/entrykeyvalues.h"
#include "core/keynames.h"
#include "core/programclock.h"
#include "view/listwritertext.h"
#include "view/resultlists.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/inidocument.h"
#include "core/keptsettingsfile.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "core/zrg_tools.h"
#include "core/meldegeld.h"
#include "gui/supportcontact.h"
#include "core/clublists.h"
#include "scoring/orchandicaps.h"
#include "scoring/racecalculationerror.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

// Turns the sort choice picked in the window into the entry key that GetMeldeliste sorts by, so
// "Club" becomes "ClubKz". Several choices may lead to the same key: "ORCInt GP" and "ORC GP" both
// sort by "Imsbrief_gp".
QString SortKeyOf(const QString& choice, const QString& previous)
{
    struct Sort {
        const char16_t* choice;
        const char16_t* key;
    };
    // The first column must match the window's texts letter for letter. The key given for "Team"
    // matters beyond sorting: WriteRows compares the sort key with "Mannschaftskennung" to decide
    // whether the rows get team headings.
    static constexpr Sort sorts[] = {
        {u"Nat+Segelnr", u"Nat+Segelnr"}, {u"Segelnr", u"Segelnr"},       {u"Steuermann/-frau", u"Steuermann"},
        {u"Bootsklasse", u"Bootsklasse"}, {u"Bootsname", u"Bootsname"},   {u"Startnr", u"StartNr"},
        {u"Club", u"ClubKz"},             {u"Meldedat", u"Meldedatum"},   {u"Ranglistenpunkte", u"Qualiplatz"},
        {u"Team", u"Mannschaftskennung"}, {u"YS", u"Yardstick"},          {u"B.A.Z.", u"B.A.Z."},
        {u"ORCInt GP", u"Imsbrief_gp"},   {u"ORCInt ILC", u"Imsbrief_ilcga"}, {u"ORC GP", u"Imsbrief_gp"},
        {u"TCC", u"IRCbrief_TCC"},        {u"DH ToD", u"Dansk-TOD"},      {u"DH ToT", u"Dansk-TOT"},
        {u"Catstick LW", u"Catstick"},
    };
    for (const Sort& sort : sorts)
        if (choice == QString::fromUtf16(sort.choice))
            return QString::fromUtf16(sort.key);
    // An unknown choice leaves the sort key as it was; on the first pass that is the empty
    // m_sortKey.
    return previous;
}

// Whether `column` is the entry list's column `id`.
bool IsEntryListColumn(const QString& column, ListColumnId id)
{
    return column == ListColumnOf(id).entryListName;
}

// Writes one list and is then done with. The sort key, the crew maximum, the listed ids and the
// kangaroo start's figures build up over the passes and are not reset, so a second list needs a
// new object.
class TEntryListWriter {
public:
    // The members are built in the order they are declared, not in the order written here: m_page
    // takes the copied options and the settings document, so both must be declared above it.
    TEntryListWriter(const ViewOptions& options, TData_RaceFile& rf, ListOutput output, const QDateTime& now)
        : m_options(options), m_rf(rf), m_settings(KeptSettingsFile(rf.SettingsFileName())), m_page(m_options, rf, *m_settings, output, now),
          m_csv(output == ListOutput::Csv)
    {
        // Without crews the crew boxes count as unticked, whatever the window shows.
        if (Stamm(QStringLiteral("Zentral_Vorschoter")) == u"N") {
            // Clearing the first switch drops the crew from the helm cell and from the cells built
            // with Crew; clearing the second drops the numbered crew columns and spares Pass the
            // count of the largest crew.
            m_options.vorschoterL = false;
            m_options.mannschaftZ1 = false;
        }
    }

    GeneratedList Run();

private:
    void Prepare(QList<int>& passes);
    // Each column's cells are settled once for the table: the entry key a column shows as stored,
    // and the frame of its cells.
    struct ColumnPlan {
        // True where the cell shows one entry key unchanged. Only then are `key` and `entry`
        // filled, and only then may WriteRows take the short way past Cell.
        bool stored = false;
        QString key;
        EntryKeyValues::Column entry; // settled in PlanColumns, once the table's size is known
        TListWriter::BodyCellFrame frame;
    };
    // One group line of the options (-1: the list without groups): its heading, table and end.
    void Pass(int lineIndex);
    // The pass's steps: the line naming the group (or the count of entries, or the kangaroo start),
    // the table (false where the list ends at an error), and the rule and page break after it.
    void WriteGroupLine(const QString& groupID, int mode, int race, int count);
    bool WriteTable(const TData_Meldeliste& meldeliste, const QStringList& columns, const QString& groupID, int race,
                    int mode);
    void EndPass(int count);
    // The table's steps: the head row, the columns' plans, the entries' rows (false where the list ends at
    // an error; `due` and `paid` summed over them) and the fees' totals where the options ask for them.
    void WriteHeadRow(const QStringList& columns);
    std::vector<ColumnPlan> PlanColumns(const QStringList& columns, int count);
    bool WriteRows(const TData_Meldeliste& meldeliste, const QStringList& columns, const std::vector<ColumnPlan>& plans,
                   const QString& groupID, int race, int mode, double& due, double& paid);
    void WriteFeeTotals(const QStringList& columns, double due, double paid);
    QStringList FixedColumns() const;
    QStringList GroupColumns(const QString& groupID, int mode) const;
    // Returns text that is ready for the output: HTML values are already escaped and may hold
    // tags, CSV values are raw. The caller writes the result as markup, so it must not be escaped
    // again.
    QString Cell(const QString& column, const QString& id, int index, const QString& groupID, int race, int mode);
    QString HelmCell(const QString& id) const;
    QString Crew(const QString& id, const QString& key) const;
    QString OrcCell(const QString& column, const QString& id, const QString& groupID, int race, int mode) const;
    QString KangarooCell(const QString& id, int index, bool& stop);
    QString Stamm(const QString& key, int idx1 = 0, int idx2 = 0) const { return m_rf.Getkey(kStammdaten, key, idx1, idx2); }
    // Only the name is passed on; the abbreviation is fetched because the lookup hands back both.
    // A lookup that fills in nothing gives an empty name.
    QString ClubNameOf(const QString& club) const
    {
        QString abbreviation;
        QString name;
        LookupClub(m_rf.ProgramPath(), m_rf.ui(), club, abbreviation, name);
        return name;
    }
    // Every value from the race file that is joined into markup goes through here exactly once.
    // CSV text stays raw, since WriteCsvField receives the plain field.
    QString V(const QString& value) const { return m_csv ? value : HtmlValue(value); }
    QString Sep() const { return m_csv ? QStringLiteral(";") : QStringLiteral("<br>"); }

    // A copy, not a reference, because the constructor switches the crew options off for a regatta
    // without crews.
    ViewOptions m_options;
    // Held by reference, so the race file must outlive the writer.
    TData_RaceFile& m_rf;
    // Declared before m_page and therefore destroyed after it, which keeps the document alive as
    // long as the page can read it.
    std::shared_ptr<const IniDocument> m_settings; // read before the page, which reads it
    TListWriter m_page;
    bool m_csv;
    EntryKeyValues m_entryValues{m_rf};
    QString m_scratch; // an entry value composed for its cell
    // Carried from pass to pass, as SortKeyOf falls back on the previous key.
    QString m_sortKey;
    // The team whose heading was written last; WriteRows compares each entry's team with it.
    QString m_previousTeam;
    // The ids of the rows in the order they were written, handed out with the finished list. An
    // entry listed under two groups appears twice.
    QStringList m_ids;
    // -1 means not counted yet. The count is taken over all entries, not per group, so that each
    // group's table has the same number of crew columns.
    int m_maxCrew = -1;
    // Kangaroo start: the factor, seconds per yardstick point and the offset of the first entry.
    double m_factor = -1;
    // Rounded to whole seconds in KangarooCell, so the starts of two yachts differ by a whole
    // multiple of it.
    int m_secondsPerPoint = 0;
    // Set at the first row only and added to each start; it stays 0 where the zero boat keeps the
    // given start time.
    int m_offset = 0;
};

// Runs the list from start to end: check the kangaroo start, prepare the page and choose the
// passes, write each pass, close the page. The refusal is thrown outside the try block and reaches
// the caller, as does an exception from a pass; only a failure in Prepare is turned into a message
// box.
GeneratedList TEntryListWriter::Run()
{
    // Every yacht's start is counted from the zero boat's: a start no clock shows would put each of them
    // at a time of day nobody gave.
    if (m_options.kaenguruh) {
        if (const QString refusal = KangarooStartRefusal(m_options, m_rf); !refusal.isEmpty())
            throw EZrgError(refusal);
    }
    // A failure while the run is prepared is reported and the list still goes out with what was
    // prepared: the officer at the notice board needs a list more than a perfect one.
    QList<int> passes;
    try {
        Prepare(passes);
    } catch (const std::exception&) {
        m_rf.ui().ErrorBox(EntryListPreparationMessage());
    }
    for (int lineIndex : passes)
        Pass(lineIndex);
    // The closing lines exist in HTML only. A CSV list gets the memo's top lines in Prepare but no
    // button lines, logo or footer here.
    if (!m_csv) {
        if (m_options.memo)
            m_page.WriteMemoButtonLines(false);
        if (m_options.logoUnten) {
            m_page.CopyLogoBesidePage(QStringLiteral("unten"));
            m_page.CenteredLogo(QStringLiteral("unten"));
        }
        m_page.WriteHtmlFooter(0);
    }
    // Taken after the footer, so that the result holds the complete page; the ids gathered by
    // WriteRows are added to it.
    GeneratedList list = m_page.Result();
    list.entryIDs = m_ids;
    return list;
}

// Writes the top of the page and fills `passes` with the indices of the group lines to list. The
// header comes first, so even a list that fails in the group check below has its page opened.
void TEntryListWriter::Prepare(QList<int>& passes)
{
    if (!m_csv)
        m_page.htmkopf(0);
    if (m_options.memo)
        m_page.WriteMemoTopLines(m_csv);
    // The kangaroo start outranks the entry mode, and Pass decides the same way. Both lists need
    // one pass without a group, marked by -1.
    if (m_options.entryMode == ModeAlleMeldungen || m_options.kaenguruh) {
        passes << -1;
        return;
    }
    const QList<ViewGroupLine>& lines = m_options.groupLines;
    TData_Wertungsgruppenliste groups(m_rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // The ids of the groups the race file holds now, against which the window's possibly older
    // lines are checked.
    QStringList known;
    for (int g = 0; g < groups.anzahl(); ++g)
        known << groups.id(g);
    // A single line counts as chosen even without its tick; with several lines the ticks decide.
    // Unticked lines are skipped before the check, so a deleted group stops the list only if it
    // was asked for. With several lines and no tick, `passes` stays empty and the page has no
    // table.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.size() != 1 && !lines.at(i).checked)
            continue;
        // A line of a group deleted since the window filled its list has no group to list.
        if (!known.contains(lines.at(i).id))
            throw EZrgError(QStringLiteral("Gruppe \"%1\" nicht gefunden").arg(lines.at(i).id));
        passes << i;
    }
}

// Builds the left part of the table, which does not depend on the group. The order of the calls is
// the order of the columns on the page. m_maxCrew must have been settled by Pass before this runs.
QStringList TEntryListWriter::FixedColumns() const
{
    using C = ListColumnId;
    const ViewOptions& o = m_options;
    // The ID column leads the list but is never shown: head row and body rows skip it, and the
    // totals row starts counting at 1. It has to stay at index 0 for the totals to sit under their
    // columns.
    QStringList columns = {ListColumnOf(C::ID).entryListName};
    // A column its switch turns on, where `also` holds.
    auto addSwitched = [&columns, &o](C id, bool also = true) {
        // `option` points to the member of ViewOptions that switches the column, so the table of
        // columns decides which box belongs to which column.
        const ListColumn& column = ListColumnOf(id);
        if (o.*column.option && also)
            columns << column.entryListName;
    };
    addSwitched(C::LaufendeNr);
    addSwitched(C::Startnr);
    addSwitched(C::Flaggen);
    // The sail number has no switch here; each table has it.
    columns << ListColumnOf(C::Segelnr).entryListName;
    addSwitched(C::Bootsname);
    // The switch alone is not enough: the regatta must also use the ORC or the IMS functions.
    addSwitched(C::Imsbrief, Stamm(QStringLiteral("Zentral_ORCFunktionen")) == u"Y" || Stamm(QStringLiteral("Zentral_IMSFunktionen")) == u"Y");
    addSwitched(C::Steuermann);
    addSwitched(C::Akkreditierung);
    addSwitched(C::Jahrgang);
    addSwitched(C::Eigner);
    // One column per crew place, numbered from 1. With a largest crew of 2 two columns are added,
    // with none the loop does nothing. WriteRows recognises them by their beginning "Mann" and
    // fills them by counting from the left.
    if (o.mannschaftZ1)
        for (int k = 1; k <= m_maxCrew; ++k)
            columns << ListColumnOf(C::Mannschaft).entryListName + QString::number(k);
    addSwitched(C::Bootsklasse);
    addSwitched(C::LoA);
    addSwitched(C::Schiffsfarbe);
    return columns;
}

// Builds the right part of the table, whose handicap column depends on the group's scoring type.
// FixedColumns and this list are joined in Pass, and the joined order must stay the same for head,
// plans, rows and totals.
QStringList TEntryListWriter::GroupColumns(const QString& groupID, int mode) const
{
    using C = ListColumnId;
    const ViewOptions& o = m_options;
    QStringList columns;
    auto add = [&columns](bool wanted, const QString& name) {
        if (wanted)
            columns << name;
    };
    const auto name = [](C id) -> const QString& { return ListColumnOf(id).entryListName; };
    // A column its switch turns on, where `also` holds.
    auto addSwitched = [&add, &o](C id, bool also = true) {
        const ListColumn& column = ListColumnOf(id);
        add(o.*column.option && also, column.entryListName);
    };
    // The list of all entries and the kangaroo start have no group, so no scoring type can be read
    // and the columns follow the options instead.
    const bool withGroup = mode != ModeAlleMeldungen && !o.kaenguruh;
    const QString type = withGroup ? m_rf.Getkey(groupID, QStringLiteral("Wertungsart"), 0, 0) : QString();
    // With a group, only scoring type "IMS" gets this column; the list of all entries gets it by
    // its switch alone, the kangaroo list not at all.
    addSwitched(C::RacerCruiserEntry, !o.kaenguruh && (!withGroup || type == u"IMS"));
    // A regatta of type "Klasse" gets no handicap column, neither by option nor by scoring type.
    if (Stamm(QStringLiteral("Zentral_ZRGTyp")) != u"Klasse") {
        if (!withGroup) {
            // A handicap column follows its system's switch, as its box on "Datenfelder" does: a system
            // the regatta does not use has no column, whatever a profile kept ticked.
            auto on = [this](const char16_t* key, int idx2 = 0) { return Stamm(QString::fromUtf16(key), 0, idx2) == u"Y"; };
            add((o.handicapYSZ || o.faktor) && on(u"Zentral_YSZFunktionen"), name(C::Yardstick));
            // The Austrian yardstick has its own switch in the second place of the same key, hence
            // the 1.
            add(o.handicapYSZOeSV && on(u"Zentral_YSZFunktionen", 1), name(C::YardstickOesv));
            add(o.handicapBAZ && on(u"Zentral_BAZFunktionen"), name(C::BAZ));
            add(o.handicapTCF && on(u"Zentral_TCFFunktionen"), name(C::TCF));
            add(o.handicapORC && on(u"Zentral_ORCFunktionen"), name(C::OrcClub));
            add(o.handicapIMS && on(u"Zentral_IMSFunktionen"), name(C::OrcInt));
        } else {
            // The handicap column of the group's scoring type.
            static const QList<QPair<QString, C>> byType = {
                {"B.A.Z.", C::BAZ}, {"Yardstick", C::Yardstick}, {QString::fromUtf8("Yardstick ÖSV"), C::YardstickOesv},
                {"TCF", C::TCF},    {"Catstick", C::Catstick},   {"DH", C::DH}, {"IRC", C::TCC}, {"ORC", C::OrcClub},
                {"IMS", C::OrcInt}};
            // Exactly one column is added, whatever handicap boxes are ticked: a group scored by
            // "IRC" gets the TCC column. A scoring type that is not in the table adds none.
            for (const auto& [scoring, column] : byType)
                if (type == scoring) {
                    add(true, name(column));
                    break;
                }
        }
    }
    addSwitched(C::Club);
    addSwitched(C::ClubNr);
    addSwitched(C::Clubname);
    addSwitched(C::Heimat);
    addSwitched(C::Meldedatum);
    addSwitched(C::AmtlKz);
    addSwitched(C::UKW);
    addSwitched(C::EMail);
    addSwitched(C::Faellig);
    addSwitched(C::Nachmeldung);
    addSwitched(C::Bezahlt);
    addSwitched(C::QXRechnung);
    addSwitched(C::Segelanweisung);
    addSwitched(C::Kategorie);
    addSwitched(C::Wettfahrten);
    // WriteRows compares with this same literal to call KangarooCell, so both places must change
    // together.
    add(o.kaenguruh, QStringLiteral("Känguruh"));
    addSwitched(C::Team);
    addSwitched(C::Gruppen);
    // The names come from the options. Cell goes by the name alone, so a free column named like a
    // known one is filled like it, and an unknown name gives empty cells to write in.
    for (const QString& free : o.freiesFeld)
        add(!free.isEmpty(), free);
    addSwitched(C::Ranglistenplatz);
    add(o.haftung, QStringLiteral("Unterschrift"));
    return columns;
}

// Writes one group from its heading to the rule after its table. Order matters: the sort key and
// the crew maximum must be settled before the entries are fetched and the columns are built.
void TEntryListWriter::Pass(int lineIndex)
{
    const int mode = m_options.kaenguruh ? ModeAlleMeldungen : m_options.entryMode;
    // For index -1 a blank line stands in, whose empty id means that no group limits the entries.
    const ViewGroupLine line = lineIndex >= 0 ? m_options.groupLines.at(lineIndex) : ViewGroupLine();
    const QString groupID = line.id;
    // The race picks the start time, the race-indexed handicap settings and the group shown in the
    // "Gruppen" cell. A list by scoring group has no chosen race and uses the settings of race 1.
    const int race = mode == ModeNachStartgruppen || mode == ModeNachWettfahrt ? m_options.race
                     : mode == ModeNachWertungsgruppen                          ? 1
                                                                                : 0;
    m_sortKey = SortKeyOf(m_options.sortKey, m_sortKey);
    // The count goes over the whole regatta, so it is made only if crew columns are wanted and
    // only on the first pass.
    if (m_options.mannschaftZ1 && m_maxCrew < 0) {
        TData_Meldeliste all(m_rf);
        m_maxCrew = MaxCrewIndex(m_rf, all);
    }
    // The kangaroo list is sorted by yardstick whatever sort order was chosen, because
    // KangarooCell takes its offset from the first row. Its last argument picks the same
    // yardstick, plain or Austrian, that KangarooCell reads. The other lists pass the race on as a
    // filter only from ModeNachStartgruppen upwards; the 1 used for scoring groups is not meant as
    // one.
    TData_Meldeliste meldeliste(m_rf);
    if (m_options.kaenguruh)
        meldeliste.GetMeldeliste(QString(), QString(), QString(), QString(), false,
                                 QStringLiteral("YardstickInvertedSorting"), 0, m_options.oesvYS == 1 ? 1 : 0);
    else
        meldeliste.GetMeldeliste(groupID, race > 0 && mode >= ModeNachStartgruppen ? QString::number(race) : QString(),
                                 QString(), QString(), false, m_sortKey, 0, 0);
    const QStringList columns = FixedColumns() + GroupColumns(groupID, mode);
    const int count = meldeliste.anzahl();

    WriteGroupLine(groupID, mode, race, count);
    // An empty group in HTML shows its heading without a table. CSV writes the head row even then,
    // since a start time written by WriteGroupLine leaves its line open for it.
    if ((count > 0 || m_csv) && !WriteTable(meldeliste, columns, groupID, race, mode))
        return; // the list ends at its error
    EndPass(count);
}

void TEntryListWriter::WriteGroupLine(const QString& groupID, int mode, int race, int count)
{
    // This has to be asked before the mode, because Pass gives the kangaroo start
    // ModeAlleMeldungen too.
    if (m_options.kaenguruh) {
        if (!m_csv)
            m_page.Line(QStringLiteral("<P align=\"left\" class=\"normal\">"));
        m_page.Line(QStringLiteral("Startzeit Känguruh: "));
    } else if (mode == ModeAlleMeldungen) {
        if (m_csv) {
            m_page.Line(QString::number(count) + QStringLiteral(" Meldungen"));
        } else {
            m_page.Line(QStringLiteral("<DIV>"));
            m_page.Line(QStringLiteral("<P><strong>") + QString::number(count) + QStringLiteral(" Meldungen</strong><br></P>"));
            m_page.Line(QStringLiteral("</DIV>"));
        }
    } else {
        if (!m_csv)
            m_page.Line(QStringLiteral("<P align=\"left\" class=\"normalhead\">"));
        const QString points = m_rf.Getkey(groupID, QStringLiteral("GruppenRanglistenpkte"), 0, 0);
        // With points "105", name "Gruppe A", type "Yardstick" and 12 entries the line reads
        // "Gruppe: (105) Gruppe A (Yardstick) 12 Meldungen". Points of exactly "0" are left out
        // together with their brackets.
        const QString groupLine = QStringLiteral("Gruppe: ") + V((points != u"0" ? u'(' + points + QStringLiteral(") ") : QStringLiteral(" "))
                                                     + m_rf.Getkey(groupID, kName, 0, 0) + QStringLiteral(" (")
                                                     + m_rf.Getkey(groupID, QStringLiteral("Wertungsart"), 0, 0) + QStringLiteral(") "))
                    + QString::number(count) + QStringLiteral(" Meldungen");
        if (m_csv)
            m_page.WriteCsvTextLine(groupLine);
        else
            m_page.Line(groupLine);
        bool startWritten = false;
        if (mode == ModeNachStartgruppen) {
            const int w = m_rf.GetWertungsgruppenStartzeit(groupID, race);
            // Below 86400 the value is a time of day in seconds, so 36000 is ten o'clock; above
            // it, it also carries a date. A negative value and exactly 86400 give an empty text,
            // and the start line is dropped.
            const QString time = w >= 0 && w < 86400 ? SecondsToDisplayTime(w) : w > 86400 ? SecondsToDisplayDateTime(w) : QString();
            if (!time.isEmpty()) {
                const QString start = QStringLiteral("Startzeit: ") + time + QStringLiteral(" Start: ")
                                      + QString::number(m_rf.GetStartGruppe(groupID, race));
                if (m_csv)
                    m_page.WriteCsvField(start); // the head row follows on the same line
                else
                    m_page.WriteTableCellMarkup(QStringLiteral("<br>") + HtmlValue(start) + QStringLiteral("</P>"), QStringLiteral("1"),
                                                QStringLiteral("left"));
                // The start cell already closes the paragraph; without this flag the end tag would
                // be written twice.
                startWritten = true;
            }
        }
        if (!m_csv && !startWritten)
            m_page.Line(QStringLiteral("</P>"));
    }
}

// Writes head row, body rows and totals. False comes back only for a kangaroo list without a race
// duration; Pass then skips the closing steps, and Run still writes the end of the page.
bool TEntryListWriter::WriteTable(const TData_Meldeliste& meldeliste, const QStringList& columns, const QString& groupID,
                                  int race, int mode)
{
    const int count = meldeliste.anzahl();
    WriteHeadRow(columns);
    // Without the duration no seconds per yardstick point can be worked out, so the message takes
    // the place of the rows.
    if (m_options.kaenguruh && count > 0 && m_options.wfDauer.trimmed().isEmpty()) {
        m_page.Line(QStringLiteral("ERROR - Race duration missing")); // the list ends here
        return false;
    }
    const std::vector<ColumnPlan> plans = PlanColumns(columns, count);
    // The sums start at zero for each table, so the totals belong to one group and not to the
    // whole list.
    double due = 0;
    double paid = 0;
    if (!WriteRows(meldeliste, columns, plans, groupID, race, mode, due, paid))
        return false;
    WriteFeeTotals(columns, due, paid);
    if (!m_csv)
        m_page.Line(QStringLiteral("</TABLE>"));
    return true;
}

// Writes one heading per column except the ID. In CSV the record may already hold the start time
// that WriteGroupLine put there.
void TEntryListWriter::WriteHeadRow(const QStringList& columns)
{
    if (!m_csv) {
        m_page.Line(m_options.gitter ? QStringLiteral("<TABLE BORDER=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">")
                                     : QStringLiteral("<TABLE BORDER=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">"));
        m_page.Line(QStringLiteral("<TR BGCOLOR=\"") + StandardColorHtml(m_options.color1) + QStringLiteral("\">"));
    }
    for (const QString& column : columns) {
        if (IsEntryListColumn(column, ListColumnId::ID))
            continue;
        const QString heading = UpperAsciiLetters(column);
        if (m_csv) {
            m_page.WriteCsvField(heading);
        } else {
            QString markup = m_page.Html(heading);
            // HelmCell stacks the crew below the helm in HTML, so the heading gets a second line
            // to match.
            if (IsEntryListColumn(column, ListColumnId::Steuermann) && m_options.vorschoterL)
                markup += QStringLiteral("<br>CREW");
            m_page.WriteTableCellMarkup(markup, QStringLiteral("normalhead"),
                                        IsEntryListColumn(column, ListColumnId::Faellig) || IsEntryListColumn(column, ListColumnId::Bezahlt) ? QStringLiteral("center") : QStringLiteral("left"));
        }
    }
    m_csv ? m_page.EndCsvRecord() : m_page.Line(QStringLiteral("</TR>"));
}

// Works out once per column what would otherwise be decided for each cell. The plans match
// `columns` index by index, including one for the hidden ID, and WriteRows depends on that.
std::vector<TEntryListWriter::ColumnPlan> TEntryListWriter::PlanColumns(const QStringList& columns, int count)
{
    std::vector<ColumnPlan> plans;
    plans.reserve(std::size_t(columns.size()));
    for (const QString& column : columns) {
        ColumnPlan plan;
        if (const QString* key = EntryListStoredKey(column)) {
            plan.stored = true;
            // The sail number is stored under two keys, with and without the nation, so the option
            // has to choose before it can be treated as stored. Cell makes the same choice for
            // CSV.
            plan.key = *key;
        } else if (IsEntryListColumn(column, ListColumnId::Segelnr)) {
            plan.stored = true;
            plan.key = m_options.nurSegelnr ? QStringLiteral("Segelnr") : QStringLiteral("Nat+Segelnr");
        }
        // A CSV field has no frame, so `frame` stays as constructed there.
        if (!m_csv)
            plan.frame = m_page.BodyCell(EntryListCentredColumn(column) ? QStringLiteral("center") : QStringLiteral("left"));
        plans.push_back(plan);
    }
    // Must come before ColumnOf, which is why the plans are finished in a second loop.
    m_entryValues.PrepareFor(count);
    for (ColumnPlan& plan : plans)
        if (plan.stored)
            plan.entry = m_entryValues.ColumnOf(plan.key);
    return plans;
}

// Writes one row per entry and adds up the fees on the way. In HTML, stored values are gathered in
// `row` and all other cells are composed by HelmCell, Cell and the like; `row` is emptied to the
// page before each of those, or the cells would come out in the wrong order.
bool TEntryListWriter::WriteRows(const TData_Meldeliste& meldeliste, const QStringList& columns,
                                 const std::vector<ColumnPlan>& plans, const QString& groupID, int race, int mode,
                                 double& due, double& paid)
{
    const int count = meldeliste.anzahl();
    // Goes by the key and not by the window's text, so it follows whatever SortKeyOf settled on.
    const bool byTeam = m_sortKey == u"Mannschaftskennung";
    const QString rowOpen[2] = {QStringLiteral("<TR BGCOLOR=\"") + StandardColorHtml(m_options.color2) + QStringLiteral("\">"),
                                QStringLiteral("<TR BGCOLOR=\"") + StandardColorHtml(m_options.color1) + QStringLiteral("\">")};
    if (!m_csv) {
        // Room for the table's rows at once, from their tags and some text per cell.
        qsizetype rowLength = rowOpen[0].size() + 7;
        for (const ColumnPlan& plan : plans)
            rowLength += plan.frame.open.size() + 32;
        m_page.Reserve(rowLength * count);
    }
    // The cells that show a stored value go to the page a row at a time; the row so far goes before
    // anything else is written.
    RowLines row;
    for (int i = 0; i < count; ++i) {
        const QString id = meldeliste.id(i);
        const QString team = byTeam ? m_rf.Getkey(id, QStringLiteral("Mannschaftskennung"), 0, 0) : QString();
        // In the team order an entry without a team is left out altogether: it gets no row, its id
        // is not handed out and its fees are not summed.
        if (byTeam && team.isEmpty())
            continue;
        m_ids << id;
        if (!m_csv)
            row.Line(rowOpen[i % 2]);
        // One comparison with the row before is enough because the entries come sorted by team.
        if (byTeam && team != m_previousTeam) {
            row.WriteTo(m_page);
            if (m_csv) {
                m_page.WriteCsvField(team);
                m_page.EndCsvRecord();
            } else {
                m_page.WriteTableCellMarkup(QStringLiteral("<b>") + m_page.Html(team) + QStringLiteral("</b>"), QStringLiteral("1"),
                                            QStringLiteral("right"));
                m_page.Line(QStringLiteral("</TR>"));
            }
            m_previousTeam = team;
        }
        // Counts the crew columns met so far in this row. It is raised before use, so the first
        // crew column reads "Vorschoter" 1.
        int crewColumn = 0;
        // The entry's place in the stored columns' answers, as the list found it.
        const qsizetype position = meldeliste.Position(i);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString& column = columns[c];
            const ColumnPlan& plan = plans[std::size_t(c)];
            if (IsEntryListColumn(column, ListColumnId::ID))
                continue;
            // Only HTML takes this way. CSV gets the same columns through Cell, which looks the
            // key up again, so a change to what a stored column shows must be made in both.
            if (plan.stored && !m_csv) {
                // The view may point into m_scratch, so it has to be used up before the next value
                // is fetched.
                const QStringView stored = m_entryValues.Value(plan.entry, id, position, m_scratch);
                bool beyondAscii = false;
                if (CellShowsAsStored(stored, m_options.sonderzeichen <= 0, beyondAscii)) {
                    row.Cell(plan.frame.open, stored, beyondAscii);
                } else {
                    // The value needs escaping, so it takes the slower way. The gathered cells go
                    // out first to keep the order of the columns.
                    row.WriteTo(m_page);
                    m_page.WriteTableCellMarkup(HtmlValue(stored.toString()), plan.frame);
                }
                continue;
            }
            row.WriteTo(m_page);
            QString value;
            if (column.startsWith(u"Mann")) {
                value = V(m_rf.Getkey(id, QStringLiteral("Vorschoter"), ++crewColumn, 0));
            } else if (column == u"Känguruh") {
                // KangarooCell has no other way to say that the whole list must end, since an
                // empty text is a valid cell.
                bool stop = false;
                value = KangarooCell(id, i, stop);
                if (stop) {
                    m_page.Line(QStringLiteral("ERROR - Race duration missing"));
                    return false;
                }
            } else {
                value = Cell(column, id, i, groupID, race, mode);
            }
            // The fees are summed only where their column is shown. Both columns must stay out of
            // the stored ones: the `continue` above would skip the sums in HTML.
            if (IsEntryListColumn(column, ListColumnId::Faellig))
                due += MeldegeldAmountDue(m_rf, id);
            if (IsEntryListColumn(column, ListColumnId::Bezahlt)) {
                bool ok = false;
                // Read in the same way as in Cell, so the total matches the amounts shown. Text
                // that is no number counts as 0.
                const double amount = QLocale().toDouble(NormalizeDecimalText(m_rf.Getkey(id, QStringLiteral("Meldung_AmountPaid"), 0, 0)), &ok);
                paid += ok ? amount : 0;
            }
            if (m_csv) {
                // The helm cell adds fields on purpose (crew, address, telephone): each is quoted alone.
                for (const QString& field : value.split(CsvFieldBreak))
                    m_page.WriteCsvField(field);
            } else {
                m_page.WriteTableCellMarkup(value, plan.frame);
            }
        }
        if (m_csv) {
            m_page.EndCsvRecord();
        } else {
            row.Line(u"</TR>");
            row.WriteTo(m_page);
        }
    }
    return true;
}

// Writes the totals row, with one cell for each visible column so that the sums stand under their
// columns.
void TEntryListWriter::WriteFeeTotals(const QStringList& columns, double due, double paid)
{
    if (m_options.meldegeldSumme) {
        const QLocale locale;
        // With the columns ID, Segelnr, Fällig and Bezahlt this becomes 2: "Total" goes to column
        // 1, the sums to columns 2 and 3. If no fee column is shown it stays at the number of
        // columns, and "Total" lands in the last one.
        int firstFee = static_cast<int>(columns.size());
        for (int c = 1; c < columns.size(); ++c)
            if (columns.at(c) == u"Fällig" || columns.at(c) == u"Bezahlt") {
                firstFee = c;
                break;
            }
        if (!m_csv)
            m_page.Line(QStringLiteral("<TR valign=top BGCOLOR=\"") + StandardColorHtml(m_options.color1)
                        + QStringLiteral("\" font color=\"#FFFFFF\">"));
        for (int c = 1; c < columns.size(); ++c) {
            // Columns without a sum still get a blank, or the following cells would move to the
            // left.
            QString value = QStringLiteral(" ");
            if (c == firstFee - 1)
                value = QStringLiteral("Total");
            else if (columns.at(c) == u"Fällig")
                value = locale.toCurrencyString(due, locale.currencySymbol(), 2);
            else if (columns.at(c) == u"Bezahlt")
                value = locale.toCurrencyString(paid, locale.currencySymbol(), 2);
            m_csv ? m_page.WriteCsvField(value) : m_page.WriteTableCell(value, QStringLiteral("1"), QStringLiteral("center"));
        }
        m_csv ? m_page.EndCsvRecord() : m_page.Line(QStringLiteral("</TR>"));
    }
}

// The rule stands in for the missing grid lines. An empty group gets no page break, which would
// leave an empty sheet.
void TEntryListWriter::EndPass(int count)
{
    if (!m_csv) {
        if (!m_options.gitter)
            m_page.Line(kHalfWidthRule);
        if (count > 0)
            m_page.Line(m_options.seitenumbruch >= 1 ? QStringLiteral("<p style=\"page-break-before:always\"></p>")
                                                     : QStringLiteral("<p></p>"));
    }
}

// Gives the crew's values for one key, each with a separator in front, so that callers can append
// the result directly to the helm's value. It is empty where the crew is not wanted.
QString TEntryListWriter::Crew(const QString& id, const QString& key) const
{
    QString out;
    if (!m_options.vorschoterL)
        return out;
    // The crew member's name ends the loop, not the value asked for. A missing club or year
    // therefore still takes its line, and the lines stay level with the names in the helm cell; a
    // gap in the names ends the crew.
    for (int m = 1; m < 1000 && !m_rf.Getkey(id, QStringLiteral("Vorschoter"), m, 0).isEmpty(); ++m)
        out += Sep() + V(key == u"CrewAkreditierungen" ? m_rf.Getkey(id, key, m, 0).trimmed() : m_rf.Getkey(id, key, m, 0));
    return out;
}

// Composes the helm with crew, address and telephone as the options ask. HTML gets one cell with
// line breaks, CSV one text whose parts are divided by CsvFieldBreak and which WriteRows splits
// into fields again.
QString TEntryListWriter::HelmCell(const QString& id) const
{
    const ViewOptions& o = m_options;
    const QString family = m_rf.Getkey(id, QStringLiteral("Steuermann"), 0, 0);
    const QString first = m_rf.Getkey(id, QStringLiteral("Steuermann"), 1, 0);
    const QString owner = m_rf.Getkey(id, QStringLiteral("Eigner"), 0, 0);
    QStringList fields;
    // The owner stands in only if the option asks for it, the owner has no column of his own and
    // the helm's family name is missing. A first name alone does not prevent it.
    QString name = o.overwriteSteuermann && !o.eigner && family.isEmpty() ? owner : (first + u' ' + family).trimmed();
    QString out = V(name);
    if (o.vorschoterL)
        for (int m = 1; m < 1000; ++m) {
            const QString crew = m_rf.Getkey(id, QStringLiteral("Vorschoter"), m, 0);
            if (crew.isEmpty())
                break;
            if (m_csv) {
                // `out` holds the field not yet stored. With helm H and crew A and B the loop
                // leaves H and A in `fields` and B in `out`, which is appended after the loop.
                fields << out;
                out = crew;
            } else {
                out += QStringLiteral("<br>") + V(crew);
            }
        }
    const bool ownerAddress = m_rf.Getkey(id, QStringLiteral("ZuordnungAdresse"), 0, 0) == u"1";
    const QString street = m_rf.Getkey(id, QStringLiteral("Strasse"), 0, 0);
    const QString zip = m_rf.Getkey(id, QStringLiteral("PLZ"), 0, 0);
    const QString town = m_rf.Getkey(id, QStringLiteral("Ort"), 0, 0);
    const QString country = m_rf.Getkey(id, QStringLiteral("Land"), 0, 0);
    const QString phone = m_rf.Getkey(id, QStringLiteral("Telefon"), 0, 0);
    const QString mobile = m_rf.Getkey(id, QStringLiteral("Mobiltelefon"), 0, 0);
    if (m_csv) {
        fields << out;
        if (o.adresse) {
            // In CSV the address gets a name field of its own: the owner's if the address is his,
            // otherwise the helm's, without a leading blank where the first name is missing.
            const QString addressName = ownerAddress ? owner : first.trimmed().isEmpty() ? family : first + u' ' + family;
            fields << addressName << street << zip << town << country;
        }
        if (o.tel)
            fields << QStringLiteral("Tel: ") + phone << QStringLiteral("Mobil: ") + mobile;
        // A break character inside a value would make WriteRows cut one field in two, so it is
        // removed before joining.
        for (QString& field : fields)
            field.remove(CsvFieldBreak);
        return fields.join(CsvFieldBreak);
    }
    // The helm's name already stands at the top of the cell, so only an address belonging to the
    // owner is given a name.
    if (o.adresse)
        out += QStringLiteral("<br>") + (ownerAddress ? V(owner) + u' ' : QString()) + V(street + u' ' + zip + u' ' + town + u' ' + country);
    if (o.tel)
        out += QStringLiteral("<br>") + V(QStringLiteral("Tel: ") + phone + QStringLiteral("  Mobil: ") + mobile);
    return out;
}

// Gives the handicap as the group's settings for the race ask for it. The setting is compared as
// exact text, and the two systems spell theirs differently: "Triple Number Offshore" for one,
// "TripleNumber Offshore" for the other.
QString TEntryListWriter::OrcCell(const QString& column, const QString& id, const QString& groupID, int race, int mode) const
{
    const QLocale locale;
    auto number = [&locale](double value, int decimals) { return locale.toString(value, 'f', decimals); };
    auto gph = [&]() { return number(ORCTimeOnDistanceHandicap(m_rf, id, false, 0), 1); };
    auto gphOrCdl = [&]() {
        return m_options.gphOrCdl == 1 ? number(ORCTimeOnDistanceHandicap(m_rf, id, false, 3), 2) : gph();
    };
    // One value for each of the three wind ranges, joined as "a / b / c". The callers below pass
    // course 0 for offshore and 1 for inshore.
    auto triple = [&](int course) {
        QStringList values;
        for (int wind = 0; wind < 3; ++wind)
            values << number(ORCTripleNumberToD(m_rf, id, false, course, wind), 3);
        return values.join(QStringLiteral(" / "));
    };
    // Shows the two numbers of the performance line, the first with three decimals and the second
    // with one. Mode 0 is offshore, 1 inshore and 2 doublehanded, as in the time-on-time calls.
    auto performance = [&](int pmode) {
        float plt = 0;
        float pld = 0;
        ORCPerformanceLine(m_rf, id, false, pmode, plt, pld);
        return number(plt, 3) + QStringLiteral(" / ") + number(pld, 1);
    };
    try {
        // Without a group there is no handicap setting to follow, so both ORC columns show the
        // general number chosen in the options.
        if (mode == ModeAlleMeldungen || m_options.kaenguruh)
            return gphOrCdl();
        if (IsEntryListColumn(column, ListColumnId::OrcClub)) {
            const QString h = m_rf.Getkey(groupID, QStringLiteral("ORC_Handicap"), race, 0);
            if (h == u"Triple Number Offshore")
                return triple(0);
            if (h == u"Triple Number Inshore")
                return triple(1);
            if (h == u"Non-Spi-NordseeWoche")
                return number(ORCNonSpiHandicap(m_rf, id, 0), 4);
            if (h == u"Single Number Inshore")
                return number(ORCTimeOnTimeHandicap(m_rf, id, false, 1), 4);
            if (h == u"Single Number Offshore")
                return number(ORCTimeOnTimeHandicap(m_rf, id, false, 0), 4);
            if (h == u"Doublehanded")
                return number(ORCTimeOnTimeHandicap(m_rf, id, false, 2), 4);
            if (h == u"PLS Inshore")
                return performance(1);
            if (h == u"PLS Offshore")
                return performance(0);
            if (h == u"PLS doublehanded")
                return performance(2);
            return QString();
        }
        const QString h = m_rf.Getkey(groupID, QStringLiteral("IMS-Handicap"), race, 0);
        if (h == u"TripleNumber Offshore")
            return triple(0);
        if (h == u"TripleNumber Inshore")
            return triple(1);
        // "Simple Inshore" gives 1: with the method "time-on-time" the cell shows one factor with
        // four decimals, otherwise the performance line. Any other setting gives -1, which leaves
        // the cell empty for time-on-time and otherwise shows the general time-on-distance number.
        const int pmode = h == u"Simple Inshore" ? 1 : h == u"Simple Offshore" ? 0 : h == u"Doublehanded" ? 2 : -1;
        if (m_rf.Getkey(groupID, QStringLiteral("IMS_Calculation_Method"), race, 0) == u"time-on-time")
            return pmode >= 0 ? number(ORCTimeOnTimeHandicap(m_rf, id, false, pmode), 4) : QString();
        return pmode >= 0 ? performance(pmode) : gph();
    } catch (const ERaceCalculationError&) {
        return QString(); // no certificate value: the cell stays empty
    }
}

// Works out a yacht's start from its yardstick's distance to the zero boat's. It must be called
// row by row from index 0, as the first call sets up the figures the later ones use.
QString TEntryListWriter::KangarooCell(const QString& id, int index, bool& stop)
{
    const int sub = m_options.oesvYS == 1 ? 1 : 0;
    auto yardstickOf = [this, sub](const QString& entry) { return m_rf.Getkey(entry, QStringLiteral("Yardstick"), 0, sub).trimmed(); };
    const QString yardstick = yardstickOf(id);
    // Missing or unreadable text gives -1, which is treated below as no usable yardstick.
    const int y0 = TrimmedStrToIntDef(m_options.ystNullboot, -1);
    // -1 marks a factor not yet found. It stays so while the entries have no yardstick, and the
    // next row tries again.
    if (index == 0 || m_factor == -1) {
        if (m_options.wfDauer.trimmed().isEmpty()) {
            stop = true;
            return QString();
        }
        const int duration = TrimmedStrToIntDef(m_options.wfDauer, 0);
        // A zero boat without a usable yardstick gives no factor (the division has no meaning).
        m_factor = yardstick.isEmpty() ? -1 : y0 > 0 ? (duration / 60.0 * 100.0) / y0 : 0;
        // The duration counts in minutes. For 120 minutes and a zero boat of 100 the factor is 2
        // and a point is worth 72 seconds, which is 7200 seconds divided by 100. A factor of 0
        // gives all yachts the same start.
        m_secondsPerPoint = static_cast<int>(std::nearbyint(m_factor * 36));
        if (index == 0) {
            const int first = TrimmedStrToIntDef(yardstick, 0);
            // Unless the zero boat keeps the given time, all starts move so that the first yacht
            // listed gets it. With zero boat 100, first yacht 110 and 72 seconds per point the
            // offset is +720: the first yacht starts at the given time and the zero boat 12
            // minutes later.
            m_offset = m_options.startzeitNullbootBelassen || first <= 10 ? 0 : -(y0 - first) * m_secondsPerPoint;
        }
    }
    if (yardstick.isEmpty())
        return QStringLiteral("NO YS");
    const int y = TrimmedStrToIntDef(yardstick, 0);
    // Text that is no number becomes 0 and ends here too, so the cell stays empty instead of
    // showing a meaningless time.
    if (y <= 10)
        return QString();
    int t0 = 0;
    // Run has already refused a start that is empty or no time of day, so the result is not
    // checked again.
    TimeTextToSeconds(m_options.startzeitKaenguruh, t0);
    // A higher yardstick starts earlier. At 72 seconds per point, zero boat 100 and no offset, a
    // yacht of 110 starts 720 seconds before the given time and one of 90 as long after it.
    const QString text = SecondsToDisplayTime(t0 + (y0 - y) * m_secondsPerPoint + m_offset);
    // The short form cuts the seconds off and does not round: 09:48:36 becomes 09:48.
    return m_options.formatTimeKanguruh == 0 ? text.left(5) : text;
}

// Finds the column by its name and composes the entry's value. WriteRows comes here for all CSV
// cells except crew and kangaroo start, and in HTML for the columns that are not stored.
QString TEntryListWriter::Cell(const QString& column, const QString& id, int index, const QString& groupID, int race, int mode)
{
    auto key = [this, &id](const QString& name, int idx1 = 0, int idx2 = 0) { return m_rf.Getkey(id, name, idx1, idx2); };
    if (const QString* plainKey = EntryListStoredKey(column))
        return V(key(*plainKey));
    const QLocale locale;
    if (IsEntryListColumn(column, ListColumnId::LaufendeNr))
        return QString::number(index + 1);
    if (IsEntryListColumn(column, ListColumnId::Flaggen)) {
        // The field stays, though empty, so that the following ones keep their places under the
        // headings.
        if (m_csv)
            return QString();
        const QString src = FlagPictureSource(m_rf.ProgramPath(), key(QStringLiteral("Nation")));
        if (src.isEmpty())
            return QString();
        return QStringLiteral("<img src='") + HtmlValue(src) + QStringLiteral("' alt =\"\">");
    }
    if (IsEntryListColumn(column, ListColumnId::Segelnr))
        return V(key(m_options.nurSegelnr ? QStringLiteral("Segelnr") : QStringLiteral("Nat+Segelnr")));
    if (IsEntryListColumn(column, ListColumnId::Steuermann))
        return HelmCell(id);
    if (IsEntryListColumn(column, ListColumnId::Akkreditierung) || column == ListColumnOf(ListColumnId::Akkreditierung).resultListName) {
        const QString isaf = key(QStringLiteral("CrewAkreditierungenISAF"));
        const QString national = key(QStringLiteral("CrewAkreditierungen"));
        // With both present the text is "national/ ISAF"; with only the national one it stands
        // alone.
        return V((isaf.isEmpty() ? national : national + QStringLiteral("/ ") + isaf).trimmed())
               + Crew(id, QStringLiteral("CrewAkreditierungen"));
    }
    if (IsEntryListColumn(column, ListColumnId::Jahrgang))
        return V(key(QStringLiteral("SteuermannJG"))) + Crew(id, QStringLiteral("VorschoterJG"));
    if (IsEntryListColumn(column, ListColumnId::Club))
        return V(key(QStringLiteral("ClubKz"))) + Crew(id, QStringLiteral("VorschoterClubKz"));
    if (IsEntryListColumn(column, ListColumnId::ClubNr))
        return V(key(QStringLiteral("Club"))) + Crew(id, QStringLiteral("VorschoterClub"));
    if (IsEntryListColumn(column, ListColumnId::Clubname)) {
        // The name stored with the entry comes first, and the club list is asked only if it is
        // missing. The crew has no stored names here and is always looked up.
        QString own = key(QStringLiteral("ClubLangname"));
        if (own.isEmpty())
            own = ClubNameOf(key(QStringLiteral("Club")));
        QString out = V(own);
        if (m_options.vorschoterL)
            for (int m = 1; m < 1000 && !key(QStringLiteral("Vorschoter"), m).isEmpty(); ++m)
                out += (m_csv ? QStringLiteral("/") : QStringLiteral("<br>")) + V(ClubNameOf(key(QStringLiteral("VorschoterClub"), m)));
        return out;
    }
    if (IsEntryListColumn(column, ListColumnId::RacerCruiserEntry))
        return V(key(QStringLiteral("Imsbrief_YachtTyp")).left(1));
    if (IsEntryListColumn(column, ListColumnId::Meldedatum))
        return V(DateTextToDisplay(key(QStringLiteral("Meldedatum"))));
    if (IsEntryListColumn(column, ListColumnId::Faellig))
        return V(locale.toCurrencyString(MeldegeldAmountDue(m_rf, id), locale.currencySymbol(), 2));
    if (IsEntryListColumn(column, ListColumnId::Bezahlt)) {
        bool ok = false;
        const double amount = locale.toDouble(NormalizeDecimalText(key(QStringLiteral("Meldung_AmountPaid"))), &ok);
        return V(locale.toCurrencyString(ok ? amount : 0.0, locale.currencySymbol(), 2));
    }
    // The invoice's details are kept as places 2 and 3 of the entry date's key.
    if (IsEntryListColumn(column, ListColumnId::QXRechnung))
        return V(key(QStringLiteral("Meldedatum"), 0, 2) + QStringLiteral(" R-nr: ") + key(QStringLiteral("Meldedatum"), 0, 3));
    // The kangaroo start has no group of its own and takes that of the first group line; value(0)
    // also copes with an empty list. The list of all entries asks without a group.
    if (IsEntryListColumn(column, ListColumnId::Wettfahrten))
        return V(m_rf.TeilnahmeUebersicht(id, m_options.kaenguruh ? m_options.groupLines.value(0).id
                                              : mode == ModeAlleMeldungen ? QString()
                                                                          : groupID));
    if (IsEntryListColumn(column, ListColumnId::Gruppen)) {
        const QString assigned = key(QStringLiteral("ClassesAssignedToYacht"));
        const QStringList groups = assigned.split(u';', Qt::SkipEmptyParts);
        // Normally the first group assigned is shown. In a race's list it is the first one with
        // "freigabe" set to Y for that race: of "g1;g2" with only g2 set, g2's name appears. If
        // none is set, the first stays.
        QString group = groups.value(0);
        if (mode == ModeNachWettfahrt)
            for (const QString& g : groups)
                if (m_rf.Getkey(g, QStringLiteral("freigabe"), race, 0) == u"Y") {
                    group = g;
                    break;
                }
        return group.isEmpty() ? QString() : V(m_rf.Getkey(group, kName, 0, 0));
    }
    if (IsEntryListColumn(column, ListColumnId::YardstickOesv))
        return V(key(QStringLiteral("Yardstick"), 0, 1));
    if (IsEntryListColumn(column, ListColumnId::Catstick))
        return V(key(QStringLiteral("Catstick"), 1) + u'/' + key(QStringLiteral("Catstick"), 2) + u'/' + key(QStringLiteral("Catstick"), 3));
    // The entry's own setting decides, not the group's; anything other than "time-on-time" shows
    // the time-on-distance value.
    if (IsEntryListColumn(column, ListColumnId::DH))
        return V(key(key(QStringLiteral("DH-Berechnungsart")) == u"time-on-time" ? QStringLiteral("Dansk-TOT") : QStringLiteral("Dansk-TOD")));
    // Only the exact text "normal" gives the plain value; an empty setting counts as without
    // spinnaker.
    if (IsEntryListColumn(column, ListColumnId::TCC))
        return V(key(key(QStringLiteral("IRC-Berechnungsart")) != u"normal" ? QStringLiteral("IRCbrief_TCCNonspi") : QStringLiteral("IRCbrief_TCC")));
    if (IsEntryListColumn(column, ListColumnId::OrcClub) || IsEntryListColumn(column, ListColumnId::OrcInt))
        return OrcCell(column, id, groupID, race, mode);
    if (column == u"freieSpalte")
        return QString(44, u'_');
    return QString(); // free columns and "Unterschrift": room for writing by hand
}

} // namespace

// The text shown by Run when Prepare fails. It does not carry the exception's own message.
QString EntryListPreparationMessage()
{
    return QStringLiteral("ERROR 5! Please send this information (screenshot + zrg File) to ") + SupportContact()
           + QStringLiteral(".\nThank you for helping to make the program better.");
}

// An empty result means that the start time can be used. Run throws any other text as its error
// before the page is begun, and callers can ask here beforehand.
QString KangarooStartRefusal(const ViewOptions& options, TData_RaceFile& racefile)
{
    const QString& start = options.startzeitKaenguruh;
    // Empty input is asked about first because it has its own message; the other check judges what
    // was typed.
    const QString why = IsTypedTimeEmpty(start) ? QStringLiteral("Keine Startzeit angegeben") : TypedTimeOfDayRefusal(start);
    if (why.isEmpty())
        return QString();
    // The race number counts from 1, the lines from 0. If there is no line for it, the bare number
    // is shown.
    const QString race = RaceChoiceLines(racefile).value(options.kaenguruhRace - 1, QString::number(options.kaenguruhRace));
    return QStringLiteral("Känguruh Liste Nullboot, Wettfahrt %1: %2. Die Startliste wird nicht erstellt.").arg(race, why);
}

// The usual way in, with the program's clock as the time of the list; the other form lets the
// caller set the time.
GeneratedList CreateEntryList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output)
{
    return CreateEntryList(options, racefile, output, ProgramNow());
}

GeneratedList CreateEntryList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output, const QDateTime& now)
{
    // A new writer for each list, so that no sort key, team or kangaroo factor is left over from
    // an earlier one.
    TEntryListWriter writer(options, racefile, output, now);
    return writer.Run();
}
