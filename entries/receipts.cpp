/*
 * Turns an HTML template and race file entries into a filled page ready to print. The template is
 * read into lines, each entry's values are collected once into a plain record, the lines are
 * filled from these records, and the result is written next to the template. The functions share
 * no state: the caller carries the Unicode flag from reading to writing, so the copy keeps the
 * template's kind of encoding. The amount in words is worked out while the record is filled, and
 * small rules decide when and for whom to print.
 */
#include "entries/receipts.h"

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/zrg_tools.h"
#include "core/errors.h"
#include "core/safefile.h"
#include "core/textfilerules.h"
#include "core/textlistfile.h"
#include "gui/helppages.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>

namespace {

// The index is the number itself. Entry 0 is empty so that a round hundred adds nothing after
// "hundert".
const char* const kUnits[] = {"",      "eins",  "zwei",   "drei",     "vier",     "fünf",     "sechs",
                              "sieben", "acht", "neun",   "zehn",     "elf",      "zwölf",    "dreizehn",
                              "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
const char* const kTens[] = {"", "zehn", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig",
                             "neunzig"};

QString Word(const char* text)
{
    // The tables hold umlauts and "ß" as UTF-8 bytes, so a Latin-1 conversion would garble them.
    return QString::fromUtf8(text);
}

// 0 to 999; `standsAlone` decides "eins" or "ein" for a final one ("einhunderteins", but "eintausend").
QString BelowThousand(int n, bool standsAlone)
{
    QString words;
    if (n >= 100) {
        words += (n / 100 == 1 ? QStringLiteral("ein") : Word(kUnits[n / 100])) + QStringLiteral("hundert");
        n %= 100;
    }
    // The hundreds are gone by now, so this also catches 101 or 201. German puts the unit before
    // the ten: 21 reaches the last branch and gives "einundzwanzig", always with "ein".
    if (n == 1)
        words += standsAlone ? QStringLiteral("eins") : QStringLiteral("ein");
    else if (n < 20)
        words += Word(kUnits[n]);
    else if (n % 10 == 0)
        words += Word(kTens[n / 10]);
    else
        words += (n % 10 == 1 ? QStringLiteral("ein") : Word(kUnits[n % 10])) + QStringLiteral("und") + Word(kTens[n / 10]);
    return words;
}

QString Escaped(const QString& value)
{
    return value.toHtmlEscaped();
}

} // namespace

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount) || amount < 0)
        return QStringLiteral("---");
    // Rounding to whole cents comes before the split, so a carry reaches the whole part: 1.999
    // becomes 200 cents and "zwei 00/100", never "eins 100/100". The upper limit is tested on the
    // rounded cents for the same reason: 999999.996 is already too large.
    const long long cents = std::llround(amount * 100.0);
    if (cents > 99999999)
        return QStringLiteral("---");
    const int whole = int(cents / 100);
    QString words;
    if (whole == 0)
        words = QStringLiteral("null");
    else {
        // 1234.50 gives 1 for the thousands, "eintausend", then 234, "zweihundertvierunddreißig",
        // and ends in " 50/100". An exact thousand skips the second part.
        if (whole >= 1000)
            words = BelowThousand(whole / 1000, false) + QStringLiteral("tausend");
        if (whole % 1000 != 0)
            words += BelowThousand(whole % 1000, true);
    }
    return words + u' ' + QString::number(cents % 100).rightJustified(2, u'0') + QStringLiteral("/100");
}

QString AmountTextInWords(const QString& amountText)
{
    bool ok = false;
    QString text = amountText.trimmed();
    text.replace(LocaleDecimalSeparator(), u'.');
    const double amount = text.toDouble(&ok);
    return ok ? AmountInWords(amount) : QStringLiteral("---");
}

TReceiptEntryData ReceiptEntryData(TData_RaceFile& rf, const QString& ID, const QDate& today)
{
    auto get = [&](const char* key, int idx1 = 0, int idx2 = 0) {
        return rf.Getkey(ID, QString::fromLatin1(key), idx1, idx2);
    };
    TReceiptEntryData d;
    d.verein = rf.Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0);
    d.regatta = rf.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0);
    d.nachname = get("Steuermann");
    d.vorname = get("Steuermann", 1);
    d.jahrgang = get("SteuermannJG");
    d.club = get("ClubKz");
    d.clubNr = get("Club");
    d.bootsklasse = get("Bootsklasse");
    d.bootsname = get("Bootsname");
    d.yst = get("Yardstick");
    // Must be set before the words below, which are made from this normalized text, so that figure
    // and words agree.
    d.meldegeld = NormalizeDecimalText(get("Meldung_AmountPaid"));
    // Each entry's words come from its own amount, wherever the amount stands in the template.
    d.betragInWorten = AmountTextInWords(d.meldegeld);
    d.datum = GermanShortDate(today);
    d.rechnr = get("Meldedatum", 0, 3);
    d.segelnummer = get("Nat+Segelnr");
    return d;
}

