// The frame of the result lists: passes over the scoring groups, engine calls, headings, tables,
// legends and the error block.

#include "view/resultlists.h"
#include "view/missingresults.h"

#include "view/resultlists_writer.h"
#include "view/listwritertext.h"
#include "core/entrykeyvalues.h"
#include "core/keynames.h"
#include "core/programclock.h"
#include "view/seriesrows.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/zrg_datetime.h"
#include "core/zrg_tools.h"
#include "scoring/racelabels.h"
#include "scoring/zrg_racecalculation.h"

#include <QFile>
#include <algorithm>
#include <exception>

namespace {

// Opens a row and its first cell; whoever uses it must write the closing TD and TR.
const QString kRowOpen = QStringLiteral("<TR valign=top><TD align=\"left\" class=\"normal\">");

// "17;Laser" gives "Laser". The cut is at the first semicolon, so a name may hold further ones; a
// text without any gives an empty string, not the whole text.
QString TextAfterSemicolon(const QString& text)
{
    const qsizetype semicolon = text.indexOf(u';');
    return semicolon < 0 ? QString() : text.mid(semicolon + 1);
}

// The ID part of a group line, "17" from "17;Laser". Without a semicolon it is empty, which
// ResultPassMode takes as the group that covers the whole class.
QString TextBeforeSemicolon(const QString& text)
{
    const qsizetype semicolon = text.indexOf(u';');
    return semicolon < 0 ? QString() : text.left(semicolon);
}

} // namespace

