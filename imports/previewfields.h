#pragma once
// The cells of an import preview and the fields of its rows as the entry writer takes them. A preview
// keeps the file's text and its cells as pieces of it, so reading a file makes no string per field and
// no list per row; a field becomes a string only on its way into the race file, through one string
// reused from field to field.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A printable ASCII character, U+0021 to U+007E, which is no white space: one comparison.
inline bool IsPrintableAscii(char16_t c)
{
    return char16_t(c - u'!') <= char16_t(u'~' - u'!');
}

// Whether trimming leaves `value` as it is: empty, or starting and ending with a printable ASCII character.
// Most fields are so; they are looked at there only, since the library's trim costs a call of its own for
// each of the hundreds of thousands of fields a large file has.
inline bool NothingToTrim(QStringView value)
{
    return value.isEmpty() || (IsPrintableAscii(value.front().unicode()) && IsPrintableAscii(value.back().unicode()));
}

// `value` without the white space at its ends (the part of it that QString::trimmed keeps).
inline QStringView TrimmedView(QStringView value)
{
    return NothingToTrim(value) ? value : value.trimmed();
}

// Whether two short texts are equal, compared in place: most fields are a few characters long, for which
// the library's comparison costs more in its call than in comparing.
inline bool SameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    // A plain loop, which the compiler leaves as it is: std::equal becomes a call of memcmp.
    const char16_t* const x = a.utf16();
    const char16_t* const y = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// `field` as a string: `before` when that holds the same text, else a new one. Entries repeat most of their
// values (nation, class, club) from one to the next; a string shared with the one before is kept once.
inline QString SharedOrNew(QStringView field, const QString& before)
{
    return SameText(before, field) ? before : field.toString();
}

// A field as the string the entry writer takes: its characters copied into one string kept from field to
// field. The writer copies what it stores, so the string keeps its room and no field allocates; where
// anything holds on to the string, the next field makes it a new one, as a string shared is never changed.
// The string given stays valid until the next call; a value made of two fields takes two of these. One
// for each column keeps the size most of the time (nation, class, club, dates), and the string is only
// resized, a call of the library's, where the size changes.
class TFieldString {
public:
    const QString& Of(QStringView field)
    {
        if (field.isEmpty())
            return Empty();
        if (m_string.size() != field.size())
            m_string.resize(field.size());
        // A plain loop: fields are a few characters long, for which a call of memcpy costs more.
        const char16_t* const from = field.utf16();
        QChar* const to = m_string.data();
        for (qsizetype i = 0; i < field.size(); ++i)
            to[i] = QChar(from[i]);
        return m_string;
    }
    // The parts one after the other, as one field.
    const QString& Joined(std::initializer_list<QStringView> parts)
    {
        qsizetype size = 0;
        for (const QStringView part : parts)
            size += part.size();
        if (size == 0)
            return Empty();
        if (m_string.size() != size)
            m_string.resize(size);
        QChar* out = m_string.data();
        for (const QStringView part : parts)
            out = std::copy(part.begin(), part.end(), out);
        return m_string;
    }

private:
    static const QString& Empty()
    {
        static const QString empty = QStringLiteral("");
        return empty;
    }
    QString m_string;
};

// The cells of a preview, row after row in one flat list. A cell is a piece of the text the preview was
// cut from, which it keeps, or of its own characters: what the file does not hold as shown (column names,
// a status, a field with characters taken out). A file of 20,000 registrations has half a million cells;
// a string for each and a list per row, made and freed, cost as much as reading and cutting the file.
class TPreviewCells {
    // Offsets and lengths fit 31 bits: files are read up to 64 MB, and a preview's own texts are shorter.
    using Offset = std::uint32_t;
    // Two plain words, which a cell is made and read with in one step each (a field of bits costs a read
    // and a mask to make).
    struct Cell {
        static constexpr Offset kOwn = Offset(1) << 31; // in `length`: a piece of m_own, else of m_text
        Offset at = 0;
        Offset length = 0; // with kOwn
        Offset Length() const { return length & ~kOwn; }
        bool IsOwn() const { return (length & kOwn) != 0; }
    };

public:
    // The text the cells are pieces of, kept (shared, not copied) for as long as the preview.
    void SetText(const QString& text) { m_text = text; }
    const QString& Text() const { return m_text; }

