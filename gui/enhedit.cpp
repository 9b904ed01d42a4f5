/*
 * Turns numbers into text with the locale's separators and text back into numbers, and builds a
 * line edit on both directions. The edit holds text and value in step: a value set by the program
 * is formatted and put in as text, and each change of the text is read back into both the double
 * and the int value. A flag raised while the program sets the text tells the reader that thousand
 * separators in it are not typed decimal signs. Keys, paste and focus are handled so that Enter
 * adds nothing, Esc returns to the text held at entry and pasted text ends at its first control
 * character.
 */
#include "gui/enhedit.h"

#include "core/localesettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <cstdio>
#include <limits>

namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxDigits = 18;

QString PrintF(const char* format, int decimals, double value)
{
    // Always with ".": the application takes the desktop's locale into the C library, whose printf
    // would write a German "," here.
    static const locale_t numbersInC = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // uselocale switches the calling thread only, and the former locale must be put back before
    // returning.
    const locale_t before = uselocale(numbersInC);
    // The longest text comes from the largest double: 309 whole digits, the point and the 20 extra
    // decimals of RoundedFixed make 330 characters.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, decimals, value);
    uselocale(before);
    return QString::fromLatin1(buffer);
}

// The decimal exponent of `value` as written in scientific notation (0 for 0).
int DecimalExponent(double value)
{
    const QString e = PrintF("%.*e", 20, value);
    return e.mid(e.indexOf(u'e') + 1).toInt();
}

// Fixed notation with `decimals` decimals, an exact half rounded away from zero (as the program always
// showed 0.125 as "0.13"; the C library would round it to even).
QString RoundedFixed(double value, int decimals)
{
    // Prints 20 decimals more than wanted and decides on the first one dropped: 0.125 with two
    // decimals gives the digits "012" and a dropped "5", hence "013" and "0.13". The sign is left
    // out here and put back at the end.
    const QString exact = PrintF("%.*f", decimals + 20, std::fabs(value));
    const qsizetype point = exact.indexOf(u'.');
    QString digits = exact.left(point) + exact.mid(point + 1, decimals);
    const bool up = exact.at(point + 1 + decimals) >= u'5';
    if (up) {
        // Carries through trailing nines: 9.99 with one decimal has the digits "99", which become
        // "00" and then "100".
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    // Counted from the right end, so a digit gained by the carry falls to the whole part: "100"
    // with one decimal is "10.0".
    const qsizetype integerLength = digits.size() - decimals;
    QString text = digits.left(integerLength);
    if (decimals > 0)
        text += u'.' + digits.mid(integerLength);
    return value < 0 ? u'-' + text : text;
}

// Drops the minus sign when rounding left only zeros, so -0.001 with two decimals shows "0.00" and
// not "-0.00".
QString WithoutNegativeZero(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit() && c != u'0')
            return text;
    }
    return text.startsWith(u'-') ? text.mid(1) : text;
}

// Puts a separator wherever a multiple of three digits remains: 1234567 gets one before the 2 and
// one before the 5. The sign is set aside first, or "-123" would get a separator right after it.
QString GroupThousands(const QString& integerPart, QChar separator)
{
    const bool negative = integerPart.startsWith(u'-');
    const QString digits = negative ? integerPart.mid(1) : integerPart;
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return negative ? u'-' + grouped : grouped;
}

// `minDigits` pads with zeros and never cuts: 5 with three digits is "005", while 120 with one
// stays "120".
QString ExponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString digits = QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
    if (exponent < 0)
        return u'-' + digits;
    return alwaysSign ? u'+' + digits : digits;
}

QString StripTrailingZeros(QString mantissa)
{
    // Without a point the zeros belong to the whole number, so "100" must stay as it is; "2.500"
    // becomes "2.5" and "3.000" becomes "3".
    if (!mantissa.contains(u'.'))
        return mantissa;
    while (mantissa.endsWith(u'0'))
        mantissa.chop(1);
    if (mantissa.endsWith(u'.'))
        mantissa.chop(1);
    return mantissa;
}