namespace ResultListParts {

// Checks the choice, writes the page's head, runs a pass for the whole list or one per group line,
// then writes the foot and collects the result. A pass turns its calculation errors into text on
// the page, so a group that fails doesn't keep the later ones from being written.
GeneratedList TResultListWriter::Run()
{
    const int type = m_options.listType;
    // A range test, so it relies on ListZieldurchgang being the lowest and ListTeamErgebnis the
    // highest list type; a type added outside these two would be refused here.
    if (type < ListZieldurchgang || type > ListTeamErgebnis) {
        m_rf.ui().ErrorBox(QStringLiteral("Wrong Selection in CheckListBoxlisten (%1)").arg(type));
        GeneratedList none;
        none.available = true;
        return none;
    }
    m_groupItemSelected = m_options.entryMode != ModeAlleMeldungen;
    if (m_groupItemSelected && NoGroupChecked(m_options)) {
        m_rf.ui().InfoBox(QStringLiteral("Keine Gruppe selektiert !"));
        GeneratedList none;
        none.available = true;
        return none;
    }
    if (!m_csv)
        m_page.htmkopf(1);
    if (type != ListScratchSheets && m_options.memo)
        m_page.WriteMemoTopLines(m_csv);

    m_vorgezogen = m_options.vorgezogeneWertung;
    // Must come before the passes: Pass looks in m_passSeries for a scored entry at its line index
    // and scores for itself where it finds none.
    if (type == ListGesamtergebnis && m_engine.seriesMakesRowsOver)
        ScoreEverySeriesFirst();
    if (!m_groupItemSelected) {
        // Without groups one pass covers everything. The false lets PassRuns accept it whatever
        // the group lines or their ticks are.
        Pass(0, false);
    } else {
        // Goes through the unticked lines as well; PassRuns drops them, which keeps `i` valid as
        // index into both the group lines and m_passSeries.
        for (int i = 0; i < m_options.groupLines.size(); ++i)
            Pass(i, true);
    }

    if (!m_passSeries.empty()) {
        // Each group's records for the series of the next list; a failed series leaves none.
        std::vector<std::pair<QString, gErgType>> kept;
        for (std::size_t i = 0; i < m_passSeries.size(); ++i) {
            PassSeries& pass = m_passSeries[i];
            // Rows of a failed or skipped pass are left out, so the next list scores that group
            // from no rows. PassGroupID still gives the IDs used when scoring, because
            // m_groupItemSelected is switched off by the team list alone, which doesn't fill
            // m_passSeries.
            if (pass.scored && pass.errText.isEmpty() && !pass.failure)
                kept.emplace_back(PassGroupID(int(i)), std::move(pass.rows));
        }
        // The rows worth keeping have been moved into `kept`; what is left are headers, error
        // texts and the rows of failed passes.
        m_passSeries.clear();
        SeriesRowWriter::KeepSeriesRecords(m_rf, std::move(kept));
    }
    if (type != ListScratchSheets && m_options.memo)
        m_page.WriteMemoButtonLines(m_csv);
    if (!m_csv) {
        if (m_options.logoUnten) {
            m_page.CopyLogoBesidePage(QStringLiteral("unten"));
            m_page.CenteredLogo(QStringLiteral("unten"));
        }
        m_page.WriteHtmlFooter(0);
    }
    // Taken after the footer so that the result holds the whole output. With several groups,
    // `gerg` and `gdata` are those of the last pass that was scored, not a sum over the groups.
    GeneratedList list = m_page.Result();
    list.hasSeriesResult = m_hasSeries;
    list.gerg = m_gerg;
    list.gdata = m_gdata;
    return list;
}

// With three group lines and only the second ticked, index 1 alone runs. A single line runs
// without a look at its tick, as Run has already turned away a choice with nothing ticked. When
// `groupListChosen` is true and there are several lines, `lineIndex` must be a valid index.
bool TResultListWriter::PassRuns(int lineIndex, bool groupListChosen) const
{
    const QList<ViewGroupLine>& lines = m_options.groupLines;
    return !(groupListChosen && lines.size() > 1 && !lines.at(lineIndex).checked);
}

// The empty ID stands for "no group": it comes back when the list isn't made by groups and when
// the index lies past the lines.
QString TResultListWriter::PassGroupID(int lineIndex) const
{
    const QList<ViewGroupLine>& lines = m_options.groupLines;
    return m_groupItemSelected && lineIndex < lines.size() ? TextBeforeSemicolon(lines.at(lineIndex).text) : QString();
}

// Scores one pass of the overall or team result into `rows`, `header` and `errText`. On entry
// `rows` may hold records of an earlier scoring; they are offered to the calculation only if the
// engine says it can work from them, otherwise they are cleared first.
void TResultListWriter::ScoreSeries(const QString& groupID, const QString& mode, gErgType& rows, gDataType& header,
                                    QString& errText) const
{
    const int type = m_options.listType;
    const auto& calculation = type == ListGesamtergebnis ? m_engine.series : m_engine.team;
    const auto calculate = [&] {
        // Fresh for each attempt, so a first try that broke off leaves nothing of its header in
        // the second.
        header = gDataType();
        calculation(m_rf, groupID, mode, m_options.raceSet, rows, header, errText);
    };
    // A series that makes over the rows it is handed gets the rows it may use again; a pass that fails
    // is scored once more from no rows, so that what it leaves never depends on them.
    const bool reuse = type == ListGesamtergebnis && m_engine.seriesMakesRowsOver && !rows.isEmpty();
    bool failed = false;
    if (reuse) {
        try {
            calculate();
        } catch (const std::exception&) {
            // Not passed on: the attempt from empty rows below decides, and an error that comes up
            // there again does reach the caller.
            failed = true;
        }
        failed = failed || !errText.isEmpty();
    }
    if (!reuse || failed) {
        // Both are emptied because the failed attempt may have left half-made rows and its own
        // error text, which would otherwise count against a good second result.
        rows.clear();
        errText.clear();
        calculate();
    }
}

// Scores all passes of an overall result before the first one is written. Each starts from the
// rows SeriesRowWriter kept for its group after an earlier list; Run hands the good ones back at
// the end.
void TResultListWriter::ScoreEverySeriesFirst()
{
    const bool groupListChosen = m_groupItemSelected;
    const int passes = groupListChosen ? int(m_options.groupLines.size()) : 1;
    m_passSeries.assign(std::size_t(passes), {});
    for (int i = 0; i < passes; ++i) {
        if (!PassRuns(i, groupListChosen))
            continue;
        const QString groupID = PassGroupID(i);
        PassSeries& pass = m_passSeries[std::size_t(i)];
        pass.rows = SeriesRowWriter::TakeSeriesRecords(m_rf, groupID);
        try {
            ScoreSeries(groupID, ResultPassMode(m_rf, m_options.listType, m_groupItemSelected, groupID), pass.rows,
                        pass.header, pass.errText);
        } catch (const std::exception&) {
            pass.failure = std::current_exception(); // the pass reports it as it would its own
        }
        // Set after a failure too: Pass then throws the stored exception again instead of scoring
        // the group a second time.
        pass.scored = true;
    }
}

// Makes one section of the list: scores the group, or everything, then writes either the error
// block or the sheets with their legends. Members such as m_groupID and m_groupLineText are set
// here first, since the writing methods below read them rather than take them as arguments.
void TResultListWriter::Pass(int lineIndex, bool groupListChosen)
{
    // The footnote marks belong to one pass; without this a legend from one group would show again
    // under the next.
    m_flags = ResultFootnotes();
    const QList<ViewGroupLine>& lines = m_options.groupLines;
    if (!PassRuns(lineIndex, groupListChosen))
        return;
    m_groupLineText = lineIndex < lines.size() ? lines.at(lineIndex).text : QString();
    m_groupID = PassGroupID(lineIndex);
    const int type = m_options.listType;
    const QString mode = ResultPassMode(m_rf, type, m_groupItemSelected, m_groupID);
    bool preliminary = m_vorgezogen;
    // Clears the member along with the local, so the passes that follow start with the preliminary
    // scoring switched off as well.
    if ((type == ListORCintHandicap || type == ListScratchSheets) && m_groupItemSelected)
        preliminary = m_vorgezogen = false;

    QString errText;
    try {
        if (type == ListGesamtergebnis || type == ListTeamErgebnis) {
            // The vector is empty for the team result and for engines that don't rework their
            // rows, so the size test sends these to the scoring in the else branch.
            if (std::size_t(lineIndex) < m_passSeries.size() && m_passSeries[std::size_t(lineIndex)].scored) {
                PassSeries& scored = m_passSeries[std::size_t(lineIndex)];
                m_gerg = scored.rows; // shared: the list's records go back to the file's state at the end
                m_gdata = std::move(scored.header);
                errText = std::move(scored.errText);
                // Thrown inside this try so that the handlers below word it just like an error
                // from a calculation made here.
                if (scored.failure)
                    std::rethrow_exception(scored.failure);
            } else {
                // A series that makes over the rows it is handed gets those of the pass before.
                ScoreSeries(m_groupID, mode, m_gerg, m_gdata, errText);
            }
            // Reached whenever the calculation came back without an exception, even if it reports
            // an error text.
            m_hasSeries = true;
            // The passes of a list mostly score the same races: their labels stay while the file does.
            if (!m_labelsMade || m_gdata.wettfahrtnummern != m_labelledRaces
                || m_labelsRevision != m_rf.MemIniFile.Revision()) {
                // Rebuilt for the first pass, for other races or after a change of the race file,
                // which shows in its revision. Groups that sail races 1 to 5 alike share one set
                // of labels.
                m_raceLabels.clear();
                for (int race : m_gdata.wettfahrtnummern)
                    m_raceLabels << RaceGroupLabel(m_rf, race);
                m_labelledRaces = m_gdata.wettfahrtnummern;
                m_labelsRevision = m_rf.MemIniFile.Revision();
                m_labelsMade = true;
                // The joined heading text is made from the labels and must go with them, or
                // WriteHeading would go on showing the old ones.
                m_shownLabels.clear();
                m_shownLabelsMade = false;
            }
        } else {
            // Emptied before the call, so that an engine that fails midway can't leave the boats
            // of the previous group in this one.
            m_werg.clear();
            m_wdata = wDataType();
            m_engine.singleRace(m_rf, m_groupID, mode, QString::number(m_options.race), preliminary, m_werg, m_wdata,
                                errText);
        }
    } catch (const EZrgError& error) {
        // Text the engine had already put into errText follows the exception's message, so neither
        // is lost.
        errText = QStringLiteral("Calculation Error by try except 1: ") + error.message() + errText;
    } catch (const std::exception& error) {
        errText = QStringLiteral("Calculation Error by try except 1: ") + QString::fromLocal8Bit(error.what()) + errText;
    }
    // A pass with an error gets the block alone: no table, no legends and no page break after it.
    if (!errText.isEmpty()) {
        WriteErrorBlock(lineIndex, groupListChosen, errText);
    } else {
        if (type == ListScratchSheets) {
            // One sheet for each scored boat. The count the engine gives and the number of rows
            // both limit the loop, so a count larger than the list can't read past its end. The
            // legends follow once, after the last sheet.
            for (int row = 0; row < m_wdata.gesamtzahl && row < m_werg.size(); ++row)
                WriteSheet(mode, m_werg.at(row).ID);
        } else {
            WriteSheet(mode, QString());
        }
        WriteLegends();
        WriteProtocol();
        if (!m_csv) {
            if (!m_options.gitter)
                m_page.Line(kHalfWidthRule);
            // Written after each pass without an error, the last one included.
            if (m_options.seitenumbruch >= 1)
                m_page.Line(QStringLiteral("<p style=\"page-break-before:always\"></p>"));
        }
    }
    // The team result covers every team at once: later passes run without group and group heading.
    if (type == ListTeamErgebnis)
        m_groupItemSelected = false;
}

// Writes what the officer sees in place of a table: the group, the engine's message and, where
// MissingResultsHint has something to say, a hint. The group line is added in brackets only when
// the list was asked for by groups and there is more than one, to tell which of them failed.
void TResultListWriter::WriteErrorBlock(int lineIndex, bool groupListChosen, const QString& errText)
{
    Q_UNUSED(lineIndex);
    if (m_csv) {
        // The plain text of the engine's message: markup has no place in a CSV file.
        if (m_groupItemSelected)
            m_page.WriteCsvTextLine(QStringLiteral("Gruppe") + TextAfterSemicolon(m_groupLineText));
        QString line = QStringLiteral("ERROR: ") + errText;
        if (groupListChosen && m_options.groupLines.size() > 1)
            line += QStringLiteral(" [Internal:") + m_groupLineText + u']';
        m_page.WriteCsvTextLine(line);
        if (const QString hint = MissingResultsHint(MissingResultsOf(m_rf, m_groupID, errText)); !hint.isEmpty())
            m_page.WriteCsvTextLine(hint);
        return;
    }
    if (m_groupItemSelected)
        m_page.Line(QStringLiteral("<b>Gruppe") + m_page.Html(TextAfterSemicolon(m_groupLineText)) + QStringLiteral("</b><br>"));
    // ErrorHelpLink escapes the engine's text, which quotes entry data; a message without an error code
    // (an exception's own) has no help page and shows as its escaped text.
    const QString link = ErrorHelpLink(errText);
    // The link already holds escaped text and must not go through Html again; only the plain
    // message is escaped here.
    QString line = QStringLiteral("ERROR: ") + (link.isEmpty() ? m_page.Html(errText) : link);
    if (groupListChosen && m_options.groupLines.size() > 1)
        line += QStringLiteral(" [Internal:") + m_page.Html(m_groupLineText) + u']';
    m_page.Line(line + QStringLiteral("<br>"));
    // The engine's rule stands; the officer reads in German what it means and what to do.
    if (const QString hint = MissingResultsHint(MissingResultsOf(m_rf, m_groupID, errText)); !hint.isEmpty())
        m_page.Line(QStringLiteral("<p class=\"normal\">") + m_page.Html(hint) + QStringLiteral("</p>"));
    // Ends the block whatever m_options.gitter says, unlike the rule after a good pass.
    m_page.Line(kHalfWidthRule);
}

// One heading with its table. `scratchID` names the boat in the title of a scratch sheet; the
// other lists pass an empty string and don't use it.
void TResultListWriter::WriteSheet(const QString& mode, const QString& scratchID)
{
    if (m_options.listType == ListScratchSheets) {
        if (!m_csv)
            m_page.WriteCompactHead();
        const QString title = m_rf.Getkey(scratchID, QStringLiteral("Nat+Segelnr"), 0, 0) + QStringLiteral(", ")
                              + m_rf.Getkey(scratchID, QStringLiteral("Bootsname"), 0, 0) + QStringLiteral(", ")
                              + m_rf.Getkey(scratchID, kName, 0, 0);
        if (m_csv) {
            m_page.WriteCsvTextLine(QStringLiteral("Scratch Sheets for ") + title);
        } else {
            m_page.Line(QStringLiteral("<br>"));
            m_page.Line(QStringLiteral("Scratch Sheet for ") + m_page.Html(title));
        }
    }
    WriteHeading(mode);
    WriteTable(mode);
}

// The start is a count of seconds: 36000, ten hours, is shown as a time alone, while 90000 lies
// past the first day and is shown with its date. A negative value gives an empty text, on which
// WriteHeading leaves out "Startzeit".
QString TResultListWriter::GroupStartText(int race) const
{
    const int start = m_rf.GetWertungsgruppenStartzeit(m_groupID, race);
    if (start >= 0 && start < 86400)
        return SecondsToDisplayTime(start);
    if (start > 86400)
        return SecondsToDisplayDateTime(start);
    return QString();
}

// Writes the lines above the table: group, races or race with start time, and for single races the
// scoring settings. On the page these lines sit in a table of their own, which has to be closed
// before WriteCourseLegs opens its table.
void TResultListWriter::WriteHeading(const QString& mode)
{
    // Doesn't escape: on the page, text from the race file has to go through `out` first. `html`
    // adds a line break on the page and has no effect in CSV.
    auto line = [this](const QString& text, bool html) {
        if (m_csv)
            m_page.WriteCsvTextLine(text);
        else
            m_page.Line(text + (html ? QStringLiteral("<br>") : QString()));
    };
    auto out = [this](const QString& value) { return m_csv ? value : m_page.Html(value); };
    if (!m_csv) {
        m_page.Line(QStringLiteral("<TABLE BORDER=\"0\">"));
        m_page.Line(QStringLiteral("<TR valign=top><TD align=\"left\" class=\"normalhead\">"));
    }
    if (m_groupItemSelected) {
        const QString points = m_rf.Getkey(m_groupID, QStringLiteral("GruppenRanglistenpkte"), 0, 0);
        // Group "17;Laser" with points "1.2" reads "Gruppe(1.2) Laser"; with points "0" it reads
        // "Gruppe Laser". The blank at the end of either form is the only gap before the name.
        const QString r = !m_groupID.isEmpty() && points != u"0" ? u'(' + points + QStringLiteral(") ") : QStringLiteral(" ");
        line(QStringLiteral("Gruppe") + out(r + TextAfterSemicolon(m_groupLineText)), false);
        if (mode == u"specialcalculation_finishingtimes")
            line(QStringLiteral("(Zielzeit)"), true);
        else if (mode == u"specialcalculation_handicapsonly")
            line(QStringLiteral("(Handicaps only)"), true);
    }
    const int type = m_options.listType;
    if (type == ListZieldurchgang || type == ListWettfahrtergebnis) {
        // Looked up only with a group chosen, since the start time is kept by group and race.
        const QString start = m_groupItemSelected ? GroupStartText(m_options.race) : QString();
        const QString s = start.isEmpty() ? QString() : QStringLiteral("Startzeit: ") + start + u' ';
        line(out(RaceGroupLabel(m_rf, m_options.race) + (s.isEmpty() ? QString() : QStringLiteral(" / ") + s)), true);
    } else if (SeriesList()) {
        // The same for every pass of the same races.
        if (!m_shownLabelsMade) {
            // Holds text already passed through `out`, so the lines below add it as it is. Pass
            // clears the mark when it makes new labels.
            m_shownLabels = out(m_raceLabels.join(QStringLiteral(", ")));
            m_shownLabelsMade = true;
        }
        const QString& labels = m_shownLabels;
        const int n = m_gdata.anzstreicher;
        if (n > 0 && m_csv)
            line(QStringLiteral("Wettfahrten: ") + labels + QStringLiteral("  (") + QString::number(n) + QStringLiteral(") Streicher:"), false);
        else if (n > 0)
            line(QStringLiteral("Wettfahrten: ") + labels + QStringLiteral("  (") + QString::number(n) + QStringLiteral(" Streicher:)"), false);
        else
            line(QStringLiteral("Wettfahrten: ") + labels, true);
    } else {
        line(out(RaceGroupLabel(m_rf, m_options.race)), true);
    }
    if (!m_csv)
        m_page.Line(QStringLiteral("</TD></TR>"));
    // The settings come from m_wdata, which the single race branch of Pass fills; a series pass
    // leaves it untouched, so it has nothing to show here.
    if (!SeriesList())
        WriteScoringSettings();
    if (!m_csv)
        m_page.Line(QStringLiteral("</TABLE>"));
    if (!SeriesList() && m_wdata.wertungsart == u"IMS" && m_wdata.IMSHandicap == u"Variable Course")
        WriteCourseLegs();
}

// Lists the legs of a constructed IMS course, one row for each, under six column heads.
void TResultListWriter::WriteCourseLegs()
{
    const wDataType& w = m_wdata;
    const QString cell = QStringLiteral("<TD align=\"center\" class=\"normal\">");
    if (m_csv) {
        m_page.Line(QStringLiteral("#course length; course direction; wind direction; current direction;current speed"));
    } else {
        m_page.Line(QStringLiteral("<TABLE BORDER=\"0\">"));
        m_page.Line(QStringLiteral("<col width=30 span=\"6\">"));
        QString head = QStringLiteral("<TR valign=top>");
        for (const char* name : {"#", "course length", "course direction", "wind direction", "current direction", "current speed"})
            head += cell + QString::fromLatin1(name) + QStringLiteral("</TD>");
        m_page.Line(head);
        m_page.Line(QStringLiteral("</TR>"));
    }
    // `i` starts at 1 because it is also the number shown; the leg itself is at i - 1. The stated
    // number of legs and the size of the list both limit the loop.
    for (int i = 1; i <= w.IMSschenkelanzahl && i <= w.IMSvblSpez.size(); ++i) {
        const IMSvblspeztype& leg = w.IMSvblSpez.at(i - 1);
        QStringList values = {QString::number(i), ListNumber(leg.schenkellaenge, 6, 1), ListNumber(leg.kursdir, 3, 0),
                              ListNumber(leg.winddir, 3, 0)};
        // A leg without current ends after the wind direction: four values instead of six, so its
        // last two columns stay without cells.
        if (leg.stromges > 0)
            values << ListNumber(leg.stromdir, 3, 0) << ListNumber(leg.stromges, 6, 1);
        if (m_csv) {
            for (const QString& value : values)
                m_page.WriteCsvField(value);
            m_page.EndCsvRecord();
        } else {
            m_page.Line(QStringLiteral("<TR valign=top>"));
            for (const QString& value : values)
                m_page.Line(cell + value + QStringLiteral("</TD>"));
            m_page.Line(QStringLiteral("</TR>"));
        }
    }
    if (!m_csv)
        m_page.Line(QStringLiteral("</TABLE>"));
}

// Writes one line on how the race was scored, by the value of `wertungsart`. Each branch prepares
// a CSV text and a table row, and settingLine takes the one that fits the output. A method or
// combination not named here writes nothing.
void TResultListWriter::WriteScoringSettings()
{
    const wDataType& w = m_wdata;
    auto out = [this](const QString& value) { return m_csv ? value : m_page.Html(value); };
    auto settingLine = [this](const QString& csvText, const QString& markup) {
        if (m_csv)
            m_page.WriteCsvTextLine(csvText);
        else
            m_page.Line(markup);
    };
    // Empty when the race has no course length. The time-on-distance branches test this one text
    // instead of looking at the list again.
    const QString length = w.CourseLengthEintraege >= 1 && !w.Courselength.isEmpty() ? ListNumber(w.Courselength.at(0), 6, 1)
                                                                                    : QString();
    if (w.wertungsart == u"IRC") {
        settingLine(w.wertungsart, kRowOpen + out(w.wertungsart) + QStringLiteral(" (") + out(w.IRC_Berechnung)
                                       + QStringLiteral(")</TD></TR>"));
    } else if (w.wertungsart == u"Yardstick" || w.wertungsart == u"Yardstick ÖSV") {
        const bool tod = w.YS_Berechnung == u"time-on-distance";
        QString text;
        if (m_csv)
            text = w.wertungsart;
        else if (tod)
            text = kRowOpen + out(w.wertungsart) + QStringLiteral(" (") + out(w.YS_Berechnung) + QStringLiteral(")</TD>");
        if (tod && !length.isEmpty()) {
            if (m_csv)
                text += QStringLiteral("Courselength: ") + length + QStringLiteral(" sm");
            else
                text += QStringLiteral("<TD align=\"left\" class=\"normal\">Courselength: ") + length + QStringLiteral(" sm / SM Faktor ")
                        + ListNumber(w.YS_Seemeilenzeitfaktor, 6, 1) + QStringLiteral("</TD>");
        }
        // On the page `text` is still empty for a Yardstick scoring that isn't time-on-distance,
        // and a lone closing tag must not be written. CSV names the method in either case.
        if (m_csv || !text.isEmpty())
            settingLine(text, text + QStringLiteral("</TR>"));
    } else if (w.wertungsart == u"DH") {
        QString text = m_csv ? w.DHBerechnung : kRowOpen + out(w.DHBerechnung) + QStringLiteral("</TD>");
        if (w.DHBerechnung == u"time-on-distance" && !length.isEmpty())
            text += m_csv ? QStringLiteral("Courselength: ") + length + QStringLiteral(" sm")
                          : QStringLiteral("<TD align=\"left\" class=\"normal\">Courselength: ") + length + QStringLiteral(" sm</TD>");
        settingLine(text, text + QStringLiteral("</TR>"));
    } else if (w.wertungsart == u"ORC") {
        QString text = w.ORCHandicap;
        // Only the triple numbers depend on a wind range, so the other ORC handicaps are named
        // without one.
        if (w.ORCHandicap == u"Triple Number Offshore" || w.ORCHandicap == u"Triple Number Inshore")
            text += QStringLiteral(" - ") + w.ORCTriNumWind;
        settingLine(text, kRowOpen + out(text) + QStringLiteral("</TD></TR>"));
    } else if (w.wertungsart == u"IMS") {
        auto imsLine = [&](const QString& text) { settingLine(text, kRowOpen + out(text) + QStringLiteral("</TD></TR>")); };
        const QString& h = w.IMSHandicap;
        if (h == u"Non-Spi-NordseeWoche" || h == u"Simple Offshore" || h == u"Simple Inshore") {
            if (w.IMSBerechnung == u"time-on-time")
                imsLine(h + QStringLiteral(": time-on-time"));
            else if (w.IMSBerechnung == u"time-on-distance fix-wind-speed" && !length.isEmpty())
                imsLine(h + QStringLiteral(": time-on-distance fix-wind-speed  Courselength:") + length + QStringLiteral(" sm"));
        } else if (h == u"TripleNumber Offshore" || h == u"TripleNumber Inshore") {
            imsLine(w.IMSBerechnung + QStringLiteral(": ") + h + QStringLiteral(" - ") + w.IMSTriNumWind);
        } else if (h == u"Circular-Random" || h == u"Windward/Leeward" || h == u"Ocean Course" || h == u"Variable Course") {
            QString text = (m_csv || h != u"Variable Course" ? h : QStringLiteral("Constructed Course")) + QStringLiteral(": ")
                           + w.IMSBerechnung;
            // Time-on-time works without a distance, so the length and the scratch boat are added
            // for the other calculations only.
            if (w.IMSBerechnung != u"time-on-time") {
                const int decimals = m_csv ? 1 : 2;
                // A constructed course has its total length in a field of its own; the other
                // courses use the first length entered, and show it only in the finishing and race
                // result lists.
                if (h == u"Variable Course")
                    text += QStringLiteral("  Courselength:") + ListNumber(w.IMSVariableCourseOverAllLength, 6, decimals)
                            + QStringLiteral(" sm");
                else if ((m_options.listType == ListZieldurchgang || m_options.listType == ListWettfahrtergebnis) && !w.Courselength.isEmpty()
                         && w.CourseLengthEintraege >= 1)
                    text += QStringLiteral("  Courselength:") + ListNumber(w.Courselength.at(0), 6, decimals)
                            + QStringLiteral(" sm");
                text += QStringLiteral("  Scratch-Boat:")
                        + m_rf.Getkey(m_groupID, QStringLiteral("Scratch_Boat"), w.wettfahrtnummer, 0);
            }
            imsLine(text);
        }
    }
}

// Writes the cells of one row for the tables that don't go through SeriesRowWriter. `value` is
// asked by column index, so `frames` must have been made from the same columns the callback uses.
void TResultListWriter::WriteRowCells(const std::vector<ResultCellFrame>& frames, const std::function<QString(int column)>& value)
{
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        const ResultCellFrame& frame = frames[std::size_t(i)];
        // Left out before `value` is called, so a hidden column costs no calculation and makes no
        // CSV field.
        if (frame.skip)
            continue;
        const QString text = value(i);
        if (m_csv) {
            // A cell may carry several CSV fields, parted by CsvFieldBreak: one break gives two
            // fields. An empty cell still gives one empty field, which keeps the columns behind it
            // in place.
            for (const QString& field : text.split(CsvFieldBreak))
                m_page.WriteCsvField(field);
            continue;
        }
        m_page.Line({frame.open, CellShownText(frame, text, m_options.sonderzeichen), u"</TD>"});
    }
}

