/*
 * Converts texts, numbers and files for use outside the program's own data. The Base64 functions
 * share one encoder: texts pass through a 7-bit reduction first, whereas streams and files are
 * encoded byte for byte. The HTML functions produce entities and an error link, and the number
 * functions follow the locale's decimal separator. Failures are reported in two ways:
 * Base64EncodeFile throws, while CopyFileThroughSaveFile returns the message as text.
 */
#include "core/zrg_tools.h"
#include "core/safefile.h"

#include "core/errors.h"
#include "core/localesettings.h"
#include "core/texthelpers.h"

#include <QFile>
#include <QIODevice>
#include <QUrl>
#include <algorithm>

namespace {

// Gives one byte for each UTF-16 unit, so "Jörg" becomes "J?rg" and a character stored as a
// surrogate pair becomes two question marks. The original letters cannot be recovered by decoding.
QByteArray ToSevenBitAscii(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() > 0x7F ? '?' : char(c.unicode()));
    return bytes;
}

QString FromSevenBitAscii(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    // The cast to unsigned char comes before the comparison because char may be signed: the byte
    // 0xE4 would then be negative and pass as below 128.
    for (const char b : bytes)
        text.append(static_cast<unsigned char>(b) > 127 ? QChar(u'?') : QChar(char16_t(static_cast<unsigned char>(b))));
    return text;
}

QString ToBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

QString Base64EncodeText(const QString& Text)
{
    return ToBase64(ToSevenBitAscii(Text));
}

QString Base64DecodeText(const QString& Text)
{
    return FromSevenBitAscii(QByteArray::fromBase64(Text.toLatin1()));
}

QString Base64EncodeStream(QIODevice& Stream)
{
    // A sequential device such as a socket cannot seek, so there the content is what can still be
    // read from the current position. The stream must already be open for reading.
    if (!Stream.isSequential())
        Stream.seek(0);
    return ToBase64(Stream.readAll());
}

QString Base64EncodeFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZrgError(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden: %2").arg(FileName, file.errorString()));
    return ToBase64(file.readAll());
}

QString UmlautsToHtmlEntities(const QString& Text, int Mode)
{
    if (Mode > 0)
        return Text;
    // These seven letters must stay the same as the cases of the switch below. A letter added only
    // there would remain unreplaced in a text that holds none of the others.
    const auto umlaut = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'ä' || u == u'Ä' || u == u'ü' || u == u'Ü' || u == u'ö' || u == u'Ö' || u == u'ß';
    };
    // Every umlaut is beyond U+00C3: a text whose characters all stay below needs no look at each one.
    if (OredCharacters(Text) < 0xC4 || std::none_of(Text.cbegin(), Text.cend(), umlaut))
        return Text; // nothing to replace: no copy
    QString html;
    html.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'ä': html += QStringLiteral("&auml;"); break;
        case u'Ä': html += QStringLiteral("&Auml;"); break;
        case u'ü': html += QStringLiteral("&uuml;"); break;
        case u'Ü': html += QStringLiteral("&Uuml;"); break;
        case u'ö': html += QStringLiteral("&ouml;"); break;
        case u'Ö': html += QStringLiteral("&Ouml;"); break;
        case u'ß': html += QStringLiteral("&szlig;"); break;
        default: html += c;
        }
    }
    return html;
}

QString ErrorHelpLink(const QString& Message)
{
    const qsizetype close = Message.indexOf(u']');
    if (close < 0)
        return QString();
    // The error page's anchors are the codes as they stand ("[E:504]"); whatever else the text up to
    // the first "]" holds must neither end the attribute nor start a new part of the address.
    const QString anchor = QString::fromLatin1(QUrl::toPercentEncoding(Message.left(close + 1), "[]:"));
    // The message is used twice with different escaping: percent-encoded inside the address,
    // HTML-escaped as visible text. For "[E:504] text" the bracket is found at index 6, and the
    // first 7 characters become the anchor.
    return QStringLiteral("<address><a href=\"documentation/errors.html#") + anchor
           + QStringLiteral("\" target=\"_blank\">ERROR: ") + Message.toHtmlEscaped()
           + QStringLiteral("</a></address>");
}

QString NormalizeDecimalText(const QString& Text)
{
    const QString trimmed = TrimBlanks(Text);
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    const bool point = trimmed.contains(u'.');
    const bool comma = trimmed.contains(u',');
    if (point && !comma && LocaleDecimalSeparator() != u'.') {
        QString text = trimmed;
        // Only the first point is replaced. With a comma locale "12.5" becomes "12,5", while
        // "1.234.5" still holds a point afterwards and is returned trimmed but otherwise
        // untouched.
        text[text.indexOf(u'.')] = LocaleDecimalSeparator();
        // Several points are thousands separators or a typing error; the conversion is left to judge.
        return text.contains(u'.') ? trimmed : text;
    }
    return trimmed;
}

QString FloatToFixedText(int Width, int Decimals, double Value)
{
    // Width is a minimum that includes sign and separator: 3.14159 with width 8 and 2 decimals
    // gives four blanks and "3.14". A longer number is not cut.
    QString text = QString::number(Value, 'f', Decimals).rightJustified(Width, u' ');
    if (LocaleDecimalSeparator() != u'.')
        text.replace(u'.', u',');
    return text;
}

QString CopyFileThroughSaveFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(source, in.errorString());
    // The whole source is held in memory before the target is touched. Only EFileWriteError is
    // turned into a returned text; another exception would pass on to the caller.
    const QByteArray bytes = in.readAll();
    try {
        WriteFileSafely(target, bytes);
    } catch (const EFileWriteError& e) {
        return e.message();
    }
    return QString();
}
