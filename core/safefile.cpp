#include "core/safefile.h"

#include "core/errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void WriteFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile file(path);
    // Unbuffered, so a write that fails reports its cause at once rather than at a later flush.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileWriteError(path, WriteFailureReason(file, path));
    // The temporary file becomes the file: its mode is set while it is still empty.
    errno = 0;
    if (ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        throw EFileWriteError(path, reason);
    }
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

bool LinkFileSafely(const QString& existing, const QString& path)
{
    const QByteArray from = QFile::encodeName(existing);
    struct stat info {};
    // A symbolic link is followed: a second name of the link itself would hand the next write of `path`
    // on to the file it leads to.
    if (::stat(from.constData(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0
        || ::faccessat(AT_FDCWD, from.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    // The new name is made beside `path` under the pattern of a safe write's temporary file, so one
    // that an interruption leaves behind goes at the next opening, then moved over `path` at once.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand pick(seed());
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray temporary = QFile::encodeName(path) + '.';
        for (int i = 0; i < 6; ++i)
            temporary += kLetters[pick() % (sizeof kLetters - 1)];
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
            return true;
        ::unlink(temporary.constData());
        return false;
    }
    return false;
}

namespace {

bool IsAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The temporary file of a safe write is the file's name with a dot and six letters or digits. Checked
// by hand: the folder is listed on every open, and a pattern would be compiled for each listing.
bool IsTemporaryFileOf(const QString& name, const QString& fileName)
{
    constexpr qsizetype kSuffix = 6;
    if (name.size() != fileName.size() + 1 + kSuffix || !name.startsWith(fileName) || name[fileName.size()] != u'.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i)
        if (!IsAsciiLetterOrDigit(name[i]))
            return false;
    return true;
}

} // namespace

void RemoveLeftOverTemporaryFiles(const QStringList& paths)
{
    // One listing per folder: the race file and its working copy lie side by side.
    QStringList found;
    QStringList listed;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (listed.contains(folder))
            continue;
        listed.append(folder);
        QStringList fileNames;
        for (const QString& other : paths)
            if (QFileInfo(other).absolutePath() == folder)
                fileNames.append(QFileInfo(other).fileName());
        QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (entries.hasNext()) {
            entries.next();
            const QString name = entries.fileName();
            for (const QString& fileName : fileNames)
                if (IsTemporaryFileOf(name, fileName)) {
                    found.append(entries.filePath());
                    break;
                }
        }
    }
    for (const QString& name : found) {
        QFile candidate(name);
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
