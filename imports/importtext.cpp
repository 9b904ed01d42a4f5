#include "imports/importtext.h"

#include "core/textlistfile.h"

#include <QFile>

bool ReadImportBytes(const QString& fileName, QByteArray& bytes, QString& error)
{
    bytes.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool ReadImportText(const QString& fileName, QString& text, QString& error)
{
    text.clear();
    QByteArray bytes;
    if (!ReadImportBytes(fileName, bytes, error))
        return false;
    IniDocument::Encoding encoding;
    text = DecodeTextWithBom(bytes, encoding);
    return true;
}

namespace {

bool IsLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Steps over one line ending at `i` (CR LF counts as one).
void SkipLineEnd(const QString& text, qsizetype& i, int& line)
{
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    ++i;
    ++line;
}

} // namespace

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
            QString field;
            bool rawText = false; // the field's text in the file is not empty
            qsizetype start = i;
            // Blanks before an opening quote belong to the layout, unless the blank separates fields.
            if (!quote.isNull() && separator != u' ')
                while (start < n && text[start] == u' ')
                    ++start;
            if (!quote.isNull() && start < n && text[start] == quote) {
                rawText = true;
                i = start + 1;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == quote) {
                        if (i + 1 < n && text[i + 1] == quote) {
                            field += quote;
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed) {
                    record.fault = ImportTextFaults::OpenQuote;
                } else {
                    while (i < n && text[i] == u' ' && separator != u' ')
                        ++i;
                    if (i < n && text[i] != separator && !IsLineEnd(text[i])) {
                        if (record.fault.isEmpty())
                            record.fault = ImportTextFaults::TextAfterQuote;
                        while (i < n && text[i] != separator && !IsLineEnd(text[i]))
                            ++i;
                    }
                }
            } else {
                while (i < n && text[i] != separator && !IsLineEnd(text[i]))
                    field += text[i++];
                rawText = !field.isEmpty();
            }
            if (i < n && text[i] == separator) {
                record.fields.append(field);
                ++i;
                continue;
            }
            if (rawText || record.fields.isEmpty())
                record.fields.append(field);
            if (i < n)
                SkipLineEnd(text, i, line);
            break;
        }
        records.append(record);
    }
    return records;
}
