/*
 * Keeps the start times of all races and groups as cell texts between a read of the race file and
 * a write-back. Build fills the cells; typed text then passes through Refusal and CommitCell, and
 * every later cell change goes through SetCellTo, which keeps text, red mark and default flag in
 * step. WriteBack parses the texts again and stores them. A column number is also the race number,
 * while the per-race lists start at index 0, hence the index race - 1.
 */
#include "entries/starttimegrid.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"

#include <QDate>
#include <QRegularExpression>

namespace {

const QString kDayMonthYear = QStringLiteral("dd.mm.yyyy");
const QString kDefaultStartTime = QStringLiteral("00:00:00");
const QString kLastSecondOfDay = QStringLiteral("23:59:59");

// Packs a cell position into one set key: row 5, column 3 gives 5 * 2^32 + 3 = 21474836483. The
// casts through quint32 keep a negative int from spreading its sign bits over the row half.
quint64 CellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// An editor left without digits: only the mask's separators and blanks remain.
bool IsBlankEntry(const QString& text)
{
    for (const QChar c : text) {
        if (c != u'_' && c != u' ' && c != u':' && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

// A day the calendar has: "31.02.2026" is refused, not carried over into March.
bool ReadDate(const QString& text, int& seconds)
{
    if (DateTextToSeconds(text.trimmed(), seconds) != 0)
        return false;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    ParseDateTimeParts(text.trimmed(), day, month, year, hour, minute, second);
    return QDate::isValid(year, month, day);
}

// Every place of the offset's mask typed: the hours of a race over several days may have three digits.
bool IsWholeOffset(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\d{1,3}:\\d{2}:\\d{2}$"));
    return whole.match(text.trimmed()).hasMatch();
}

bool ReadTime(const QString& text, int& seconds)
{
    return TimeTextToSeconds(text.trimmed(), seconds) == 0;
}

// A race's start time is a time of day; a longer duration cannot be stored as one (the stored form
// counts hours modulo 24, so 25:00:00 would silently become 01:00:00).
bool ReadTimeOfDay(const QString& text, int& seconds)
{
    return ReadTime(text, seconds) && seconds < kSecondsPerDay;
}

// "hh:mm:ss" with the hours not taken modulo 24, so that an offset of a day or more, which this grid does
// not create but another program may have stored, is written back as it was read.
QString OffsetText(int seconds)
{
    // 90061 seconds give 25:01:01: 90061 / 3600 = 25, 90061 / 60 % 60 = 1501 % 60 = 1, and 90061 %
    // 60 = 1.
    return IntToZeroPaddedText(seconds / 3600, 2) + u':' + IntToZeroPaddedText(seconds / 60 % 60, 2) + u':'
           + IntToZeroPaddedText(seconds % 60, 2);
}

} // namespace

QString TStartTimeGrid::Undefiniert()
{
    return QStringLiteral("undefiniert");
}

QString TStartTimeGrid::CopyColumnOnlyInGroupRowsMessage()
{
    return QStringLiteral("Kopieren nur in der rel. Startverschiebung möglich!");
}

// Whatever an earlier build left is dropped first, since marks and flags belong to cell positions
// that may now mean another race or group. With no race or no group the cells stay empty, so
// IsEditable is false everywhere.
void TStartTimeGrid::Build(TData_RaceFile& raceFile, const QStringList& groupIDs, const RaceLabelFunction& raceLabel)
{
    m_races = qMax(0, raceFile.AnzWf());
    m_groupIDs = groupIDs;
    m_cells.clear();
    m_marked.clear();
    m_multiDay.clear();
    m_timeShownByDefault.clear();
    m_storedDates.clear();
    if (IsEmpty())
        return;

    m_dateFormat = raceFile.Getkey(kStammdaten, kDateFormat, 0, 0);
    const int columns = m_races + 1;
    // Four fixed rows plus one for each group, one caption column plus one for each race: 3 groups
    // and 5 races give 7 rows of 6 cells. All cells exist before any is filled, since the code
    // below assigns by index.
    m_cells = QVector<QStringList>(kFirstGroupRow + int(groupIDs.size()), QStringList());
    for (QStringList& row : m_cells) {
        for (int c = 0; c < columns; ++c)
            row.append(QString());
    }
    m_cells[kLabelRow][0] = QStringLiteral("Wettfahrt:");
    m_cells[kNameRow][0] = QStringLiteral("Wf-Name:");
    m_cells[kDateRow][0] = QStringLiteral("Start-Tag:");
    m_cells[kTimeRow][0] = QStringLiteral("Start-Zeit:");
    for (int i = 0; i < groupIDs.size(); ++i)
        m_cells[kFirstGroupRow + i][0] = raceFile.Getkey(groupIDs[i], kName, 0, 0);

    for (int r = 1; r <= m_races; ++r) {
        m_multiDay.append(raceFile.Getkey(kStammdaten, kEintaegigeWf, r, 0) == u"N");
        m_cells[kLabelRow][r] = raceLabel ? raceLabel(r) : QString::number(r);
        m_cells[kNameRow][r] = raceFile.Getkey(kStammdaten, kWettfahrtname, r, 0);
        const QString start = raceFile.Getkey(kStammdaten, kWettfahrtstart, r, 0);
        // The date is also kept as stored, because the cell holds the display form; WriteBack
        // falls back on it when the cell cannot be read.
        m_storedDates.append(ExtractDateToken(start));
        m_cells[kDateRow][r] = DateTextToDisplay(ExtractDateToken(start), m_dateFormat);
        const QString time = TimeTextToDisplay(ExtractTimeToken(start));
        // Noted before the default text goes into the cell, as afterwards a shown 00:00:00 could
        // not be told from a stored one.
        m_timeShownByDefault.append(time.isEmpty());
        m_cells[kTimeRow][r] = time.isEmpty() ? kDefaultStartTime : time;
        for (int i = 0; i < groupIDs.size(); ++i) {
            int seconds = 0;
            const bool readable = ReadTime(raceFile.Getkey(groupIDs[i], kRelStartzeit, r, 0), seconds);
            m_cells[kFirstGroupRow + i][r] = readable ? OffsetText(seconds) : Undefiniert();
        }
    }
}

QString TStartTimeGrid::Cell(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return QString();
    return m_cells[row][column];
}

QString TStartTimeGrid::GroupID(int row) const
{
    const int i = row - kFirstGroupRow;
    return i >= 0 && i < m_groupIDs.size() ? m_groupIDs[i] : QString();
}

TStartTimeGrid::RowKind TStartTimeGrid::KindOfRow(int row) const
{
    if (row == kDateRow)
        return RowKind::Date;
    if (row == kTimeRow)
        return RowKind::Time;
    return row >= kFirstGroupRow ? RowKind::Group : RowKind::Label;
}

bool TStartTimeGrid::IsMultiDayRace(int race) const
{
    return race >= 1 && race <= m_multiDay.size() && m_multiDay[race - 1];
}

bool TStartTimeGrid::IsEditable(int row, int column) const
{
    return row >= kDateRow && row < RowCount() && column >= 1 && column < ColumnCount();
}

QString TStartTimeGrid::EditMask(int row, int column) const
{
    if (!IsEditable(row, column))
        return QString();
    if (row == kDateRow)
        return m_dateFormat == kDayMonthYear ? QStringLiteral("00.00.0000;_") : QStringLiteral("0000-00-00;_");
    // A race over more than one day may start its groups a day or more after the race's start.
    return IsMultiDayRace(column) ? QStringLiteral("000:00:00;_") : QStringLiteral("00:00:00;_");
}

// In a multi-day race 05:30:00 becomes 005:30:00, which fills the mask 000:00:00 from its first
// place; 100:00:00 has nine characters and is left as it is.
QString TStartTimeGrid::EditorText(int row, int column) const
{
    const QString text = Cell(row, column);
    if (text == Undefiniert())
        return QString();
    // The three-digit hour field of a multi-day race takes a two-digit hour with a leading zero.
    if (row >= kTimeRow && IsMultiDayRace(column) && text.size() == 8 && text[2] == u':')
        return u'0' + text;
    return text;
}

bool TStartTimeGrid::IsMarked(int row, int column) const
{
    if (!IsEditable(row, column))
        return false;
    const QString text = Cell(row, column);
    int seconds = 0;
    switch (KindOfRow(row)) {
    case RowKind::Date:
        return !text.trimmed().isEmpty() && !ReadDate(text, seconds);
    case RowKind::Time:
        return text != Undefiniert() && !ReadTimeOfDay(text, seconds);
    // An offset is red for one of three reasons: it cannot be read, it is a day or more in a
    // one-day race, or CommitCell cut it back. The last needs the stored mark, since 23:59:59
    // reads as an ordinary offset.
    case RowKind::Group:
        return text != Undefiniert()
               && (!ReadTime(text, seconds) || (seconds >= kSecondsPerDay && !IsMultiDayRace(column))
                   || m_marked.contains(CellKey(row, column)));
    case RowKind::Label:
        break;
    }
    return false;
}

// Row and column are used unchecked, so a caller must have asked IsEditable or loop over valid
// ranges. The mark is removed as well as set; otherwise a new value would inherit the red of the
// one it replaces.
void TStartTimeGrid::SetCellTo(int row, int column, const QString& text, bool marked)
{
    m_cells[row][column] = text;
    if (marked)
        m_marked.insert(CellKey(row, column));
    else
        m_marked.remove(CellKey(row, column));
    NoteStartEdited(row, column);
}

void TStartTimeGrid::NoteStartEdited(int row, int column)
{
    // Only the time row makes the shown "00:00:00" the user's: a date typed beside it leaves the time unset.
    if (row == kTimeRow && column >= 1 && column <= m_timeShownByDefault.size())
        m_timeShownByDefault[column - 1] = false;
}

QString TStartTimeGrid::Refusal(int row, int column, const QString& typed) const
{
    if (!IsEditable(row, column))
        return QString();
    const QString text = typed.trimmed();
    // Nothing typed is accepted here, and CommitCell turns it into an unset cell, so emptying the
    // editor is a way to clear a value.
    if (IsBlankEntry(text))
        return QString();
    int seconds = 0;
    switch (KindOfRow(row)) {
    case RowKind::Date:
        return ReadDate(text, seconds) ? QString() : UnreadableDateMessage(typed);
    case RowKind::Time:
        if (const QString refusal = TypedTimeOfDayRefusal(text); !refusal.isEmpty())
            return refusal;
        return ReadTimeOfDay(text, seconds) ? QString() : OutOfRangeTimeMessage(text, true);
    case RowKind::Group:
        if (IsTypedTimeOutOfRange(text, false) || !IsWholeOffset(text) || !ReadTime(text, seconds))
            return OutOfRangeTimeMessage(text, false);
        return QString();
    case RowKind::Label:
        break;
    }
    return QString();
}

bool TStartTimeGrid::CommitCell(int row, int column, const QString& typed)
{
    if (!IsEditable(row, column))
        return true;
    // Refusal runs before any cell is touched, so a false result changes nothing. Past it only
    // blank or readable text is left, which makes the unset branches below the blank ones.
    if (!Refusal(row, column, typed).isEmpty())
        return false;
    const QString text = typed.trimmed();
    int seconds = 0;
    switch (KindOfRow(row)) {
    case RowKind::Date:
        if (IsBlankEntry(text) || !ReadDate(text, seconds))
            SetCellTo(row, column, QString(), false);
        else
            SetCellTo(row, column, DateTextToDisplay(text, m_dateFormat), false);
        break;
    case RowKind::Time:
        if (IsBlankEntry(text) || !ReadTimeOfDay(text, seconds))
            SetCellTo(row, column, Undefiniert(), false);
        else
            SetCellTo(row, column, SecondsToTimeText(seconds), false);
        break;
    // 25:00:00 is 90000 seconds, more than the 86400 of a day: a one-day race gets 23:59:59 with
    // the mark, a multi-day race keeps 25:00:00 through OffsetText. 01:30:00 is 5400 seconds and
    // takes the last branch.
    case RowKind::Group:
        if (IsBlankEntry(text) || !ReadTime(text, seconds))
            SetCellTo(row, column, Undefiniert(), false);
        else if (seconds >= kSecondsPerDay && !IsMultiDayRace(column))
            SetCellTo(row, column, kLastSecondOfDay, true);
        else if (seconds >= kSecondsPerDay)
            SetCellTo(row, column, OffsetText(seconds), false); // a group starting a day or more later
        else
            SetCellTo(row, column, SecondsToTimeText(seconds), false);
        break;
    case RowKind::Label:
        break;
    }
    return true;
}

QString TStartTimeGrid::UnreadableDateMessage(const QString& typed)
{
    return QStringLiteral("Kein gültiges Datum: ") + typed.trimmed();
}

// For a time cell this counts as an edit, so the default flag goes too and WriteBack stores the
// start without a time.
void TStartTimeGrid::ClearCell(int row, int column)
{
    if (IsEditable(row, column))
        SetCellTo(row, column, Undefiniert(), false);
}

bool TStartTimeGrid::CopyToColumn(int row, int column)
{
    if (RowCount() <= kFirstGroupRow || !IsEditable(row, column))
        return false;
    if (row < kFirstGroupRow)
        return false;
    // Copied by value, since the loop also rewrites the cell it came from. The mark travels with
    // the text: a cut-back 23:59:59 stays red in the target rows.
    const QString text = m_cells[row][column];
    const bool marked = m_marked.contains(CellKey(row, column));
    for (int r = kFirstGroupRow; r < RowCount(); ++r)
        SetCellTo(r, column, text, marked);
    return true;
}

// In the time row this drops the default flag of every race, so copying a merely shown 00:00:00
// makes it a real start time for all races at the next WriteBack.
bool TStartTimeGrid::CopyToRow(int row, int column)
{
    if (!IsEditable(row, column))
        return false;
    const QString text = m_cells[row][column];
    const bool marked = m_marked.contains(CellKey(row, column));
    for (int c = 1; c < ColumnCount(); ++c)
        SetCellTo(row, c, text, marked);
    return true;
}

void TStartTimeGrid::WriteBack(TData_RaceFile& raceFile) const
{
    if (IsEmpty())
        return;
    // Date and time are judged apart, so one can be stored while the other is missing. The time
    // stays empty when it is only a shown default, is unset or cannot be read.
    for (int r = 1; r <= m_races; ++r) {
        QString date, time;
        const QString& dateCell = m_cells[kDateRow][r];
        int daySeconds = 0;
        if (IsBlankEntry(dateCell.trimmed()))
            date.clear();
        else if (!ReadDate(dateCell, daySeconds) || DateTextToFileFormat(dateCell.trimmed(), date) != 0)
            date = m_storedDates[r - 1]; // a date that cannot be read changes nothing
        int seconds = 0;
        const QString& timeCell = m_cells[kTimeRow][r];
        if (!m_timeShownByDefault[r - 1] && timeCell != Undefiniert() && ReadTimeOfDay(timeCell, seconds))
            time = SecondsToTimeText(seconds);
        // The store trims, so a missing part leaves no blank behind.
        raceFile.Setkey(kStammdaten, kWettfahrtstart, r, 0, date + u' ' + time);
    }
    // Each group gets an entry for every race: an unset offset is written as empty text, which
    // replaces an older value instead of leaving it behind.
    for (int i = 0; i < m_groupIDs.size(); ++i) {
        const QStringList& row = m_cells[kFirstGroupRow + i];
        for (int r = 1; r <= m_races; ++r) {
            int seconds = 0;
            const bool readable = row[r] != Undefiniert() && ReadTime(row[r], seconds);
            raceFile.Setkey(m_groupIDs[i], kRelStartzeit, r, 0, readable ? OffsetText(seconds) : QString());
        }
    }
}
