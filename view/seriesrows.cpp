#include "view/seriesrows.h"

#include "core/entrykeyvalues.h"
#include "view/listwritertext.h"

#include "core/texthelpers.h"
#include "core/zrg_tools.h"

#include <algorithm>
#include <cmath>

namespace {

// The columns whose cells are left-aligned with umlaut entities; "Segelnr", "Club" and "Zielzeit" have
// cells of their own.
bool NameLikeColumn(const QString& name)
{
    return name == u"Steuermann/-frau" || name == u"Heimat/Home" || name == u"Eigner" || name.startsWith(u"Mannschaft")
           || name == u"Bootsklasse" || name == u"Schiffsfarbe" || name == u"Bootsname" || name == u"UKW";
}

constexpr QStringView kCellEnd = u"</TD>\r\n";

// The cached lines are by place and by points in quarters, up to these bounds; a value beyond them, or
// points that are no whole quarter, have their line made afresh.
constexpr int kPlaces = 4096;
constexpr int kQuarters = 4 * 4096;

// The index of `points` among whole quarters, or -1. Times four is exact in binary floating point, so
// one index stands for one value only, and a value's text never depends on anything but the value.
qsizetype QuarterIndex(double points)
{
    const double quarters = points * 4;
    if (std::signbit(points) || !(quarters < kQuarters))
        return -1;
    const qsizetype whole = static_cast<qsizetype>(quarters);
    return static_cast<double>(whole) == quarters ? whole : -1;
}

qsizetype PlaceIndex(int place)
{
    return place >= 0 && place < kPlaces ? place : -1;
}

void Append(std::u16string& lines, QStringView text)
{
    lines.append(text.utf16(), std::size_t(text.size()));
}

} // namespace

std::vector<ResultCellFrame> ResultCellFrames(const ResultColumns& columns)
{
    static const QString left = QStringLiteral("<TD align=\"left\" class=\"normal\">");
    static const QString plain = QStringLiteral("<TD class=\"normal\">");
    static const QString centre = QStringLiteral("<TD align=\"center\" class=\"normal\">");
    std::vector<ResultCellFrame> frames;
    frames.reserve(columns.size());
    for (const ResultColumn& column : columns) {
        const QString& name = column.Name;
        ResultCellFrame frame;
        frame.skip = name == u"ID";
        if (name == u"Segelnr") {
            frame.open = left;
        } else if (name == u"Club" || name == u"Zielzeit") {
            frame.open = plain;
        } else {
            frame.open = NameLikeColumn(name) ? left : centre;
            frame.entities = true;
        }
        frames.push_back(frame);
    }
    return frames;
}

QString CellShownText(const ResultCellFrame& frame, const QString& text, int sonderzeichen)
{
    // What trimmed() would leave empty, without making the trimmed copy.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("&nbsp;");
    return frame.entities ? UmlautsToHtmlEntities(text, sonderzeichen) : text;
}

namespace {

// Appends the cell line of `text` when the text shows as it stands (see CellShowsAsStored); true when it
// did. `beyondAscii` tells whether the text holds a character beyond ASCII.
bool AppendAsItStands(std::u16string& lines, const ResultCellFrame& frame, QStringView text, int sonderzeichen,
                      bool& beyondAscii)
{
    if (!CellShowsAsStored(text, frame.entities && sonderzeichen <= 0))
        return false;
    Append(lines, frame.open);
    Append(lines, text);
    Append(lines, kCellEnd);
    beyondAscii = OredCharacters(text) >= 0x80;
    return true;
}

} // namespace

bool AppendCellLine(std::u16string& lines, const ResultCellFrame& frame, const QString& text, int sonderzeichen)
{
    const QString shown = CellShownText(frame, text, sonderzeichen);
    Append(lines, frame.open);
    Append(lines, shown);
    Append(lines, kCellEnd);
    return OredCharacters(shown) >= 0x80; // the frames are ASCII
}

