// The protocol under a result table: start, first and last finish, course length, wind and weather
// of the race, or of every race of a series.

#include "view/resultlists_writer.h"

#include "core/racefile.h"
#include "core/zrg_datetime.h"
#include "scoring/racelabels.h"

namespace ResultListParts {

// With a group item selected the group's value is returned as it is, even when empty; there is no
// falling back to the regatta's value here. The series rows for course length, wind and weather
// use their own lookup, which does fall back.
QString TResultListWriter::ProtocolKey(const QString& groupKey, const QString& stammKey, int r) const
{
    return m_groupItemSelected ? m_rf.Getkey(m_groupID, groupKey, r, 0) : Stamm(stammKey, r);
}

void TResultListWriter::WriteProtocol()
{
    const ViewOptions& o = m_options;
    // These three options decide whether there is a protocol at all. Start, wind and weather add
    // rows to it but do not bring it up: with only protoStart and protoWetter ticked, nothing is
    // written.
    if (!o.protoErster && !o.protoLetzter && !o.protoBahnlaenge)
        return;
    const int race = o.race;
    const int start = m_rf.GetWertungsgruppenStartzeit(m_groupID, race);
    const QString shownStart = GroupStartText(race);
    // This case has to come before the plain CSV one, because WriteCsvProtocol writes the values
    // of a single race.
    if (m_csv && SeriesList()) {
        // Every race of the series, a row per item as on the page.
        m_page.Line(QStringLiteral("Protokoll::"));
        WriteSeriesProtocolRows();
        return;
    }
    if (m_csv) {
        WriteCsvProtocol(start, shownStart);
        return;
    }
    m_page.Line(QStringLiteral("<div style=\"text-align:left;margin:0px;padding:0px;\">"));
    m_page.Line(QStringLiteral("<TABLE Border=0>"));
    m_page.Line(QStringLiteral("<CAPTION align=\"left\" class=\"klein\"><b>Protokoll::</b></CAPTION>"));
    // Both branches write bare table rows, so the table must be open before them and closed after
    // them.
    if (!SeriesList())
        WriteRaceProtocolRows(start, shownStart);
    else
        WriteSeriesProtocolRows();
    m_page.Line(QStringLiteral("</TABLE>"));
    m_page.Line(QStringLiteral("</div>"));
}

// Writes one text line per ticked option, label and value together. The start arrives worked out
// for the selected race, while the other values are looked up under the race number in the header
// of the last single-race calculation.
void TResultListWriter::WriteCsvProtocol(int start, const QString& shownStart)
{
    const ViewOptions& o = m_options;
    const int recordRace = m_wdata.wettfahrtnummer;
    auto key = [this](const QString& groupKey, const QString& stammKey, int r) { return ProtocolKey(groupKey, stammKey, r); };
    m_page.Line(QStringLiteral("Protokoll::"));
    // Three outcomes: a start of -1 gives the label without a time, a start whose display text is
    // empty gives an empty line, and otherwise the label is followed by the text.
    if (o.protoStart)
        m_page.Line(start == -1 ? QStringLiteral("Startzeit: ")
                    : shownStart.isEmpty() ? QString()
                                           : QStringLiteral("Startzeit:  ") + shownStart + u' ');
    if (o.protoErster)
        m_page.WriteCsvTextLine(QStringLiteral("Erster:: ") + key(QStringLiteral("ClassWettfahrterster"), QStringLiteral("wettfahrterster"), recordRace));
    if (o.protoLetzter)
        m_page.WriteCsvTextLine(QStringLiteral("letzer:: ") + key(QStringLiteral("ClassWettfahrtende"), QStringLiteral("wettfahrtende"), recordRace));
    if (o.protoBahnlaenge)
        m_page.WriteCsvTextLine(QStringLiteral("Bahnlänge:: ") + key(QStringLiteral("ClassWettfahrtbahnl"), QStringLiteral("wettfahrtbahnl"), recordRace)
                    + QStringLiteral(" sm"));
    if (o.protoStaerke)
        m_page.WriteCsvTextLine(QStringLiteral("Windst:: ") + key(QStringLiteral("ClassWettfahrtwinds"), QStringLiteral("wettfahrtwinds"), recordRace));
    if (o.protoWindrichtung)
        m_page.WriteCsvTextLine(QStringLiteral("Windrichtung:: ") + key(QStringLiteral("ClassWettfahrtwindr"), QStringLiteral("wettfahrtwindr"), recordRace));
    if (o.protoWetter)
        m_page.WriteCsvTextLine(QStringLiteral("Wetter:: ") + key(QStringLiteral("ClassWettfahrtwetter"), QStringLiteral("wettfahrtwetter"), recordRace));
}

void TResultListWriter::WriteRaceProtocolRows(int start, const QString& shownStart)
{
    const ViewOptions& o = m_options;
    const int race = o.race;
    const int recordRace = m_wdata.wettfahrtnummer;
    auto key = [this](const QString& groupKey, const QString& stammKey, int r) { return ProtocolKey(groupKey, stammKey, r); };
    const QString label = QStringLiteral("<TR valign=top><TD align=\"left\" class=\"klein\">");
    // The value goes through the page's Html step, but the name is put in as it stands, so a name
    // must already be fit for markup.
    auto row = [&](const QString& name, const QString& value) {
        m_page.Line(label + name + QStringLiteral("</TD><TD class=\"klein\">") + m_page.Html(value) + QStringLiteral("</TD></TR>"));
    };
    // The row is written even without a time. With a group item selected, a start of -1 or an
    // empty display text leaves the cell empty; without one, the regatta's stored start text is
    // shown.
    if (o.protoStart) {
        QString value;
        if (!m_groupItemSelected)
            value = u' ' + Stamm(QStringLiteral("wettfahrtstart"), race);
        else if (start != -1 && !shownStart.isEmpty())
            value = u' ' + shownStart + u' ';
        row(QStringLiteral("Startzeit:"), value);
    }
    // The stored text is converted for display here, whereas the CSV line carries it as it was
    // read.
    if (o.protoErster)
        row(QStringLiteral("Erster::"), DateTimeTextToDisplay(key(QStringLiteral("ClassWettfahrterster"), QStringLiteral("wettfahrterster"), recordRace)));
    if (o.protoLetzter)
        row(QStringLiteral("Letzter::"), DateTimeTextToDisplay(key(QStringLiteral("ClassWettfahrtende"), QStringLiteral("wettfahrtende"), recordRace)));
    if (o.protoBahnlaenge)
        row(QStringLiteral("Bahnlänge::"), Stamm(QStringLiteral("wettfahrtbahnl"), recordRace) + QStringLiteral(" sm"));
    if (o.protoStaerke)
        row(QStringLiteral("Windst::"), Stamm(QStringLiteral("wettfahrtwinds"), recordRace));
    if (o.protoWindrichtung)
        row(QStringLiteral("Windrichtung::"), Stamm(QStringLiteral("wettfahrtwindr"), race));
    if (o.protoWetter)
        row(QStringLiteral("Wetter::"), Stamm(QStringLiteral("wettfahrtwetter"), race));
}

// Each row is handed over as a function from race number to text, which WriteSeriesProtocolRow
// calls for the races of the series header in their order. That keeps the columns of all rows
// aligned under the race labels.
void TResultListWriter::WriteSeriesProtocolRows()
{
    const ViewOptions& o = m_options;
    auto key = [this](const QString& groupKey, const QString& stammKey, int r) { return ProtocolKey(groupKey, stammKey, r); };
    WriteSeriesProtocolRow(QStringLiteral("Wettfahrt:"), [this](int r) {
        // The same for every pass of the list, and each looks at the codes of every race.
        auto label = m_protocolRaceLabels.find(r);
        // An empty label is kept too, so a race without one is not looked up again. The number
        // replaces it only on output: race 3 with an empty label shows as 3.
        if (label == m_protocolRaceLabels.end())
            label = m_protocolRaceLabels.emplace(r, RaceGroupLabel(m_rf, r)).first;
        const QString& text = label->second;
        return text.isEmpty() ? QString::number(r) : text;
    }, QString(), true);
    if (o.protoStart)
        WriteSeriesProtocolRow(QStringLiteral("Startzeit"), [this](int r) {
            if (!m_groupItemSelected)
                return Stamm(QStringLiteral("wettfahrtstart"), r);
            return GroupStartText(r);
        }, QString());
    const bool classOnly = m_rf.NurKlassenwertungen();
    // Both rows' times of every race, found in one pass over the group's entries.
    QList<FirstAndLast> finishes;
    // A flag of its own, rather than a test for an empty list, so that a search without results is
    // not repeated. The search waits for the first cell needing it and does not run with class
    // scorings only or with both rows switched off.
    bool finishesMade = false;
    // Builds the cell function for the first or the last finish. The returned function copies
    // `first`, which ends with this call, but refers to `finishes` and `finishesMade` so that both
    // rows share one search; it must therefore not outlive this method.
    auto finish = [&, classOnly](bool first) {
        return [this, classOnly, first, key, &finishes, &finishesMade](int r) {
            // With class scorings only, the times come from the stored keys instead of the
            // entries' finishes.
            if (classOnly)
                return DateTimeTextToDisplay(first ? key(QStringLiteral("ClassWettfahrterster"), QStringLiteral("wettfahrterster"), r)
                                                   : key(QStringLiteral("ClassWettfahrtende"), QStringLiteral("wettfahrtende"), r));
            if (!finishesMade) {
                finishes = FirstAndLastFinishes(m_rf, m_gdata.wettfahrtnummern, m_groupItemSelected ? m_groupID : QString());
                finishesMade = true;
            }
            // The times are stored by position in the series, not by race number: with races 2, 5
            // and 7, race 5 is read at index 1. QList::value gives a default-made pair if the list
            // is shorter, where operator[] would be out of range.
            const qsizetype at = m_gdata.wettfahrtnummern.indexOf(r);
            const FirstAndLast times = finishes.value(at);
            return first ? times.first : times.last;
        };
    };
    if (o.protoErster)
        WriteSeriesProtocolRow(QStringLiteral("Erster::"), finish(true), QString());
    if (o.protoLetzter)
        WriteSeriesProtocolRow(QStringLiteral("letzer::"), finish(false), QString());
    // The group's value of a race, else the regatta's.
    auto fallback = [this](const QString& groupKey, const QString& stammKey) {
        return [this, groupKey, stammKey](int r) {
            // An empty group value counts as not set. If the group has nothing for race 2 and the
            // regatta has 12.5, the cell shows 12.5.
            const QString value = m_groupItemSelected ? m_rf.Getkey(m_groupID, groupKey, r, 0) : QString();
            return value.isEmpty() ? Stamm(stammKey, r) : value;
        };
    };
    if (o.protoBahnlaenge)
        WriteSeriesProtocolRow(QStringLiteral("Bahnlänge::"), fallback(QStringLiteral("ClassWettfahrtbahnl"), QStringLiteral("wettfahrtbahnl")),
                               QStringLiteral(" sm"));
    if (o.protoStaerke)
        WriteSeriesProtocolRow(QStringLiteral("Windst::"), fallback(QStringLiteral("ClassWettfahrtwinds"), QStringLiteral("wettfahrtwinds")), QString());
    if (o.protoWindrichtung)
        WriteSeriesProtocolRow(QStringLiteral("Windrichtung::"), fallback(QStringLiteral("ClassWettfahrtwindr"), QStringLiteral("wettfahrtwindr")),
                               QString());
    if (o.protoWetter)
        WriteSeriesProtocolRow(QStringLiteral("Wetter::"), fallback(QStringLiteral("ClassWettfahrtwetter"), QStringLiteral("wettfahrtwetter")),
                               QString());
}

// Calls `value` once per race of the series header; without races the row consists of the label
// alone. On the page only the values go through Html, so label and suffix must be fit for markup.
void TResultListWriter::WriteSeriesProtocolRow(const QString& label, const std::function<QString(int race)>& value,
                                               const QString& suffix, bool leftAligned)
{
    if (m_csv) {
        m_page.WriteCsvField(label);
        // Value and suffix share one field, so a length of 12.5 gives "12.5 sm" and the unit does
        // not shift the columns of later races.
        for (int race : m_gdata.wettfahrtnummern)
            m_page.WriteCsvField(value(race) + suffix);
        m_page.EndCsvRecord();
        return;
    }
    QString row = QStringLiteral("<TR valign=top><TD align=\"left\" class=\"klein\">") + label + QStringLiteral("</TD>");
    const QString cell = leftAligned ? QStringLiteral("<TD align=\"left\" class=\"klein\">") : QStringLiteral("<TD class=\"klein\">");
    // The suffix follows every value, an empty one included.
    for (int race : m_gdata.wettfahrtnummern)
        row += cell + m_page.Html(value(race)) + suffix + QStringLiteral("</TD>");
    m_page.Line(row + QStringLiteral("</TR>"));
}

} // namespace ResultListParts
