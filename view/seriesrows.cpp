#include "view/seriesrows.h"

#include "core/entrykeyvalues.h"
#include "view/listcolumns.h"
#include "view/listwritertext.h"

#include "core/texthelpers.h"
#include "core/zrg_tools.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// The row writer is built twice where the compiler and the target can pick a version when the program
// loads (x86-64 ELF with the C library's indirect functions, as glibc has them; g++ and clang++ both
// build the clones): once for AVX2, once for any processor. Elsewhere (another compiler, processor or C
// library, or ZRG_NO_ROW_CLONES defined) it is built once, for the processor the build is for; the
// pages are the same either way.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GLIBC__) && defined(__has_attribute) \
    && !defined(ZRG_NO_ROW_CLONES)
#if __has_attribute(target_clones)
#define ZRG_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef ZRG_ROW_CLONES
#define ZRG_ROW_CLONES
#endif

namespace {

constexpr QStringView kCellEnd = u"</TD>\r\n";
constexpr std::string_view kCellEndBytes = "</TD>\r\n";

// The cached lines are by place and by points in quarters, up to these bounds; a value beyond them, or
// points that are no whole quarter, have their line made afresh.
constexpr int kPlaces = 4096;
constexpr int kQuarters = 4 * 4096;
constexpr int kTotalQuarters = 4 * 65536; // totals reach twenty races of a long list

// The index of `points` among whole quarters, or -1. Times four is exact in binary floating point, so
// one index stands for one value only, and a value's text never depends on anything but the value.
qsizetype QuarterIndex(float points, int bound = kQuarters)
{
    const float quarters = points * 4;
    if (std::signbit(points) || !(quarters < float(bound)))
        return -1;
    const std::int32_t whole = static_cast<std::int32_t>(quarters);
    return static_cast<float>(whole) == quarters ? whole : -1;
}

// The line at `at` of `lines`, which grow to hold it; the lines of a table are mostly there after its
// first rows, so the growing stays out of the row loop.
template <typename Line>
Line* GrownLineAt(std::vector<Line>& lines, std::size_t at)
{
    lines.resize(at + 1);
    return &lines[at];
}

template <typename Line>
inline Line* LineAt(std::vector<Line>& lines, std::size_t at)
{
    return at < lines.size() ? &lines[at] : GrownLineAt(lines, at);
}

void AppendToLines(std::u16string& lines, QStringView text)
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
    for (const ResultTableColumn& column : columns) {
        const QString& name = column.Name;
        ResultCellFrame frame;
        const ColumnCell cell = ResultListCellOf(name);
        frame.skip = cell == ColumnCell::Hidden;
        switch (cell) {
        case ColumnCell::SailNumber: frame.open = left; break;
        case ColumnCell::Plain: frame.open = plain; break;
        case ColumnCell::Left:
            frame.open = left;
            frame.entities = true;
            break;
        case ColumnCell::Centred:
        case ColumnCell::Hidden:
            frame.open = centre;
            frame.entities = true;
            break;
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

bool AppendCellLine(std::u16string& lines, const ResultCellFrame& frame, const QString& text, int sonderzeichen)
{
    const QString shown = CellShownText(frame, text, sonderzeichen);
    AppendToLines(lines, frame.open);
    AppendToLines(lines, shown);
    AppendToLines(lines, kCellEnd);
    return OredCharacters(shown) >= 0x80; // the frames are ASCII
}

void SeriesRowWriter::SetColumns(const ResultCellContext& context, const ResultColumns& columns,
                                 const QStringList& raceLabels)
{
    static_assert(kPlacePairs == 2 * std::size_t(kPlaces));
    // The entry keys are settled afresh for each table: the document may have changed in between.
    m_entriesSettled = false;
    m_encoding = PageEncodingOf(PageCharset(context.options.charset));
    if (!m_lines)
        m_lines = StoreFor(context, m_encoding);
    // The tables of a list mostly have the same columns and races, and so have the lists one after the other.
    const bool nurSegelnr = context.options.nurSegelnr;
    const auto planned = [&](const Plan& plan) {
        return plan.nurSegelnr == nurSegelnr && plan.raceLabels == raceLabels && plan.columnNames.size() == columns.size()
               && std::equal(columns.begin(), columns.end(), plan.columnNames.begin(),
                             [](const ResultTableColumn& column, const QString& name) { return column.Name == name; });
    };
    if (m_plan && planned(*m_plan))
        return;
    // The plan of an earlier list on the same lines, unless another writer still has it.
    if (m_lines->lastPlan && m_lines->lastPlan.use_count() == 1 && planned(*m_lines->lastPlan)) {
        m_plan = m_lines->lastPlan;
        return;
    }
    m_plan = std::make_shared<Plan>();
    m_lines->lastPlan = m_plan;
    Plan& plan = *m_plan;
    plan.raceLabels = raceLabels;
    plan.nurSegelnr = nurSegelnr;
    for (const ResultTableColumn& column : columns)
        plan.columnNames.push_back(column.Name);
    std::vector<Column>& planColumns = plan.columns;
    std::vector<Step>& planSteps = plan.steps;
    planColumns.reserve(columns.size());
    const std::vector<ResultCellFrame> frames = ResultCellFrames(columns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (frames[i].skip) // the "ID" column has no cell: the rows pass over the planned columns alone
            continue;
        Column column;
        column.frame = frames[i];
        AppendPageBytes(column.open, frames[i].open, m_encoding);
        column.open.append(qsizetype(kSpare), ' '); // the spare bytes are never shown
        column.plan = PlanSeriesColumn(context, columns[i].Name, raceLabels);
        // Columns of the same frame share their lines; a table has few frames.
        std::deque<FrameLines>& known = m_lines->frames;
        auto lines = std::find_if(known.begin(), known.end(), [&](const FrameLines& lines) {
            return lines.entities == column.frame.entities && lines.open == column.frame.open;
        });
        if (lines == known.end()) {
            lines = known.emplace(known.end());
            lines->open = column.frame.open;
            lines->entities = column.frame.entities;
            // A cell's line is its frame, its shown text and its end; a discarded race's text is struck
            // through. Whether a line is of that shape is checked line by line (MiddlesOf).
            for (const bool struck : {false, true}) {
                QByteArray opening;
                QByteArray closing;
                AppendPageBytes(opening, QString(column.frame.open).append(struck ? kStruckOpening : QStringView()),
                                m_encoding);
                AppendPageBytes(closing, (struck ? kStruckClosing : QStringView()).toString().append(kCellEnd), m_encoding);
                lines->opening[struck] = opening.toStdString();
                lines->closing[struck] = closing.toStdString();
            }
        }
        column.frameLines = &*lines;
        planColumns.push_back(std::move(column));
    }
    // The row loop's plan: a few bytes per cell, the kept lines each cell looks in; any other kind of
    // column is made by its rules.
    struct KindStep {
        SeriesColumnPlan::Kind kind;
        Step::Op op;
        std::vector<Line> FrameLines::*lines;
    };
    static constexpr KindStep kKindSteps[] = {
        {SeriesColumnPlan::EntryKey, Step::Entry, nullptr},
        {SeriesColumnPlan::TotalPoints, Step::TotalPoints, &FrameLines::totals},
        {SeriesColumnPlan::TotalPlace, Step::TotalPlace, &FrameLines::places},
        {SeriesColumnPlan::Place, Step::Place, &FrameLines::places},
        {SeriesColumnPlan::Points, Step::Points, &FrameLines::points},
    };
    planSteps.clear();
    for (Column& column : planColumns) {
        Step step;
        step.column = &column;
        step.race = column.plan.race >= 0 ? std::uint32_t(column.plan.race) : 0;
        for (const KindStep& kind : kKindSteps) {
            if (kind.kind != column.plan.kind)
                continue;
            step.op = kind.op;
            step.lines = kind.lines ? &(column.frameLines->*kind.lines) : nullptr;
        }
        planSteps.push_back(step);
    }
    // A race's place followed by its points: one step for both.
    for (std::size_t i = 0; i + 1 < planSteps.size(); ++i) {
        Step& place = planSteps[i];
        const Step& points = planSteps[i + 1];
        if (place.op != Step::Place || points.op != Step::Points || place.race != points.race)
            continue;
        std::deque<PairLines>& known = m_lines->pairs;
        const FrameLines* const placeFrame = place.column->frameLines;
        const FrameLines* const pointsFrame = points.column->frameLines;
        auto pairs = std::find_if(known.begin(), known.end(), [&](const PairLines& lines) {
            return lines.place == placeFrame && lines.points == pointsFrame;
        });
        if (pairs == known.end()) {
            pairs = known.emplace(known.end());
            pairs->place = placeFrame;
            pairs->points = pointsFrame;
            // The pieces' bytes, with kSpare to spare, in a store that never moves them.
            const auto piece = [&pairs](const std::string& bytes) {
                std::string& kept = pairs->pieceBytes.emplace_back(bytes);
                kept.append(kSpare, ' '); // never shown
                return PairLines::Piece{kept.data(), std::uint32_t(bytes.size())};
            };
            PairLines::Pieces& pieces = pairs->pieces;
            for (const std::size_t struck : {0, 1}) {
                pieces.opening[struck] = piece(placeFrame->opening[struck]);
                pieces.between[struck] = piece(placeFrame->closing[struck] + pointsFrame->opening[struck]);
                pieces.closing[struck] = piece(pointsFrame->closing[struck]);
                for (const std::size_t next : {0, 1})
                    pieces.joint[struck][next] = piece(pointsFrame->closing[struck] + placeFrame->opening[next]);
            }
        }
        place.op = Step::PlaceAndPoints;
        place.pairs = &*pairs;
        place.byPlace = pairs->byPlace.get();
    }
    // The races one after the other written as pairs: their runs, counted from the end.
    for (std::size_t i = planSteps.size(); i-- > 0;) {
        Step& pair = planSteps[i];
        if (pair.op != Step::PlaceAndPoints)
            continue;
        pair.run = 1;
        if (i + 2 < planSteps.size()) {
            const Step& after = planSteps[i + 2];
            if (after.op == Step::PlaceAndPoints && after.pairs == pair.pairs && after.race == pair.race + 1)
                pair.run = after.run + 1;
        }
    }
}

std::pair<const SeriesRowWriter::Middle*, const SeriesRowWriter::Middle*>
SeriesRowWriter::MiddlesOf(const Step& pair, const gErgWfErg& race, const ResultCellContext& context,
                           const gErgInhType& row, const QStringList& raceLabels)
{
    const std::uint32_t place = std::uint32_t(race.wPlatz);
    const qsizetype quarters = QuarterIndex(race.wPunkte);
    if (!race.wStatus.isEmpty() || place >= std::uint32_t(kPlaces) || quarters < 0)
        return {nullptr, nullptr};
    const std::size_t struck = race.gestrichen == _ja ? 1 : 0;
    const Step& points = (&pair)[1];
    // The middle of a line, taken from the line itself: so the middles give the line's bytes whatever
    // the cell's rules made of it, or the line has none.
    const auto middleOf = [struck](Middle& middle, const Line& line, const FrameLines& frame) {
        if (middle.size != kUnknownMiddle)
            return;
        const std::string& opening = frame.opening[struck];
        const std::string& closing = frame.closing[struck];
        const std::size_t fixed = opening.size() + closing.size();
        middle.size = kNoMiddle;
        if (line.size < fixed || line.size - fixed > kMiddleBytes
            || std::memcmp(line.text, opening.data(), opening.size()) != 0
            || std::memcmp(line.text + line.size - closing.size(), closing.data(), closing.size()) != 0)
            return;
        const std::size_t size = line.size - fixed;
        std::memcpy(middle.text, line.text + opening.size(), size);
        middle.size = std::uint8_t(size);
    };
    const std::size_t placeAt = std::size_t(place) * 2 + struck;
    const std::size_t pointsAt = std::size_t(quarters) * 2 + struck;
    const Line& placeLine = KeptAt(*pair.lines, placeAt, context, *pair.column, row, raceLabels);
    const Line& pointsLine = KeptAt(*points.lines, pointsAt, context, *points.column, row, raceLabels);
    FrameLines& placeFrame = *pair.column->frameLines;
    FrameLines& pointsFrame = *points.column->frameLines;
    Middle& placeMiddle = *LineAt(placeFrame.placeMiddles[struck], place);
    middleOf(placeMiddle, placeLine, placeFrame);
    Middle& pointsMiddle = *LineAt(pointsFrame.pointsMiddles[struck], std::size_t(quarters));
    middleOf(pointsMiddle, pointsLine, pointsFrame);
    if (placeMiddle.size > kMiddleBytes || pointsMiddle.size > kMiddleBytes)
        return {nullptr, nullptr};
    return {&placeMiddle, &pointsMiddle};
}

const SeriesRowWriter::PairLine& SeriesRowWriter::MadePairLine(const Step& pair, std::uint64_t key,
                                                              const ResultCellContext& context, const gErgInhType& row,
                                                              const QStringList& raceLabels)
{
    const gErgWfErg& race = row.wErgs[pair.race];
    const std::size_t struck = key & 1;
    // Each cell's line as it stands on its own (made by the cell's rules where it is not yet), then both.
    const Line first = *PlaceLine(pair, race, struck, context, row, raceLabels); // a place without status
    const Line second = PointsLine((&pair)[1], race, struck, context, row, raceLabels);
    const std::size_t size = std::size_t(first.size) + second.size;
    PairLine both;
    if (size <= kFastLine) {
        const char* const text = m_lines->pairText.Keep(first.text, first.size, second.text, second.size);
        both = {text, std::uint32_t(size)};
        // The first points of a place are mostly its only ones: the row loop finds their line by place.
        PlacePair& byPlace = pair.pairs->byPlace[(key >> 33) * 2 + struck];
        if (!byPlace.text)
            byPlace = {both.text, both.size, std::uint32_t(key >> 1)};
    }
    return pair.pairs->Insert(key, both);
}

std::shared_ptr<SeriesRowWriter::Store> SeriesRowWriter::StoreFor(const ResultCellContext& context,
                                                                   PageEncoding encoding)
{
    // A list without the number texts of its locale gets lines of its own.
    if (!context.numbers)
        return std::make_shared<Store>();
    // Lines enough for the pages of a long session; beyond them a list starts a store afresh (the lists
    // still writing keep theirs).
    constexpr std::size_t kMaxKeptLines = std::size_t(1) << 16;
    thread_local std::shared_ptr<Store> last;
    const int sonderzeichen = context.options.sonderzeichen;
    if (!last || last->numberGeneration != context.numbers->Generation() || last->sonderzeichen != sonderzeichen
        || last->csv != context.csv || last->encoding != encoding
        || last->kept.Lines() + last->pairText.Lines() > kMaxKeptLines) {
        last = std::make_shared<Store>();
        last->numberGeneration = context.numbers->Generation();
        last->sonderzeichen = sonderzeichen;
        last->csv = context.csv;
        last->encoding = encoding;
    }
    return last;
}

SeriesRowWriter::Line& SeriesRowWriter::Kept(Line& line, const ResultCellContext& context, const Column& column,
                                               const gErgInhType& row, const QStringList& raceLabels)
{
    if (line.text)
        return line;
    m_made.clear();
    AppendCellLine(m_made, column.frame, SeriesColumnValue(context, column.plan, row, raceLabels),
                   context.options.sonderzeichen);
    line = KeepMade(m_lines->kept);
    return line;
}

SeriesRowWriter::Line SeriesRowWriter::KeepMade(KeptBytes& kept)
{
    m_madeBytes.clear();
    AppendPageBytes(m_madeBytes, QStringView(m_made.data(), qsizetype(m_made.size())), m_encoding);
    const std::size_t size = std::size_t(m_madeBytes.size());
    return {kept.Keep(m_madeBytes.constData(), size), std::uint32_t(size)};
}

SeriesRowWriter::Line* SeriesRowWriter::StatusLine(const ResultCellContext& context, const Column& column,
                                                   const gErgInhType& row, const gErgWfErg& race, std::size_t struck,
                                                   const QStringList& raceLabels)
{
    const QString& status = race.wStatus;
    std::vector<StatusLines>& statuses = column.frameLines->statuses;
    // The rows' statuses mostly share the texts of a few: found by their characters' place first.
    auto known = std::find_if(statuses.begin(), statuses.end(), [&](const StatusLines& entry) {
        return entry.status.constData() == status.constData() && entry.status.size() == status.size();
    });
    if (known == statuses.end())
        known = std::find_if(statuses.begin(), statuses.end(),
                             [&](const StatusLines& entry) { return entry.status == status; });
    if (known == statuses.end())
        known = statuses.insert(statuses.end(), {status, PlainStatusPlace(status), {}, {}});
    if (known->plain)
        return &known->lines[struck]; // made by the caller where it is not yet
    // Any other status shows the place, a sign by the redress and sets its footnotes: the cell's rules
    // run once with footnotes of their own, which every later cell of the same key sets again.
    const quint64 key = (quint64(quint32(race.wPlatz)) << 32) | (quint64(quint32(race.RDGMode)) << 1) | struck;
    FootnotedLine& kept = known->footnoted[key];
    if (!kept.line.text) {
        ResultFootnotes flags;
        const ResultCellContext own{context.options, context.rf,           context.csv,  context.groupID,
                                    context.groupItemSelected,  context.raceHeader, context.seriesHeader, flags,
                                    context.buoyFlag,           context.numbers};
        Kept(kept.line, own, column, row, raceLabels);
        kept.flags = flags;
    }
    ResultFootnotes& set = context.flags;
    set.notScored = set.notScored || kept.flags.notScored;
    set.notTakingPart = set.notTakingPart || kept.flags.notTakingPart;
    set.scp = set.scp || kept.flags.scp;
    set.rdg = set.rdg || kept.flags.rdg;
    set.zfp = set.zfp || kept.flags.zfp;
    set.dpi = set.dpi || kept.flags.dpi;
    return &kept.line;
}

void SeriesRowWriter::Grow(std::size_t length)
{
    const qsizetype used = m_out - m_base;
    if (m_page) { // the page doubles its room where it has not enough
        m_base = m_page->GrowInPlace(used, used + qsizetype(length));
        m_end = m_base + m_page->InPlaceRoom();
    } else {
        const qsizetype room = std::max<qsizetype>(2 * (m_end - m_base), used + qsizetype(length) + 4096);
        m_row.resize(room);
        m_base = m_row.data();
        m_end = m_base + room;
    }
    m_out = m_base + used;
}

void SeriesRowWriter::PutEncoded(QStringView text)
{
    m_madeBytes.clear();
    AppendPageBytes(m_madeBytes, text, m_encoding);
    PutBytes(m_madeBytes.constData(), std::size_t(m_madeBytes.size()));
}

void SeriesRowWriter::PutMade(const ResultCellFrame& frame, const QString& text, int sonderzeichen)
{
    m_made.clear();
    const bool beyondAscii = AppendCellLine(m_made, frame, text, sonderzeichen);
    Put(QStringView(m_made.data(), qsizetype(m_made.size())), !beyondAscii);
}

void SeriesRowWriter::PutShown(const ResultCellFrame& frame, QStringView text, int sonderzeichen, bool escape)
{
    bool beyondAscii = false;
    if (!CellShowsAsStored(text, frame.entities && sonderzeichen <= 0, beyondAscii)) {
        PutMade(frame, escape ? HtmlValue(text.toString()) : text.toString(), sonderzeichen);
        return;
    }
    Put(frame.open, false); // encoded as it is, though the frames are ASCII
    Put(text, !beyondAscii);
    PutBytes(kCellEndBytes.data(), kCellEndBytes.size());
}

bool SeriesRowWriter::PutStoredEntry(const Column& column, const gErgInhType& row, qsizetype position,
                                     bool umlautEntities)
{
    // The answers hold the entry at its place (the caller checks that they are of the document's state);
    // an entry missing there is read the long way.
    const EntryKeyValues::Column& entry = column.entry;
    if (!entry.values || position < 0 || position >= entry.values->size() || (*entry.values)[position].ID != row.ID)
        return false;
    const QStringView value = (*entry.values)[position].value;
    QStringView sail;
    if (entry.sails) {
        if (position >= entry.sails->size() || (*entry.sails)[position].ID != row.ID)
            return false;
        sail = (*entry.sails)[position].value;
    }
    QStringView shown = value;
    if (entry.sails) {
        m_scratch.resize(EntryKeyValues::ComposedSize(value, sail));
        EntryKeyValues::Compose(value, sail, m_scratch.data());
        shown = m_scratch;
    }
    bool beyondAscii = false;
    if (!CellShowsAsStored(shown, umlautEntities, beyondAscii))
        return false; // written the long way
    PutBlocks(column.open.constData(), std::size_t(column.open.size()) - kSpare);
    Put(shown, !beyondAscii);
    PutBytes(kCellEndBytes.data(), kCellEndBytes.size());
    return true;
}

const SeriesRowWriter::Line& SeriesRowWriter::KeptAt(std::vector<Line>& lines, std::size_t at,
                                                      const ResultCellContext& context, const Column& column,
                                                      const gErgInhType& row, const QStringList& raceLabels)
{
    Line* const line = LineAt(lines, at);
    return line->text ? *line : Kept(*line, context, column, row, raceLabels);
}

const SeriesRowWriter::Line* SeriesRowWriter::PlaceLine(const Step& step, const gErgWfErg& race, std::size_t struck,
                                                        const ResultCellContext& context, const gErgInhType& row,
                                                        const QStringList& raceLabels)
{
    if (race.wStatus.isEmpty()) {
        if (std::uint32_t(race.wPlatz) >= std::uint32_t(kPlaces))
            return nullptr;
        return &KeptAt(*step.lines, std::size_t(race.wPlatz) * 2 + struck, context, *step.column, row, raceLabels);
    }
    Line* const line = StatusLine(context, *step.column, row, race, struck, raceLabels);
    return line->text ? line : &Kept(*line, context, *step.column, row, raceLabels);
}

const SeriesRowWriter::Line& SeriesRowWriter::PointsLine(const Step& step, const gErgWfErg& race, std::size_t struck,
                                                         const ResultCellContext& context, const gErgInhType& row,
                                                         const QStringList& raceLabels)
{
    const qsizetype index = QuarterIndex(race.wPunkte);
    if (index >= 0)
        return KeptAt(*step.lines, std::size_t(index) * 2 + struck, context, *step.column, row, raceLabels);
    // A text by the value alone all the same.
    Line& line = step.column->frameLines->otherPoints[(quint64(std::bit_cast<quint32>(race.wPunkte)) << 1) | struck];
    return line.text ? line : Kept(line, context, *step.column, row, raceLabels);
}

inline std::uint32_t SeriesRowWriter::PutPairRun(char*& out, const Step& first, const gErgWfErg* race)
{
    const PlacePair* const byPlace = first.byPlace;
    const PairLines& pairs = *first.pairs;
    // Locals: the row's bytes could be anything to the compiler, which would read members afresh
    // after every copy.
    const Middle* const placeMiddles[2] = {pairs.place->placeMiddles[0].data(), pairs.place->placeMiddles[1].data()};
    const std::size_t placeMiddleCount[2] = {pairs.place->placeMiddles[0].size(), pairs.place->placeMiddles[1].size()};
    const Middle* const pointsMiddles[2] = {pairs.points->pointsMiddles[0].data(),
                                            pairs.points->pointsMiddles[1].data()};
    const std::size_t pointsMiddleCount[2] = {pairs.points->pointsMiddles[0].size(),
                                              pairs.points->pointsMiddles[1].size()};
    const PairLines::Pieces pieces = pairs.pieces;
    // The strike of the pair of middles written last without its closing, which the next pair of
    // middles joins to; -1: none.
    int open = -1;
    std::uint32_t written = 0;
    for (; written < first.run; ++written, ++race) {
        const std::uint32_t place = std::uint32_t(race->wPlatz);
        if (!race->wStatus.isEmpty() || place >= std::uint32_t(kPlaces))
            break;
        const std::uint32_t struck = race->gestrichen == _ja ? 1 : 0;
        // By the middles of the two cells where both are known (a points index of -1 is beyond them).
        const std::size_t quarters = std::size_t(QuarterIndex(race->wPunkte));
        if (place < placeMiddleCount[struck] && quarters < pointsMiddleCount[struck]) {
            const Middle& placeMiddle = placeMiddles[struck][place];
            const Middle& pointsMiddle = pointsMiddles[struck][quarters];
            if (placeMiddle.size <= kMiddleBytes && pointsMiddle.size <= kMiddleBytes) {
                out = PutPiece(out, open < 0 ? pieces.opening[struck] : pieces.joint[open][struck]);
                out = PutMiddle(out, placeMiddle);
                out = PutPiece(out, pieces.between[struck]);
                out = PutMiddle(out, pointsMiddle);
                open = int(struck);
                continue;
            }
        }
        if (open >= 0) {
            out = PutPiece(out, pieces.closing[open]);
            open = -1;
        }
        const std::uint32_t pointsBits = std::bit_cast<std::uint32_t>(race->wPunkte);
        const PlacePair& direct = byPlace[place * 2 + struck];
        if (direct.text && direct.pointsBits == pointsBits) {
            out = CopyBlocks(out, direct.text, direct.size);
            continue;
        }
        const PairLine* const line = pairs.Find(PairKey(place, pointsBits, struck));
        if (!line || !line->text)
            break; // made or written cell by cell below
        out = CopyBlocks(out, line->text, line->size);
    }
    if (open >= 0)
        out = PutPiece(out, pieces.closing[open]);
    return written;
}

inline bool SeriesRowWriter::PutPlaceAndPoints(char*& out, const Step& step, const gErgWfErg& race,
                                               const ResultCellContext& context, const gErgInhType& row,
                                               const QStringList& raceLabels)
{
    const std::uint32_t place = std::uint32_t(race.wPlatz);
    if (!race.wStatus.isEmpty() || place >= std::uint32_t(kPlaces))
        return false;
    const std::uint32_t struck = race.gestrichen == _ja ? 1 : 0;
    // The middles of the two cells, made where they are not yet.
    const auto [placeMiddle, pointsMiddle] = MiddlesOf(step, race, context, row, raceLabels);
    if (placeMiddle) {
        const PairLines::Pieces& pieces = step.pairs->pieces;
        out = PutPiece(out, pieces.opening[struck]);
        out = PutMiddle(out, *placeMiddle);
        out = PutPiece(out, pieces.between[struck]);
        out = PutMiddle(out, *pointsMiddle);
        out = PutPiece(out, pieces.closing[struck]);
        return true;
    }
    const std::uint32_t pointsBits = std::bit_cast<std::uint32_t>(race.wPunkte);
    const PlacePair& byPlace = step.byPlace[place * 2 + struck];
    if (byPlace.text && byPlace.pointsBits == pointsBits) {
        out = CopyBlocks(out, byPlace.text, byPlace.size);
        return true;
    }
    const std::uint64_t key = PairKey(place, pointsBits, struck);
    const PairLine* pair = step.pairs->Find(key);
    if (!pair)
        pair = &MadePairLine(step, key, context, row, raceLabels);
    if (!pair->text) // longer than kFastLine: cell by cell
        return false;
    out = CopyBlocks(out, pair->text, pair->size);
    return true;
}

const SeriesRowWriter::Line* SeriesRowWriter::TotalPointsLine(const Step& step, const ResultCellContext& context,
                                                              const gErgInhType& row, const QStringList& raceLabels)
{
    const qsizetype index = QuarterIndex(row.gPunkte, kTotalQuarters);
    if (index >= 0)
        return &KeptAt(*step.lines, std::size_t(index), context, *step.column, row, raceLabels);
    Line& other = step.column->frameLines->otherTotals[std::bit_cast<quint32>(row.gPunkte)];
    return other.text ? &other : &Kept(other, context, *step.column, row, raceLabels);
}

SeriesRowWriter::EntryLines* SeriesRowWriter::KeptEntryLines(const Column& column, qsizetype position,
                                                             bool entryLinesKept)
{
    return entryLinesKept && position >= 0 && column.entryLines && std::size_t(position) < column.entryLines->lines.size()
               ? column.entryLines
               : nullptr;
}

char* SeriesRowWriter::PutLongCell(char* out, const Step& step, const Line* line, const ResultCellContext& context,
                                   const gErgInhType& row, const QStringList& raceLabels, std::size_t rowRoom)
{
    m_out = out;
    if (line)
        PutBlocks(line->text, line->size);
    else // made by the cell's rules
        PutMade(step.column->frame, SeriesColumnValue(context, step.column->plan, row, raceLabels),
                context.options.sonderzeichen);
    Room(rowRoom);
    return m_out;
}

ZRG_ROW_CLONES void SeriesRowWriter::WriteRow(QByteArrayView before, QByteArrayView after, const ResultCellContext& context,
                               const gErgInhType& row, const QStringList& raceLabels, EntryKeyValues& entries)
{
    if (!m_entriesSettled)
        SettleEntries(context, entries);
    // Room for the whole row at once: a kept line up to kFastLine characters is then copied without a
    // check of its own. Whatever is written otherwise checks its room and makes room for the rest again.
    const std::vector<Step>& steps = m_plan->steps;
    const std::size_t rowRoom = steps.size() * kFastLine + std::size_t(after.size());
    Room(std::size_t(before.size()) + rowRoom);
    PutBytes(before.data(), std::size_t(before.size()));
    qsizetype position = -2; // the entry's place in the entry columns' answers, found at the first
    // The kept entry lines are of the state of the file they were made in.
    const bool entryLinesKept = m_pageState && m_entryRevision == context.rf.MemIniFile.Revision();
    const std::uint32_t raceCount = std::uint32_t(row.wErgs.size());
    const gErgWfErg* const races = row.wErgs.constData();
    char* out = m_out; // the quick copies write here; m_out follows before anything else writes the row
    const Step* const stepsEnd = steps.data() + steps.size();
    for (const Step* next = steps.data(); next != stepsEnd; ++next) {
        if (next->op == Step::PlaceAndPoints && next->race + next->run <= raceCount) {
            const std::uint32_t run = next->run;
            const std::uint32_t written = PutPairRun(out, *next, races + next->race);
            next += 2 * written; // the place and points steps of the races written
            if (written == run) {
                --next; // the loop moves past the last points step
                continue;
            }
        }
        const Step& step = *next;
        const Line* line = nullptr;
        switch (step.op) {
        case Step::PlaceAndPoints:
            if (step.race < raceCount && PutPlaceAndPoints(out, step, races[step.race], context, row, raceLabels)) {
                ++next; // the points cell is in the line
                continue;
            }
            [[fallthrough]]; // the place on its own, the points step follows
        case Step::Place:
            if (step.race < raceCount)
                line = PlaceLine(step, races[step.race], races[step.race].gestrichen == _ja ? 1 : 0, context, row,
                                 raceLabels);
            break;
        case Step::Points:
            if (step.race < raceCount)
                line = &PointsLine(step, races[step.race], races[step.race].gestrichen == _ja ? 1 : 0, context, row,
                                   raceLabels);
            break;
        case Step::TotalPlace:
            if (std::uint32_t(row.gPlatz) < std::uint32_t(kPlaces))
                line = &KeptAt(*step.lines, std::size_t(row.gPlatz) * 2, context, *step.column, row, raceLabels);
            break;
        case Step::TotalPoints:
            line = TotalPointsLine(step, context, row, raceLabels);
            break;
        case Step::Entry: {
            if (position == -2)
                position = EntryPosition(row.ID, entries, entryLinesKept);
            EntryLines* const kept = KeptEntryLines(*step.column, position, entryLinesKept);
            if (kept && kept->lines[std::size_t(position)].text) {
                line = &kept->lines[std::size_t(position)];
                break;
            }
            out = PutEntryCell(out, *step.column, kept, context, row, entries, position, rowRoom);
            continue;
        }
        case Step::Made:
            break;
        }
        if (line && line->size <= kFastLine) {
            out = CopyBlocks(out, line->text, line->size);
            continue;
        }
        out = PutLongCell(out, step, line, context, row, raceLabels, rowRoom);
    }
    m_out = out;
    PutBytes(after.data(), std::size_t(after.size()));
}

void SeriesRowWriter::Row(TListWriter& page, QByteArrayView before, QByteArrayView after,
                          const ResultCellContext& context, const gErgInhType& row, const QStringList& raceLabels,
                          EntryKeyValues& entries)
{
    // The rows of a table follow one another in one stretch of the page, opened at the first and kept
    // open for as long as nothing else writes to the page. The rows are much alike: the stretch opens
    // with the room of a few like the last, and doubles when a row needs more.
    Q_ASSERT(page.encoding() == m_encoding); // the kept lines are the bytes of the options' character set
    if (m_page != &page || !page.InPlaceOpen(m_stretch)) {
        const qsizetype room = std::max(4 * m_lastRow + 1024, before.size() + qsizetype(m_plan->steps.size() * kFastLine)
                                                                   + after.size() + qsizetype(kSpare));
        m_page = &page;
        m_base = m_out = page.BeginInPlace(room);
        m_end = m_base + page.InPlaceRoom();
        m_stretch = page.InPlaceStretch();
    }
    const qsizetype start = m_out - m_base;
    WriteRow(before, after, context, row, raceLabels, entries);
    const qsizetype written = m_out - m_base;
    m_lastRow = written - start;
    page.MarkInPlace(written);
}

bool SeriesRowWriter::AppendCells(std::u16string& lines, const ResultCellContext& context, const gErgInhType& row,
                                  const QStringList& raceLabels, EntryKeyValues& entries)
{
    m_page = nullptr; // the row goes to m_row
    m_base = m_out = m_row.data();
    m_end = m_base + m_row.size();
    WriteRow({}, {}, context, row, raceLabels, entries);
    const QString cells = PageBytesText(QByteArrayView(m_base, m_out), m_encoding);
    lines += cells.toStdU16String();
    return OredCharacters(cells) >= 0x80;
}
