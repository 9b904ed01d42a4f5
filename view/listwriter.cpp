/*
 * Turns the data of a regatta into a list, either an HTML page held as encoded bytes or a set of
 * CSV lines, depending on the output chosen at construction. Text passes through a pending line:
 * Write adds to it, and Line completes it into the page or the CSV lines. Callers that produce
 * large blocks can fill the page's own buffer between BeginInPlace and EndInPlace. For a page,
 * htmkopf comes first, then tables and cells, then WriteHtmlFooter, and Result hands over what has
 * been collected. Lengths of earlier pages and the last table head are remembered per thread to
 * save work on the next list.
 */
#include "view/listwriter.h"

#include "view/listcolumns.h"
#include "view/listwritertext.h"

#include "core/globals.h"
#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_tools.h"
#include "gui/windowhelpers.h"
#include "scoring/racelabels.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString kLogos = QStringLiteral("Logos");
const QString kVereinsdaten = QStringLiteral("Vereinsdaten");
// The rule is left open after "font-size:", so whoever appends it has to supply the size, the
// weight and the closing brace.
const QString kFont = QStringLiteral("{font-family: Arial, Helvetica; font-size:");

// Ties a logo's place to the setting keys of its zoom, height and width. The key names follow no
// common pattern, so they are looked up here and cannot be built from the place.
struct LogoKeys {
    const char16_t* place;
    const char16_t* zoom;
    const char16_t* height;
    const char16_t* width;
};
constexpr LogoKeys kLogoKeys[] = {
    {u"oben", u"Zoomo", u"HoeheLo", u"BreiteLo"},
    {u"links", u"ZoomOl", u"HoeheLol", u"BreiteLol"},
    {u"rechts", u"ZoomOr", u"HoeheLor", u"BreiteLor"},
    {u"unten", u"ZoomU", u"HoeheLu", u"BreiteLu"},
};

// Pixels at a zoom in percent, halves to the even pixel.
int Zoomed(int size, int zoom)
{
    // Multiplying as double keeps large sizes from overflowing int. With the default rounding mode
    // a size of 25 at 50 percent is 12.5 and gives 12, while 35 at 50 percent is 17.5 and gives
    // 18.
    return static_cast<int>(std::nearbyint(static_cast<double>(size) * zoom / 100.0));
}

} // namespace

// Maps a stored colour position to its HTML text, for example 9 to the text for red. Negative
// positions are treated like those past the end.
QString StandardColorHtml(int index)
{
    // The colour boxes' order: black, maroon, green, olive, navy, purple, teal, gray, silver, red, lime,
    // yellow, blue, fuchsia, aqua, white. A stored position beyond the list shows white.
    static const QRgb colors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Every row of a list asks: the texts are made once.
    static const std::array<QString, 16> texts = [] {
        std::array<QString, 16> made;
        // The table's values have no alpha part. QColor ignores alpha when built from a QRgb, so
        // the colours come out opaque and not transparent.
        for (int i = 0; i < 16; ++i)
            made[std::size_t(i)] = ColorToHtml(QColor(colors[i]));
        return made;
    }();
    return texts[std::size_t(index >= 0 && index < 16 ? index : 15)];
}

// The position in the list is the numeric list type, so the order of the captions must match the
// list type constants. A number outside 0 to 6 gives an empty caption.
QString ListTypeCaption(int listType)
{
    static const QStringList captions = {
        QStringLiteral("Meldeliste"),       QStringLiteral("Zieldurchgang"),
        QStringLiteral("Wettfahrtergebnis"), QStringLiteral("Gesamtergebnis"),
        QStringLiteral("ORCint Handicapberechung"), QStringLiteral("Scratch Sheets"),
        QStringLiteral("Team Ergebnis")};
    return listType >= 0 && listType < captions.size() ? captions.at(listType) : QString();
}

// Unlike ListTypeCaption, an index out of range falls back to the first name, so a result heading
// has a name even with a bad stored setting.
QString ListNameText(int index)
{
    static const QStringList names = {QStringLiteral("vorläufige Ergebnisliste"), QStringLiteral("Ergebnis"),
                                      QStringLiteral("Gesamtrangliste"), QStringLiteral("Gesamtergebnis"),
                                      QStringLiteral("Zwischenergebnis")};
    return index >= 0 && index < names.size() ? names.at(index) : names.first();
}

// The font options hold positions in this list and not point sizes: position 0 means 6pt and
// position 2 means 10pt. Inserting a size in the middle would change the meaning of stored
// settings.
const QStringList& FontSizeChoices()
{
    static const QStringList sizes = {QStringLiteral("6"),  QStringLiteral("8"),  QStringLiteral("10"),
                                      QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("18")};
    return sizes;
}

// Brings the three font positions into the range of FontSizeChoices: normal and small fall back to
// 6pt, big to 10pt. htmkopf passes them to sizes.at(), which requires a valid index, so this has
// to run before any head is written; the constructor does so on its own copy of the options.
void SettleFontSizes(ViewOptions& options)
{
    const int count = static_cast<int>(FontSizeChoices().size());
    auto valid = [count](int index) { return index >= 0 && index < count; };
    if (!valid(options.grNormal))
        options.grNormal = 0;
    if (!valid(options.grKlein))
        options.grKlein = 0;
    if (!valid(options.grGross))
        options.grGross = 2;
    if (options.grGross < options.grNormal && options.grGross < 4)
        options.grGross = 2;
}

