#include "imports/importtext.h"

#include "core/textlistfile.h"

#include <algorithm>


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

namespace {

QStringView StrippedOfQuote(QStringView value, QChar quote)
{
    if (value.startsWith(quote))
        value = value.sliced(1);
    // The first quote left is the last character: the value ends in it and has none before.
    const char16_t q = quote.unicode();
    if (!value.isEmpty() && value.back() == quote
        && std::find(value.utf16(), value.utf16() + value.size() - 1, q) == value.utf16() + value.size() - 1)
        value.chop(1);
    return value;
}

} // namespace

QString StripTextQuote(const QString& value, QChar quote)
{
    return StrippedOfQuote(value, quote).toString();
}

void CutImportFields(QStringView line, QChar separator, TImportFieldViews& fields)
{
    fields.clear();
    const char16_t sep = separator.unicode();
    const char16_t* p = line.utf16();
    const char16_t* const end = p + line.size();
    for (const char16_t* start = p;; start = ++p) {
        while (p < end && *p != sep)
            ++p;
        if (p < end) {
            fields.append(QStringView(start, p));
            continue;
        }
        if (start < end || fields.isEmpty())
            fields.append(QStringView(start, end));
        return;
    }
}

// Each field is made once, from its trimmed and stripped view, into a list of the right size: a large file
// has hundreds of thousands of fields, and a copy per step (cut, trim, strip) and a list that grows field
// by field cost several times the reading of the file.
void AppendImportFields(QStringView line, QChar separator, QChar quote, QStringList& fields)
{
    TImportFieldViews cut;
    CutImportFields(line, separator, cut);
    fields.reserve(fields.size() + cut.size());
    for (const QStringView field : std::as_const(cut))
        fields.append((quote.isNull() ? field : StrippedOfQuote(field.trimmed(), quote)).toString());
}

QList<TImportRecord> SplitImportRecords(const QString& text, QChar separator, QChar quote)
{
    const QList<QStringView> lines = TextLineViews(text);
    QList<TImportRecord> records;
    records.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TImportRecord& record = records.emplace_back();
        record.line = int(i + 1);
        AppendImportFields(lines[i], separator, quote, record.fields);
    }
    return records;
}
