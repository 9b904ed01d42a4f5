#include "core/textlistfile.h"

#include "core/ansicodepage.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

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

bool ReadTextListFile(const QString& fileName, TTextListFile& list, QString* error)
{
    list = TTextListFile();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const QString text = DecodeTextWithBom(bytes, list.encoding);
    list.lines = SplitLines(text);
    return true;
}

QByteArray TextListFileBytes(const TTextListFile& list)
{
    QString text;
    for (const QString& line : list.lines)
        text += line + QStringLiteral("\r\n");
    return IniDocument::Encode(text, list.encoding);
}

void WriteTextListFile(const QString& fileName, const TTextListFile& list)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFileWriteError(fileName, QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileWriteError(fileName, file.errorString());
    const QByteArray bytes = TextListFileBytes(list);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFileWriteError(fileName, file.errorString());
}