namespace {

// The length of the last page of each list type written in this thread (HTML): the next page of the type
// is mostly about as long, so it gets its room at once instead of copying itself while it doubles.
qsizetype& LastPageLength(int listType)
{
    // Thread-local storage lets lists be written in several threads without a lock. The lengths
    // start at 0, so the first page of a type in a thread begins without reserved room.
    thread_local std::array<qsizetype, 8> lengths = {};
    // The clamp keeps odd list types inside the array: -1 shares slot 0 and 9 shares slot 7. The
    // value is merely a size hint, so sharing a slot costs speed at worst. The result is a
    // reference because Result writes the new length through it.
    return lengths[std::size_t(std::clamp(listType, 0, 7))];
}

} // namespace

QString ProductWebPage()
{
    return QStringLiteral("https://www.ostrel-regatta.de");
}

// Members are initialised in the order the class declares them, so m_charset has to be declared
// before m_encoding, which is computed from it. The time is passed in once, which keeps the date
// and time in the head and the footer of one list identical.
TListWriter::TListWriter(const ViewOptions& options, TData_RaceFile& rf, const IniDocument& settings,
                         ListOutput output, const QDateTime& now)
    : m_options(options), m_rf(rf), m_settings(settings), m_output(output), m_now(now),
      m_charset(PageCharset(options.charset)), m_encoding(PageEncodingOf(m_charset))
{
    SettleFontSizes(m_options);
    if (!csv())
        m_page.reserve(LastPageLength(m_options.listType));
}

void TListWriter::Line(const QString& text)
{
    // The view points at the caller's text, which outlives this call, so passing it on makes no
    // copy.
    Line({QStringView(text)});
}

// Adds text to the page as it stands, without a line end and without touching the pending line.
// Passing ascii as true is the caller's promise that every character is below 0x80, because the
// text is then narrowed to one byte per character with no check.
void TListWriter::Append(QStringView text, bool ascii)
{
    ReserveRoom(text.size());
    if (!ascii) {
        AppendPageBytes(m_page, text, m_encoding);
        return;
    }
    const qsizetype at = m_page.size();
    m_page.resize(at + text.size());
    NarrowAscii(m_page.data() + at, text);
}

// Completes a line from the pending text followed by the parts. An in-place stretch has to be
// closed before anything is appended, because while it is open the page's size also counts room
// that has not been filled.
void TListWriter::Line(std::initializer_list<QStringView> parts)
{
    CloseInPlace();
    // CSV lines are kept as text without a line end, one list entry per line. Encoding them and
    // joining them is left to whoever takes the result.
    if (csv()) {
        QString line = m_pending;
        for (const QStringView part : parts)
            line += part;
        m_lines.append(line);
        m_pending.clear();
        return;
    }
    // A page has tens of thousands of lines: each goes straight into the page's bytes, which grow in
    // place, in one copy per part.
    qsizetype length = m_pending.size() + 2;
    // Combining all characters with OR lets one comparison decide for the whole line: a bit at
    // 0x80 or above in any character survives. For example 'a' (0x61) and 'ü' (0xFC) combine to
    // 0xFD, so the line takes the encoding path.
    char16_t bits = OredCharacters(m_pending);
    for (const QStringView part : parts) {
        length += part.size();
        bits |= OredCharacters(part);
    }
    if (bits >= 0x80) {
        // The line is encoded whole: a character may be cut between two parts (a surrogate pair).
        QString line = m_pending;
        line.reserve(length);
        for (const QStringView part : parts)
            line += part;
        line += u"\r\n";
        m_pending.clear();
        // An encoded character may take more than one byte, so half as much again is set aside: a
        // line of 200 characters gets room for 300 bytes.
        ReserveRoom(line.size() + line.size() / 2);
        AppendPageBytes(m_page, line, m_encoding);
        return;
    }
    // The start is kept as an offset, since the next step may move the page to a new buffer. The
    // page then grows by exactly the counted length, and the pending text, the parts and the line
    // end fill all of it, so no byte stays unset.
    const qsizetype at = m_page.size();
    ReserveRoom(length);
    m_page.resize(at + length);
    char* out = NarrowAscii(m_page.data() + at, m_pending);
    for (const QStringView part : parts)
        out = NarrowAscii(out, part);
    out[0] = '\r';
    out[1] = '\n';
    m_pending.clear();
}

// Ends an open in-place stretch before reserving. Code working within a stretch has to use
// ReserveRoom instead, as GrowInPlace does.
void TListWriter::Reserve(qsizetype length)
{
    CloseInPlace();
    ReserveRoom(length);
}

// Makes sure that length more bytes fit without changing the page's size. With capacity 10000,
// size 9900 and 300 wanted, 100 free bytes are too few and the capacity becomes max(20000, 14296)
// = 20000. For an empty page with no capacity the fixed 4096 counts: 50 wanted bytes reserve 4146.
void TListWriter::ReserveRoom(qsizetype length)
{
    // Doubling: a page of megabytes is not copied at every line that no longer fits.
    if (m_page.capacity() - m_page.size() < length)
        m_page.reserve(qMax(2 * m_page.capacity(), m_page.size() + length + 4096));
}

// Adds a block of finished lines that carry their own line ends; none is added here. The block
// goes to the page whatever the output is, so it is meant for HTML lists.
void TListWriter::Lines(QStringView lines, bool ascii)
{
    CloseInPlace();
    ReserveRoom(m_pending.size() + lines.size());
    if (!m_pending.isEmpty()) { // the text written so far opens the first line, as with Line
        // The pending text may hold characters outside ASCII even if the block does not, so the
        // joined text goes through the encoder and the caller's ascii flag is not used.
        Append(m_pending + lines.toString(), false);
        m_pending.clear();
        return;
    }
    Append(lines, ascii);
}