    qsizetype RowCount() const { return qsizetype(m_rowStarts.size()); }
    bool IsEmpty() const { return m_rowStarts.empty(); }
    qsizetype FieldCount(qsizetype row) const { return RowEnd(row) - RowStart(row); }
    // The cell, empty past the row's end (or outside the rows).
    QStringView Field(qsizetype row, qsizetype column) const
    {
        if (row < 0 || row >= RowCount() || column < 0)
            return QStringView();
        const qsizetype at = RowStart(row) + column;
        return at < RowEnd(row) ? View(m_cells[size_t(at)]) : QStringView();
    }
    // One row's cells, read column by column without finding the row again; valid while no cell is added.
    class Row {
    public:
        qsizetype size() const { return m_count; }
        // The cell, empty past the row's end.
        QStringView operator[](qsizetype column) const
        {
            return column >= 0 && column < m_count ? m_cells->View(m_first[column]) : QStringView();
        }

    private:
        friend class TPreviewCells;
        Row(const TPreviewCells* cells, qsizetype row)
            : m_cells(cells), m_first(cells->m_cells.data() + cells->RowStart(row)), m_count(cells->FieldCount(row))
        {
        }
        const TPreviewCells* m_cells;
        const Cell* m_first;
        qsizetype m_count;
    };
    Row RowAt(qsizetype row) const { return Row(this, row); }
    // The row's cells as strings.
    QStringList RowTexts(qsizetype row) const
    {
        QStringList texts;
        for (qsizetype c = 0; c < FieldCount(row); ++c)
            texts.append(Field(row, c).toString());
        return texts;
    }
    // The widest row's cell count.
    qsizetype ColumnCount() const
    {
        qsizetype widest = 0;
        for (qsizetype r = 0; r < RowCount(); ++r)
            widest = std::max(widest, FieldCount(r));
        return widest;
    }

    // Making the cells: a row is begun, then its cells added in column order.
    void Reserve(qsizetype rows, qsizetype cells)
    {
        m_rowStarts.reserve(size_t(rows));
        m_cells.reserve(size_t(cells));
    }
    void BeginRow() { m_rowStarts.push_back(m_cells.size()); }
    // A piece of Text().
    void AddTextField(QStringView field)
    {
        const char16_t* const text = TextChars();
        Q_ASSERT(field.isEmpty() || (field.utf16() >= text && field.utf16() + field.size() <= text + m_text.size()));
        m_cells.push_back(field.isEmpty() ? Cell{} : Cell{Offset(field.utf16() - text), Offset(field.size())});
    }
    // A text of the preview's own.
    void AddOwnField(QStringView text)
    {
        m_cells.push_back(Own(text));
    }
    // The cell of an earlier row again (the same piece of text, not copied).
    void AddFieldOf(qsizetype row, qsizetype column)
    {
        const Cell cell = m_cells[size_t(RowStart(row) + column)]; // before the list may move
        m_cells.push_back(cell);
    }
    // The cell given a text of the preview's own in place of what it held; a row has no cell past its end.
    void SetOwnField(qsizetype row, qsizetype column, QStringView text)
    {
        if (row >= 0 && row < RowCount() && column >= 0 && column < FieldCount(row))
            m_cells[size_t(RowStart(row) + column)] = Own(text);
    }

private:
    const char16_t* TextChars() const { return QStringView(m_text).utf16(); }
    qsizetype RowStart(qsizetype row) const { return qsizetype(m_rowStarts[size_t(row)]); }
    // A row ends where the next begins, the last with the cells.
    qsizetype RowEnd(qsizetype row) const
    {
        return qsizetype(size_t(row) + 1 < m_rowStarts.size() ? m_rowStarts[size_t(row) + 1] : m_cells.size());
    }
    QStringView View(const Cell& cell) const
    {
        if (cell.length == 0)
            return QStringView();
        return QStringView((cell.IsOwn() ? m_own.data() : TextChars()) + cell.at, qsizetype(cell.Length()));
    }
    Cell Own(QStringView text)
    {
        if (text.isEmpty())
            return Cell{};
        const Cell cell{Offset(m_own.size()), Offset(text.size()) | Cell::kOwn};
        m_own.insert(m_own.end(), text.utf16(), text.utf16() + text.size());
        return cell;
    }

    QString m_text;
    std::vector<char16_t> m_own;
    std::vector<Cell> m_cells;
    std::vector<size_t> m_rowStarts; // where each row's cells begin in m_cells
};
