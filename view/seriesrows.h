#pragma once
// The cells of a result table as page lines, and the rows of a series table written the quick way: a
// series page repeats the same few places and points in thousands of cells, so each such cell line is
// made once per list and copied after that. Every text comes from the same cell rules as ever
// (SeriesColumnValue, HtmlValue, the umlaut entities); only how often they run changes.

#include "core/entrykeyvalues.h"
#include "core/entryliststate.h"
#include "view/keptlines.h"
#include "view/listwriter.h"
#include "view/listwritertext.h"
#include "view/resultlists.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How a column's cells open and whether their text gets the umlaut entities, settled once per table.
struct ResultCellFrame {
    bool skip = false; // the "ID" column has no cell
    QString open;
    bool entities = false;
};
std::vector<ResultCellFrame> ResultCellFrames(const ResultColumns& columns);

// What a cell shows between its tags: "&nbsp;" for a text that is blank, the umlauts as entities where
// the frame asks for them (and "Sonderzeichen" `sonderzeichen` does not forbid them).
QString CellShownText(const ResultCellFrame& frame, const QString& text, int sonderzeichen);

// Appends the page line of a cell showing `text` to `lines`: frame, shown text, end tag and line end.
// True when the line holds a character beyond ASCII.
bool AppendCellLine(std::u16string& lines, const ResultCellFrame& frame, const QString& text, int sonderzeichen);

