#include "core/textfilerules.h"

namespace {

bool IsControlCharacter(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n';
}

} // namespace

qsizetype FirstControlCharacter(QStringView text)
{
    // Every file read is checked whole, a race file of megabytes at each opening: a block of characters
    // is tested at once, without an early exit, which the compiler does in vector instructions, and only
    // a block that holds such a character is gone through one at a time.
    constexpr qsizetype kBlock = 32;
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin;
    for (; end - p >= kBlock; p += kBlock) {
        char16_t found = 0;
        for (qsizetype i = 0; i < kBlock; ++i)
            found |= char16_t(IsControlCharacter(p[i]));
        if (found != 0)
            break;
    }
    for (; p < end; ++p)
        if (IsControlCharacter(*p))
            return p - begin;
    return -1;
}

QString NoTextFileText(qint64 at, int character)
{
    return QStringLiteral("Die Datei ist keine Textdatei: sie enthält an Stelle %1 das Steuerzeichen %2.")
        .arg(at + 1)
        .arg(character);
}

bool CheckTextFileCharacters(QStringView text, QString& error)
{
    const qsizetype at = FirstControlCharacter(text);
    if (at < 0)
        return true;
    error = NoTextFileText(at, int(text[at].unicode()));
    return false;
}

bool CheckTextFileBytes(QByteArrayView bytes, qint64 offset, QString& error)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') {
            error = NoTextFileText(offset + i, b);
            return false;
        }
    }
    return true;
}

TTextCutOff TextCutOffAtEnd(QStringView text, TBlankTail blankTail)
{
    const auto isLineEnd = [](QChar c) { return c == u'\n' || c == u'\r'; };
    const auto isBlank = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype lastLine = text.size();
    while (lastLine > 0 && !isLineEnd(text[lastLine - 1]))
        --lastLine;
    qsizetype begin = lastLine, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    TTextCutOff cut;
    if (lastLine == text.size() || (begin == end && blankTail == TBlankTail::Whole))
        return cut;
    // The lines before it: each LF ends one, and each CR that no LF follows.
    qsizetype before = 0;
    for (qsizetype i = 0; i < lastLine; ++i)
        before += text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == lastLine || text[i + 1] != u'\n'));
    cut.line = int(before + 1);
    cut.text = text.sliced(begin, end - begin).toString();
    return cut;
}

QString CutTextFileText(int lineNumber)
{
    return QStringLiteral("Die Datei endet mitten in Zeile %1; sie ist abgeschnitten.").arg(lineNumber);
}
