#pragma once
// The fields of an import preview's row as the entry writer takes them. A preview's strings are handed on
// as they are wherever nothing changes, so a value goes into the race file without another copy.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>

// Whether trimming leaves `value` as it is: empty, or starting and ending with a printable ASCII character,
// which is no white space. Most fields are so; they are looked at there only, since the library's trim costs
// a call of its own for each of the hundreds of thousands of fields a large file has.
inline bool NothingToTrim(QStringView value)
{
    const auto printable = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7F; };
    return value.isEmpty() || (printable(value.front()) && printable(value.back()));
}

// `value` trimmed: `value` itself where there is nothing to trim, else `trimmed`, set to the trimmed text.
// An import hands hundreds of thousands of fields to the writer; a reference to the preview's own string
// costs neither a copy nor the count of the string's users going up and down, which takes longer than the
// rest of a field's handling.
inline const QString& TrimmedInto(const QString& value, QString& trimmed)
{
    if (NothingToTrim(value))
        return value;
    trimmed = value.trimmed();
    return trimmed;
}

// The row's field, an empty one past the row's end.
inline const QString& FieldAt(const QStringList& row, qsizetype column)
{
    static const QString none;
    return column < 0 || column >= row.size() ? none : row[column];
}

// The row's field, trimmed (the row's own string when there is nothing to trim).
inline QString TrimmedField(const QStringList& row, qsizetype column)
{
    QString trimmed;
    return TrimmedInto(FieldAt(row, column), trimmed);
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

// `field` as a string: `before` when that holds the same text, else a new one. Registrations repeat most of
// their columns (nation, class, yardstick, club, date) from one line to the next; a string shared with the
// line before is kept once, in the preview and in the race file the import writes it into.
inline QString SharedOrNew(QStringView field, const QString& before)
{
    return SameText(before, field) ? before : field.toString();
}

// `first`, `separator` and `second` in one string, made in one allocation.
inline QString JoinedFields(const QString& first, QStringView separator, const QString& second)
{
    QString joined(first.size() + separator.size() + second.size(), Qt::Uninitialized);
    QChar* out = joined.data();
    for (const QStringView part : {QStringView(first), separator, QStringView(second)})
        out = std::copy(part.begin(), part.end(), out);
    return joined;
}
