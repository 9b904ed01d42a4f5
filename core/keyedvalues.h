#pragma once
// The value texts of the race file: two-level lists (elements separated by U+00FF, sub-elements by
// U+00FE), typed comparison against defaults, and the escaping of values for the file.
// These helpers work on a value text alone and touch no document.

#include "core/keytable.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

constexpr char16_t ElementSeparator = 0x00FF;    // "ÿ"
constexpr char16_t SubElementSeparator = 0x00FE; // "þ"

// Equality of two value texts under a key type: identical texts, or for numeric keys equal values
// (whole numbers by value, decimal numbers to eight decimals).
bool TypedEqual(const QString& a, const QString& b, KEYTYP_type typ);

// Every U+00FF and U+00FE becomes a blank.
QString ClearDelimitersInString(const QString& s);
QString StringToIniFileString(const QString& s, KEYTYP_type typ);
QString StringFromIniFileString(const QString& s, KEYTYP_type typ);
QString GetValueAtIndex(const QString& s, int idx1, int idx2, const QString& defaultvalue);
// Sets `changed` when the addressed value really changes (typed comparison).
QString SetValueAtIndex(const QString& s, int idx1, int idx2, const QString& ValueSet,
                        const QString& ValueDefault, KEYTYP_type Kt, bool& changed);
// Sets `changed` when text is removed.
QString TruncateAtIndex(const QString& s, int idx1, int idx2, bool& changed);
QString OptimizeKeyString(const QString& s);

// Setting `value` at (idx1, idx2) of a key whose stored text (escaped, as the file holds it) is `stored`:
// the value trimmed, its separators made blanks, passed through the code page and set into the text,
// which is optimised and escaped again.
struct TSetkeyText {
    QString stored;            // the key's new stored text; empty when the key is to go
    bool changed = false;      // the addressed value changed (typed comparison)
    bool storedAsGiven = true; // false when the code page lacks one of the value's characters
    QString given;             // then the value as asked for, trimmed and without separators
};
TSetkeyText SetkeyText(const QString& stored, int idx1, int idx2, const QString& value, const QString& valueDefault,
                       KEYTYP_type typ);

// Copies `count` characters from `in` to `out` (not overlapping). Names and values are a few characters
// long: up to 16 of them are copied by two moves of a fixed size that may overlap (each one load and one
// store), which costs less than a loop or a call of the C library.
inline void CopyShortText(char16_t* out, const char16_t* in, size_t count)
{
    const auto move = [out, in, count](auto piece) {
        constexpr size_t chars = sizeof piece / sizeof(char16_t);
        std::memcpy(&piece, in, sizeof piece);
        std::memcpy(out, &piece, sizeof piece);
        std::memcpy(&piece, in + count - chars, sizeof piece);
        std::memcpy(out + count - chars, &piece, sizeof piece);
    };
    struct Eight {
        quint64 a, b;
    };
    if (count >= 4) {
        if (count < 8)
            move(quint64{});
        else if (count <= 16)
            move(Eight{});
        else
            std::memcpy(out, in, count * sizeof(char16_t));
    } else if (count >= 2) {
        move(quint32{});
    } else if (count == 1) {
        *out = *in;
    }
}

// A writer's text that grows at its end (an entry writer's pending section): characters are added
// without the zero-fill and the checks a vector makes for each few added, which a row of an import does
// some fifty times. What `resize` adds is left for the caller to write.
class TextRoom {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char16_t* data() { return m_chars.get(); }
    const char16_t* data() const { return m_chars.get(); }
    char16_t* end() { return m_chars.get() + m_size; }
    void clear() { m_size = 0; }
    // Room for `count` more characters at the end, which the text then has; the caller writes them.
    char16_t* Extend(size_t count)
    {
        if (m_capacity - m_size < count) [[unlikely]]
            Grow(count);
        char16_t* const at = m_chars.get() + m_size;
        m_size += count;
        return at;
    }
    void resize(size_t size)
    {
        if (size > m_size)
            Extend(size - m_size);
        m_size = size;
    }
    void push_back(char16_t c) { *Extend(1) = c; }
    // Appends [first, last), which may lie in the text itself.
    void Append(const char16_t* first, const char16_t* last)
    {
        const size_t count = size_t(last - first);
        if (m_capacity - m_size < count) [[unlikely]] {
            AppendGrowing(first, count);
            return;
        }
        CopyShortText(m_chars.get() + m_size, first, count); // a piece of the text is never where it goes
        m_size += count;
    }
    // As the vector's, at the end only.
    void insert(char16_t* at, const char16_t* first, const char16_t* last)
    {
        Q_ASSERT(at == end());
        (void)at;
        Append(first, last);
    }
    void insert(char16_t* at, size_t count, char16_t c)
    {
        Q_ASSERT(at == end());
        (void)at;
        std::fill_n(Extend(count), count, c);
    }

private:
    // Makes room for `count` more characters, at least doubling; the old characters stay where they were
    // until the returned buffer goes.
    std::unique_ptr<char16_t[]> Grow(size_t count);
    void AppendGrowing(const char16_t* first, size_t count);

    std::unique_ptr<char16_t[]> m_chars;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// SetkeyText(stored, idx1, 0, value, ...) where that appends to the stored text, as an import writes a
// new entry: a key not stored yet, or element idx1 beyond a plain stored list (a first name after the
// family name). Stored (changed): what the key's stored text gains at its end is appended to `out`;
// NothingStored (unchanged): the stored text stays as it is. Other, with nothing appended, for a value
// the code page may change or that holds a separator, a stored text that is escaped or does not end in
// an element of its own, or an element that is there already: SetkeyText decides those. `stored` is
// read before anything is appended, so it may be a view into `out`.
enum class TFreshSetkey { Stored, NothingStored, Other };
TFreshSetkey AppendSetkeyElement(TextRoom& out, QStringView stored, int idx1, QStringView value,
                                 const QString& valueDefault, KEYTYP_type typ);
// What a key's stored text gains from `value` set as a new element behind `separators` element
// separators of its own, as AppendSetkeyElement decides it: for a key not stored yet,
// AppendSetkeyElement(out, QStringView(), idx1, ...) is AppendNewElement(out, idx1, ...).
TFreshSetkey AppendNewElement(TextRoom& out, int separators, QStringView value, const QString& valueDefault,
                              KEYTYP_type typ);
// SetkeyText(stored, 0, 0, value, ...) where that puts the value in front of the stored text, whose first
// element's first sub-element is empty (a list filled from its second element on, as an import may fill
// it). Stored (changed): the value as the file holds it is appended to `out`, and the key's new stored
// text is that followed by `stored`; NothingStored (unchanged) and Other as for AppendSetkeyElement.
// `stored` is read before anything is appended, so it may be a view into `out`.
TFreshSetkey PrependSetkeyElement(TextRoom& out, QStringView stored, QStringView value,
                                  const QString& valueDefault, KEYTYP_type typ);
