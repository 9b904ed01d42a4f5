#include "core/inidocument.h"

#include "core/ansicodepage.h"
#include "core/privatefiles.h"
#include "core/safefile.h"

#include <QStringEncoder>
#include <algorithm>
#include <string_view>

// Writing a document: its text as the file's bytes, in the encoding it was read with.

namespace {

// Writes `text` in the code page at `out` and returns the end; never more bytes than `text` has
// characters. Each character is first taken as its own byte, which it is below U+0080 and from U+00A0
// to U+00FF; one loop without an early exit, so the compiler does a block of characters at a time. A
// text with any other character is written again through ToAnsi.
char* WriteInCodePage(char* out, QStringView text)
{
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    // A character is another when it has a high byte or lies in 0x80 to 0x9F, tested with masks, which
    // vector instructions do in one step each, and noted at its own width.
    char16_t other = 0;
    for (qsizetype i = 0; i < size; ++i) {
        other |= char16_t(chars[i] >> 8) | char16_t((chars[i] & 0xFFE0) == 0x80);
        out[i] = char(chars[i]);
    }
    if (other == 0)
        return out + size;
    const QByteArray encoded = ToAnsi(text.toString());
    return std::copy(encoded.cbegin(), encoded.cend(), out);
}

char* WriteAscii(char* out, std::string_view text)
{
    return std::copy(text.begin(), text.end(), out);
}

} // namespace

QByteArray IniDocument::ToBytes() const
{
    return BytesIn(m_encoding);
}

bool IniDocument::CodePageHoldsEverything() const
{
    for (const Section& section : m_sections) {
        if (section.asWrittenAt != kNone) {
            if (!AnsiHolds(TextAt(section.asWrittenAt, section.asWrittenLength)))
                return false;
            continue;
        }
        if (!AnsiHolds(section.name))
            return false;
        for (const Line& line : LinesOf(section))
            if (!AnsiHolds(KeyOf(line)) || !AnsiHolds(ValueViewOf(line)))
                return false;
    }
    return true;
}

QByteArray IniDocument::BytesIn(Encoding encoding) const
{
    // Every flush writes the whole document: the text is measured first and then copied into place
    // piece by piece, without a temporary per line or a reallocation. A section still as the file had it
    // in writing form is one piece. The code page, which nearly every race file is in, is written
    // straight into the bytes; the pieces are parted by plain ASCII characters, so encoding them one by
    // one gives the bytes of the whole text.
    qsizetype size = 0;
    for (const Section& section : m_sections) {
        if (section.asWrittenAt != kNone) {
            size += section.asWrittenLength + 4; // "\r\n" and the empty line
            continue;
        }
        size += section.name.size() + 6; // "[" "]\r\n" and the empty line
        for (const Line& line : LinesOf(section))
            size += KeyOf(line).size() + ValueViewOf(line).size() + 3; // "=" "\r\n"
    }
    if (encoding == Encoding::Ansi) {
        QByteArray bytes(size, Qt::Uninitialized);
        char* out = bytes.data();
        for (const Section& section : m_sections) {
            if (section.asWrittenAt != kNone) {
                out = WriteInCodePage(out, TextAt(section.asWrittenAt, section.asWrittenLength));
                out = WriteAscii(out, "\r\n\r\n");
                continue;
            }
            out = WriteAscii(out, "[");
            out = WriteInCodePage(out, section.name);
            out = WriteAscii(out, "]\r\n");
            for (const Line& line : LinesOf(section)) {
                out = WriteInCodePage(out, KeyOf(line));
                out = WriteAscii(out, "=");
                out = WriteInCodePage(out, ValueViewOf(line));
                out = WriteAscii(out, "\r\n");
            }
            out = WriteAscii(out, "\r\n");
        }
        bytes.truncate(out - bytes.constData());
        return bytes;
    }
    QString text;
    text.reserve(size);
    for (const Section& section : m_sections) {
        if (section.asWrittenAt != kNone) {
            text.append(TextAt(section.asWrittenAt, section.asWrittenLength)).append(u"\r\n\r\n");
            continue;
        }
        text.append(u'[').append(section.name).append(u"]\r\n");
        for (const Line& line : LinesOf(section))
            text.append(KeyOf(line)).append(u'=').append(ValueViewOf(line)).append(u"\r\n");
        text.append(u"\r\n");
    }
    return Encode(text, encoding);
}

QByteArray IniDocument::Encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE: {
        auto encode = QStringEncoder(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encode(text));
    }
    case Encoding::Utf16BE: {
        auto encode = QStringEncoder(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encode(text));
    }
    case Encoding::Ansi:
        break;
    }
    return ToAnsi(text);
}

void IniDocument::UpdateFile() const
{
    // "zrg.ini" has no reader but this program, which takes a byte-order mark: a setting the code page
    // cannot hold (a folder or file name with "Ł") is kept by writing the file in UTF-8, where the code
    // page would store a "?" that names no file at the next start. A race file stays in the code page the
    // other installations read, and its windows name such characters as they are typed.
    const Encoding encoding = m_encoding == Encoding::Ansi && IsSettingsFile(m_fileName) && !CodePageHoldsEverything()
                                  ? Encoding::Utf8
                                  : m_encoding;
    const QByteArray bytes = BytesIn(encoding);
    // Written as a file of its own at its name, whatever link stands there now: a race file kept as a
    // link is handed here under the name of the file it led to when the officer opened it
    // (TData_RaceFile), never under a name someone may have turned into a link since.
    WriteFileSafely(m_fileName, bytes, IsPrivateFile(m_fileName, bytes, encoding));
}
