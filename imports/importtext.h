#pragma once
// Reading the text files that entries are imported from: the encoding from a leading byte-order mark,
// else the race file's code page, and records cut into fields at a separator. Every line is one record:
// the recognition character (quote) is only stripped from the ends of a value, it protects neither a
// separator nor a line break, so one stray quote never swallows the lines after it.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The whole file as text: UTF-8 or UTF-16 when it begins with their byte-order mark, else Windows-1252.
// False with the error text when the file cannot be opened or read, is too large (MaxTextFileBytes) or does
// not decode in the encoding its mark announces.
bool ReadImportText(const QString& fileName, QString& text, QString& error);

// The `key` texts of a column table as strings made once: an import writes thousands of values, and a
// string made from the table's text for each would cost as much as the write.
template <typename Column, std::size_t N>
std::array<QString, N> ColumnKeyStrings(const Column (&columns)[N])
{
    std::array<QString, N> keys;
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = QString::fromUtf16(columns[i].key);
    return keys;
}

class TPreviewCells;

// Where fields end along a text: at the separator and at the line ends CR and LF. Fields are a few
// characters long, so each search is short; eight characters are compared at once where the processor
// has vector instructions, which makes a field one step or two instead of one step per character.
class TFieldEnds {
public:
    explicit TFieldEnds(QChar separator) : m_separator(separator.unicode()) {}
    // The first field end at or after `p`, else `end`.
    const char16_t* Next(const char16_t* p, const char16_t* end) const
    {
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
        for (; end - p >= 8; p += 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(block, m_separators),
                                              _mm_or_si128(_mm_cmpeq_epi16(block, lf), _mm_cmpeq_epi16(block, cr)));
            // Two bits per character, one per byte.
            if (const unsigned bits = unsigned(_mm_movemask_epi8(ends)); bits != 0)
                return p + std::countr_zero(bits) / 2;
        }
#endif
        for (; p < end; ++p)
            if (*p == m_separator || *p == u'\n' || *p == u'\r')
                return p;
        return end;
    }

private:
    char16_t m_separator;
#if defined(__SSE2__)
    __m128i m_separators = _mm_set1_epi16(short(m_separator)); // made once, not for every field
#endif
};

// Cuts the text of `cells` (TPreviewCells::Text) into rows, one per line (the lines as TextLineViews cuts
// them), each into fields as CutImportFields says; with a quote character (not a null QChar) every field is
// trimmed and stripped of it as StripTextQuote says. Line ends and separators are found in one pass along
// the text, so each character is looked at once; every field is a piece of the text. A row keeps at most
// `maxFields` fields: a line of nothing but separators must not make millions of them. True when a line
// had more.
bool CutImportRecords(TPreviewCells& cells, QChar separator, QChar quote,
                      qsizetype maxFields = std::numeric_limits<qsizetype>::max());
// The number of rows CutImportRecords makes of `text` when its lines end alike (one more for the
// last line); a file that mixes CR and LF lines has up to twice as many.
qsizetype ImportRecordCountHint(QStringView text);
// The fields of `line` as views into it (a line break in it is a character like any other): the text before
// each separator is a field, the rest after the last separator is the last field when it is not empty, so a
// trailing separator adds no field and a line without separator is one field.
using TImportFieldViews = QVarLengthArray<QStringView, 64>;
void CutImportFields(QStringView line, QChar separator, TImportFieldViews& fields);
// Appends the fields of `line` as CutImportFields cuts them; with a quote character (not a null QChar)
// every field is trimmed and stripped of it as StripTextQuote says.
void AppendImportFields(QStringView line, QChar separator, QChar quote, QStringList& fields);
// `value` without a leading `quote`, and then without a trailing one when the first quote left in it is its
// last character ("a"b" keeps its inner quote and the last).
QString StripTextQuote(const QString& value, QChar quote);