// Opens a stretch at the end of the page that the caller fills directly, with room for at least
// length bytes. The pointer is good until the page's buffer moves; after GrowInPlace the caller
// must go on with the pointer returned there. EndInPlace has to be told how many bytes were really
// written.
char* TListWriter::BeginInPlace(qsizetype length)
{
    CloseInPlace();
    if (!m_pending.isEmpty()) // the text written so far opens the first line, as with Line
        Lines({});
    // Taken after the pending text has been flushed. Read any earlier, the offset would point at
    // the place of that text and the caller would overwrite it.
    m_inPlaceAt = m_page.size();
    ReserveRoom(length);
    // All the room the page has: no copy, the new bytes are left as they are.
    m_page.resize(std::max(m_inPlaceAt + length, m_page.capacity()));
    m_inPlaceOpen = true;
    m_inPlaceMarked = 0;
    ++m_stretch;
    return m_page.data() + m_inPlaceAt;
}

// Enlarges an open stretch. Both numbers count from its start, so length is the new total and not
// an increase. With the stretch at 1000, 500 bytes written and 800 wanted, the page is cut to
// 1500, 300 more bytes are asked for, and the size becomes at least 1800. The pointer returned is
// again to byte 1000, so the caller continues at offset 500.
char* TListWriter::GrowInPlace(qsizetype written, qsizetype length)
{
    m_page.resize(m_inPlaceAt + written); // a move of the page copies the written bytes alone
    ReserveRoom(length - written);
    m_page.resize(std::max(m_inPlaceAt + length, m_page.capacity()));
    return m_page.data() + m_inPlaceAt;
}

// Cuts the page back to the bytes really written. Without it the unfilled rest of the buffer would
// become part of the list. A count larger than what was filled would leave undefined bytes in the
// page.
void TListWriter::EndInPlace(qsizetype written)
{
    m_page.resize(m_inPlaceAt + written);
    m_inPlaceOpen = false;
    m_inPlaceMarked = 0;
}

// Holds text back until the next Line, Lines or BeginInPlace puts it at the start of what they
// write. Text still held when Result runs becomes the last line of the list.
void TListWriter::Write(const QString& text)
{
    CloseInPlace();
    m_pending += text;
}

void TListWriter::EndCsvRecord()
{
    // The empty text completes the line out of the fields WriteCsvField has gathered, so the
    // record consists of exactly those.
    Line(QString());
}

QString TListWriter::Stamm(const QString& key, int idx1, int idx2) const
{
    return m_rf.Getkey(kStammdaten, key, idx1, idx2);
}

// The order matters: escaping comes first, then the umlauts become entities. The other way round,
// the ampersands of the new entities would be escaped themselves and the page would show the
// entity names as text.
QString TListWriter::Html(const QString& value) const
{
    return UmlautsToHtmlEntities(HtmlValue(value), m_options.sonderzeichen);
}

QString TListWriter::DateText() const
{
    return GermanShortDate(m_now.date());
}

QString TListWriter::TimeText() const
{
    // The locale's long time format may carry a zone or AM/PM on this platform; the lists show hh:mm:ss.
    return m_now.time().toString(QStringLiteral("HH:mm:ss"));
}

// Hands over the list as written so far and leaves the pending text in the writer, so writing can
// go on and Result can be called again. An unfinished line is added to the returned list alone.
GeneratedList TListWriter::Result()
{
    CloseInPlace();
    GeneratedList list;
    list.available = true;
    if (csv()) {
        list.csvLines = m_lines;
        if (!m_pending.isEmpty())
            list.csvLines.append(m_pending);
        return list;
    }
    // A page of 160000 bytes notes 170000, which the next writer for this list type in the same
    // thread reserves in its constructor.
    LastPageLength(m_options.listType) = m_page.size() + m_page.size() / 16; // and a little to spare
    list.pageFileName = m_pageFileName;
    list.pageEncoding = m_encoding;
    list.pageBytes = m_page; // shared, not copied, unless the writer writes on
    // Appending makes the returned bytes detach from m_page, so the page is copied in this case
    // and the writer's own bytes stay unchanged.
    if (!m_pending.isEmpty()) // the open line ended on the list's page alone
        AppendPageBytes(list.pageBytes, QString(m_pending + QStringLiteral("\r\n")), m_encoding);
    return list;
}