// Plain notation for exponents from -5 up to `precision` - 1, otherwise scientific. With precision
// 15, 1234.5 has exponent 3, is rounded to 11 decimals and loses its zeros again.
QString GeneralText(double value, int precision, int digits)
{
    const int exponent = DecimalExponent(value);
    if (exponent >= -5 && exponent < precision)
        return StripTrailingZeros(WithoutNegativeZero(RoundedFixed(value, std::max(0, precision - 1 - exponent))));
    const QString e = PrintF("%.*e", precision - 1, value);
    // The exponent is read again because rounding the mantissa can raise it: 9996 with precision 3
    // has exponent 3 but prints as "1.00e+04", so the result is "1E4".
    const int rounded = e.mid(e.indexOf(u'e') + 1).toInt();
    return StripTrailingZeros(e.left(e.indexOf(u'e'))) + u'E' + ExponentText(rounded, std::min(digits, 4), false);
}

// Unlike the general form this keeps the mantissa's zeros and always writes the exponent's sign;
// `digits` is the least number of exponent digits, at most 4. 1234.5 with precision 3 and 3 digits
// is "1.23E+003".
QString ExponentFormatText(double value, int precision, int digits)
{
    const QString e = PrintF("%.*e", precision - 1, value);
    const int exponent = e.mid(e.indexOf(u'e') + 1).toInt();
    return e.left(e.indexOf(u'e')) + u'E' + ExponentText(exponent, std::min(digits, 4), true);
}

// Fixed notation with `digits` decimals and the locale's separators, but never more significant digits than
// `precision`; empty when the whole part alone has more digits than that.
QString FixedText(double value, int precision, int digits, bool thousands)
{
    const int exponent = DecimalExponent(value);
    // Decimals beyond the precision are filled with zeros further down: 1234.567 with precision 5
    // and 3 digits is rounded to one decimal, "1234.6", and shown as 1234 and "600".
    const int decimals = std::min(digits, std::max(0, precision - 1 - exponent));
    const QString text = WithoutNegativeZero(RoundedFixed(value, decimals));
    QString integerPart = text.section(u'.', 0, 0);
    // The sign does not count as a digit. On an empty result FormatFloatText falls back to the
    // general form: 123456 with precision 5 becomes "1.2346E5", with the locale's decimal sign.
    if (integerPart.size() - (integerPart.startsWith(u'-') ? 1 : 0) > precision)
        return QString();
    const QString fraction = text.section(u'.', 1).leftJustified(digits, u'0');
    if (thousands)
        integerPart = GroupThousands(integerPart, LocaleThousandSeparator());
    return digits > 0 ? integerPart + LocaleDecimalSeparator() + fraction : integerPart;
}

// The general and exponent forms are written with "."; the field shows the locale's separator.
QString Localized(QString text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = LocaleDecimalSeparator();
    return text;
}

bool ParseLocaleFloat(const QString& text, double& result)
{
    const QChar decimal = LocaleDecimalSeparator();
    // Once "," is the decimal sign, a "." still in the text must be refused here, since the
    // replacement below would make it look valid.
    if (decimal != u'.' && text.contains(u'.'))
        return false;
    QString s = text;
    s.replace(decimal, u'.');
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(s).hasMatch())
        return false;
    bool ok = false;
    result = s.toDouble(&ok);
    return ok && std::isfinite(result);
}

// `fromFormatter`: the text was written by the field itself from a value, so its thousand separators are
// known to be separators and are removed before the typed-separator rule, which would otherwise take a
// "," group separator for a decimal separator and read the field's own text as no number.
TEditValues ReadValues(const QString& rawText, QChar decSeparator, bool fromFormatter)
{
    const QChar decimal = LocaleDecimalSeparator();
    const QChar thousand = LocaleThousandSeparator();
    QString t = rawText;
    if (t.trimmed().isEmpty())
        t = QStringLiteral("0");
    if (fromFormatter) {
        t.remove(thousand);
    } else {
        // A typed "," or "." counts as the decimal sign, the comma first. With "," as decimal and
        // "." as thousand separator, "1.5" is read as 1.5, while "1.234,5" is left alone here,
        // loses its "." below and gives 1234.5.
        if (t.contains(u',')) {
            if (decimal != u',')
                t[t.indexOf(u',')] = decimal;
        } else if (t.contains(u'.')) {
            if (decimal != u'.')
                t[t.indexOf(u'.')] = decimal;
        }
    }
    if (!decSeparator.isNull()) {
        // Must precede the removal of thousand separators, which would delete the field's own
        // separator if both are the same character.
        const qsizetype pos = t.indexOf(decSeparator);
        if (pos >= 0)
            t[pos] = decimal;
    }
    t.remove(thousand);
    TEditValues values;
    // Text that is no number, such as a "-" just typed, counts as 0 and raises no error.
    if (!ParseLocaleFloat(t.trimmed(), values.value))
        values.value = 0;
    const double truncated = std::trunc(values.value);
    // Checked before the cast, which is undefined outside the range of int. A number too large for
    // it reads as 0 in both values, so 3000000000 gives 0 as a double too.
    if (truncated > std::numeric_limits<int>::max() || truncated < std::numeric_limits<int>::min()) {
        values.value = 0;
        values.valueInt = 0;
    } else {
        values.valueInt = static_cast<int>(truncated);
    }
    return values;
}

