#pragma once
// The value texts of the race file: two-level lists (elements separated by U+00FF, sub-elements by
// U+00FE), typed comparison against defaults, and the escaping of values for the file.
// These helpers work on a value text alone and touch no document.

#include "core/keytable.h"

#include <QString>
#include <QStringView>
#include <array>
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
// the value trimmed, its separators made blanks and set into the text, which is optimised and escaped
// again. Every other character is kept as given: a race file that comes to hold one its code page lacks
// is written in UTF-8 (IniDocument::UpdateFile).
struct TSetkeyText {
    QString stored;       // the key's new stored text; empty when the key is to go
    bool changed = false; // the addressed value changed (typed comparison)
};
TSetkeyText SetkeyText(const QString& stored, int idx1, int idx2, const QString& value, const QString& valueDefault,
                       KEYTYP_type typ);

// SetkeyText(stored, idx1, 0, value, ...) where that appends to the stored text, as an import writes a
// new entry: a key not stored yet, or element idx1 beyond a plain stored list (a first name after the
// family name). Stored (changed): what the key's stored text gains at its end is appended to `out`;
// NothingStored (unchanged): the stored text stays as it is. Other, with nothing appended, for a value
// the code page may change or that holds a separator, a stored text that is escaped or does not end in
// an element of its own, or an element that is there already: SetkeyText decides those. `stored` is
// read before anything is appended, so it may be a view into `out`.
enum class TFreshSetkey { Stored, NothingStored, Other };
TFreshSetkey AppendSetkeyElement(std::vector<char16_t>& out, QStringView stored, int idx1, QStringView value,
                                 const QString& valueDefault, KEYTYP_type typ);
// What a key's stored text gains from `value` set as a new element behind `separators` element
// separators of its own, as AppendSetkeyElement decides it: for a key not stored yet,
// AppendSetkeyElement(out, QStringView(), idx1, ...) is AppendNewElement(out, idx1, ...).kind. Where it
// stores, `plain` says whether the element appended is plain: nothing in it is escaped or read back
// otherwise under `typ`, so a stored text of such elements alone (and the separators between them) is
// one AppendSetkeyElement and PrependSetkeyElement take as it stands.
struct TNewElement {
    TFreshSetkey kind;
    bool plain = false;
};

// The character classes behind AppendNewElement, here so that an import's writer has it inline: it
// takes each of an import's values, most of them a few characters that are stored as they stand.
namespace KeyedValueCharacters {
// What the rules of a value look for in its characters, one bit each; found with one table look-up per
// character.
enum CharacterClass : unsigned {
    kNotLatin1 = 1,           // 0x80 to 0x9F or beyond 0xFF: left to the general rules (SetkeyText)
    kElementSeparator = 2,    // U+00FF
    kControl = 4,             // below 0x20: escaped
    kHash = 8,                // "#": escaped, and in a stored text an escape
    kComma = 16,              // ",": a decimal comma in numbers
    kApostrophe = 32,         // "'": read as a decimal point in numbers
    kSubElementSeparator = 64, // U+00FE
    kSeparator = kElementSeparator | kSubElementSeparator,
};

inline constexpr std::array<unsigned char, 256> kCharacterClasses = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = kControl;
    for (int c = 0x80; c < 0xA0; ++c)
        t[c] = kNotLatin1;
    t[0xFE] = kSubElementSeparator;
    t[0xFF] = kElementSeparator;
    t[u'#'] = kHash;
    t[u','] = kComma;
    t[u'\''] = kApostrophe;
    return t;
}();

inline unsigned CharacterClasses(const char16_t* chars, const char16_t* end)
{
    unsigned classes = 0;
    for (; chars < end; ++chars)
        classes |= *chars < 0x100 ? kCharacterClasses[*chars] : unsigned(kNotLatin1);
    return classes;
}

// The classes that make the file form of a text differ from it under `typ`.
inline unsigned EscapedClasses(KEYTYP_type typ)
{
    return kControl | kHash | (typ != _strkey ? kComma : 0u);
}
} // namespace KeyedValueCharacters

// Whether `value` equals a default that is not empty, under the key's type (an empty default equals no
// value that is not empty).
bool IsDefaultValue(QStringView value, const QString& valueDefault, KEYTYP_type typ);
// `text` appended as the file holds it under `typ`.
void AppendEscapedText(std::vector<char16_t>& out, QStringView text, KEYTYP_type typ);

// Inline even where the compiler would not: the call costs as much as the rest of a short value's way.
[[gnu::always_inline]] inline TNewElement AppendNewElement(std::vector<char16_t>& out, int separators,
                                                           QStringView value, const QString& valueDefault,
                                                           KEYTYP_type typ)
{
    using namespace KeyedValueCharacters;
    // The value trimmed as TrimBlanksView trims, and its characters classified, in one pass each way.
    const char16_t* begin = value.utf16();
    const char16_t* end = begin + value.size();
    while (begin < end && *begin <= 0x20)
        ++begin;
    while (end > begin && end[-1] <= 0x20)
        --end;
    const unsigned classes = CharacterClasses(begin, end);
    if ((classes & (kNotLatin1 | kSeparator)) != 0)
        return {TFreshSetkey::Other};
    const QStringView value1(begin, end);
    if (value1.isEmpty() || (!valueDefault.isEmpty() && IsDefaultValue(value1, valueDefault, typ)))
        return {TFreshSetkey::NothingStored};
    if (separators > 0)
        out.insert(out.end(), size_t(separators), ElementSeparator);
    // Plain: nothing AppendSetkeyElement refuses in a stored text (less what was refused here already), that
    // is nothing escaped, and in a number no apostrophe, which reads back as a decimal point.
    if ((classes & EscapedClasses(typ)) != 0) {
        AppendEscapedText(out, value1, typ);
        return {TFreshSetkey::Stored, false};
    }
    out.insert(out.end(), begin, end);
    return {TFreshSetkey::Stored, typ == _strkey || (classes & kApostrophe) == 0};
}
// SetkeyText(stored, 0, 0, value, ...) where that puts the value in front of the stored text, whose first
// element's first sub-element is empty (a list filled from its second element on, as an import may fill
// it). Stored (changed): the value as the file holds it is appended to `out`, and the key's new stored
// text is that followed by `stored`; NothingStored (unchanged) and Other as for AppendSetkeyElement.
// `stored` is read before anything is appended, so it may be a view into `out`.
TFreshSetkey PrependSetkeyElement(std::vector<char16_t>& out, QStringView stored, QStringView value,
                                  const QString& valueDefault, KEYTYP_type typ);
