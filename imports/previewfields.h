#pragma once
// The fields of an import preview's row as the entry writer takes them. A preview's strings are handed on
// as they are wherever nothing changes, so a value goes into the race file without another copy.

#include <QString>
#include <QStringList>
#include <QStringView>

// The row's field, trimmed; the row's own string when there is nothing to trim, an empty one past the row's
// end.
inline QString TrimmedField(const QStringList& row, qsizetype column)
{
    if (column < 0 || column >= row.size())
        return QString();
    const QString& field = row[column];
    const QStringView trimmed = QStringView(field).trimmed();
    return trimmed.size() == field.size() ? field : trimmed.toString();
}

// `first`, `separator` and `second` in one string, made in one allocation.
inline QString JoinedFields(const QString& first, QStringView separator, const QString& second)
{
    QString joined;
    joined.reserve(first.size() + separator.size() + second.size());
    joined.append(first).append(separator).append(second);
    return joined;
}
