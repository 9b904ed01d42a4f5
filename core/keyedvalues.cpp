#include "core/keyedvalues.h"

#include "core/texthelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::optional<int> WholeNumber(QStringView text)
{
    const QStringView t = TrimBlanksView(text);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Reads a decimal number whatever separator it was written with; infinite values are no numbers.
std::optional<double> DecimalNumber(QStringView text)
{
    QString t = TrimBlanksView(text).toString();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(u',', u'.').replace(u'\'', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return (ok && std::isfinite(v)) ? std::optional<double>(v) : std::nullopt;
}

bool TypedEqualView(QStringView a, QStringView b, KEYTYP_type typ)
{
    if (typ == _strkey) // texts of two lengths differ: no call to compare them
        return a.size() == b.size() && a == b;
    if (a == b)
        return true;
    switch (typ) {
    case _strkey:
        return false;
    case _integerkey: {
        const auto x = WholeNumber(a), y = WholeNumber(b);
        return x && y && *x == *y;
    }
    case _floatkey: {
        const auto x = DecimalNumber(a), y = DecimalNumber(b);
        // Rounded in double precision: a large value must not overflow an integer.
        return x && y && std::nearbyint(*x * 1e8) == std::nearbyint(*y * 1e8);
    }
    }
    return false;
}

unsigned CharacterClasses(QStringView text)
{
    return KeyedValueCharacters::CharacterClasses(text.utf16(), text.utf16() + text.size());
}

bool IsElementSeparator(QChar c)
{
    return c == QChar(ElementSeparator) || c == QChar(SubElementSeparator);
}

// Whether the file form of `text` differs from it: "#", characters below 32, and "," in numbers.
bool NeedsEscaping(QStringView text, KEYTYP_type typ)
{
    using namespace KeyedValueCharacters;
    return (CharacterClasses(text) & EscapedClasses(typ)) != 0;
}

// Text appended to a string, or to a writer's plain buffer of characters.
void AppendText(QString& out, QStringView text)
{
    out.append(text);
}
void AppendText(std::vector<char16_t>& out, QStringView text)
{
    out.insert(out.end(), text.utf16(), text.utf16() + text.size());
}

template <typename Out>
void AppendEscaped(Out& out, QStringView text, KEYTYP_type typ)
{
    for (const QChar c : text) {
        if (c == u'#') {
            AppendText(out, u"##");
        } else if (c.unicode() < 0x20) { // for every type: a line break must never reach the file raw
            const char16_t code[] = {u'#', char16_t(u'0' + c.unicode() / 10), char16_t(u'0' + c.unicode() % 10)};
            AppendText(out, QStringView(code, 3));
        } else if (typ != _strkey && c == u',') {
            out.push_back(u'.');
        } else {
            out.push_back(c.unicode());
        }
    }
}

// The first `separator` in [pos, end), or `end` when there is none. Values are a few characters long:
// a plain loop finds it quicker than a search call.
qsizetype NextSeparator(const QChar* chars, qsizetype pos, qsizetype end, char16_t separator)
{
    while (pos < end && chars[pos].unicode() != separator)
        ++pos;
    return pos;
}

// Passes up to `count` separators from `pos` on, within [pos, end): where it stopped, how many it passed.
std::pair<qsizetype, int> PassSeparators(const QChar* chars, qsizetype pos, qsizetype end, int count,
                                         char16_t separator)
{
    int passed = 0;
    for (; passed < count; ++passed) {
        const qsizetype found = NextSeparator(chars, pos, end, separator);
        if (found == end)
            break;
        pos = found + 1;
    }
    return {pos, passed};
}

// The stored text of a key not stored yet, set at (idx1, 0) to `value1` (trimmed, through the code page,
// without separators), appended to `out`: nothing of it is optimised away, and the separators before it
// need no escaping.
template <typename Out>
void AppendFreshText(Out& out, int idx1, QStringView value1, bool escapes, KEYTYP_type typ)
{
    for (int i = 0; i < idx1; ++i)
        out.push_back(ElementSeparator);
    if (escapes)
        AppendEscaped(out, value1, typ);
    else
        AppendText(out, value1);
}

// Whether a stored text reads back as it stands and is written back so: nothing escaped in it, nothing
// the code page changes, no raw control character, and nothing that optimising it would drop (no
// separator at its end, no empty sub-elements before an element separator).
bool StaysAsItStands(QStringView stored, KEYTYP_type typ)
{
    using namespace KeyedValueCharacters;
    if (IsElementSeparator(stored.back()))
        return false;
    const unsigned classes = CharacterClasses(stored);
    if ((classes & (kHash | kNotLatin1 | kControl | (typ != _strkey ? kComma | kApostrophe : 0u))) != 0)
        return false;
    for (qsizetype i = 1; i < stored.size(); ++i)
        if (stored[i] == QChar(ElementSeparator) && stored[i - 1] == QChar(SubElementSeparator))
            return false;
    return true;
}

} // namespace

bool TypedEqual(const QString& a, const QString& b, KEYTYP_type typ)
{
    return TypedEqualView(a, b, typ);
}

bool IsDefaultValue(QStringView value, const QString& valueDefault, KEYTYP_type typ)
{
    return !valueDefault.isEmpty() && TypedEqualView(value, valueDefault, typ);
}

void AppendEscapedText(std::vector<char16_t>& out, QStringView text, KEYTYP_type typ)
{
    AppendEscaped(out, text, typ);
}

QString ClearDelimitersInString(const QString& s)
{
    if (std::none_of(s.cbegin(), s.cend(), IsElementSeparator))
        return s;
    QString out = s;
    out.replace(QChar(ElementSeparator), u' ').replace(QChar(SubElementSeparator), u' ');
    return out;
}

QString StringToIniFileString(const QString& s, KEYTYP_type typ)
{
    // Most values hold nothing to escape: they are stored as they are, uncopied.
    if (!NeedsEscaping(s, typ))
        return s;
    QString out;
    out.reserve(s.size() + 8);
    AppendEscaped(out, s, typ);
    return out;
}

QString StringFromIniFileString(const QString& s, KEYTYP_type typ)
{
    using namespace KeyedValueCharacters;
    if ((CharacterClasses(s) & (kHash | (typ != _strkey ? kComma | kApostrophe : 0u))) == 0)
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'#' && i + 1 < s.size() && s[i + 1] == u'#') {
            out += u'#';
            ++i;
        } else if (c == u'#' && i + 2 < s.size()) {
            const auto code = WholeNumber(s.mid(i + 1, 2));
            // "#00" is a NUL the user typed or pasted: it reads back as itself, so a write of the same
            // key stores it unchanged.
            out += (code && *code >= 0) ? QChar(char16_t(*code)) : QChar(u' ');
            i += 2;
        } else if (typ != _strkey && (c == u',' || c == u'\'')) {
            out += u'.';
        } else {
            out += c; // also a "#" too close to the end to escape anything
        }
    }
    return out;
}

