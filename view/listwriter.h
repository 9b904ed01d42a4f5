#pragma once
// The page frame both list writers share: the page head with logos, club address and information table,
// the table cells, the CSV fields, the memo blocks, the compact head of the scratch sheets and the foot.
// A TListWriter collects one list in memory; the results window writes it to "tempM.html" /
// "tempE.html" or to the CSV file the user chose (listgenerator.h), so nothing here opens a file.
//
// Every value that comes from the race file, "zrg.ini" or the engine is escaped where it enters the page
// (HtmlValue); the markup is the writer's own. Cell texts that carry the writer's markup (line breaks,
// struck-through races) are composed with HtmlValue first and handed in as markup.

#include "gui/supportcontact.h"
#include "view/generatedlist.h"
#include "view/viewoptions.h"

#include "core/inidocument.h"
#include "core/texthelpers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class TData_Meldeliste;
class TData_RaceFile;

// The captions of the list types, by number.
QString ListTypeCaption(int listType);
// The choices of "Listenname", by position; a position out of range gives the first.
QString ListNameText(int index);
// "#RRGGBB" of a position in the 16 standard colours of the colour boxes (black ... white); a position
// beyond the list gives white.
QString StandardColorHtml(int index);
// The choices of the three font-size boxes ("6" ... "18").
const QStringList& FontSizeChoices();

// The font-size positions the head uses, settled as the result writer does before its head: "Normal"
// and "Klein" without a choice take the first size, "Gross" without a choice the third ("10"), and a
// "Gross" below "Normal" and below the fifth size also the third.
void SettleFontSizes(ViewOptions& options);

// One column of a result table: its name (also its heading) and its row in a layout of several rows.
struct ResultTableColumn {
    QString Name;
    int Zeile = 1;
};
using ResultColumns = std::vector<ResultTableColumn>;

// The centred half-width rule the lists draw below a block (the head, a table, a group) when the page
// shows no grid.
inline const QString kHalfWidthRule = QStringLiteral("<HR width=\"50%\" ALIGN=\"center\">");

// The product's web page, linked in the page foot.
QString ProductWebPage();

// The highest crew number in use over every entry of the race file, for the writers' crew columns:
// `meldeliste` is filled with every entry (file order) and keeps that content afterwards.
int MaxCrewIndex(TData_RaceFile& racefile, TData_Meldeliste& meldeliste);

class TListWriter {
public:
    // `settings` is "zrg.ini" (logos, club address). `now` is the moment the page names as generated.
    TListWriter(const ViewOptions& options, TData_RaceFile& rf, const IniDocument& settings,
                ListOutput output, const QDateTime& now);

    bool csv() const { return m_output == ListOutput::Csv; }
    const ViewOptions& options() const { return m_options; }
    TData_RaceFile& racefile() const { return m_rf; }

    // --- Raw output ---
    void Line(const QString& text);  // `text` plus the line end
    void Line(std::initializer_list<QStringView> parts); // the parts, one after the other, plus the line end
    void Write(const QString& text); // `text` without line end
    // Whole lines, each already ended with "\r\n", as they stand (HTML only): for writers that compose
    // many lines at once. `ascii`: the caller knows that every character is below U+0080.
    void Lines(QStringView lines, bool ascii = false);
    void EndCsvRecord();             // the empty line end that ends a CSV record
    // Room for `length` more bytes of the page (HTML), for a writer that knows how much follows: the
    // page then grows once instead of doubling while it is written.
    void Reserve(qsizetype length);
    // The bytes of the page so far (HTML); of a stretch written in place, those marked.
    qsizetype Size() const { return m_inPlaceOpen ? m_inPlaceAt + m_inPlaceMarked : m_page.size(); }
    // The encoding of the page's bytes, settled with the writer from the character set of its options,
    // before the first line.
    PageEncoding encoding() const { return m_encoding; }
    // Writing in place (HTML), for a writer that composes long stretches of whole lines itself and would
    // otherwise copy each once more: room of `length` bytes at the page's end, filled from the returned
    // place with the page's bytes (in encoding(), references made) and closed by EndInPlace with the
    // number of bytes written. GrowInPlace makes room of `length` bytes in all, keeping the `written`
    // ones, and returns the stretch's new place. Both give the stretch all the room the page has
    // (InPlaceRoom), at least `length`.
    char* BeginInPlace(qsizetype length);
    char* GrowInPlace(qsizetype written, qsizetype length);
    qsizetype InPlaceRoom() const { return m_page.size() - m_inPlaceAt; }
    void EndInPlace(qsizetype written);
    // A writer of many rows keeps one stretch open for all of them and marks the end of each row it has
    // finished (`written` bytes of the stretch in all). Anything else written to the page first closes
    // the stretch after its last mark, so the writer asks before each row whether the stretch it began
    // (InPlaceStretch, taken right after BeginInPlace) is still open.
    void MarkInPlace(qsizetype written) { m_inPlaceMarked = written; }
    quint64 InPlaceStretch() const { return m_stretch; }
    bool InPlaceOpen(quint64 stretch) const { return m_inPlaceOpen && stretch == m_stretch; }

