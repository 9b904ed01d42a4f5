#include "core/keyedvalues.h"

#include "core/texthelpers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::optional<int> WholeNumber(const QString& text)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Reads a decimal number whatever separator it was written with; infinite values are no numbers.
std::optional<double> DecimalNumber(const QString& text)
{
    QString t = TrimBlanks(text);
    if (t.isEmpty())
        return std::nullopt;
    t.replace(u',', u'.').replace(u'\'', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return (ok && std::isfinite(v)) ? std::optional<double>(v) : std::nullopt;
}

// Start of element idx1 (after its U+00FF), or -1 when the text has fewer elements.
qsizetype ElementStart(const QString& s, int idx1)
{
    qsizetype pos = 0;
    for (int i = 0; i < idx1; ++i) {
        const qsizetype sep = s.indexOf(QChar(ElementSeparator), pos);
        if (sep < 0)
            return -1;
        pos = sep + 1;
    }
    return pos;
}

qsizetype ElementEnd(const QString& s, qsizetype start)
{
    const qsizetype sep = s.indexOf(QChar(ElementSeparator), start);
    return sep < 0 ? s.size() : sep;
}

// Start of sub-element idx2 inside [start, end), or -1 when the element has fewer sub-elements.
qsizetype SubElementStart(const QString& s, qsizetype start, qsizetype end, int idx2)
{
    qsizetype pos = start;
    for (int i = 0; i < idx2; ++i) {
        const qsizetype sep = s.indexOf(QChar(SubElementSeparator), pos);
        if (sep < 0 || sep >= end)
            return -1;
        pos = sep + 1;
    }
    return pos;
}

qsizetype SubElementEnd(const QString& s, qsizetype start, qsizetype end)
{
    const qsizetype sep = s.indexOf(QChar(SubElementSeparator), start);
    return (sep < 0 || sep >= end) ? end : sep;
}

} // namespace

bool TypedEqual(const QString& a, const QString& b, KEYTYP_type typ)
{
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

QString ClearDelimitersInString(const QString& s)
{
    if (!s.contains(QChar(ElementSeparator)) && !s.contains(QChar(SubElementSeparator)))
        return s;
    QString out = s;
    out.replace(QChar(ElementSeparator), u' ').replace(QChar(SubElementSeparator), u' ');
    return out;
}

QString StringToIniFileString(const QString& s, KEYTYP_type typ)
{
    // Most values hold nothing to escape: they are stored as they are, uncopied.
    if (std::none_of(s.cbegin(), s.cend(), [typ](QChar c) {
            return c == u'#' || c.unicode() < 0x20 || (typ != _strkey && c == u',');
        }))
        return s;
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'#')
            out += u"##";
        else if (c.unicode() < 0x20) // for every type: a line break must never reach the file raw
            out += u'#' + QStringLiteral("%1").arg(c.unicode(), 2, 10, QChar('0'));
        else if (typ != _strkey && c == u',')
            out += u'.';
        else
            out += c;
    }
    return out;
}

QString StringFromIniFileString(const QString& s, KEYTYP_type typ)
{
    if (std::none_of(s.cbegin(), s.cend(), [typ](QChar c) {
            return c == u'#' || (typ != _strkey && (c == u',' || c == u'\''));
        }))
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
    const qsizetype start = ElementStart(s, idx1);
    if (start < 0)
        return defaultvalue;
    const qsizetype end = ElementEnd(s, start);
    const qsizetype subStart = SubElementStart(s, start, end, idx2);
    if (subStart < 0)
        return defaultvalue;
    const QString value = s.mid(subStart, SubElementEnd(s, subStart, end) - subStart);
    return value.isEmpty() ? defaultvalue : value;
}

QString SetValueAtIndex(const QString& s, int idx1, int idx2, const QString& ValueSet,
                        const QString& ValueDefault, KEYTYP_type Kt, bool& changed)
{
    if (s.isEmpty() && idx2 == 0) {
        // A key not stored yet, as an import fills it: the value after idx1 separators, uncopied.
        const QString value = TypedEqual(ValueSet, ValueDefault, Kt) ? QString() : ValueSet;
        if (!TypedEqual(value, QString(), Kt))
            changed = true;
        return idx1 == 0 ? value : QString(idx1, QChar(ElementSeparator)) + value;
    }
    QString out = s;
    const qsizetype elements = out.count(QChar(ElementSeparator));
    if (elements < idx1)
        out += QString(idx1 - elements, QChar(ElementSeparator));
    const qsizetype start = ElementStart(out, idx1);
    qsizetype end = ElementEnd(out, start);

    const qsizetype subs = QStringView(out).mid(start, end - start).count(QChar(SubElementSeparator));
    if (subs < idx2) {
        out.insert(end, QString(idx2 - subs, QChar(SubElementSeparator)));
        end += idx2 - subs;
    }
    const qsizetype subStart = SubElementStart(out, start, end, idx2);
    const qsizetype subEnd = SubElementEnd(out, subStart, end);

    QString prior = out.mid(subStart, subEnd - subStart);
    if (TypedEqual(prior, ValueDefault, Kt))
        prior.clear();
    const QString value = TypedEqual(ValueSet, ValueDefault, Kt) ? QString() : ValueSet;
    out.replace(subStart, subEnd - subStart, value);
    if (!TypedEqual(value, prior, Kt))
        changed = true;
    return out;
}

QString TruncateAtIndex(const QString& s, int idx1, int idx2, bool& changed)
{
    const qsizetype start = ElementStart(s, idx1);
    if (start < 0)
        return s;
    qsizetype cut;
    if (idx2 == 0) {
        cut = idx1 == 0 ? 0 : start - 1; // with the separator in front of the element
    } else {
        const qsizetype end = ElementEnd(s, start);
        const qsizetype subStart = SubElementStart(s, start, end, idx2);
        cut = subStart < 0 ? end : subStart - 1;
    }
    if (cut >= s.size())
        return s;
    changed = true;
    return s.left(cut);
}

QString OptimizeKeyString(const QString& s)
{
    static const QString emptySubElementBeforeElement = QString(QChar(SubElementSeparator)) + QChar(ElementSeparator);
    const auto separator = [](QChar c) { return c == QChar(ElementSeparator) || c == QChar(SubElementSeparator); };
    if (s.isEmpty() || (!separator(s.back()) && !s.contains(emptySubElementBeforeElement)))
        return s; // nothing to drop
    QString out = s;
    qsizetype e = out.size();
    while (e > 0 && (out[e - 1] == QChar(ElementSeparator) || out[e - 1] == QChar(SubElementSeparator)))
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
