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

// `value` trimmed: the string itself where there is nothing to trim, so it is handed on uncopied.
inline QString TrimmedValue(const QString& value)
{
    return NothingToTrim(value) ? value : value.trimmed();
}

// The row's field, trimmed (the row's own string when there is nothing to trim), an empty one past the row's
// end.
inline QString TrimmedField(const QStringList& row, qsizetype column)
{
    return column < 0 || column >= row.size() ? QString() : TrimmedValue(row[column]);
}

// Whether two short texts are equal, compared in place: most fields are a few characters long, for which
// the library's comparison costs more in its call than in comparing.
inline bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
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
