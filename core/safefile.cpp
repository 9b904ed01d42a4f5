#include "core/safefile.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {

const QString kNoSpace = QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei");
const QString kNoPermission = QStringLiteral("Keine Berechtigung, in den Ordner \"%1\" zu schreiben");

bool LooksLikeNoSpace(const QString& text)
{
    return text.contains(QStringLiteral("No space left"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("quota"), Qt::CaseInsensitive);
}

bool LooksLikeNoPermission(const QString& text)
{
    return text.contains(QStringLiteral("Permission denied"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("Read-only file system"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("Access is denied"), Qt::CaseInsensitive);
}

} // namespace

QString WriteFailureReason(const QFileDevice& file, const QString& path)
{
    const int savedErrno = errno;
    const QString systemText = file.errorString();
    const QString folder = QFileInfo(path).absolutePath();
    if (file.error() == QFileDevice::ResourceError || LooksLikeNoSpace(systemText) || savedErrno == ENOSPC)
        return kNoSpace;
    if (file.error() == QFileDevice::PermissionsError || LooksLikeNoPermission(systemText) || savedErrno == EACCES
        || savedErrno == EROFS)
        return kNoPermission.arg(QDir::toNativeSeparators(folder));
    // The device's own text is often only "Unknown error" after a failed flush: ask the folder.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return kNoPermission.arg(QDir::toNativeSeparators(folder));
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return kNoSpace;
    if (systemText.isEmpty() || systemText.compare(QStringLiteral("Unknown error"), Qt::CaseInsensitive) == 0)
        return savedErrno != 0 ? QString::fromLocal8Bit(std::strerror(savedErrno)) : QStringLiteral("Unbekannter Fehler");
    return systemText;
}

void WriteFileSafely(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a write that fails reports its cause at once rather than at a later flush.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileWriteError(path, WriteFailureReason(file, path));
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const QString reason = WriteFailureReason(file, path);
        file.cancelWriting();
        throw EFileWriteError(path, reason);
    }
    errno = 0;
    if (!file.commit())
        throw EFileWriteError(path, WriteFailureReason(file, path));
}

void RemoveLeftOverTemporaryFiles(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // The temporary file of a safe write is the file's name with a dot and six letters or digits.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QStringList names = folder.entryList({info.fileName() + QStringLiteral(".??????")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        QFile candidate(folder.filePath(name));
        if (!candidate.open(QIODevice::ReadOnly))
            continue;
        const QByteArray head = candidate.read(4);
        candidate.close();
        const bool iniText = head.startsWith('[') || head.startsWith("\xEF\xBB\xBF[")
                             || head.startsWith("\xFF\xFE[") || head.startsWith("\xFE\xFF");
        if (iniText || head.isEmpty())
            QFile::remove(candidate.fileName());
    }
}
