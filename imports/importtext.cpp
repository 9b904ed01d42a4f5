#include "imports/importtext.h"

#include "core/textlistfile.h"
#include "imports/previewfields.h"

#include <algorithm>
#include <cstdint>
#include <utility>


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

bool IsLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

// A field trimmed and stripped of the quote.
[[gnu::noinline]] QStringView TrimmedAndStripped(QStringView field, QChar quote)
{
    return StrippedOfQuote(TrimmedView(field), quote);
}

// A field trimmed and stripped of the quote, with a quote character (not null); as it stands without one.
QStringView FieldValue(QStringView field, char16_t quote)
{
    if (quote == 0 || field.isEmpty())
        return field;
    // Most fields start and end with a printable ASCII character that is not the quote, which neither
    // trimming nor the quote shortens: two comparisons each, and the rest is left out of line.
    const auto kept = [quote](char16_t c) { return IsPrintableAscii(c) && c != quote; };
    if (kept(field.front().unicode()) && kept(field.back().unicode()))
        return field;
    return TrimmedAndStripped(field, QChar(quote));
}
} // namespace

// The records a file of CR LF, LF or CR lines has (and a few less when a file mixes them): the list of
// records is made once at its size. A block's counts fit in 16 bits, and sums that narrow fill a vector
// with as many characters as it holds.
qsizetype ImportRecordCountHint(QStringView text)
{
    constexpr qsizetype kBlock = 4096;
    const char16_t* const chars = text.utf16();
    qsizetype lf = 0, cr = 0;
    for (qsizetype from = 0; from < text.size(); from += kBlock) {
        const qsizetype to = std::min(text.size(), from + kBlock);
        std::uint16_t blockLf = 0, blockCr = 0;
        for (qsizetype i = from; i < to; ++i) {
            blockLf += chars[i] == u'\n';
            blockCr += chars[i] == u'\r';
        }
        lf += blockLf;
        cr += blockCr;
    }
    return std::max(lf, cr) + 1;
}

QString StripTextQuote(const QString& value, QChar quote)
{
    return StrippedOfQuote(value, quote).toString();
}

void CutImportFields(QStringView line, QChar separator, TImportFieldViews& fields)
{
    // One plain pass: fields are a few characters long and many are empty, so a search per field would
    // cost more in setting out than in searching.
    fields.clear();
    const char16_t sep = separator.unicode();
    const char16_t* p = line.utf16();
    const char16_t* const end = p + line.size();
    const char16_t* start = p;
    for (; p < end; ++p) {
        if (*p == sep) {
            fields.append(QStringView(start, p));
            start = p + 1;
        }
    }
    if (start < end || fields.isEmpty())
        fields.append(QStringView(start, end));
}

void AppendImportFields(QStringView line, QChar separator, QChar quote, QStringList& fields)
{
    TImportFieldViews cut;
    CutImportFields(line, separator, cut);
    fields.reserve(fields.size() + cut.size());
    for (const QStringView field : std::as_const(cut))
        fields.append(FieldValue(field, quote.unicode()).toString());
}

bool CutImportRecords(TPreviewCells& cells, QChar separator, QChar quote, qsizetype maxFields)
{
    const QStringView text = cells.Text();
    if (text.isEmpty())
        return false;
    const TFieldEnds fieldEnds(separator);
    const char16_t q = quote.unicode();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    bool cut = false;
    while (p < end) {
        cells.BeginRow();
        qsizetype fields = 0; // in the line, those beyond `maxFields` too
        const char16_t* start = p;
        for (;;) {
            p = fieldEnds.Next(p, end);
            if (p == end || IsLineEnd(*p))
                break;
            if (fields++ < maxFields)
                cells.AddTextField(FieldValue(QStringView(start, p), q));
            start = ++p;
        }
        if (start < p || fields == 0) {
            if (fields++ < maxFields)
                cells.AddTextField(FieldValue(QStringView(start, p), q));
        }
        cut = cut || fields > maxFields;
        if (p < end)
            p += *p == u'\r' && p + 1 < end && p[1] == u'\n' ? 2 : 1;
    }
    return cut;
}
