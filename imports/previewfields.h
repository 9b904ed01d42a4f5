#pragma once
// The fields of an import preview's row as the entry writer takes them. A preview's strings are handed on
// as they are wherever nothing changes, so a value goes into the race file without another copy.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>

// The row's field, trimmed (trimmed() hands back the row's own string when there is nothing to trim), an
// empty one past the row's end.
inline QString TrimmedField(const QStringList& row, qsizetype column)
{
    return column < 0 || column >= row.size() ? QString() : row[column].trimmed();
}

// `field` as a string: `before` when that holds the same text, else a new one. Registrations repeat most of
// their columns (nation, class, yardstick, club, date) from one line to the next; a string shared with the
// line before is kept once, in the preview and in the race file the import writes it into.
inline QString SharedOrNew(QStringView field, const QString& before)
{
    return before.size() == field.size() && before == field ? before : field.toString();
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