// Writes everything from the document type to the start of the list's tables and sets the page's
// file name. Mode 0 is the entry list, other values the result lists, and the mode also steers
// WriteHeading. The body stays open at the end; WriteHtmlFooter closes it.
void TListWriter::htmkopf(int mode)
{
    m_pageFileName = mode == 0 ? QStringLiteral("tempM.html") : QStringLiteral("tempE.html");
    Line(QStringLiteral("<!DOCTYPE html>"));
    Line(QStringLiteral("<HTML lang=\"DE\">"));
    Line(QStringLiteral("<HEAD>"));
    const int type = m_options.listType;
    if (mode == 1)
        Line(QStringLiteral("<TITLE>OstrelRS - Wettfahrt</TITLE>"));
    else if (type == ListWettfahrtergebnis && m_options.kaenguruh)
        Line(QStringLiteral("<TITLE>OstrelRS -MELDELISTE </TITLE>"));
    else if (type == ListORCintHandicap)
        Line(QStringLiteral("<TITLE>OstrelRS - MELDELISTE </TITLE>"));
    else if (type != ListTeamErgebnis)
        Line(QStringLiteral("<TITLE>OstrelRS - MELDELISTE</TITLE>"));

    const QStringList& sizes = FontSizeChoices();
    Line(QStringLiteral("<style>"));
    Line(m_options.ausrichtung == 1 ? QStringLiteral("@page {size:landscape;}")
                                    : QStringLiteral("@page {size:portrait;}"));
    Line(QStringLiteral("body ") + kFont + QStringLiteral("10pt; font-weight:normal}"));
    Line(QStringLiteral("p,td ") + kFont + QStringLiteral("10pt; font-weight:normal}"));
    Line(QStringLiteral("th ") + kFont + QStringLiteral("10pt; font-weight:bold}"));
    Line(QStringLiteral(".big ") + kFont + sizes.at(m_options.grGross) + QStringLiteral("pt; font-weight:bold}"));
    Line(QStringLiteral(".normal ") + kFont + sizes.at(m_options.grNormal)
         + QStringLiteral("pt; font-weight:normal}"));
    Line(QStringLiteral(".normalhead ") + kFont + sizes.at(m_options.grNormal)
         + QStringLiteral("pt; font-weight:bold}"));
    Line(QStringLiteral(".klein ") + kFont + sizes.at(m_options.grKlein) + QStringLiteral("pt; font-weight:normal}"));
    Line(QStringLiteral("</style>"));

    const QString club = Stamm(QStringLiteral("yachtclub"));
    const QString line1 = Stamm(QStringLiteral("regatta"), 0, 0);
    const QString line2 = Stamm(QStringLiteral("regatta"), 0, 1);
    // Declares the same character set from which m_encoding was derived. If the two differed, a
    // browser would misread the umlauts that are written as raw bytes.
    Line(QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") + m_charset
         + QStringLiteral("\">"));
    Line(QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"Ostrel Regatta, OstrelNG\">"));
    Line(QStringLiteral("<META NAME=\"AUTHOR\" CONTENT=\"Ostrel Regatta Scoring\">"));
    Line(QStringLiteral("<META NAME=\"GENDATE\" CONTENT=\"") + HtmlValue(DateText()) + QStringLiteral("\">"));
    Line(QStringLiteral("<META NAME=\"DESCRIPTION\" CONTENT=\"Sailing Races calulated by OstrelNG\">"));
    Line(QStringLiteral("<META NAME=\"KEYWORDS\" CONTENT=\"Sailing Races,Regatta,OstrelNG,Segeln,Ergebnisse, ")
         + HtmlValue(club) + u',' + HtmlValue(line1) + u' ' + HtmlValue(line2) + QStringLiteral("\">"));
    Line(QStringLiteral("</HEAD>"));
    Line(QStringLiteral("<BODY>"));
    if (m_options.listType == ListScratchSheets)
        return; // each sheet has a compact head of its own

    if (m_options.logoOben)
        CenteredLogo(QStringLiteral("oben"));

    Line(QStringLiteral("<div align=\"center\">"));
    if (!club.isEmpty())
        Line(QStringLiteral("<P align=\"center\" class=\"big\">") + Html(club) + QStringLiteral("</P>"));
    if (m_options.clubadresse) {
        QString address = QStringLiteral("<P align=\"center\" class=\"klein\">");
        for (const char16_t* key : {u"Str", u"PlzOrt", u"Tel", u"Fax"})
            address += Html(m_settings.ReadString(kVereinsdaten, QString::fromUtf16(key))) + QStringLiteral("  ");
        address += ClubAddressLink(QStringLiteral("  "));
        address += Html(m_settings.ReadString(kVereinsdaten, QStringLiteral("Mail"))) + QStringLiteral("</P>");
        Line(address);
    }
    if (!line1.isEmpty())
        Line(QStringLiteral("<P align=\"center\" class=\"big\">") + Html(line1) + QStringLiteral("</P>"));
    if (!line2.isEmpty())
        Line(QStringLiteral("<P align=\"center\" class=\"big\">") + Html(line2) + QStringLiteral("</P>"));
    WriteHeading(mode);
    Line(QStringLiteral("</div>"));

    Line(QStringLiteral("<div align=\"left\">"));
    Line(QStringLiteral("<TABLE BORDER=\"0\" width=\"100%\">"));
    Line(QStringLiteral("<TR valign=top>"));
    if (m_options.logoLinks) {
        Line(QStringLiteral("<TD align=\"left\">"));
        Inline(kLogos, QStringLiteral("links"));
        Line(QStringLiteral("</TD>"));
    } else {
        // The empty cell holds the place of the missing logo, so the row keeps three cells and the
        // information text stays in the middle one. The right side does the same.
        Line(QStringLiteral("<TD align=\"left\"></TD>"));
    }
    Line(QStringLiteral("<TD align=\"left\" class=\"normal\">"));
    WriteInformationLines();
    Line(QStringLiteral("</TD>"));
    if (m_options.logoRechts) {
        Line(QStringLiteral("<TD align=\"right\">"));
        Inline(kLogos, QStringLiteral("rechts"));
        Line(QStringLiteral("</TD>"));
    } else {
        Line(QStringLiteral("<TD align=\"right\"></TD>"));
    }
    Line(QStringLiteral("</TR>"));
    Line(QStringLiteral("</TABLE>"));
    Line(QStringLiteral("</div>"));
    if (!m_options.gitter)
        Line(kHalfWidthRule);
}

// Gives the club's web address as a link, as plain text, or as nothing at all. A missing setting
// reads as one blank, which trimming turns into the empty case. The separator is part of the
// returned text, so a caller adds none when the address is missing.
QString TListWriter::ClubAddressLink(const QString& separator) const
{
    const QString internet = m_settings.ReadString(kVereinsdaten, QStringLiteral("Internet"), QStringLiteral(" "));
    if (internet.trimmed().isEmpty())
        return QString();
    const QString target = SafeLinkTarget(internet);
    // An address of another scheme is shown as text, never as a link.
    if (target.isEmpty())
        return Html(internet) + separator;
    return QStringLiteral("<a href=\"") + HtmlValue(target) + QStringLiteral("\" target=\"_blank\">") + separator
           + Html(internet) + QStringLiteral("</a>") + separator;
}