QString GetValueAtIndex(const QString& s, int idx1, int idx2, const QString& defaultvalue)
{
    const QChar* chars = s.constData();
    const auto [start, elements] = PassSeparators(chars, 0, s.size(), idx1, ElementSeparator);
    if (elements < idx1)
        return defaultvalue;
    const qsizetype end = NextSeparator(chars, start, s.size(), ElementSeparator);
    const auto [sub, subElements] = PassSeparators(chars, start, end, idx2, SubElementSeparator);
    if (subElements < idx2)
        return defaultvalue;
    const qsizetype subEnd = NextSeparator(chars, sub, end, SubElementSeparator);
    return subEnd == sub ? defaultvalue : s.mid(sub, subEnd - sub);
}

QString SetValueAtIndex(const QString& s, int idx1, int idx2, const QString& ValueSet,
                        const QString& ValueDefault, KEYTYP_type Kt, bool& changed)
{
    // The addressed sub-element is [from, to) of `s`; a list too short for it gets the separators it
    // lacks at `from` (then equal to `to`). The result is written in one piece.
    const QChar* chars = s.constData();
    const qsizetype size = s.size();
    qsizetype from = 0, to = 0, missingElements = 0, missingSubElements = 0;
    const auto [start, elements] = PassSeparators(chars, 0, size, idx1, ElementSeparator);
    if (elements < idx1) {
        missingElements = idx1 - elements;
        missingSubElements = idx2;
        from = to = size;
    } else {
        const qsizetype end = NextSeparator(chars, start, size, ElementSeparator);
        const auto [sub, subElements] = PassSeparators(chars, start, end, idx2, SubElementSeparator);
        if (subElements < idx2) {
            missingSubElements = idx2 - subElements;
            from = to = end;
        } else {
            from = sub;
            to = NextSeparator(chars, sub, end, SubElementSeparator);
        }
    }
    QStringView prior = QStringView(s).sliced(from, to - from);
    if (TypedEqualView(prior, ValueDefault, Kt))
        prior = QStringView();
    const QStringView value = TypedEqualView(ValueSet, ValueDefault, Kt) ? QStringView() : QStringView(ValueSet);
    if (!TypedEqualView(value, prior, Kt))
        changed = true;
    if (missingElements == 0 && missingSubElements == 0) {
        if (from == 0 && to == s.size())
            return value.isNull() ? QString() : ValueSet; // the whole text: the value itself, uncopied
        if (from == to && value.isEmpty())
            return s;
    }
    QString out(from + missingElements + missingSubElements + value.size() + (size - to), Qt::Uninitialized);
    QChar* o = out.data();
    o = std::copy(chars, chars + from, o);
    o = std::fill_n(o, missingElements, QChar(ElementSeparator));
    o = std::fill_n(o, missingSubElements, QChar(SubElementSeparator));
    o = std::copy(value.begin(), value.end(), o);
    std::copy(chars + to, chars + size, o);
    return out;
}