// The cells of the series rows of one list (HTML only), table after table, as the bytes of the page's
// encoding (listwriter.h). The lines it keeps depend on the list's options, output, number formats and
// character set, which stay the same for every table of a list.
class SeriesRowWriter {
public:
    // Settles the table's columns and the page's encoding (of the options' character set); call before
    // the rows of each table.
    void SetColumns(const ResultCellContext& context, const ResultColumns& columns, const QStringList& raceLabels);
    // Writes the lines of `row` to the end of `page`, in place: `before`, the cells (the same lines each
    // cell's rules give) and `after`, these two as the page's bytes (the same for the rows of a table,
    // so the caller encodes them once). The entry keys the columns show as stored are read through
    // `entries`.
    void Row(TListWriter& page, QByteArrayView before, QByteArrayView after, const ResultCellContext& context,
             const gErgInhType& row, const QStringList& raceLabels, EntryKeyValues& entries);
    // Asks for the races of `row` from memory, for a caller that writes it next: a long table's rows no
    // longer stay in the cache, and their races are then at hand when the row is written.
    static void PrefetchRaces(const gErgInhType& row)
    {
        const char* at = reinterpret_cast<const char*>(row.wErgs.constData());
        const char* const end = reinterpret_cast<const char*>(row.wErgs.constData() + row.wErgs.size());
#if defined(__GNUC__) || defined(__clang__)
        for (; at < end; at += 64) // a cache line
            __builtin_prefetch(at);
#else
        (void)at; // a hint only: without it the races are read when the row is written
        (void)end;
#endif
    }
    // The records each group's series left in the last series list of the race file's present state,
    // kept with the lines of that state for the next list's series of the group: a series makes over
    // the records it is handed, and its own group's mostly stand in its ranking already. Taken out:
    // none are left behind for the group.
    static gErgType TakeSeriesRecords(TData_RaceFile& rf, const QString& groupID);
    // Keeps `records` (by group) in place of those kept before.
    static void KeepSeriesRecords(TData_RaceFile& rf, std::vector<std::pair<QString, gErgType>> records);
    // The cell lines of `row` appended to `lines`, as the text of the page's bytes; true when a line
    // holds a character beyond ASCII.
    bool AppendCells(std::u16string& lines, const ResultCellContext& context, const gErgInhType& row,
                     const QStringList& raceLabels, EntryKeyValues& entries);

private:
    // A kept line, as the page's bytes: they stay in place for as long as its store (which never moves
    // them), with at least kSpare bytes behind them, so it is copied in whole blocks.
    struct Line {
        const char* text = nullptr; // null: not made yet
        std::uint32_t size = 0;
    };
    static constexpr std::size_t kBlock = 32; // bytes copied at once
    static constexpr std::size_t kShort = 2 * kBlock; // most cell lines are shorter: copied in one go
    static constexpr std::size_t kPair = 4 * kBlock;  // most place-and-points lines are shorter: the same
    static constexpr std::size_t kSpare = kPair;
    static_assert(KeptBytes::kSpare >= kSpare); // the kept lines are copied in whole blocks too
    static constexpr std::size_t kFastLine = 256; // a kept line up to this long is copied without a room check
    // A cell whose rules set footnotes, and the footnotes they set.
    struct FootnotedLine {
        Line line;
        ResultFootnotes flags;
    };
    struct StatusLines {
        QString status;
        bool plain = false; // shows as itself (PlainStatusPlace)
        Line lines[2];      // as it stands, struck through
        // Any other status: by place, redress and strike (its cell shows nothing else).
        QHash<quint64, FootnotedLine> footnoted;
    };
    // A place's or a race's points' cell line as the few bytes between the fixed opening and closing of
    // its cells (FrameLines::opening, closing): by place and by points in quarters like the lines
    // themselves, 16 bytes each, so that the texts of every place and points of a long table stay in
    // the cache while the page and the records stream past (the whole lines of a table of 500 places no
    // longer did).
    static constexpr std::size_t kMiddleBytes = 15;
    static constexpr std::uint8_t kUnknownMiddle = 0xFF; // the line not looked at yet
    static constexpr std::uint8_t kNoMiddle = 0xFE;      // a line of another shape, or longer
    struct Middle {
        char text[kMiddleBytes] = {};
        std::uint8_t size = kUnknownMiddle; // up to kMiddleBytes: the bytes of `text` the line has
    };
    static_assert(sizeof(Middle) == 16); // copied whole
    // The lines of the most repeated cells of the columns sharing one frame, by place or by points in
    // quarters (race points as they stand and struck through, by index * 2 + struck), and the totals.
    struct FrameLines {
        QString open; // the frame
        bool entities = false;
        std::vector<Line> places;
        std::vector<Line> points;
        // The bytes every line of a cell of the frame begins and ends with, as it stands and struck
        // through, and the lines' middles (see Middle), as they stand and struck through, by place and
        // by points in quarters: apart, so that those of the most cells lie closer together.
        std::string opening[2];
        std::string closing[2];
        std::vector<Middle> placeMiddles[2];
        std::vector<Middle> pointsMiddles[2];
        std::vector<Line> totals;
        std::vector<StatusLines> statuses; // the few statuses of the places
        // Race points that are no whole quarter or beyond the table, by their bits and the strike; totals
        // the same by their bits.
        QHash<quint64, Line> otherPoints;
        QHash<quint32, Line> otherTotals;
    };
    // A race's place and points cells side by side, for a race without status: one line for both, by
    // place, the points' bits and strike (PairKey), found in an open-addressed table (a pair of cells
    // longer than kFastLine has no line and is written cell by cell): the table is KeptLineTable.
    using PairLine = KeptLine; // text null: written cell by cell
    // The line of a place (struck through or not) with the points seen first with it, which are mostly
    // the only ones: the row loop finds it by the place alone and compares the points' bits.
    struct PlacePair {
        const char* text = nullptr; // null: none kept here (the table by key has the line)
        std::uint32_t size = 0;
        std::uint32_t pointsBits = 0;
    };
    static constexpr std::size_t kPlacePairs = 2 * 4096; // by place * 2 + struck, places below 4096
    struct PairLines : KeptLineTable {
        const FrameLines* place = nullptr; // the frames of the two cells
        const FrameLines* points = nullptr;
        // A pair line of two middles (see Middle) is `opening`, the place's middle, `between`, the
        // points' middle and `closing`, by whether it is struck through; the pairs of a run one after
        // the other join with `joint` (the closing of one, by its strike, and the opening of the next).
        // Each with kSpare bytes to spare behind it, for the block copy.
        struct Piece {
            const char* bytes = nullptr;
            std::uint32_t size = 0;
        };
        struct Pieces {
            Piece opening[2];
            Piece between[2];
            Piece closing[2];
            Piece joint[2][2];
        };
        Pieces pieces;
        std::deque<std::string> pieceBytes; // what `pieces` point at
        std::unique_ptr<PlacePair[]> byPlace = std::make_unique<PlacePair[]>(kPlacePairs); // never moves
    };
    // The cell lines of an entry column by the entry's place among the file's entries, each made at the
    // entry's first row and kept with the state of the file they were read from.
    struct EntryLines {
        QString key;
        QString open;
        bool entities = false;
        int sonderzeichen = 0;
        PageEncoding encoding = PageEncoding::Utf8;
        std::vector<Line> lines; // by place, one per entry
    };
    struct PageState : TData_RaceFile::DerivedState {
        std::deque<EntryLines> columns;
        KeptBytes kept; // the lines' bytes
        std::vector<std::pair<QString, gErgType>> seriesRecords; // by group (KeepSeriesRecords)
        // The entry list state takes in changes of race results: a column of a changed key is made
        // again (its lines stay in place, unused, as every line a list may still point at); the
        // records stay, as any records are valid input of a series.
        bool Absorb(TData_RaceFile& rf, const std::vector<IniDocument::ValueChange>& changes) override;
    };
    // The page state kept with `state`, made where there is none.
    static PageState& PageStateOf(EntryListState& state);
    struct Column {
        ResultCellFrame frame;
        QByteArray open;              // the frame's opening and kSpare bytes more, for the block copy
        SeriesColumnPlan plan;
        FrameLines* frameLines = nullptr; // in m_lines
        EntryKeyValues::Column entry;     // for an entry key, settled at the table's first row
        EntryLines* entryLines = nullptr; // its kept lines, where the key is read for every entry
    };
    // One cell as the row loop takes it, settled with the table's columns.
    struct Step {
        // PlaceAndPoints: a Place step whose next step is the Points step of the same race; both cells
        // in one line where the race has no status, else the place alone, and the points step follows.
        enum Op : std::uint8_t { Place, PlaceAndPoints, Points, TotalPlace, TotalPoints, Entry, Made };
        Op op = Made;
        std::uint32_t race = 0;              // Place, Points: the race's index among the series races
        std::vector<Line>* lines = nullptr;  // the kept lines the cell looks in
        Column* column = nullptr;            // in the plan's columns
        PairLines* pairs = nullptr;          // PlaceAndPoints: the lines of both cells
        const PlacePair* byPlace = nullptr;  // PlaceAndPoints: pairs->byPlace
        // PlaceAndPoints: this step and those of the next races that follow it two steps apart, each a
        // PlaceAndPoints step of the race after, on the same lines.
        std::uint32_t run = 0;
    };
    // The key of a place and points line: the place (below 2^31), the points' bits and the strike.
    static std::uint64_t PairKey(std::uint32_t place, std::uint32_t pointsBits, std::uint32_t struck)
    {
        return (std::uint64_t(place) << 33) | (std::uint64_t(pointsBits) << 1) | struck;
    }
    // A piece of a pair line copied to `out`; the end of what it wrote.
    [[gnu::always_inline]] static char* PutPiece(char* out, PairLines::Piece piece)
    {
        return CopyBlocks(out, piece.bytes, piece.size);
    }
    [[gnu::always_inline]] static char* PutMiddle(char* out, const Middle& middle)
    {
        std::memcpy(out, &middle, sizeof middle); // the text first
        return out + middle.size;
    }
    // The middles of the place and the points cell of `race` for the PlaceAndPoints step `pair`, their
    // lines made first where they are not yet; null where the race has none (a status, a place beyond
    // the kept lines, points that are no whole quarter) or a line is of another shape.
    std::pair<const Middle*, const Middle*> MiddlesOf(const Step& pair, const gErgWfErg& race,
                                                      const ResultCellContext& context, const gErgInhType& row,
                                                      const QStringList& raceLabels);
    // The line of `pair` (a PlaceAndPoints step) for `key`, made from the kept lines of its two cells.
    const PairLine& MadePairLine(const Step& pair, std::uint64_t key, const ResultCellContext& context,
                                 const gErgInhType& row, const QStringList& raceLabels);
    // The kept line at `at` of `lines`, made first where it is not yet.
    const Line& KeptAt(std::vector<Line>& lines, std::size_t at, const ResultCellContext& context, const Column& column,
                       const gErgInhType& row, const QStringList& raceLabels);
    // The kept line of the place and of the points cell of `race` (`struck`: it is struck through); a
    // place beyond the kept lines has none (null).
    const Line* PlaceLine(const Step& step, const gErgWfErg& race, std::size_t struck, const ResultCellContext& context,
                          const gErgInhType& row, const QStringList& raceLabels);
    const Line& PointsLine(const Step& step, const gErgWfErg& race, std::size_t struck, const ResultCellContext& context,
                           const gErgInhType& row, const QStringList& raceLabels);
    // `line`, made first by the cell's rules where it is not yet.
    Line& Kept(Line& line, const ResultCellContext& context, const Column& column, const gErgInhType& row,
               const QStringList& raceLabels);
    // The kept line of a place with a status; the footnotes its rules set are set in `context`.
    Line* StatusLine(const ResultCellContext& context, const Column& column, const gErgInhType& row,
                     const gErgWfErg& race, std::size_t struck, const QStringList& raceLabels);
    // The places and points of the races of the run starting at `first` (a PlaceAndPoints step of
    // `race`) copied to `out` as pairs, for as long as each has its kept pair line; the number of
    // races written. Inlined, so that it is built for the processor of each clone of WriteRow.
    [[gnu::always_inline]] static std::uint32_t PutPairRun(char*& out, const Step& first, const gErgWfErg* race);
    // The place and points cells of `race` for the PlaceAndPoints step `step` as one line at `out`,
    // the line made first where it is not yet; false (nothing written) where the race has none (a
    // status, a place beyond the kept lines, a pair longer than kFastLine). Inlined as PutPairRun.
    [[gnu::always_inline]] bool PutPlaceAndPoints(char*& out, const Step& step, const gErgWfErg& race,
                                                  const ResultCellContext& context, const gErgInhType& row,
                                                  const QStringList& raceLabels);
    // The kept line of the row's total points.
    const Line* TotalPointsLine(const Step& step, const ResultCellContext& context, const gErgInhType& row,
                                const QStringList& raceLabels);
    // The kept lines of an entry column where they hold the entry at `position`, else null.
    static EntryLines* KeptEntryLines(const Column& column, qsizetype position, bool entryLinesKept);
    // The cell of an entry key written the long way at `out` (and kept in `kept`, where not null),
    // with room for `rowRoom` more behind it; the end of the row.
    char* PutEntryCell(char* out, const Column& column, EntryLines* kept, const ResultCellContext& context,
                       const gErgInhType& row, EntryKeyValues& entries, qsizetype position, std::size_t rowRoom);
    // A cell written at `out` the long way: `line` (longer than kFastLine) or, where null, made by the
    // cell's rules; with room for `rowRoom` more behind it. The end of the row.
    char* PutLongCell(char* out, const Step& step, const Line* line, const ResultCellContext& context,
                      const gErgInhType& row, const QStringList& raceLabels, std::size_t rowRoom);
    // The row's lines written at m_out, step by step of the table's plan.
    void WriteRow(QByteArrayView before, QByteArrayView after, const ResultCellContext& context,
                  const gErgInhType& row, const QStringList& raceLabels, EntryKeyValues& entries);
    // Room for `length` more bytes at m_out, and kSpare behind them.
    void Room(std::size_t length)
    {
        if (std::size_t(m_end - m_out) < length + kSpare)
            Grow(length + kSpare);
    }
    void Grow(std::size_t length);
    // `size` bytes copied to the row at m_out.
    void PutBytes(const char* bytes, std::size_t size)
    {
        Room(size);
        if (size == 0)
            return; // an empty view may have no data at all, which memcpy must not be given
        std::memcpy(m_out, bytes, size);
        m_out += size;
    }
    // `text` encoded to the row at m_out; `ascii`: the caller knows it holds ASCII alone.
    void Put(QStringView text, bool ascii)
    {
        if (!ascii) {
            PutEncoded(text);
            return;
        }
        Room(std::size_t(text.size()));
        m_out = NarrowAscii(m_out, text);
    }
    void PutEncoded(QStringView text);
    // `size` bytes of a text with kSpare bytes to spare behind them, in whole blocks.
    void PutBlocks(const char* text, std::size_t size)
    {
        Room(size);
        m_out = CopyBlocks(m_out, text, size);
    }
    // The blocks may run past the end of the text and of the copy, by less than kSpare bytes, which the
    // text and the room at `out` have to spare. Local pointers: a copy through the members would reload
    // them at every block.
    [[gnu::always_inline]] static char* CopyBlocks(char* out, const char* text, std::size_t size)
    {
        char* const end = out + size;
        if (size <= kShort) {
            std::memcpy(out, text, kShort);
            return end;
        }
        if (size <= kPair) {
            std::memcpy(out, text, kPair);
            return end;
        }
        for (; out < end; out += kBlock, text += kBlock)
            std::memcpy(out, text, kBlock);
        return end;
    }
    // A cell line made the long way.
    void PutMade(const ResultCellFrame& frame, const QString& text, int sonderzeichen);
    // The bytes of m_made (a line made the long way) kept in `kept`.
    Line KeepMade(KeptBytes& kept);
    // The cell line of `text`, copied as it stands where it shows so, else escaped (`escape`) and made.
    void PutShown(const ResultCellFrame& frame, QStringView text, int sonderzeichen, bool escape);
    // The cell of an entry key read for every entry, written as stored when it shows so; false (and
    // nothing written) when it does not or the answers do not hold the entry.
    bool PutStoredEntry(const Column& column, const gErgInhType& row, qsizetype position, bool umlautEntities);
    // The entry columns of the table settled, with their kept lines where they are read for every entry.
    void SettleEntries(const ResultCellContext& context, EntryKeyValues& entries);
    // The entry's place among the file's entries, -1 when it has none (or the entries' answers are not
    // read for every entry). `stateKept`: the file is in the state m_entryState is of.
    qsizetype EntryPosition(const QString& ID, EntryKeyValues& entries, bool stateKept) const;
    // The row's bytes from `cell` on kept as the line of the entry at `position`.
    void KeepEntryLine(EntryLines& lines, qsizetype position, qsizetype cell);