// Shows a regatta of several days as "first - last" and a one-day regatta, where both dates are
// equal, as one date. Without a first date nothing is returned, even if a last date is stored.
QString TListWriter::DatesText() const
{
    const QString first = Stamm(QStringLiteral("ueberschrift"), 1, 0);
    if (first.isEmpty())
        return QString();
    const QString last = Stamm(QStringLiteral("ueberschrift"), 2, 0);
    if (first != last)
        return Html(first) + QStringLiteral(" - ") + Html(last) + QStringLiteral("<br><br>");
    return Html(first) + QStringLiteral("<br><br>");
}

void TListWriter::WriteInformationLines()
{
    const QString dates = DatesText();
    if (!dates.isEmpty())
        Line(dates);
    const QString boatType = Stamm(QStringLiteral("HeaderBoatType"));
    if (!boatType.isEmpty())
        Line(QStringLiteral("Bootsklasse:: ") + Html(boatType) + QStringLiteral("<br>"));
    Line(Html(Stamm(QStringLiteral("wertungssystem"))) + QStringLiteral("<br>"));
    const QString excluded = Stamm(QStringLiteral("ausgesch_wf"));
    if (!excluded.isEmpty())
        Line(QStringLiteral("ausgesch. Wettfahrten: ") + Html(excluded) + QStringLiteral("<br>"));
    // The number of rows is stored at index 0 of the table itself and the rows count from 1. A
    // missing or unreadable number gives 0, which skips the loop.
    const int rows = TrimmedStrToIntDef(Stamm(kOrganisation, 0, 1), 0);
    for (int r = 1; r <= rows; ++r) {
        const QString club = Stamm(kOrganisation, 4, r);
        const QString licence = Stamm(kOrganisation, 5, r);
        QString text = Html(Stamm(kOrganisation, 1, r)) + QStringLiteral(": ") + Html(Stamm(kOrganisation, 2, r))
                       + u' ' + Html(Stamm(kOrganisation, 3, r)) + u' ';
        if (!club.isEmpty() && !licence.isEmpty())
            text += u'(' + Html(club) + u'/' + Html(licence) + u')';
        else if (!club.isEmpty() || !licence.isEmpty())
            text += u'(' + Html(club + licence) + u')';
        Line(text + QStringLiteral("<br>"));
    }
    if (m_options.vorgezogeneWertung && m_options.listType != ListMeldeliste)
        Line(QStringLiteral("Zwischenergbnis"));
    Line(HtmlValue(DateText()) + QStringLiteral(" - ") + TimeText() + QStringLiteral("<br>"));
}

// Writes the title paragraph of the list. In mode 0 the first matching case wins, so the order of
// the tests is a ranking: the liability signatures come before the list type, and that before the
// grouping. In the other modes the list type decides first, and the remaining result lists share
// the ending at the bottom.
void TListWriter::WriteHeading(int mode)
{
    const QString open = QStringLiteral("<P align=\"center\" class=\"big\">");
    const bool classOnly = Stamm(QStringLiteral("Zentral_ZRGTyp")) == u"Klasse";
    const QString by = !classOnly && m_options.entryMode != ModeAlleMeldungen ? QStringLiteral("by Scoring Groups")
                                                                              : QString();
    // Already escaped, as are raceText and listName below. Passing one of them through Html again
    // would escape its entities a second time.
    const QString raceTitle = Html(RaceTitle(m_rf, m_options.race));
    const int type = m_options.listType;
    if (mode == 0) {
        if (m_options.haftung)
            Line(open + QStringLiteral("Unterschriften Haftungsausschluss</P>"));
        else if (type == ListORCintHandicap)
            Line(open + Html(ListTypeCaption(type)) + QStringLiteral("</P>"));
        else if (m_options.entryMode == ModeNachStartgruppen)
            Line(open + QStringLiteral(" Meldeliste nach Startgruppen  (") + raceTitle + QStringLiteral(") ") + by
                 + QStringLiteral("</P>"));
        else if (m_options.kaenguruh)
            Line(open + QStringLiteral(" Känguruh  ") + by + QStringLiteral("</P>"));
        else if (Stamm(QStringLiteral("keine teilnahmen Beschraenkung")) == u"Y")
            Line(open + QStringLiteral(" Meldeliste  (") + raceTitle + QStringLiteral(") ") + by + QStringLiteral("</P>"));
        else if (!m_options.sortKey.isEmpty())
            Line(open + QStringLiteral(" Meldeliste  (") + Html(m_options.sortKey) + QStringLiteral(")</P>"));
        else
            Line(open + QStringLiteral(" Meldeliste </P>"));
        return;
    }
    if (type == ListZieldurchgang) {
        Line(open + QStringLiteral("Zielliste<br>") + raceTitle + QStringLiteral("</P>"));
        return;
    }
    if (type == ListORCintHandicap) {
        Line(open + QStringLiteral("IMS Handicap<br>") + raceTitle + QStringLiteral("</P>"));
        return;
    }
    if (type == ListTeamErgebnis) {
        Line(open + QStringLiteral("Team<br>wettfahrt ") + Html(m_options.raceSet) + QStringLiteral("</P>"));
        return;
    }
    QString raceText;
    if (type == ListGesamtergebnis) {
        raceText = QStringLiteral("Wettfahrten: ") + Html(m_options.raceSet);
    } else {
        raceText = raceTitle;
        if (Stamm(QStringLiteral("KanguruhStart"), m_options.race, 0) == u"Y")
            raceText += QStringLiteral(" Känguruh");
    }
    const QString listName = Html(ListNameText(m_options.listenname));
    if (m_options.entryMode == ModeNachWertungsgruppen)
        Line(open + listName + QStringLiteral("<br>") + raceText + QStringLiteral("<br></P>"));
    else if (m_options.entryMode == ModeNachStartgruppen)
        Line(open + QStringLiteral("Startliste<br>") + raceText + QStringLiteral("<br></P>"));
    else
        Line(open + listName + (by.isEmpty() ? QString() : u' ' + by) + QStringLiteral("<br>") + raceText
             + QStringLiteral("</P>"));
}

