#include "imports/importtext.h"

#include "core/textlistfile.h"


bool ReadImportText(const QString& fileName, QString& text, QString& error)
{
    text.clear();
    QByteArray bytes;
    if (!ReadBoundedFile(fileName, bytes, error))
        return false;
    IniDocument::Encoding encoding;
    if (!DecodeTextChecked(bytes, text, encoding, error)) {
        text.clear();
        return false;
    }
    return true;
}

QString StripTextQuote(const QString& value, QChar quote)
{
    QString stripped = value;
    if (stripped.startsWith(quote))
        stripped.remove(0, 1);
    if (!stripped.isEmpty() && stripped.indexOf(quote) == stripped.size() - 1)
        stripped.chop(1);
    return stripped;
}

QList<TImportRecord> SplitImportRecords(const QString& text, QChar separator, QChar quote)
{
    QList<TImportRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        TImportRecord record;
        record.line = line;
        while (true) {
            const qsizetype start = i;
            while (i < n && text[i] != separator && text[i] != u'\n' && text[i] != u'\r')
                ++i;
            const QString field = text.mid(start, i - start);
            if (i < n && text[i] == separator) {
                record.fields.append(field);
                ++i;
                continue;
            }
            if (!field.isEmpty() || record.fields.isEmpty())
                record.fields.append(field);
            if (i < n) { // a line ending; CR LF counts as one
                if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                    ++i;
                ++i;
            }
            ++line;
            break;
        }
        if (!quote.isNull())
            for (QString& field : record.fields)
                field = StripTextQuote(field.trimmed(), quote);
        records.append(std::move(record));
    }
    return records;
}
