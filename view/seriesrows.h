#pragma once
// The cells of a result table as page lines, and the rows of a series table written the quick way: a
// series page repeats the same few places and points in thousands of cells, so each such cell line is
// made once per list and copied after that. Every text comes from the same cell rules as ever
// (SeriesColumnValue, HtmlValue, the umlaut entities); only how often they run changes.

#include "view/resultlists.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

class EntryKeyValues;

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
    // The cell lines of `row` appended to `lines`, the same lines each cell's rules give; the entry keys
    // the columns show as stored are read through `entries`. True when a line holds a character beyond
    // ASCII.
    bool AppendCells(std::u16string& lines, const ResultCellContext& context, const gErgInhType& row,
                     const QStringList& raceLabels, EntryKeyValues& entries);

private:
    // The lines of the most repeated cells of the columns sharing one frame, by place or by points in
    // quarters, each twice: as it stands and struck through. An empty line is not made yet.
    struct Line {
        std::u16string text;
        bool beyondAscii = false;
    };
    struct StatusLines {
        QString status;
        Line lines[2]; // as it stands, struck through
    };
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
        std::size_t lines = 0; // index into m_frameLines
    };

    std::vector<Column> m_columns;
    QStringList m_raceLabels;         // of the table m_columns were planned for
    std::vector<FrameLines> m_frameLines;
    QString m_scratch;                // an entry value composed for its cell
};
