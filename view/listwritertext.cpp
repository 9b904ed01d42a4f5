#include "view/listwritertext.h"

#include "core/ansicodepage.h"


QString HtmlValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + value.size() / 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString CsvFieldText(const QString& value)
{
    const bool quote = value.contains(u';') || value.contains(u'"') || value.contains(u'\r')
                       || value.contains(u'\n');
    if (!quote)
        return value;
    QString inner = value;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString SafeLinkTarget(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // A scheme is letters, digits, "+", "-" and "." before the first ":", and it ends before any "/".
    const qsizetype colon = trimmed.indexOf(u':');
    const qsizetype slash = trimmed.indexOf(u'/');
    const bool hasScheme = colon > 0 && (slash < 0 || colon < slash);
    if (!hasScheme)
        return trimmed.startsWith(u'/') ? QString() : QStringLiteral("http://") + trimmed;
    const QString scheme = trimmed.left(colon).toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        return trimmed;
    return QString();
}

QString PageCharset(const QString& typed)
{
    const QString name = typed.trimmed().toLower();
    if (name == u"iso-8859-1" || name == u"iso8859-1" || name == u"latin1" || name == u"latin-1"
        || name == u"iso_8859-1")
        return QStringLiteral("ISO-8859-1");
    if (name == u"windows-1252" || name == u"cp1252" || name == u"win-1252")
        return QStringLiteral("windows-1252");
    return QStringLiteral("UTF-8");
}

PageEncoding PageEncodingOf(const QString& charset)
{
    if (charset == u"ISO-8859-1")
        return PageEncoding::Latin1;
    if (charset == u"windows-1252")
        return PageEncoding::Ansi;
    return PageEncoding::Utf8;
}

QString ReferenceUnencodable(const QString& text, PageEncoding encoding)
{
    if (encoding == PageEncoding::Utf8)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            length = 2;
        }
        bool fits;
        if (encoding == PageEncoding::Latin1)
            fits = code <= 0xFF;
        else
            // "?" is the code page's answer for a character it lacks, unless the character was one.
            fits = length == 1 && (code == u'?' || ToAnsi(QString(c)) != "?");
        if (fits)
            out += c;
        else
            out += QStringLiteral("&#") + QString::number(static_cast<quint32>(code)) + u';';
        i += length - 1;
    }
    return out;
}

QString BackslashesToSlashes(const QString& text)
{
    QString out = text;
    out.replace(u'\\', u'/');
    return out;
}