// Writes the image tag for one place. The place serves twice, as the setting key of the picture's
// path and as the selector in kLogoKeys. A place missing from that table keeps 100 by 100 pixels,
// as do sizes that are no number. A width of 200 at zoom 50 gives 100px.
void TListWriter::Inline(const QString& section, const QString& place)
{
    if (place == u"QX") {
        // The banner as a well-formed one-cell table.
        Line(QStringLiteral("<table border=\"0\" width=\"100%\">"));
        Line(QStringLiteral("<tr><td align=\"center\"><img src=\"QXLogo2.jpg\" alt=\"QXLOGO\"></td></tr>"));
        Line(QStringLiteral("</table>"));
        return;
    }
    int zoom = 100;
    int height = 100;
    int width = 100;
    for (const LogoKeys& keys : kLogoKeys) {
        if (place != QString::fromUtf16(keys.place))
            continue;
        zoom = TrimmedStrToIntDef(m_settings.ReadString(section, QString::fromUtf16(keys.zoom)), 100);
        height = TrimmedStrToIntDef(m_settings.ReadString(section, QString::fromUtf16(keys.height)), 100);
        width = TrimmedStrToIntDef(m_settings.ReadString(section, QString::fromUtf16(keys.width)), 100);
    }
    const QString path = m_settings.ReadString(section, place);
    Line(QStringLiteral("<img src=\"") + HtmlValue(path) + QStringLiteral("\" style=\"width:")
         + QString::number(Zoomed(width, zoom)) + QStringLiteral("px;height:") + QString::number(Zoomed(height, zoom))
         + QStringLiteral("px;\" alt=\"+") + HtmlValue(section + place) + QStringLiteral("\">"));
}

void TListWriter::CopyLogoBesidePage(const QString& place) const
{
    const QString source = m_settings.ReadString(kLogos, place);
    if (source.isEmpty() || !QFileInfo::exists(source))
        return; // a missing logo is not reported; the page shows an empty picture
    // Path and file name are joined without a separator, so ProgramPath has to end with one.
    const QString target = m_rf.ProgramPath() + QFileInfo(source).fileName();
    // Canonical paths resolve links and relative parts, so two spellings of one file count as
    // equal. For a target that does not exist the canonical path is empty and differs from that of
    // the existing source, so the copy goes ahead.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return; // already there: removing the target would lose the picture
    // A failed copy keeps the logo that was there; the page shows it or an empty picture.
    CopyFileThroughSaveFile(source, target);
}

void TListWriter::CenteredLogo(const QString& place)
{
    Line(QStringLiteral("<div align=\"center\">"));
    Inline(kLogos, place);
    Line(QStringLiteral("</div>"));
}