Qt::Alignment ToQtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// Never returns the decimal separator: ReadValues deletes every thousand separator, and an equal
// one would take the decimal sign along and turn 1,5 into 15.
QChar LocaleThousandSeparator()
{
    const QChar decimal = LocaleDecimalSeparator();
    const QString group = QLocale::system().groupSeparator();
    const QChar candidate = group.isEmpty() ? QChar(u',') : group.at(0);
    if (candidate != decimal)
        return candidate;
    return decimal == u',' ? QChar(u'.') : QChar(u',');
}

QString FormatFloatText(double Value, TFloatFormat Format, int Precision, int Digits)
{
    if (!std::isfinite(Value))
        return QString();
    // The field's setters accept up to 255, so the limits that the formatting relies on are set
    // here; a precision of 0 would ask printf for -1 decimals.
    const int precision = std::clamp(Precision, 1, kMaxPrecision);
    const int digits = std::clamp(Digits, 0, kMaxDigits);
    QString text;
    switch (Format) {
    case TFloatFormat::ffExponent:
        text = Localized(ExponentFormatText(Value, precision, digits));
        break;
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
        text = FixedText(Value, precision, digits, Format != TFloatFormat::ffFixed);
        if (text.isEmpty())
            text = Localized(GeneralText(Value, precision, 0));
        break;
    case TFloatFormat::ffGeneral:
        text = Localized(GeneralText(Value, precision, digits));
        break;
    }
    if (Format == TFloatFormat::ffCurrency) {
        const QString symbol = QLocale::system().currencySymbol();
        if (!symbol.isEmpty())
            text += u' ' + symbol;
    }
    return text;
}

TEditValues ReadEditValues(const QString& text, QChar DecSeparator)
{
    return ReadValues(text, DecSeparator, false);
}

TEnhancedEdit::TEnhancedEdit(QWidget* parent) : QLineEdit(parent), FDecSeparator(LocaleDecimalSeparator())
{
    // Connected first, so every other receiver of textChanged already sees the new values.
    connect(this, &QLineEdit::textChanged, this, &TEnhancedEdit::TextChanged);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // textEdited comes before textChanged: read the values here too, so Edited sees them.
        const TEditValues values = ReadValues(text(), FDecSeparator, false);
        // Q_EMIT Edited runs before TextChanged has seen this edit, and without these lines its
        // receivers would read the previous value.
        FValue = values.value;
        FValueInt = values.valueInt;
        Q_EMIT Edited();
    });
    setAlignment(ToQtAlignment(FAlignment));
}

void TEnhancedEdit::TextChanged()
{
    const TEditValues values = ReadValues(text(), FDecSeparator, m_textFromValue);
    FValue = values.value;
    FValueInt = values.valueInt;
    Q_EMIT Change();
}

void TEnhancedEdit::SetProgramText(const QString& newText)
{
    // textChanged is emitted inside setText, so TextChanged finds the flag raised; it must be down
    // again before the user types, or typed separators would be deleted as grouping.
    m_textFromValue = true;
    setText(newText);
    m_textFromValue = false;
}

void TEnhancedEdit::ReformatFromValue()
{
    // When the text changes, TextChanged reads FValue back from it, so the field holds what it
    // shows: 1.239 in fixed format with two decimals leaves 1.24. When the text stays the same,
    // FValue keeps its full precision.
    SetProgramText(FormatFloatText(FValue, FFormat, FPrecision, FDigits));
    update();
}

