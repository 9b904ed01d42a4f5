#pragma once
// The cells of a result table as page lines, and the rows of a series table written the quick way: a
// series page repeats the same few places and points in thousands of cells, so each such cell line is
// made once per list and copied after that. Every text comes from the same cell rules as ever
// (SeriesColumnValue, HtmlValue, the umlaut entities); only how often they run changes.

#include "core/entrykeyvalues.h"
#include "view/resultlists.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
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

// The cells of the series rows of one list (HTML only), table after table. The lines it keeps depend
// on the list's options, output and number formats, which stay the same for every table of a list.
class SeriesRowWriter {
public:
    // Settles the table's columns; call before the rows of each table.
    void SetColumns(const ResultCellContext& context, const ResultColumns& columns, const QStringList& raceLabels);
    // The lines of `row`: `before`, the cells (the same lines each cell's rules give) and `after`; the
    // entry keys the columns show as stored are read through `entries`. `beyondAscii` tells whether a
    // line holds a character beyond ASCII. The text is valid until the next call; the page takes a row
    // in one piece.
    QStringView Row(QStringView before, QStringView after, const ResultCellContext& context, const gErgInhType& row,
                    const QStringList& raceLabels, EntryKeyValues& entries, bool& beyondAscii);
    // The cell lines of `row` appended to `lines`; true when a line holds a character beyond ASCII.
    bool AppendCells(std::u16string& lines, const ResultCellContext& context, const gErgInhType& row,
                     const QStringList& raceLabels, EntryKeyValues& entries);

private:
    // A kept line: its characters stay in place for as long as its store (which never moves them).
    struct Line {
        const char16_t* text = nullptr; // null: not made yet
        qsizetype size = 0;
        bool beyondAscii = false;
    };
    struct StatusLines {
        QString status;
        bool plain = false; // shows as itself (PlainStatusPlace); the cells of any other status are made each time
        Line lines[2];      // as it stands, struck through
    };
    // The lines of the most repeated cells of the columns sharing one frame, by place or by points in
    // quarters, each twice: as it stands and struck through.
    struct FrameLines {
        QString open; // the frame
        bool entities = false;
        std::vector<Line> places;
        std::vector<Line> points;
        std::vector<StatusLines> statuses; // the few statuses that show as themselves
    };
    struct Column {
        ResultCellFrame frame;
        SeriesColumnPlan plan;
        FrameLines* frameLines = nullptr; // in m_lines
        EntryKeyValues::Column entry;     // for an entry key, settled at the table's first row
    };
    // Makes the kept line of a cell by the cell's rules.
    void Keep(Line& line, const ResultCellContext& context, const Column& column, const gErgInhType& row,
              const QStringList& raceLabels);
    // `text` copied to the row at m_out; the row buffer only grows, so it rarely has to after the first rows.
    void Put(QStringView text)
    {
        const std::size_t length = std::size_t(text.size());
        if (length == 0)
            return;
        if (std::size_t(m_end - m_out) < length)
            Grow(length);
        std::memcpy(m_out, text.utf16(), length * sizeof(char16_t));
        m_out += length;
    }
    void Grow(std::size_t length);
    // A cell line made the long way; true when it holds a character beyond ASCII.
    bool PutMade(const ResultCellFrame& frame, const QString& text, int sonderzeichen);
    // The cell line of `text`, copied as it stands where it shows so, else escaped (`escape`) and made.
    bool PutShown(const ResultCellFrame& frame, QStringView text, int sonderzeichen, bool escape);

    std::vector<Column> m_columns;
    QStringList m_raceLabels;         // of the table m_columns were planned for
    std::vector<QString> m_columnNames; // of that table, "ID" too
    bool m_entriesSettled = false;    // the entry columns of this table
    // The kept lines of every list of one thread whose lines are the same: made with the same number
    // format, "Sonderzeichen" and output. Its deques never move what they hold, so a line stays where
    // the rows copy it from.
    struct Store {
        quint64 numberGeneration = 0;
        int sonderzeichen = 0;
        bool csv = false;
        std::deque<FrameLines> frames;
        std::deque<std::u16string> kept; // the kept lines' characters
    };
    static std::shared_ptr<Store> StoreFor(const ResultCellContext& context);
    std::shared_ptr<Store> m_lines; // taken at the list's first table
    std::u16string m_row;             // the row written last, up to m_out; only ever grows
    char16_t* m_out = nullptr;
    char16_t* m_end = nullptr;        // of m_row
    std::u16string m_made;            // a cell line made the long way
    QString m_scratch;                // an entry value or total composed for its cell
};