// Writes a team's summary line above its boats. It needs the row already opened by WriteTable.
// With ten columns, `last` is 9: cell 3 holds the team, 8 the points, 9 the place and the rest a
// blank; column 0 gets no cell.
void TResultListWriter::WriteTeamRow(const ResultColumns& columns, const gErgInhType& row, const QString& team)
{
    const int last = static_cast<int>(columns.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        QString value = QStringLiteral("&nbsp;");
        if (i == 3)
            value = m_page.Html(team);
        else if (i == last - 1)
            value = ListNumber(row.tPunkte, 5, 2);
        else if (i == last)
            value = QString::number(row.tPlatz);
        m_page.Line(QStringLiteral("<TD align=\"center\" class=\"normal\"><b>") + value + QStringLiteral("</b></TD>"));
    }
    // Closes the team's row and opens the next one at once, because the caller adds the boat's
    // cells without writing another opening line.
    m_page.Line(QStringLiteral("</TR><TR>"));
}

// Writes the table in one of two ways. Series pages go through m_seriesRows, which puts a whole
// row into the page as bytes; CSV output and single race lists get their values cell by cell
// through WriteRowCells. A change to how rows begin or end has to be made for both.
void TResultListWriter::WriteTable(const QString& mode)
{
    ResultCellContext context = Context();
    context.numbers = &m_numbers;
    // A negative m_maxCrew means the largest crew hasn't been looked up yet. It is done at the
    // first table that shows crews and kept for the later groups.
    if (m_options.mannschaftZ1 && m_maxCrew < 0) {
        TData_Meldeliste meldeliste(m_rf);
        m_maxCrew = MaxCrewIndex(m_rf, meldeliste);
    }
    const ResultColumns columns = DefineResultColumns(context, mode, m_raceLabels, qMax(m_maxCrew, 0));
    m_page.WriteResultTableHead(columns, m_raceLabels);
    const bool series = SeriesList();
    // A series page goes through the row writer; the other tables have their cells made one by one.
    const bool seriesRows = series && !m_csv;
    std::vector<ResultCellFrame> frames;
    std::vector<SeriesColumnPlan> plans;
    if (seriesRows) {
        // The row writer must know the columns before its first Row call below.
        m_seriesRows.SetColumns(context, columns, m_raceLabels);
    } else {
        // `frames` and, for a series, `plans` run parallel to `columns`; the loops below use one
        // index for them.
        frames = ResultCellFrames(columns);
        if (series)
            for (const ResultTableColumn& column : columns)
                plans.push_back(PlanSeriesColumn(context, column.Name, m_raceLabels));
    }
    // Picked by index % 2, so the first row has color2 and the second color1.
    const QString rowOpen[2] = {QStringLiteral("<TR BGCOLOR=\"") + StandardColorHtml(m_options.color2) + QStringLiteral("\">"),
                                QStringLiteral("<TR BGCOLOR=\"") + StandardColorHtml(m_options.color1) + QStringLiteral("\">")};
    const QString rowOpening[2] = {rowOpen[0] + QStringLiteral("\r\n"), rowOpen[1] + QStringLiteral("\r\n")}; // as whole lines
    // The series rows take their opening and end as the page's bytes.
    QByteArray rowOpeningBytes[2];
    // Converted to the page's encoding once for the table, as the row writer takes bytes and not
    // text.
    if (seriesRows)
        for (int i = 0; i < 2; ++i)
            AppendPageBytes(rowOpeningBytes[i], rowOpening[i], m_page.encoding());
    static constexpr QByteArrayView kRowEnd = "</TR>\r\n";
    // The smaller of the engine's count and the rows present: a count of 12 with 10 rows writes
    // 10.
    const int count = series ? qMin<int>(m_gdata.gesamtzahl, m_gerg.size()) : qMin<int>(m_wdata.gesamtzahl, m_werg.size());
    m_entryValues.PrepareFor(count);
    for (int index = 0; index < count; ++index) {
        // Comes before the eleventh row: the table is closed, the rule drawn and a new table with
        // the same head begun. A list of ten rows or fewer gets no rule, as index 10 isn't
        // reached.
        if (index == 10 && m_options.liniePlatz && !m_csv) {
            m_page.Line(QStringLiteral("</TABLE>"));
            m_page.Line(QStringLiteral("<hr noshade width=\"300\" size=\"1\" align=\"left\">"));
            m_page.WriteResultTableHead(columns, m_raceLabels);
        }
        const QString& id = series ? m_gerg.at(index).ID : m_werg.at(index).ID;
        const QString& open = rowOpen[index % 2];
        bool rowOpened = false; // the row's opening line is written
        if (m_options.listType == ListTeamErgebnis) {
            const QString team = m_rf.Getkey(id, QStringLiteral("Mannschaftskennung"), 0, 0);
            // Boats without a team have no place in the team list. They still use up an index, so
            // the row colours and the rule above count them too.
            if (team.isEmpty())
                continue;
            if (!m_csv)
                m_page.Line(open);
            rowOpened = true;
            // Compares with the row before, so the boats of a team must stand together in m_gerg:
            // the order A, A, B, A would give team A two summary lines.
            if (team != m_lastTeam && !m_csv)
                WriteTeamRow(columns, m_gerg.at(index), team);
            m_lastTeam = team;
        } else if (!m_csv && !seriesRows) {
            m_page.Line(open);
        }
        if (seriesRows) {
            // The row is written into the page in one piece: its opening line, its cells, its end.
            const qsizetype before = m_page.Size();
            // Tells the row writer of the next boat while this one is written; the test keeps the
            // last row from reaching past the list.
            if (index + 1 < count)
                SeriesRowWriter::PrefetchRaces(m_gerg.at(index + 1));
            // For a team row the opening line is already on the page, so an empty opening is
            // passed to keep it from being written twice.
            m_seriesRows.Row(m_page, rowOpened ? QByteArrayView() : QByteArrayView(rowOpeningBytes[index % 2]), kRowEnd,
                             context, m_gerg.at(index), m_raceLabels, m_entryValues);
            // The rows of a table are much alike: after the first the page makes room for the rest.
            if (index == 0)
                m_page.Reserve((m_page.Size() - before + 64) * count);
            continue;
        }
        if (series) {
            const gErgInhType& row = m_gerg.at(index);
            WriteRowCells(frames, [&](int i) { return SeriesColumnValue(context, plans[std::size_t(i)], row, m_raceLabels); });
        } else {
            // Single races take their values by column name, without the plans made ahead for a
            // series.
            const wErgInhType& row = m_werg.at(index);
            WriteRowCells(frames, [&](int i) { return RaceCellValue(context, columns[std::size_t(i)].Name, row, index); });
        }
        if (m_csv)
            m_page.EndCsvRecord();
        else
            m_page.Line(QStringLiteral("</TR>"));
    }
    if (!m_csv)
        m_page.Line(QStringLiteral("</TABLE>"));
}