void SeriesRowWriter::SetColumns(const ResultCellContext& context, const ResultColumns& columns,
                                 const QStringList& raceLabels)
{
    // The tables of a list mostly have the same columns and races: their plans stay.
    const auto sameColumns = [&] {
        return m_columns.size() == columns.size()
               && std::equal(columns.begin(), columns.end(), m_columns.begin(),
                             [](const ResultColumn& column, const Column& planned) { return column.Name == planned.plan.column; });
    };
    if (!m_columns.empty() && raceLabels == m_raceLabels && sameColumns())
        return;
    m_raceLabels = raceLabels;
    m_columns.clear();
    m_columns.reserve(columns.size());
    const std::vector<ResultCellFrame> frames = ResultCellFrames(columns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column column;
        column.frame = frames[i];
        column.plan = PlanSeriesColumn(context, columns[i].Name, raceLabels);
        // Columns of the same frame share their lines; a table has few frames.
        const auto known = std::find_if(m_frameLines.begin(), m_frameLines.end(), [&](const FrameLines& lines) {
            return lines.entities == column.frame.entities && lines.open == column.frame.open;
        });
        column.lines = std::size_t(known - m_frameLines.begin());
        if (known == m_frameLines.end())
            m_frameLines.push_back({column.frame.open, column.frame.entities, {}, {}, {}});
        m_columns.push_back(std::move(column));
    }
}

bool SeriesRowWriter::AppendCells(std::u16string& lines, const ResultCellContext& context, const gErgInhType& row,
                                  const QStringList& raceLabels, EntryKeyValues& entries)
{
    const int sonderzeichen = context.options.sonderzeichen;
    bool beyondAscii = false;
    for (const Column& column : m_columns) {
        if (column.frame.skip)
            continue;
        const SeriesColumnPlan& plan = column.plan;
        if (plan.kind == SeriesColumnPlan::EntryKey) {
            const QStringView value = entries.Value(row.ID, plan.key, m_scratch);
            bool wide = false;
            if (!AppendAsItStands(lines, column.frame, value, sonderzeichen, wide))
                wide = AppendCellLine(lines, column.frame, HtmlValue(value.toString()), sonderzeichen);
            beyondAscii = beyondAscii || wide;
            continue;
        }
        if (plan.kind == SeriesColumnPlan::TotalPoints) { // a text of its own in almost every row
            const QString& text = SeriesTotalPointsText(context, row, m_scratch);
            bool wide = false;
            if (!AppendAsItStands(lines, column.frame, text, sonderzeichen, wide))
                wide = AppendCellLine(lines, column.frame, text, sonderzeichen);
            beyondAscii = beyondAscii || wide;
            continue;
        }
        FrameLines& frameLines = m_frameLines[column.lines];
        // The cached kinds: a text that depends on the place, the points or the status alone, and on the
        // strike.
        std::vector<Line>* cache = nullptr;
        qsizetype index = -1;
        bool struck = false;
        if (plan.kind == SeriesColumnPlan::TotalPlace) {
            cache = &frameLines.places;
            index = PlaceIndex(row.gPlatz);
        } else if ((plan.kind == SeriesColumnPlan::Place || plan.kind == SeriesColumnPlan::Points)
                   && plan.race < row.wErgs.size()) {
            const gErgWfErg& race = row.wErgs[plan.race];
            struck = race.gestrichen == _ja;
            if (plan.kind == SeriesColumnPlan::Points) {
                cache = &frameLines.points;
                index = QuarterIndex(race.wPunkte);
            } else if (race.wStatus.isEmpty()) {
                cache = &frameLines.places;
                index = PlaceIndex(race.wPlatz);
            } else if (PlainStatusPlace(race.wStatus)) { // any other status may set a footnote: the long way
                std::vector<StatusLines>& statuses = frameLines.statuses;
                auto known = std::find_if(statuses.begin(), statuses.end(),
                                          [&](const StatusLines& entry) { return entry.status == race.wStatus; });
                if (known == statuses.end())
                    known = statuses.insert(statuses.end(), {race.wStatus, {}});
                Line& line = known->lines[struck ? 1 : 0];
                if (line.text.empty())
                    line.beyondAscii = AppendCellLine(line.text, column.frame,
                                                      SeriesColumnValue(context, plan, row, raceLabels), sonderzeichen);
                lines += line.text;
                beyondAscii = beyondAscii || line.beyondAscii;
                continue;
            }
        }
        if (!cache || index < 0) {
            beyondAscii = AppendCellLine(lines, column.frame, SeriesColumnValue(context, plan, row, raceLabels), sonderzeichen)
                          || beyondAscii;
            continue;
        }
        index = index * 2 + (struck ? 1 : 0);
        if (index >= static_cast<qsizetype>(cache->size()))
            cache->resize(std::size_t(index) + 1);
        Line& line = (*cache)[std::size_t(index)];
        if (line.text.empty()) { // a line is never empty: it holds the tags at least
            line.text.reserve(64);
            line.beyondAscii =
                AppendCellLine(line.text, column.frame, SeriesColumnValue(context, plan, row, raceLabels), sonderzeichen);
        }
        lines += line.text;
        beyondAscii = beyondAscii || line.beyondAscii;
    }
    return beyondAscii;
}
