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

// The characters that end a field: the separator and the two line ends. Those below 64 (every separator
// the import offers) are bits of one word, so a character costs one comparison and one bit test.
class FieldEnds {
public:
    explicit FieldEnds(char16_t separator)
        : m_separator(separator),
          m_low(Bit(u'\n') | Bit(u'\r') | (separator < kLow ? Bit(separator) : 0))
    {
    }
    // The first field end at or after `p`, else `end`.
    const char16_t* Next(const char16_t* p, const char16_t* end) const
    {
        // The library's search goes four characters a step.
        return std::find_if(p, end, [this](char16_t c) { return c < kLow ? ((m_low >> c) & 1) != 0 : c == m_separator; });
    }

private:
    static constexpr char16_t kLow = 64;
    static constexpr std::uint64_t Bit(char16_t c) { return std::uint64_t(1) << c; }
    char16_t m_separator;
    std::uint64_t m_low;
};

// A field trimmed and stripped of the quote, with a quote character; as it stands without one.
QStringView FieldValue(QStringView field, QChar quote)
{
    return quote.isNull() ? field : StrippedOfQuote(TrimmedView(field), quote);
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
        fields.append(FieldValue(field, quote).toString());
}

bool CutImportRecords(TPreviewCells& cells, QChar separator, QChar quote, qsizetype maxFields)
{
    const QStringView text = cells.Text();
    if (text.isEmpty())
        return false;
    const FieldEnds fieldEnds(separator.unicode());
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
                cells.AddTextField(FieldValue(QStringView(start, p), quote));
            start = ++p;
        }
        if (start < p || fields == 0) {
            if (fields++ < maxFields)
                cells.AddTextField(FieldValue(QStringView(start, p), quote));
        }
        cut = cut || fields > maxFields;
        if (p < end)
            p += *p == u'\r' && p + 1 < end && p[1] == u'\n' ? 2 : 1;
    }
    return cut;
}