// Explains the marks used in the pass, so it has to run after its sheets and before Pass resets
// m_flags for the next group. The order of the array is the order on the page.
void TResultListWriter::WriteLegends()
{
    struct Legend {
        bool set;
        const char* csv;
        const char* html;
    };
    const Legend legends[] = {
        {m_flags.notScored, "1) Yacht not scored yet.", "1) Yacht not scored yet."},
        {m_flags.notTakingPart, " (* 2) Yacht did not participate in this race.", " (* 2) Yacht did not participate in this race."},
        {m_flags.scp, "SCP", "s) SCP"},
        {m_flags.rdg, "RDG", "r) RDG"},
        {m_flags.zfp, "ZFP", "z) ZFP"},
        {m_flags.dpi, "DPI", "p) DPI"},
    };
    for (const Legend& legend : legends) {
        if (!legend.set)
            continue;
        m_page.Line(m_csv ? QString::fromLatin1(legend.csv)
                          : QStringLiteral("<P class=\"klein\">") + QString::fromLatin1(legend.html) + QStringLiteral("</P>"));
    }
    const wDataType& w = m_wdata;
    if (m_buoyFlag) {
        QString entries;
        // Numbered from 0, so the first length is listed under "0:". The stated number of entries
        // is held to the size of the list.
        for (int i = 0; i < w.CourseLengthEintraege && i < w.Courselength.size(); ++i)
            entries += QString::number(i) + QStringLiteral(": ") + ListNumber(w.Courselength.at(i), 6, 1) + QStringLiteral(" sm,  ");
        if (m_csv) {
            m_page.WriteCsvTextLine(QStringLiteral("Tonne ") + entries);
        } else {
            m_page.Line(QStringLiteral("<TABLE Border=0>"));
            m_page.Line(QStringLiteral("<TR valign=top><TD align=left class=\"klein\">Tonne:  ") + entries
                        + QStringLiteral("</TD></TR></TABLE>"));
        }
    }
    // The counts of entered, started and timed boats belong to one race and are shown in the race
    // result only.
    if (m_options.listType == ListWettfahrtergebnis) {
        if (m_csv) {
            m_page.Line(QString());
            m_page.Line(QStringLiteral("Statistik: gemeldet: %1, gestartet: %2, gezeitet: %3")
                            .arg(w.gemeldet).arg(w.gestartet).arg(w.gezeitet));
        } else {
            m_page.Line(QStringLiteral("<div style=\"text-align:left;margin:0px;padding:0px;\">"));
            m_page.Line(QStringLiteral("<TABLE Border=0>"));
            m_page.Line(QStringLiteral("<TR valign=top><TD align=left class=\"klein\">Statistik:  gemeldet: %1,     "
                                       "gestartet: %2,     gezeitet: %3")
                            .arg(w.gemeldet).arg(w.gestartet).arg(w.gezeitet));
            m_page.Line(QStringLiteral("</TD></TR></TABLE>"));
            m_page.Line(QStringLiteral("</div>"));
        }
    }
}

} // namespace ResultListParts

