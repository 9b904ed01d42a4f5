#pragma once
// Reference text files read whole as a list of lines: a leading byte-order mark decides the encoding;
// without one, UTF-16 (zero bytes between the letters) and UTF-8 (more of its letters than bytes that
// are no UTF-8, TUtf8Census) are read as such, anything else in the ANSI code page. The list is written
// back in the encoding it was read in, a Unicode one with its mark; a list in the code page that holds a
// character the code page cannot hold, or whose bytes would read as UTF-8, is written in UTF-8 with its
// mark.

#include "core/inidocument.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QStringList>

class QFile;

struct TTextListFile {
    QStringList lines;
    IniDocument::Encoding encoding = IniDocument::Encoding::Ansi;
};

// Whether `bytes` start with a byte-order mark of UTF-8, UTF-16 LE or UTF-16 BE.
bool StartsWithByteOrderMark(QByteArrayView bytes);
// The text of `bytes`: a leading byte-order mark (UTF-8, UTF-16 LE or BE) decides the encoding, else
// the ANSI code page. Bytes that do not decode become replacement characters.
QString DecodeTextWithBom(const QByteArray& bytes, IniDocument::Encoding& encoding);
// As DecodeTextWithBom for files the user brings, which without a mark may also be UTF-16 or UTF-8 (see
// textencoding.h): false with `error` set when the bytes do not decode in the encoding their mark or
// their zero bytes announce, or when UTF-8 without a mark holds bytes that are no UTF-8 (the lines
// named), so no replacement character ever reaches the program or a file it writes back.
// A text holding a control character other than tab, CR and LF is no text file ("keine Textdatei"): a
// picture or a workbook is refused before it becomes entries, and what is read can be written back and
// read again as it was.
bool DecodeTextChecked(const QByteArray& bytes, QString& text, IniDocument::Encoding& encoding, QString& error);

// The first CR or LF in [p, end), else `end`.
const char16_t* NextLineEnd(const char16_t* p, const char16_t* end);
// Calls `take` with every line of `text` in order, as a view into it: each ended by CR LF, LF or CR; a last
// line break gives no extra empty line.
template <typename Take>
void ForEachTextLine(QStringView text, Take take)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t* const lineEnd = NextLineEnd(p, end);
        take(QStringView(p, lineEnd));
        p = lineEnd;
        if (p < end)
            p += *p == u'\r' && p + 1 < end && p[1] == u'\n' ? 2 : 1;
    }
}
// The same lines as a list of views.
QList<QStringView> TextLineViews(QStringView text);
// The same lines as strings.
QStringList SplitTextLines(QStringView text);

// Import and reference files larger than this are not read: a file read whole must not take the machine's
// memory. The largest real ones are certificate lists of some ten thousand 1.4 kB lines.
inline constexpr qint64 MaxTextFileBytes = 64 * 1024 * 1024;
// "Die Datei ist zu groß (mehr als 64 MB).", the reason a larger file is refused.
QString TooLargeFileText();
// Opens `file` for reading; false with `error` set when it cannot be opened or is already larger than
// MaxTextFileBytes. A reader that takes the file in pieces checks the bound on what it reads as well.
bool OpenBoundedFile(QFile& file, QString& error);
// The whole file, at most MaxTextFileBytes; false with `error` set when it cannot be read or is larger.
bool ReadBoundedFile(const QString& fileName, QByteArray& bytes, QString& error);

// False with `error` set when the file exists but cannot be read, is larger than MaxTextFileBytes or does
// not decode; a missing file gives an empty list. Lines end in CR LF, LF or CR; a last line break gives no
// extra empty line.
bool ReadTextListFile(const QString& fileName, TTextListFile& list, QString* error = nullptr);
// The file's text as ReadTextListFile reads it, before it is cut into lines (see ForEachTextLine), for a
// reader that takes every line once: a missing file gives an empty text.
bool ReadTextListText(const QString& fileName, QString& text, IniDocument::Encoding& encoding,
                      QString* error = nullptr);
// The lines in the list's encoding (UTF-8 with its mark for a list in the code page that holds a
// character the code page lacks), each ended by CR LF, then `tail` as it stands (lines of its own, each
// ended by CR LF).
QByteArray TextListFileBytes(const TTextListFile& list, QStringView tail = {});
// Writes the list and `tail` as TextListFileBytes makes them, through a temporary file, so a failed write
// leaves the file on disk as it was; throws EFileWriteError. Creates the folder when it is missing.
void WriteTextListFile(const QString& fileName, const TTextListFile& list, QStringView tail = {});
