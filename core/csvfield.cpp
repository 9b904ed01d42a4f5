#include "core/csvfield.h"

#include <QRegularExpression>

namespace {

// A number, a time or a date with a sign in front ("-3", "+1,5", "-00:01:01") is data, not a formula.
bool IsSignedNumberForCsv(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,:][0-9]+)*$"));
    return number.match(value).hasMatch();
}

} // namespace

QString CsvFieldText(const QString& value)
{
    QString guarded = value;
    // A spreadsheet runs a field starting with one of these as a formula, also behind blanks and tabs,
    // which it passes over: text from the race file must stay text, so it gets the apostrophe that marks
    // a text cell.
    qsizetype first = 0;
    while (first < value.size() && (value[first] == u' ' || value[first] == u'\t'))
        ++first;
    const QChar lead = first < value.size() ? value[first] : QChar();
    if ((lead == u'=' || lead == u'+' || lead == u'-' || lead == u'@') && !IsSignedNumberForCsv(value.mid(first)))
        guarded.prepend(u'\'');
    const bool quote = guarded.contains(u';') || guarded.contains(u'"') || guarded.contains(u'\r')
                       || guarded.contains(u'\n') || guarded != value;
    if (!quote)
        return guarded;
    QString inner = guarded;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString CsvRecord(const QStringList& values)
{
    QString record;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            record += u';';
        record += CsvFieldText(values[i]);
    }
    return record;
}

QByteArray CsvFileBytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
