#include "core/textlistfile.h"
#include "core/safefile.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/textencoding.h"
#include "core/textfilerules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

constexpr qsizetype kLineEndBlock = 32;

// Whether the block of kLineEndBlock characters at `p` may hold a line end: it holds a character from
// U+000A to U+000D. The test runs without an early exit and its result is as wide as a character, so the
// compiler does it in vector instructions.
bool MayHoldLineEnd(const char16_t* p)
{
    char16_t near = 0;
    for (qsizetype i = 0; i < kLineEndBlock; ++i)
        near |= char16_t(char16_t(p[i] - u'\n') < 4);
    return near != 0;
}

// No surrogate without its partner: what UTF-16 holds. The decoder lets a lone surrogate through. A zero
// character is UTF-16, but no text: the control character check refuses it, as in every other encoding.
bool IsWellFormedText(QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (QChar::isLowSurrogate(c))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (p + 1 == end || !QChar::isLowSurrogate(p[1]))
                return false;
            ++p;
        }
    }
    return true;
}

} // namespace

const char16_t* NextLineEnd(const char16_t* p, const char16_t* end)
{
    // Lines are long against a block: only a block that may hold the line end is gone through a character
    // at a time.
    for (;;) {
        while (end - p >= kLineEndBlock && !MayHoldLineEnd(p))
            p += kLineEndBlock;
        const char16_t* const stop = end - p >= kLineEndBlock ? p + kLineEndBlock : end;
        for (; p < stop; ++p)
            if (*p == u'\n' || *p == u'\r')
                return p;
        if (p == end)
            return end;
    }
}

QList<QStringView> TextLineViews(QStringView text)
{
    QList<QStringView> lines;
    ForEachTextLine(text, [&lines](QStringView line) { lines.append(line); });
    return lines;
}

QStringList SplitTextLines(QStringView text)
{
    const QList<QStringView> views = TextLineViews(text);
    QStringList lines;
    lines.reserve(views.size());
    for (const QStringView line : views)
        lines.append(line.toString());
    return lines;
}

bool StartsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QString DecodeTextWithBom(const QByteArray& bytes, IniDocument::Encoding& encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = IniDocument::Encoding::Utf8;
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = IniDocument::Encoding::Utf16LE;
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        return decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = IniDocument::Encoding::Utf16BE;
        auto decode = QStringDecoder(QStringDecoder::Utf16BE);
        return decode(bytes.mid(2));
    }
    encoding = IniDocument::Encoding::Ansi;
    return FromAnsi(bytes);
}

namespace {

bool DecodeTextOfAnyCharacters(const QByteArray& bytes, QString& text, IniDocument::Encoding& encoding, QString& error);

// The first byte of `bytes` that is a control character other than tab, CR, LF and the zero byte,
// which UTF-16 text holds beside its letters; -1 when there is none.
qsizetype FirstControlByte(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b != 0 && b < 0x20 && b != '\t' && b != '\r' && b != '\n')
            return i;
    }
    return -1;
}

} // namespace

bool DecodeTextChecked(const QByteArray& bytes, QString& text, IniDocument::Encoding& encoding, QString& error)
{
    if (!DecodeTextOfAnyCharacters(bytes, text, encoding, error)) {
        // Bytes that decode as nothing, with control bytes among them, are a picture or a workbook more
        // likely than a text file of a broken encoding.
        if (const qsizetype at = FirstControlByte(bytes); at >= 0)
            error = NoTextFileText(at, static_cast<unsigned char>(bytes[at]));
        return false;
    }
    if (const qsizetype at = FirstControlCharacter(text); at >= 0) {
        error = NoTextFileText(at, int(text[at].unicode()));
        text.clear();
        return false;
    }
    return true;
}