    // A table's columns planned: they depend on the columns' names, the races and "nur Segelnr" alone,
    // and on the kept lines of the store they point into, so the tables and lists one after the other
    // that have the same ones share one plan.
    struct Plan {
        std::vector<Column> columns;
        std::vector<Step> steps;          // one per column of `columns`, pointing into it
        QStringList raceLabels;
        std::vector<QString> columnNames; // "ID" too
        bool nurSegelnr = false;
    };
    std::shared_ptr<Plan> m_plan;
    bool m_entriesSettled = false;    // the entry columns of this table
    // The state of the file the entry columns' kept lines are of, while the table is written.
    std::shared_ptr<EntryListState> m_entryState;
    PageState* m_pageState = nullptr; // held by m_entryState
    quint64 m_entryRevision = 0;
    // The kept lines of every list of one thread whose lines are the same: made with the same number
    // format, "Sonderzeichen", output and page encoding. Nothing of it moves what it holds, so a line stays where
    // the rows copy it from.
    struct Store {
        quint64 numberGeneration = 0;
        int sonderzeichen = 0;
        bool csv = false;
        PageEncoding encoding = PageEncoding::Utf8;
        std::deque<FrameLines> frames;
        std::deque<PairLines> pairs;
        KeptBytes kept;     // the kept lines' bytes
        KeptBytes pairText; // the place-and-points lines' bytes
        std::shared_ptr<Plan> lastPlan; // planned last on these lines
    };
    static std::shared_ptr<Store> StoreFor(const ResultCellContext& context, PageEncoding encoding);
    std::shared_ptr<Store> m_lines; // taken at the list's first table
    PageEncoding m_encoding = PageEncoding::Utf8; // of the page the rows go to
    // Where the row goes: the page (in place, in its stretch m_stretch) or m_row, from m_base; m_out is
    // the next byte.
    TListWriter* m_page = nullptr;
    quint64 m_stretch = 0;
    QByteArray m_row;
    char* m_base = nullptr;
    char* m_out = nullptr;
    char* m_end = nullptr;
    qsizetype m_lastRow = 0;          // the length of the row written last
    std::u16string m_made;            // a cell line made the long way
    QByteArray m_madeBytes;           // the same, encoded
    QString m_scratch;                // an entry value or total composed for its cell
};