QString TruncateAtIndex(const QString& s, int idx1, int idx2, bool& changed)
{
    const QChar* chars = s.constData();
    const auto [start, elements] = PassSeparators(chars, 0, s.size(), idx1, ElementSeparator);
    if (elements < idx1)
        return s;
    qsizetype cut;
    if (idx2 == 0) {
        cut = idx1 == 0 ? 0 : start - 1; // with the separator in front of the element
    } else {
        const qsizetype end = NextSeparator(chars, start, s.size(), ElementSeparator);
        const auto [sub, subElements] = PassSeparators(chars, start, end, idx2, SubElementSeparator);
        cut = subElements < idx2 ? end : sub - 1;
    }
    if (cut >= s.size())
        return s;
    changed = true;
    return s.left(cut);
}

QString OptimizeKeyString(const QString& s)
{
    // Nothing to drop, as in almost every value: no separator at the end, no empty sub-element before
    // an element separator.
    const qsizetype size = s.size();
    if (size == 0 || (!IsElementSeparator(s[size - 1]) && [&s, size] {
            for (qsizetype i = 1; i < size; ++i)
                if (s[i] == QChar(ElementSeparator) && s[i - 1] == QChar(SubElementSeparator))
                    return false;
            return true;
        }()))
        return s;
    QString out = s;
    qsizetype e = out.size();
    while (e > 0 && IsElementSeparator(out[e - 1]))
        --e;
    out.truncate(e);
    for (qsizetype i = out.indexOf(QChar(ElementSeparator)); i >= 0;
         i = out.indexOf(QChar(ElementSeparator), i + 1)) {
        qsizetype b = i;
        while (b > 0 && out[b - 1] == QChar(SubElementSeparator))
            --b;
        if (b < i) {
            out.remove(b, i - b);
            i = b;
        }
    }
    return out;
}