// In "a$$Club$$b" the markers stand at 1 and 7: "a" is copied, the name "Club" is looked up, and
// the scan goes on at 9 with "b". Lines are filled one by one, so a variable cannot span two of
// them.
QString FillTemplateLine(const QString& line, const TReceiptEntryData& d)
{
    const QString marker = QStringLiteral("$$");
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = line.indexOf(marker, pos);
        // Markers pair up strictly from the left, so a stray one takes the next as its end: "$$ x
        // $$Club$$" gives "ERROR($$ x $$)Club$$".
        const qsizetype close = open < 0 ? -1 : line.indexOf(marker, open + 2);
        if (close < 0) {
            out += line.mid(pos);
            return out;
        }
        out += line.mid(pos, open - pos);
        const QString variable = line.mid(open, close + 2 - open);
        const QString name = variable.mid(2, variable.size() - 4);
        QString value;
        bool known = true;
        // Names must match exactly, including case and blanks; "$$club$$" ends up as an error text
        // in the page.
        if (name == u"Verein") value = d.verein;
        else if (name == u"Regatta") value = d.regatta;
        else if (name == u"Name") value = d.vorname + u' ' + d.nachname;
        else if (name == u"Vorname") value = d.vorname;
        else if (name == u"Jahrgang") value = d.jahrgang;
        else if (name == u"Club") value = d.club;
        else if (name == u"ClubNr") value = d.clubNr;
        else if (name == u"Bootsklasse") value = d.bootsklasse;
        else if (name == u"Bootsname") value = d.bootsname;
        else if (name == u"Yst") value = d.yst;
        else if (name == u"Meldegeld") value = d.meldegeld;
        else if (name == u"BetraginWorten") value = d.betragInWorten;
        else if (name == u"Datum") value = d.datum;
        else if (name == u"Rechnr") value = d.rechnr;
        else if (name == u"Segelnummer") value = d.segelnummer;
        else known = false;
        // Escaping happens here, once for every value, so the record must hold plain text; a value
        // escaped earlier would show its entities on paper.
        out += known ? Escaped(value) : QStringLiteral("ERROR(") + Escaped(variable) + u')';
        pos = close + 2;
    }
}

// Without a series only the first entry is used, even if more are passed. No entries give an empty
// page.
QStringList RenderReceipts(const QStringList& templateLines, const QList<TReceiptEntryData>& entries, bool series)
{
    QStringList out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (series)
            out.append(ReceiptTexts::StyleLine);
        for (const QString& line : templateLines)
            out.append(FillTemplateLine(line, entries[i]));
        if (!series)
            break;
        // The separator carries the page break, so one after the last copy would add an empty
        // page. Three entries get two separators.
        if (i + 1 < entries.size())
            out.append(ReceiptTexts::Separator);
    }
    return out;
}

QString FilledFileName(const QString& templatePath)
{
    const QFileInfo info(templatePath);
    // Staying in the template's folder keeps relative links, such as a logo, working in the copy.
    return info.absolutePath() + u'/' + ReceiptTexts::OutputPrefix + info.fileName();
}

bool ReadTemplate(const QString& path, QStringList& lines, bool& unicode, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    // The flag is also a result: the caller hands it to WriteFilledFile to choose the encoding of
    // the copy.
    unicode = bom.has_value() && StartsWithByteOrderMark(bytes);
    if (unicode) {
        QStringDecoder decoder(*bom); // skips the signature
        text = decoder(bytes);
    } else {
        text = FromAnsi(bytes);
    }
    // A control character would be copied into every receipt, a picture chosen by mistake whole.
    if (!CheckTextFileCharacters(text, error))
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(u'\n');
    // A closing line break leaves one empty part, which is dropped because writing ends every line
    // with a break again. An empty file thus gives no lines and still succeeds.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

namespace {

// A copy of a template in the code page keeps a letter the code page lacks (a name from a race file in
// UTF-8) as its numeric character reference, which the browser shows as the letter, where the code
// page would print a "?".
QString ReferencingBeyondCodePage(const QString& text)
{
    if (AnsiHolds(text))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (AnsiHolds(QStringView(&c, 1))) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        // A character beyond U+FFFF takes two QChars and must become one reference: the pair D83D
        // DE00 gives "&#128512;". The increment skips the second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        // This runs after the values were escaped; the other way round the "&" of the reference
        // would be escaped and the browser would show the number.
        out += QStringLiteral("&#") + QString::number(quint32(code)) + u';';
    }
    return out;
}

} // namespace

bool WriteFilledFile(const QString& path, const QStringList& lines, bool unicode, QString& error)
{
    QString text;
    for (const QString& line : lines)
        text += (unicode ? line : ReferencingBeyondCodePage(line)) + QStringLiteral("\r\n");
    try {
        // Only a write error becomes a message and false; any other exception passes on to the
        // caller.
        WriteFileSafely(path, IniDocument::Encode(text, unicode ? IniDocument::Encoding::Utf8 : IniDocument::Encoding::Ansi));
    } catch (const EFileWriteError& e) {
        error = e.message();
        return false;
    }
    return true;
}

bool ReceiptPrinting::TemplateUsable(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ReceiptPrinting::Series(int wer, bool receiptSeries, bool waiverSeries)
{
    // Each document looks at its own box only, and any other `wer` is never a series.
    return (wer == 1 && receiptSeries) || (wer == 2 && waiverSeries);
}

bool ReceiptPrinting::AsksFirst(int wer, bool receiptSeries)
{
    return wer == 1 && receiptSeries;
}

bool ReceiptPrinting::HasEntry(int rows, int listed, const QString& shownID)
{
    return rows > 0 && listed > 0 && !shownID.isEmpty();
}

QUrl ReceiptVideoUrl(const QString& programPath, const QString& setting)
{
    // Only a web address: a setting is text, and no text becomes a file or a command to start.
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    // A setting without a scheme, such as a bare host name, fails here and opens the help page, as
    // an empty one does.
    if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty())
        return url;
    return HelpPageUrl(programPath, QStringLiteral("yachts.htm#receipts"));
}