// Writes the short head that stands on each scratch sheet, for which htmkopf stops right after
// opening the body. It may therefore run many times within one page.
void TListWriter::WriteCompactHead()
{
    if (m_options.logoOben) {
        CopyLogoBesidePage(QStringLiteral("oben"));
        Line(QStringLiteral("<TABLE BORDER=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">"));
        Line(QStringLiteral("<TR valign=top><TD align=\"center\">"));
        Inline(kLogos, QStringLiteral("oben"));
        Line(QStringLiteral("</TD></TR>"));
        Line(QStringLiteral("</TABLE>"));
    }
    const QString club = Stamm(QStringLiteral("yachtclub"));
    if (!club.isEmpty())
        Line(QStringLiteral("<P align=\"center\" class=\"klein\">") + Html(club) + QStringLiteral("</P>"));
    if (m_options.clubadresse) {
        // The address is gathered in the pending line and ends up at the start of the next
        // completed line, whichever that is: the regatta name, the dates or, if both are missing,
        // the line with date and time.
        Write(QStringLiteral("<br>"));
        for (const char16_t* key : {u"Str", u"PlzOrt", u"Tel", u"Fax"})
            Write(Html(m_settings.ReadString(kVereinsdaten, QString::fromUtf16(key))) + u' ');
        Write(ClubAddressLink(QStringLiteral("  ")));
        Write(Html(m_settings.ReadString(kVereinsdaten, QStringLiteral("Mail"))));
    }
    const QString line1 = Stamm(QStringLiteral("regatta"), 0, 0);
    const QString line2 = Stamm(QStringLiteral("regatta"), 0, 1);
    // The second regatta line appears only together with the first, as its continuation in the
    // same paragraph. In htmkopf the two are independent.
    if (!line1.isEmpty()) {
        if (line2.isEmpty()) {
            Line(QStringLiteral("<P align=\"center\" class=\"klein\">") + Html(line1) + QStringLiteral("</P>"));
        } else {
            Line(QStringLiteral("<P align=\"center\" class=\"klein\">") + Html(line1) + QStringLiteral("<br>"));
            Line(Html(line2) + QStringLiteral("</P>"));
        }
    }
    const QString dates = DatesText();
    if (!dates.isEmpty())
        Line(dates);
    Line(HtmlValue(DateText()) + u' ' + TimeText() + QStringLiteral("</P>"));
    if (m_options.logoLinks) {
        CopyLogoBesidePage(QStringLiteral("links"));
        Line(QStringLiteral("<TD valign=\"left\">"));
        Inline(kLogos, QStringLiteral("links"));
        Line(QStringLiteral("</TD>"));
    }
    if (m_options.logoRechts) {
        CopyLogoBesidePage(QStringLiteral("rechts"));
        Line(QStringLiteral("<TD valign=\"right\">"));
        Inline(kLogos, QStringLiteral("rechts"));
        Line(QStringLiteral("</TD>"));
    }
}

// Ends the page with date, time and the product link and closes the document, so nothing may be
// written to the page afterwards. The banner needs both the option and flag 0; any other flag
// leaves it out.
void TListWriter::WriteHtmlFooter(int flag)
{
    const QString web = ProductWebPage();
    Line(QStringLiteral("<address class=\"klein\">") + HtmlValue(DateText()) + QStringLiteral("  ") + TimeText()
         + QStringLiteral("  <a href=\"") + HtmlValue(web) + QStringLiteral("\" target=\"_blank\">") + HtmlValue(web)
         + QStringLiteral("</a></address>"));
    if (m_options.logoQX && flag == 0) {
        Line(QStringLiteral("<div align=\"center\">"));
        Inline(kLogos, QStringLiteral("QX"));
        Line(QStringLiteral("</div>"));
    }
    Line(QStringLiteral("<P>&#160;</P>"));
    Line(QStringLiteral("</body></html>"));
}

// For plain text, which is escaped here. WriteTableCellMarkup takes finished markup, and plain
// text handed to it directly would have its angle brackets read as tags.
void TListWriter::WriteTableCell(const QString& Text, const QString& Style, const QString& Align)
{
    WriteTableCellMarkup(Html(Text), Style, Align);
}

namespace {

// What trimmed() would leave empty, without making the trimmed copy.
bool BlankText(const QString& text)
{
    // An empty text counts as blank too, because all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

void TListWriter::WriteTableCellMarkup(const QString& Markup, const QString& Style, const QString& Align)
{
    // This is the one style told apart. Any other value, such as the "1" from WriteMemoLines,
    // gives a body cell of class normal.
    if (Style != u"normalhead") {
        WriteTableCellMarkup(Markup, BodyCell(Align));
        return;
    }
    const QString text = UmlautsToHtmlEntities(Markup, m_options.sonderzeichen);
    const QString align = HtmlValue(Align);
    // A blank heading gets a non-breaking blank as its content and the class normal, not
    // normalhead.
    if (BlankText(text))
        Line({u"<TD ALIGN=\"", align, u"\" class=\"normal\">&nbsp;</TD>"});
    else
        Line({u"<TD ALIGN=\"", align, u"\" valign=\"top\" class=\"normalhead\">", text, u"</TD>"});
}

// Prepares the two forms a body cell can take, one to be filled and one for blank text. A caller
// that writes a whole column can keep the frame and pass it for each row, so the alignment is
// escaped and joined once.
TListWriter::BodyCellFrame TListWriter::BodyCell(const QString& Align) const
{
    const QString align = HtmlValue(Align);
    return {QStringLiteral("<TD ALIGN=\"") + align + QStringLiteral("\" valign=\"top\" class=\"normal\">"),
            QStringLiteral("<TD ALIGN=\"") + align + QStringLiteral("\" class=\"normal\">&nbsp;</TD>")};
}

void TListWriter::WriteTableCellMarkup(const QString& Markup, const BodyCellFrame& frame)
{
    const QString text = UmlautsToHtmlEntities(Markup, m_options.sonderzeichen);
    if (BlankText(text))
        Line(frame.blank);
    else
        Line({frame.open, text, u"</TD>"});
}

// Adds a field to the pending record. The semicolon follows the last field as well, so a record of
// three fields ends in a semicolon. EndCsvRecord has to complete the record.
void TListWriter::WriteCsvField(const QString& Text)
{
    Write(CsvFieldText(CsvCellText(Text)) + u';');
}

// Writes a record of one text without a closing semicolon. Fields still pending from WriteCsvField
// would be put in front of it, so the record before has to be ended first.
void TListWriter::WriteCsvTextLine(const QString& Text)
{
    Line(CsvFieldText(Text));
}

void TListWriter::WriteMemoTopLines(bool Csv)
{
    WriteMemoLines(m_options.memoTop, Csv, true);
}

void TListWriter::WriteMemoButtonLines(bool Csv)
{
    WriteMemoLines(m_options.memoBottom, Csv, false);
}

// Csv chooses the form of the text, while Line chooses the destination by the writer's own output.
// The two have to agree, or markup would land among the CSV lines or bare text on the page.
void TListWriter::WriteMemoLines(const QStringList& lines, bool Csv, bool top)
{
    if (Csv) {
        for (const QString& line : lines)
            WriteCsvTextLine(line);
        return;
    }
    Line(top ? QStringLiteral("<TABLE><br>") : QStringLiteral("<TABLE>"));
    for (const QString& line : lines) {
        Line(QStringLiteral("<TR valign=top>"));
        // Leading blanks indent the line on the page too; the browser would fold them away.
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == u' ')
            ++blanks;
        QString cell = Html(line.mid(blanks));
        // The blanks are added after Html has run, since it would escape their ampersands. A line
        // of two blanks and "Start" becomes "&nbsp;&nbsp;Start".
        for (qsizetype i = 0; i < blanks; ++i)
            cell.prepend(QStringLiteral("&nbsp;"));
        // The break makes the cell non-blank in every case, so an empty memo line still takes up a
        // row of its own.
        WriteTableCellMarkup(cell + QStringLiteral("<br>"), QStringLiteral("1"), QStringLiteral("left"));
        Line(QStringLiteral("</TR>"));
    }
    Line(QStringLiteral("</TABLE>"));
    if (!m_options.gitter)
        Line(kHalfWidthRule);
}

// Writes the heading row of a result table and returns the opening table tag, which is empty for
// CSV. The rows that follow have to leave out the same columns as the loop below.
QString TListWriter::WriteResultTableHead(const ResultColumns& columns, const QStringList& raceLabels)
{
    // The tables of a list, and the lists one after the other, mostly have the same columns and races:
    // their head is made once and copied while what it is made of stays.
    CloseInPlace();
    thread_local ResultHead last;
    // Holds every option that shapes the head's bytes. A new option that affects the head has to
    // be added here as well, or a head made under the old setting would be copied.
    const ResultHead::Options made{m_options.gitter, m_options.vorschoterL, m_options.color1, m_options.listType,
                                   m_options.sonderzeichen, m_encoding};
    const bool sameHead = !last.bytes.isEmpty() && last.options == made && raceLabels == last.raceLabels
                          && std::equal(columns.begin(), columns.end(), last.names.begin(), last.names.end(),
                                        [](const ResultTableColumn& column, const QString& name) { return column.Name == name; });
    // Pending text belongs at the start of the table's first line, so the stored bytes, which
    // begin with the table tag, fit only when nothing is pending.
    if (!csv() && m_pending.isEmpty() && sameHead) {
        m_page += last.bytes;
        return last.tableTag;
    }
    // The value -1 marks a head that must not be stored, because the pending text would become
    // part of its bytes.
    const qsizetype at = m_pending.isEmpty() ? m_page.size() : -1;
    QString tableTag;
    if (!csv()) {
        tableTag = m_options.gitter
                       ? QStringLiteral("<TABLE BORDER=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">")
                       : QStringLiteral("<TABLE BORDER=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
        Line(tableTag);
        Line(QStringLiteral("<TR BGCOLOR=\"") + StandardColorHtml(m_options.color1) + QStringLiteral("\">"));
    }
    auto heading = [this](const QString& text, bool centred) {
        if (csv())
            WriteCsvField(text);
        else
            Line({u"<TD align=\"", centred ? u"center" : u"left", u"\" valign=\"top\" class=\"normalhead\">", Html(text),
                  u"</TD>"});
    };
    // Races count from 1 here and the label list from 0. A race without a label gives an empty
    // text, so its heading reads "PL()".
    auto label = [&raceLabels](int k) { return k >= 1 && k <= raceLabels.size() ? raceLabels.at(k - 1) : QString(); };
    int k = 0;
    const auto named = [](ListColumnId id) -> const QString& { return ListColumnOf(id).resultListName; };
    for (const ResultTableColumn& column : columns) {
        const QString& name = column.Name;
        const QString prefix = name.left(3);
        if (name == named(ListColumnId::ID) || name == u"lauf.nr")
            continue;
        if (prefix == u"PL(" || prefix == u"PL/") {
            // Counts the place columns, and a points column takes the number of the place column
            // before it. With labels "1" and "3", the columns place, points, place, points become
            // PL(1), PKT(1), PL(3), PKT(3). A points column ahead of the first place column finds
            // k at 0 and keeps its own name.
            ++k;
            if (m_options.listType == ListWettfahrtergebnis)
                heading(name, true);
            else
                heading(QStringLiteral("PL(") + label(k) + u')', true);
        } else if (prefix == u"PKT" || name == named(ListColumnId::Punkte)) {
            if (k == 0 || m_options.listType == ListWettfahrtergebnis)
                heading(name, true);
            else
                heading(QStringLiteral("PKT(") + label(k) + u')', true);
        } else if (name == u"G-PKT" || name == u"G-PL" || name == u"T-PL" || name == named(ListColumnId::Yardstick)
                   || name == named(ListColumnId::YardstickOesv)) {
            heading(name, true);
        } else {
            QString upper = UpperAsciiLetters(name);
            const bool helm = name == named(ListColumnId::Steuermann);
            if (helm && m_options.vorschoterL)
                upper += csv() ? QStringLiteral("/CREW") : QString(); // the HTML break follows below
            const bool centred =
                name == named(ListColumnId::GesZeit) || name == named(ListColumnId::BerZeit) || name.startsWith(u"PL");
            // The break is markup, and heading would escape it, so this cell is written directly.
            if (!csv() && helm && m_options.vorschoterL)
                Line(QStringLiteral("<TD align=\"left\" valign=\"top\" class=\"normalhead\">") + Html(upper)
                     + QStringLiteral("<br>CREW</TD>"));
            else
                heading(upper, centred);
        }
    }
    if (csv()) {
        EndCsvRecord();
        return tableTag;
    }
    Line(QStringLiteral("</TR>"));
    // Stored after the row is complete. The page has only been appended to since at was taken, so
    // the bytes from there to the end are exactly this head. Names and labels are kept with them
    // for the comparison at the next table.
    if (at >= 0) {
        last.bytes = m_page.sliced(at);
        last.tableTag = tableTag;
        last.raceLabels = raceLabels;
        last.options = made;
        last.names.clear();
        for (const ResultTableColumn& column : columns)
            last.names.append(column.Name);
    }
    return tableTag;
}

// Finds the largest number of crew members stored for any entry, which tells how many crew columns
// a list needs at most. It loads the entries into the caller's meldeliste, so whatever was loaded
// there before is replaced. Without entries the result is 0.
int MaxCrewIndex(TData_RaceFile& racefile, TData_Meldeliste& meldeliste)
{
    meldeliste.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    int highest = 0;
    for (int i = 0; i < meldeliste.anzahl(); ++i) {
        const QString id = meldeliste.id(i);
        int crew = 0;
        // Crew members are numbered from 1 and counting stops at the first empty one: with 1, 2
        // and 4 filled the result is 2. The limit of 1000 ends the loop whatever the file
        // contains.
        while (crew < 1000 && !racefile.Getkey(id, QStringLiteral("Vorschoter"), crew + 1, 0).isEmpty())
            ++crew;
        highest = qMax(highest, crew);
    }
    return highest;
}