    // --- Blocks ---
    // The page head; mode 0 entry lists ("tempM.html"), 1 result lists ("tempE.html").
    void htmkopf(int mode);
    // One logo picture of "zrg.ini" section `section` at `place` ("oben", "links", "rechts", "unten",
    // "QX" for the product banner).
    void Inline(const QString& section, const QString& place);
    // The logo of section "Logos" at `place`, centred on a line of its own.
    void CenteredLogo(const QString& place);
    // Copies the logo file of `place` ("zrg.ini" section "Logos") beside the page, replacing a file of
    // its name, so the page finds it by its bare name.
    void CopyLogoBesidePage(const QString& place) const;
    // The short head above each scratch sheet.
    void WriteCompactHead();
    // The page foot; a non-zero flag leaves the banner out.
    void WriteHtmlFooter(int flag);
    // One table cell holding the value `Text` (escaped here); Style "normalhead" for heading cells.
    void WriteTableCell(const QString& Text, const QString& Style, const QString& Align);
    // The same for a text that already holds the writer's markup around escaped values.
    void WriteTableCellMarkup(const QString& Markup, const QString& Style, const QString& Align);
    // The fixed parts of the body cells (not "normalhead") of one alignment, for a table's many cells.
    struct BodyCellFrame {
        QString open;  // up to the cell's text
        QString blank; // the whole line of a cell whose text is blank
    };
    BodyCellFrame BodyCell(const QString& Align) const;
    // WriteTableCellMarkup(Markup, Style, Align) for the body cell `frame` of Align.
    void WriteTableCellMarkup(const QString& Markup, const BodyCellFrame& frame);
    // One CSV field (quoted when it must be), followed by ";".
    void WriteCsvField(const QString& Text);
    // A line of free text (a heading, a memo line, a protocol line) as the one CSV field of its line.
    void WriteCsvTextLine(const QString& Text);
    void WriteMemoTopLines(bool Csv);
    void WriteMemoButtonLines(bool Csv);
    // The head row of a result table. `raceLabels` are the labels of the series races in column order.
    // Returns the table's opening tag (HTML), which the writer repeats after a rule.
    QString WriteResultTableHead(const ResultColumns& columns, const QStringList& raceLabels);

    // The value as a page takes it: escaped, and with the umlauts as entities when "Sonderzeichen" asks.
    QString Html(const QString& value) const;
    // The character set the META line declares and the page is encoded in.
    QString charset() const { return m_charset; }

    // The list as made so far, handed to the window.
    GeneratedList Result();
    // The page's name in the program folder, set by htmkopf.
    const QString& htmlDateiName() const { return m_pageFileName; }

    QString DateText() const;
    QString TimeText() const;

private:
    void WriteMemoLines(const QStringList& lines, bool Csv, bool top);
    void WriteHeading(int mode);
    void WriteInformationLines();
    QString ClubAddressLink(const QString& separator) const;
    QString DatesText() const;
    QString Stamm(const QString& key, int idx1 = 0, int idx2 = 0) const;

    ViewOptions m_options;
    TData_RaceFile& m_rf;
    const IniDocument& m_settings;
    ListOutput m_output;
    QDateTime m_now;
    QString m_charset;
    PageEncoding m_encoding; // of m_charset, known before the first line is written
    QString m_pageFileName;
    QStringList m_lines; // CSV: one text per line
    QByteArray m_page;   // HTML: the page's bytes so far, every line ended
    QString m_pending;   // text without its line end yet, encoded when the line is ended
    qsizetype m_inPlaceAt = 0; // where the stretch written in place starts
    bool m_inPlaceOpen = false;
    qsizetype m_inPlaceMarked = 0; // the stretch's bytes up to the last mark
    quint64 m_stretch = 0;         // stretches begun so far
    // The stretch written in place closed after its last mark, where one is open.
    void CloseInPlace()
    {
        if (m_inPlaceOpen)
            EndInPlace(m_inPlaceMarked);
    }
    // Room for `length` more bytes at the page's end, an open stretch left as it is.
    void ReserveRoom(qsizetype length);
    // `text` appended in the page's encoding; `ascii`: the caller knows it holds ASCII alone.
    void Append(QStringView text, bool ascii);
    // The head row written last (HTML), with the columns, races and options it was written for.
    struct ResultHead {
        struct Options {
            bool gitter = false;
            bool vorschoterL = false;
            int color1 = 0;
            int listType = 0;
            int sonderzeichen = 0;
            PageEncoding encoding = PageEncoding::Utf8;
            bool operator==(const Options&) const = default;
        } options;
        QStringList names;
        QStringList raceLabels;
        QString tableTag;
        QByteArray bytes; // its lines
    };
};

// Whole lines gathered for the page and handed to it at once (HTML): a table writer gathers a row of
// cells and the page takes it in one copy.
class RowLines {
public:
    void Line(QStringView text)
    {
        Add(text);
        Add(u"\r\n");
        m_beyondAscii = m_beyondAscii || OredCharacters(text) >= 0x80;
    }
    // The line of a cell: `open`, `text` and its end; `beyondAscii` tells whether `text` holds a
    // character beyond ASCII (`open` is ASCII).
    void Cell(QStringView open, QStringView text, bool beyondAscii)
    {
        Add(open);
        Add(text);
        Add(u"</TD>\r\n");
        m_beyondAscii = m_beyondAscii || beyondAscii;
    }
    void WriteTo(TListWriter& page)
    {
        if (m_text.empty())
            return;
        page.Lines(QStringView(m_text.data(), qsizetype(m_text.size())), !m_beyondAscii);
        m_text.clear(); // keeps its room for the next row
        m_beyondAscii = false;
    }

private:
    void Add(QStringView text) { m_text.append(text.utf16(), std::size_t(text.size())); }
    std::u16string m_text;
    bool m_beyondAscii = false;
};
