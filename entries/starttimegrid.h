#pragma once
// The start-time grid of the scoring-group window as plain data: for every race its start date and start
// time (STAMMDATEN "wettfahrtstart") and for every scoring group its start offset from the race's start
// (group key "RelStartzeit"). The window shows the cells and hands every committed edit to this class,
// which decides the cell text and its marking once, when the edit is committed; showing the grid never
// changes a cell. Every write-back replaces the stored values of every race and every group.
//
// Layout: rows 0 and 1 are labels, row 2 the start dates, row 3 the start times, rows 4.. the groups in
// group order; column 0 holds the row captions, columns 1..R the races.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TData_RaceFile;

class TStartTimeGrid {
public:
    static constexpr int kLabelRow = 0;
    static constexpr int kNameRow = 1;
    static constexpr int kDateRow = 2;
    static constexpr int kTimeRow = 3;
    static constexpr int kFirstGroupRow = 4;

    // The text of a cell whose value is not set.
    static QString Undefiniert();
    // The message when "Kopieren in Spalte" is used outside the group rows.
    static QString CopyColumnOnlyInGroupRowsMessage();

    // Race labels of row 0 (race number to label). The window passes the engine's race labels.
    using RaceLabelFunction = std::function<QString(int race)>;

    // Fills the grid from the race file; `groupIDs` are the scoring groups in group order.
    void Build(TData_RaceFile& raceFile, const QStringList& groupIDs, const RaceLabelFunction& raceLabel);

    // No group or no race: the window hides the grid.
    bool IsEmpty() const { return m_races == 0 || m_groupIDs.isEmpty(); }
    int RowCount() const { return m_cells.size(); }
    int ColumnCount() const { return m_cells.isEmpty() ? 0 : int(m_cells.first().size()); }
    int RaceCount() const { return m_races; }
    QString Cell(int row, int column) const;
    QString GroupID(int row) const;

    // Rows 2 and below in race columns; the labels and captions cannot be selected.
    bool IsEditable(int row, int column) const;
    // The editor's input mask for a cell (Qt notation; "0" is an optional digit, "_" the blank).
    QString EditMask(int row, int column) const;
    // The text the editor starts with: empty for a cell that is not set.
    QString EditorText(int row, int column) const;
    // True when the cell is shown red: a date or time that cannot be read, or an offset that was cut
    // back to the end of the day.
    bool IsMarked(int row, int column) const;

    // The message that refuses a text typed into a cell, empty when the cell takes it: a date its month
    // has, a whole time a clock shows (a start time of day; a group offset of a day or more in a race
    // over several days), or nothing typed. A half-typed time ("11:44:") or date is refused like one no
    // clock or calendar shows, never stored as "not set".
    QString Refusal(int row, int column, const QString& typed) const;
    // A value typed into a cell and committed. A readable group offset of a day or more is kept in a race
    // over several days (its group starts a day or more later) and becomes 23:59:59 (marked) in a one-day
    // race. A text Refusal refuses leaves the cell and the file as they were and returns false.
    bool CommitCell(int row, int column, const QString& typed);
    static QString UnreadableDateMessage(const QString& typed);
    // The delete key and "Löschen Datum/Zeit": the cell becomes "undefiniert".
    void ClearCell(int row, int column);
    // "Kopieren in Spalte": copies a group cell into every group row of its column; false (nothing
    // changes) when the cell is not in a group row.
    bool CopyToColumn(int row, int column);
    // "Kopieren in Zeile": copies the cell into every race column of its row (rows 1 and below).
    bool CopyToRow(int row, int column);

    // Stores every race's start and every group's offsets. A race whose start time the grid only shows
    // as "00:00:00" because none was stored keeps that time unset until its time cell is edited.
    void WriteBack(TData_RaceFile& raceFile) const;

private:
    enum class RowKind { Label, Date, Time, Group };
    RowKind KindOfRow(int row) const;
    bool IsMultiDayRace(int race) const;
    void SetCellTo(int row, int column, const QString& text, bool marked);
    void NoteStartEdited(int row, int column);

    int m_races = 0;
    QStringList m_groupIDs;
    QString m_dateFormat;
    QVector<bool> m_multiDay;          // index race - 1
    QVector<bool> m_timeShownByDefault; // index race - 1
    QStringList m_storedDates;          // index race - 1, the date part of the stored start
    QVector<QStringList> m_cells;
    QSet<quint64> m_marked; // row << 32 | column, for values whose marking cannot be read from the text
};
