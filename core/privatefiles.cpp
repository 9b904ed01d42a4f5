/*
 * Decides whether a file is kept for its user alone, first by its name and only then by searching
 * its bytes for the mark of a protected login.
 */
#include "core/privatefiles.h"

#include "core/protectedtext.h"

#include <QFileInfo>

bool IsSettingsFile(const QString& path)
{
    return QFileInfo(path).fileName().compare(QStringLiteral("zrg.ini"), Qt::CaseInsensitive) == 0;
}

bool IsProgramNamedFile(const QString& path)
{
    return IsSettingsFile(path) || QFileInfo(path).fileName().endsWith(QStringLiteral(".~zrg"), Qt::CaseInsensitive);
}

bool IsPrivateFile(const QString& path, const QByteArray& bytes, IniDocument::Encoding encoding)
{
    if (IsProgramNamedFile(path))
        return true;
    // The mark as the file's bytes hold it, without the byte-order mark the encoding begins a file with.
    QByteArray mark = IniDocument::Encode(ProtectedTextMark(), encoding);
    // Left on, the byte-order mark would let the search match only where those bytes precede the
    // mark, so a login further into the file would be missed.
    const qsizetype byteOrderMark = encoding == IniDocument::Encoding::Utf8      ? 3
                                    : encoding == IniDocument::Encoding::Ansi    ? 0
                                                                                 : 2;
    mark.remove(0, byteOrderMark);
    return bytes.contains(mark);
}
