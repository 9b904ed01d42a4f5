#pragma once
// A CSV file read back as a spreadsheet opens it, for the tests of the program's CSV writers: a UTF-8
// byte-order mark makes the bytes UTF-8, without one they are the desktop's code page (Windows-1252);
// records are cut at ";" outside double quotes, a quoted field may hold ";", line breaks and doubled
// quotes. A cell whose text starts, behind blanks and tabs, with "=", "+", "-" or "@" and is no number,
// time or date runs as a formula; an apostrophe in front of a cell marks it as text and is not shown.

#include "core/ansicodepage.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct SpreadsheetCell {
    QString shown;        // what the cell shows (for a formula: its text)
    bool formula = false; // the spreadsheet would run it
};
using SpreadsheetRow = QList<SpreadsheetCell>;

inline SpreadsheetCell SpreadsheetCellOf(const QString& field)
{
    SpreadsheetCell cell;
    if (field.startsWith(u'\'')) {
        cell.shown = field.mid(1);
        return cell;
    }
    cell.shown = field;
    qsizetype first = 0;
    while (first < field.size() && (field[first] == u' ' || field[first] == u'\t'))
        ++first;
    static const QRegularExpression numberTimeOrDate(QStringLiteral("^[-+]?[0-9]+([.,:][0-9]+)*$"));
    const QString text = field.mid(first);
    cell.formula = !text.isEmpty() && QStringLiteral("=+-@").contains(text[0])
                   && !numberTimeOrDate.match(text).hasMatch();
    return cell;
}

inline QList<SpreadsheetRow> SpreadsheetRows(const QByteArray& bytes)
{
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : FromAnsi(bytes);
    QList<SpreadsheetRow> rows;
    SpreadsheetRow row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endField = [&] {
        row.append(SpreadsheetCellOf(field));
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u';') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endField();
            rows.append(row);
            row.clear();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !row.isEmpty()) {
        endField();
        rows.append(row);
    }
    return rows;
}