TSetkeyText SetkeyText(const QString& stored, int idx1, int idx2, const QString& value, const QString& valueDefault,
                       KEYTYP_type typ)
{
    using namespace KeyedValueCharacters;
    TSetkeyText result;
    // One look at the value: its blanks at both ends, and whether a character of it is a separator or
    // lies beyond Latin-1. Most values are neither and are used as they stand.
    const QStringView trimmed = TrimBlanksView(value);
    const unsigned classes = CharacterClasses(trimmed);
    const bool plain = (classes & (kNotLatin1 | kSeparator)) == 0;
    bool escapes = (classes & EscapedClasses(typ)) != 0;
    QString value1;
    if (plain) {
        value1 = trimmed.size() == value.size() ? value : trimmed.toString();
    } else {
        value1 = ClearDelimitersInString(TrimBlanks(value));
        escapes = NeedsEscaping(value1, typ);
    }
    if (stored.isEmpty() && idx2 == 0) {
        // A key not stored yet, as an import fills it.
        if (value1.isEmpty() || IsDefaultValue(value1, valueDefault, typ))
            return result; // nothing to store, and nothing changed
        result.changed = true;
        if (idx1 == 0 && !escapes) {
            result.stored = std::move(value1);
            return result;
        }
        result.stored.reserve(idx1 + value1.size() + (escapes ? 8 : 0));
        AppendFreshText(result.stored, idx1, value1, escapes, typ);
        return result;
    }
    // The stored text is read back (unescaped) only where that changes it; it then holds nothing to
    // escape, unless it held raw control characters. The elements not set stay as they are: a race file
    // in UTF-8 or UTF-16 holds characters the code page does not, and the save of a file in the code page
    // puts every character through it anyway.
    const unsigned storedClasses = CharacterClasses(stored);
    const bool storedAsRead =
        (storedClasses & (kHash | kNotLatin1 | (typ != _strkey ? kComma | kApostrophe : 0u))) == 0;
    const QString old = storedAsRead ? stored : StringFromIniFileString(stored, typ);
    const QString text = OptimizeKeyString(SetValueAtIndex(old, idx1, idx2, value1, valueDefault, typ, result.changed));
    const bool plainText = storedAsRead && (storedClasses & kControl) == 0 && !escapes;
    result.stored = plainText ? text : StringToIniFileString(text, typ);
    return result;
}

TFreshSetkey AppendSetkeyElement(std::vector<char16_t>& out, QStringView stored, int idx1, QStringView value,
                                 const QString& valueDefault, KEYTYP_type typ)
{
    using namespace KeyedValueCharacters;
    int separators = idx1;
    if (!stored.isEmpty()) {
        // The stored text must end its last element itself (no sub-element separator, no separator at
        // its end) before the element, and read back as it stands (nothing escaped, nothing the code
        // page changes, no raw control character): then the new text is it, the missing separators and
        // the value, which neither optimising nor escaping changes in front of the value. The cheap
        // refusals come first: an import sets an element that is there as often as one that is not.
        if (idx1 == 0 || stored.back() == QChar(ElementSeparator))
            return TFreshSetkey::Other;
        // One pass classifies the stored text and counts its elements.
        int elements = 0; // beyond the first
        unsigned storedClasses = 0;
        for (const char16_t* c = stored.utf16(); c < stored.utf16() + stored.size(); ++c) {
            storedClasses |= *c < 0x100 ? kCharacterClasses[*c] : unsigned(kNotLatin1);
            elements += *c == ElementSeparator;
        }
        if ((storedClasses & kSubElementSeparator) != 0 || elements >= idx1)
            return TFreshSetkey::Other; // sub-elements, or the element is there: SetkeyText replaces it
        if ((storedClasses & (kHash | kNotLatin1 | kControl | (typ != _strkey ? kComma | kApostrophe : 0u))) != 0)
            return TFreshSetkey::Other;
        separators = idx1 - elements;
    }
    // `stored` is not read from here on: it may lie in `out`.
    return AppendNewElement(out, separators, value, valueDefault, typ).kind;
}

TFreshSetkey PrependSetkeyElement(std::vector<char16_t>& out, QStringView stored, QStringView value,
                                  const QString& valueDefault, KEYTYP_type typ)
{
    // The first element's first sub-element is empty, so the value goes in front of the whole text, whose
    // separator after it stays; a text that stays as it stands is neither optimised nor escaped otherwise.
    if (stored.isEmpty() || !IsElementSeparator(stored.front()) || !StaysAsItStands(stored, typ))
        return TFreshSetkey::Other;
    return AppendNewElement(out, 0, value, valueDefault, typ).kind;
}
