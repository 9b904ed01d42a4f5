#pragma once
// The text rules every list writer shares: values from the race file, the engine and "zrg.ini" are data,
// so they are escaped into HTML here and quoted into CSV by the field writer every CSV of the program
// shares (core/csvfield.h), and only the writers add markup. The page is encoded in the character set
// its META line declares.

#include "core/csvfield.h"
#include "view/generatedlist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <span>

// `value` with "&", "<", ">", '"' and "'" as entities: safe in element text and quoted attributes.
QString HtmlValue(const QString& value);

// Whether a stored value enters a table cell exactly as it stands: nothing for HtmlValue to escape, no
// umlaut for UmlautsToHtmlEntities to replace (where `umlautEntities`), and not blank (a blank cell shows
// "&nbsp;"). The writers then copy it without making the escaped text.
bool CellShowsAsStored(QStringView value, bool umlautEntities);
// The same, and `beyondAscii` whether the value holds a character beyond ASCII (set where it shows as stored).
bool CellShowsAsStored(QStringView value, bool umlautEntities, bool& beyondAscii);

// A table cell's value as a CSV cell: without blanks before and after it, and a run of blanks inside
// it made one, as the page shows it.
QString CsvCellText(const QString& value);

// The address a link may point to: the trimmed `url` when its scheme is http, https or mailto; a bare
// host name ("www.yc.de", no scheme) gets "http://" in front, as a club's web address is stored so; any
// other scheme (javascript:, file:, data: ...) gives the empty text, and the caller writes no link.
QString SafeLinkTarget(const QString& url);

// The character set a page is written in, by the name the user typed: "UTF-8", "ISO-8859-1" or
// "windows-1252" (their usual aliases, any case, are accepted); an empty or unknown name gives "UTF-8",
// so the META line never promises an encoding the bytes do not have.
QString PageCharset(const QString& typed);
PageEncoding PageEncodingOf(const QString& charset);

// `text` with every character that `encoding` cannot hold as its numeric character reference
// ("&#8364;"), which every browser shows as the character, so the page can be encoded without loss.
QString ReferenceUnencodable(const QString& text, PageEncoding encoding);

// `text` appended to `page` as the bytes a page in `encoding` holds: ASCII as it stands, every other
// character as ReferenceUnencodable and the encoding make it. `text` should hold whole characters (a
// surrogate pair cut in two becomes two unpaired halves).
void AppendPageBytes(QByteArray& page, QStringView text, PageEncoding encoding);
// The text of a page's bytes in `encoding`, as its lines were written (the references an 8-bit page makes
// for what its code page lacks stay references).
QString PageBytesText(QByteArrayView bytes, PageEncoding encoding);
// The ASCII `text` narrowed to `out`, one byte a character; returns the end.
char* NarrowAscii(char* out, QStringView text);

// A list column that shows one entry key as it is stored. The writers keep their tables of such columns
// made once, since a key made per cell costs more than reading its value.
struct EntryKeyColumn {
    QStringView column;
    QString key;
};
// The key of `column` in `table`; null when the table has no such column.
const QString* EntryKeyOfColumn(std::span<const EntryKeyColumn> table, QStringView column);

// "\" turned into "/" (the picture references of the flag folder are composed with "\").
QString BackslashesToSlashes(const QString& text);