using ResultListParts::TResultListWriter;

// The calculations a list normally uses. CreateResultList also takes another engine, which then
// has to fill in the same functions.
ResultListEngine ResultListEngine::Default()
{
    ResultListEngine engine;
    engine.singleRace = SingleRaceCalculation;
    engine.series = SeriesCalculationDefault;
    // Belongs to the series function set above: it makes Run score all groups first and
    // ScoreSeries hand in kept rows. With it off, the series is called with empty rows.
    engine.seriesMakesRowsOver = true;
    engine.team = TeamCalculation;
    return engine;
}

// Also true for an empty list of groups, so a list by groups without any group line ends with the
// message in Run and not as an empty page.
bool NoGroupChecked(const ViewOptions& options)
{
    for (const ViewGroupLine& line : options.groupLines)
        if (line.checked)
            return false;
    return true;
}

// Picks the word that tells the calculation what to work out. The list type comes first: finishing
// and handicap lists have a fixed mode with or without groups. An empty mode means the ordinary
// scoring of one group.
QString ResultPassMode(TData_RaceFile& racefile, int listType, bool groupItemSelected, const QString& groupID)
{
    if (listType == ListZieldurchgang)
        return QStringLiteral("specialcalculation_finishingtimes");
    if (listType == ListORCintHandicap || listType == ListScratchSheets)
        return QStringLiteral("specialcalculation_handicapsonly");
    // A line such as ";Alle" has no ID and stands for the whole class; one with an ID is scored as
    // that group, without a special mode.
    if (groupItemSelected)
        return groupID.isEmpty() ? QStringLiteral("specialcalculation_classoverall") : QString();
    // Without groups the kind of race file decides between one class overall and the yardstick
    // overall scoring.
    return racefile.Getkey(kStammdaten, QStringLiteral("Zentral_ZRGTyp"), 0, 0) == u"Klasse"
               ? QStringLiteral("specialcalculation_classoverall")
               : QStringLiteral("specialcalculation_yardoverall");
}

GeneratedList CreateResultList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output)
{
    return CreateResultList(options, racefile, output, ResultListEngine::Default(), ProgramNow());
}

GeneratedList CreateResultList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output,
                               const ResultListEngine& engine, const QDateTime& now)
{
    try {
        // Made anew for each list, so labels, crew size and footnotes kept in its members don't
        // outlast the list.
        TResultListWriter writer(options, racefile, output, engine, now);
        return writer.Run();
    } catch (const EZrgError&) {
        throw; // the window shows it
    } catch (const std::exception& error) {
        racefile.ui().ErrorBox(QStringLiteral("Unerwarteter Fehler: ") + QString::fromLocal8Bit(error.what()));
        // The same answer as for a refused choice in Run: marked available but without a page,
        // after the user has seen a message.
        GeneratedList none;
        none.available = true;
        return none;
    }
}