void TEnhancedEdit::SetValue(double value)
{
    if (value == FValue)
        return;
    FValue = value;
    ReformatFromValue();
}

void TEnhancedEdit::SetValueInt(int value)
{
    if (value == FValueInt)
        return;
    FValueInt = value;
    // FDigits serves here as the least number of digits, so 7 with two digits shows "07". The
    // widening to qint64 keeps abs defined for the smallest int. FValue follows when the new text
    // is read.
    QString digits = QString::number(std::abs(static_cast<qint64>(value))).rightJustified(FDigits, u'0');
    SetProgramText(value < 0 ? u'-' + digits : digits);
    update();
}

void TEnhancedEdit::SetDigits(int value)
{
    value = std::clamp(value, 0, 255);
    if (value == FDigits)
        return;
    FDigits = value;
    ReformatFromValue();
}

void TEnhancedEdit::SetFormat(TFloatFormat value)
{
    if (value == FFormat)
        return;
    FFormat = value;
    ReformatFromValue();
}

void TEnhancedEdit::SetPrecision(int value)
{
    value = std::clamp(value, 0, 255);
    if (value == FPrecision)
        return;
    FPrecision = value;
    ReformatFromValue();
}

void TEnhancedEdit::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    setAlignment(ToQtAlignment(FAlignment));
}

void TEnhancedEdit::SetGrayDisabled(bool value)
{
    if (value == FGrayDisabled)
        return;
    FGrayDisabled = value;
    ApplyDisabledLook();
    if (!isEnabled())
        update();
}

void TEnhancedEdit::ApplyDisabledLook()
{
    m_applyingPalette = true;
    // Starts from the parent's palette, because the field's own still carries the colours set by
    // an earlier call.
    QPalette pal = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    if (!FGrayDisabled) {
        // A disabled field still shows its text like an enabled one.
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::WindowText})
            pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
        setPalette(pal);
    } else {
        // An empty palette drops the field's own colours, so it inherits them from its parent
        // again.
        setPalette(QPalette());
    }
    m_applyingPalette = false;
}

void TEnhancedEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // The copied colours came from the former parent and have to be taken again from the new one.
    if (event->type() == QEvent::ParentChange && !FGrayDisabled && !m_applyingPalette)
        ApplyDisabledLook();
}

void TEnhancedEdit::keyPressEvent(QKeyEvent* event)
{
    // The text is compared too, for key combinations that deliver a line break under another key
    // code.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                       || event->text() == u"\r" || event->text() == u"\n";
    if (enter) {
        // Swallowed here, so it adds no line and presses no default button of a dialog.
        event->accept();
        if (FExitOnEnterKey)
            focusNextChild();
        // QLineEdit never sees the key, so it does not emit returnPressed for it.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // With nothing to undo the key is the window's (a dialog or a window with a close button closes).
        if (text() == FOldText) {
            event->ignore();
            return;
        }
        event->accept();
        setText(FOldText);
        // setText emits textChanged but not textEdited, so the change is reported as the user's by
        // hand. The text now equals FOldText, and a second Esc goes on to the window.
        Q_EMIT Edited();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        // In a read-only field the key is still used up, but nothing is inserted.
        if (!isReadOnly())
            PasteClipboardText();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEnhancedEdit::focusInEvent(QFocusEvent* event)
{
    // Taken at every entry, also when the window is activated again, so Esc goes back to the
    // latest entry only.
    FOldText = text();
    QLineEdit::focusInEvent(event);
    // A click keeps the cursor where the user put it; any other way in selects the whole text for
    // overtyping.
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TEnhancedEdit::PasteClipboardText()
{
    QString pasted = QApplication::clipboard()->text();
    for (qsizetype i = 0; i < pasted.size(); ++i) {
        // Cuts at the first line break, tab or other control character, so a copied cell "12",
        // tab, "34" pastes as "12".
        if (pasted[i].unicode() < 32) {
            pasted.truncate(i);
            break;
        }
    }
    insert(pasted); // reports the change as the user's (textEdited)
}

void TEnhancedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The caller owns the menu, and popup returns at once, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == u"edit-paste") {
            // Cuts QLineEdit's own paste from the action; left connected, it would insert the
            // clipboard a second time, uncut.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TEnhancedEdit::PasteClipboardText);
        }
    }
    menu->popup(event->globalPos());
}