namespace {

bool DecodeTextOfAnyCharacters(const QByteArray& bytes, QString& text, IniDocument::Encoding& encoding, QString& error)
{
    const bool little = bytes.startsWith("\xFF\xFE"), big = bytes.startsWith("\xFE\xFF");
    if (!StartsWithByteOrderMark(bytes)) {
        // Files written by tools of today come without a mark, in UTF-16 or UTF-8: each is read as it
        // was written (and written back with its mark). Anything else is the code page, as the files of
        // the older program always were.
        if (const TUnmarkedUtf16 utf16 = UnmarkedUtf16(bytes); utf16 != TUnmarkedUtf16::No) {
            const bool le = utf16 == TUnmarkedUtf16::LittleEndian;
            encoding = le ? IniDocument::Encoding::Utf16LE : IniDocument::Encoding::Utf16BE;
            QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                   QStringDecoder::Flag::Stateless);
            text = decoder(bytes);
            if (bytes.size() % 2 != 0 || decoder.hasError() || !IsWellFormedText(text)) {
                text.clear();
                error = QStringLiteral("Die Datei ist UTF-16-Text ohne Kennung am Anfang, enthält aber Zeichen, "
                                       "die kein UTF-16 sind.");
                return false;
            }
            return true;
        }
        // UTF-8 where its letters outnumber the bytes that are no UTF-8 (TUtf8Census): what the program
        // writes in the code page never is. A file with such bytes beside its UTF-8 is refused with its
        // lines, never read partly in the code page or with replacement characters.
        const TUtf8Census census = Utf8Census(bytes);
        if (census.ReadsAsUtf8()) {
            encoding = IniDocument::Encoding::Utf8;
            if (census.bytesNoUtf8 > 0) {
                text.clear();
                error = QStringLiteral("Die Datei ist UTF-8-Text ohne Kennung am Anfang, enthält aber in %1 Bytes, "
                                       "die kein UTF-8 sind.")
                            .arg(LinesNoUtf8Text(LinesWithBytesNoUtf8(bytes)));
                return false;
            }
            text = QString::fromUtf8(bytes);
            return true;
        }
        encoding = IniDocument::Encoding::Ansi;
        text = FromAnsi(bytes);
        return true;
    }
    if (!little && !big)
        return IniDocument::Decode(bytes, text, encoding, error);
    // A list may be one line without a line break, which the race file's check would refuse. Text in the
    // code page under this mark holds no zero byte, so it decodes without a single character below
    // U+0100, which every list of names, numbers and separators has.
    encoding = little ? IniDocument::Encoding::Utf16LE : IniDocument::Encoding::Utf16BE;
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    text = decoder(QByteArrayView(bytes).sliced(2));
    const bool latin = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    if (bytes.size() % 2 != 0 || decoder.hasError() || (!text.isEmpty() && !latin)) {
        text.clear();
        error = QStringLiteral("Die Datei beginnt als UTF-16-Text, ist aber keiner.");
        return false;
    }
    return true;
}

} // namespace

QString TooLargeFileText()
{
    return QStringLiteral("Die Datei ist zu groß (mehr als %1 MB).").arg(MaxTextFileBytes / (1024 * 1024));
}

bool OpenBoundedFile(QFile& file, QString& error)
{
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > MaxTextFileBytes) {
        error = TooLargeFileText();
        return false;
    }
    return true;
}

bool ReadBoundedFile(const QString& fileName, QByteArray& bytes, QString& error)
{
    bytes.clear();
    QFile file(fileName);
    if (!OpenBoundedFile(file, error))
        return false;
    // One byte past the bound tells a file of exactly the bound from a larger one, also where the size
    // is not known beforehand. The size the file has is asked for first, and one byte more: a read of the
    // bound at once would take a buffer of the bound's size for every file. Only a file that grows
    // meanwhile (or has no size) is read on.
    const qint64 known = file.isSequential() ? 0 : file.size();
    bytes = file.read(known + 1);
    if (bytes.size() > known && file.error() == QFileDevice::NoError)
        bytes += file.read(MaxTextFileBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        bytes.clear();
        return false;
    }
    if (bytes.size() > MaxTextFileBytes) {
        error = TooLargeFileText();
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadTextListText(const QString& fileName, QString& text, IniDocument::Encoding& encoding, QString* error)
{
    text.clear();
    encoding = IniDocument::Encoding::Ansi;
    if (!QFile::exists(fileName))
        return true;
    QByteArray bytes;
    QString reason;
    if (!ReadBoundedFile(fileName, bytes, reason) || !DecodeTextChecked(bytes, text, encoding, reason)) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fileName, reason);
        text.clear();
        encoding = IniDocument::Encoding::Ansi;
        return false;
    }
    return true;
}

bool ReadTextListFile(const QString& fileName, TTextListFile& list, QString* error)
{
    list = TTextListFile();
    QString text;
    if (!ReadTextListText(fileName, text, list.encoding, error))
        return false;
    list.lines = SplitTextLines(text);
    return true;
}

QByteArray TextListFileBytes(const TTextListFile& list, QStringView tail)
{
    qsizetype size = tail.size();
    for (const QString& line : list.lines)
        size += line.size() + 2;
    // Made at its size and filled in place: a table has tens of thousands of short lines.
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QString& line : list.lines) {
        out = std::copy(line.cbegin(), line.cend(), out);
        *out++ = u'\r';
        *out++ = u'\n';
    }
    std::copy(tail.begin(), tail.end(), out);
    if (list.encoding != IniDocument::Encoding::Ansi)
        return IniDocument::Encode(text, list.encoding);
    // A list in the code page stays there while it reads back as it was. One that came to hold a
    // character the code page lacks (a class name of an import or a download), where it would become a
    // "?" for good, or whose bytes would read as UTF-8 ("ß–" is 0xDF 0x96, one UTF-8 letter), is written
    // in UTF-8 with its mark, which the readers take.
    if (AnsiHolds(text)) {
        QByteArray bytes = ToAnsi(text);
        if (!HoldsUtf8MultiByteSequence(bytes))
            return bytes;
    }
    return IniDocument::Encode(text, IniDocument::Encoding::Utf8);
}

void WriteTextListFile(const QString& fileName, const TTextListFile& list, QStringView tail)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFileWriteError(fileName, QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder));
    WriteFileSafely(fileName, TextListFileBytes(list, tail));
}
