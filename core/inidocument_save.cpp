#include "core/inidocument.h"

#include "core/ansicodepage.h"
#include "core/privatefiles.h"
#include "core/safefile.h"
#include "core/textencoding.h"

#include <QStringEncoder>
#include <algorithm>
#include <string_view>

// Writing a document: its text as the file's bytes, in the encoding it was read with.

namespace {

// What the code page writes of a document: whether it holds every character, and whether a character
// may start a UTF-8 sequence (0xC2 to 0xF4, each its own byte).
struct CodePageWrite {
    bool lost = false;
    bool mayStartUtf8 = false;
};

// Writes `text` in the code page at `out` and returns the end; never more bytes than `text` has
// characters. Each character is first taken as its own byte, which it is below U+0080 and from U+00A0
// to U+00FF; one loop without an early exit, so the compiler does a block of characters at a time. A
// text with any other character is written again through ToAnsi, which writes "?" for one the code
// page lacks.
char* WriteInCodePage(char* out, QStringView text, CodePageWrite& write)
{
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    // A character is another when it has a high byte or lies in 0x80 to 0x9F, tested with masks, which
    // vector instructions do in one step each, and noted at its own width; so is a lead byte of UTF-8.
    char16_t other = 0, lead = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        other |= char16_t(c >> 8) | char16_t((c & 0xFFE0) == 0x80);
        lead |= char16_t(char16_t(c - 0xC2) <= 0xF4 - 0xC2);
        out[i] = char(c);
    }
    // The code page writes the others as bytes of 0x80 to 0x9F, or "?": no lead byte of UTF-8.
    write.mayStartUtf8 |= lead != 0;
    if (other == 0)
        return out + size;
    write.lost |= !AnsiHolds(text);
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
    Encoding written;
    return FileBytes(written);
}

QByteArray IniDocument::FileBytes(Encoding& written) const
{
    written = m_encoding;
    if (m_encoding != Encoding::Ansi)
        return BytesIn(m_encoding);
    QByteArray bytes;
    if (CodePageBytes(bytes))
        return bytes;
    // A letter the code page lacks ("Ł") would be a "?" for good, and bytes such as those of "ß–" (0xDF
    // 0x96) or "Ã¤" would read back as one UTF-8 letter: the file goes in UTF-8 with its mark, which
    // every reader of the program's files takes, and a Windows installation of the older program too.
    written = Encoding::Utf8;
    return BytesIn(Encoding::Utf8);
}

qsizetype IniDocument::FileTextSize() const
{
    // Every flush writes the whole document: the text is measured first and then copied into place
    // piece by piece, without a temporary per line or a reallocation. A section still as the file had it
    // in writing form is one piece.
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
    return size;
}

QByteArray IniDocument::BytesIn(Encoding encoding) const
{
    if (encoding == Encoding::Ansi) {
        QByteArray bytes;
        CodePageBytes(bytes);
        return bytes;
    }
    QString text;
    text.reserve(FileTextSize());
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

bool IniDocument::CodePageBytes(QByteArray& bytes) const
{
    // The code page, which nearly every race file is in, is written straight into the bytes; the pieces
    // are parted by plain ASCII characters, so encoding them one by one gives the bytes of the whole text.
    bytes = QByteArray(FileTextSize(), Qt::Uninitialized);
    char* out = bytes.data();
    CodePageWrite write;
    for (const Section& section : m_sections) {
        if (section.asWrittenAt != kNone) {
            out = WriteInCodePage(out, TextAt(section.asWrittenAt, section.asWrittenLength), write);
            out = WriteAscii(out, "\r\n\r\n");
            continue;
        }
        out = WriteAscii(out, "[");
        out = WriteInCodePage(out, section.name, write);
        out = WriteAscii(out, "]\r\n");
        for (const Line& line : LinesOf(section)) {
            out = WriteInCodePage(out, KeyOf(line), write);
            out = WriteAscii(out, "=");
            out = WriteInCodePage(out, ValueViewOf(line), write);
            out = WriteAscii(out, "\r\n");
        }
        out = WriteAscii(out, "\r\n");
    }
    bytes.truncate(out - bytes.constData());
    // The one scan more, only where a byte could start a UTF-8 letter: a file of ASCII, of umlauts such
    // as "ö" and "ü" (0xF6, 0xFC) and of the separators is written without it.
    return !write.lost && !(write.mayStartUtf8 && HoldsUtf8MultiByteSequence(bytes));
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
    Encoding encoding;
    const QByteArray bytes = FileBytes(encoding);
    // Written as a file of its own at its name, whatever link stands there now: a race file kept as a
    // link is handed here under the name of the file it led to when the officer opened it
    // (TData_RaceFile), never under a name someone may have turned into a link since.
    WriteFileSafely(m_fileName, bytes, IsPrivateFile(m_fileName, bytes, encoding));
}
