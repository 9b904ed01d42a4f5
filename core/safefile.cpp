#include "core/safefile.h"

#include "core/errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNoSpace = QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei");
const QString kNoPermission = QStringLiteral("Keine Berechtigung, in den Ordner \"%1\" zu schreiben");
const QString kNotAFile = QStringLiteral("Unter diesem Namen steht keine Datei");
const QString kNoFolder = QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden");
// The mark between a file's name and the six letters of its temporary file: no person names a file so.
const QString kTemporaryMark = QStringLiteral(".~tmp-");
constexpr qsizetype kTemporaryLetters = 6;
// As many links in a row as the system follows before it gives up (ELOOP).
constexpr int kMostLinksFollowed = 40;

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

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// A name of the writer's own pattern beside `path`: the file's name, the mark and six letters or digits
// drawn afresh each time (IsOwnTemporaryFileName knows them again).
QByteArray TemporaryNameBeside(const QByteArray& path)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand pick(std::random_device{}());
    QByteArray temporary = path + kTemporaryMark.toLatin1();
    for (qsizetype i = 0; i < kTemporaryLetters; ++i)
        temporary += kLetters[pick() % (sizeof kLetters - 1)];
    return temporary;
}

// A temporary name beside `path` that nothing else holds yet, made with O_EXCL and never through a link.
int CreateTemporaryBeside(const QByteArray& path, QByteArray& temporary)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        temporary = TemporaryNameBeside(path);
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

SyncToDiskFunction& SyncToDiskSeam()
{
    static SyncToDiskFunction sync;
    return sync;
}

int SyncToDisk(int fd)
{
    const SyncToDiskFunction& sync = SyncToDiskSeam();
    return sync ? sync(fd) : ::fsync(fd);
}

// The rename is only in the folder's list of names until that list reaches the disk: a power cut before
// it can bring back the old file, or, for a file saved the first time, none at all.
void SyncFolderOfFile(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new file has the name already, whatever the answer: a file system that cannot force a folder
    // (some refuse it) is no failed save.
    SyncToDisk(fd);
    ::close(fd);
}

// Where a write of `path` goes: the file a link leads to, when the options allow following it to a file.
QByteArray WriteTarget(const QString& path, const SafeWriteOptions& options)
{
    return Native(options.followLinkToFile ? PlaceOfChosenFile(path).file : path);
}

} // namespace

QString WriteFailureReason(int error, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return kNoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return kNoPermission.arg(QDir::toNativeSeparators(folder));
    case EISDIR:
        return kNotAFile;
    case ENOENT:
    case ENOTDIR:
        return kNoFolder.arg(QDir::toNativeSeparators(folder));
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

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

void WriteFileSafely(const QString& path, const QByteArray& bytes, const SafeWriteOptions& options)
{
    const QByteArray target = WriteTarget(path, options);
    struct stat old {};
    const bool existed = ::lstat(target.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        throw EFileWriteError(path, kNotAFile);
    QByteArray temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        throw EFileWriteError(path, WriteFailureReason(errno, path));
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        throw EFileWriteError(path, WriteFailureReason(error, path));
    };
    // The temporary file becomes the file: its mode is set while it is still empty. A regular file
    // keeps its mode; what was a link or nothing gets a new file's.
    if (options.ownerOnly ? ::fchmod(fd, S_IRUSR | S_IWUSR) != 0
                          : existed && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        fail(errno);
    if (!WriteAll(fd, bytes))
        fail(errno);
    if (options.forceToDisk && SyncToDisk(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw EFileWriteError(path, WriteFailureReason(error, path));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw EFileWriteError(path, WriteFailureReason(error, path));
    }
    if (options.forceToDisk)
        SyncFolderOfFile(target);
}

void SetSyncToDiskFunction(SyncToDiskFunction sync)
{
    SyncToDiskSeam() = std::move(sync);
}

void WriteFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    SafeWriteOptions options;
    options.ownerOnly = ownerOnly;
    WriteFileSafely(path, bytes, options);
}

void WriteChosenFileSafely(const QString& path, const QByteArray& bytes)
{
    SafeWriteOptions options;
    options.followLinkToFile = true;
    WriteFileSafely(path, bytes, options);
}

bool OverwriteFileInPlace(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = Native(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false; // none, a link, or not ours to write: written as a new file
    // Only where the new bytes fit in the blocks the file holds already: writing over them never runs
    // out of space half-way, which would leave the file neither old nor new.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || qint64(info.st_blocks) * 512 < bytes.size()) {
        ::close(fd);
        return false;
    }
    if (!WriteAll(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0) {
        const int error = errno;
        ::close(fd);
        throw EFileWriteError(path, WriteFailureReason(error, path));
    }
    if (::close(fd) != 0)
        throw EFileWriteError(path, WriteFailureReason(errno, path));
    return true;
}

bool IsSymbolicLink(const QString& path)
{
    struct stat info {};
    return ::lstat(Native(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

FileIdentity IdentityOf(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(Native(path).constData(), &info) != 0)
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, S_ISLNK(info.st_mode)};
}

LinkAtName LinkAt(const QString& path)
{
    LinkAtName link;
    const QByteArray native = Native(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return link;
    link.isLink = true;
    link.ownersOwn = info.st_uid == ::geteuid();
    // Followed link by link, as the system follows them, so a link of another user further along the
    // way counts as one at the name.
    QByteArray at = native;
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        if (::lstat(at.constData(), &info) != 0) {
            link.leadsTo = QFile::decodeName(at);
            return link; // nowhere
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (info.st_uid != ::geteuid())
            link.ownersOwn = false;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return link;
        target.truncate(length);
        if (!target.startsWith('/')) {
            const qsizetype slash = at.lastIndexOf('/');
            target = (slash < 0 ? QByteArray() : at.left(slash + 1)) + target;
        }
        at = target;
    }
    char resolved[PATH_MAX];
    link.leadsTo = ::realpath(at.constData(), resolved) ? QFile::decodeName(resolved) : QFile::decodeName(at);
    struct stat file {};
    link.leadsToFile = ::stat(native.constData(), &file) == 0 && S_ISREG(file.st_mode);
    return link;
}

ChosenFilePlace PlaceOfChosenFile(const QString& path)
{
    ChosenFilePlace place{path, path, IdentityOf(path)};
    // A link is followed only where the officer made it, each link on the way: in a folder others may
    // write, another user can put a link at his file's name, and a write through it would land in a
    // file of his that the other user chose (the rule the system applies to links in shared folders).
    // Such a link is replaced by the file, as at a name the program makes itself.
    const LinkAtName link = LinkAt(path);
    if (link.isLink && link.ownersOwn && link.leadsToFile) {
        place.file = link.leadsTo;
        place.identity = IdentityOf(place.file);
    }
    return place;
}

bool LinkFileSafely(const QString& existing, const QString& path)
{
    const QByteArray from = Native(existing);
    struct stat info {};
    // A symbolic link is followed: a second name of the link itself would hand the next write of `path`
    // on to the file it leads to.
    if (::stat(from.constData(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0
        || ::faccessat(AT_FDCWD, from.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    // The new name is made beside `path` under the safe writer's temporary name, so one that an
    // interruption leaves behind goes at the next opening, then moved over `path` at once.
    const QByteArray to = Native(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary = TemporaryNameBeside(to);
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.constData(), to.constData()) == 0)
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

// A document the writer finished: it ends, as every document it writes, with the empty line after the
// last section, in any of the encodings it writes.
bool HoldsCompleteDocument(const QByteArray& bytes)
{
    static const QByteArray ends[] = {QByteArray("\r\n\r\n"), QByteArray("\r\0\n\0\r\0\n\0", 8),
                                      QByteArray("\0\r\0\n\0\r\0\n", 8)};
    for (const QByteArray& end : ends)
        if (bytes.endsWith(end))
            return true;
    return false;
}

} // namespace

// Checked by hand: the folder is listed on every open, and a pattern would be compiled for each listing.
bool IsOwnTemporaryFileName(const QString& name, const QString& fileName)
{
    const qsizetype stem = fileName.size() + kTemporaryMark.size();
    if (fileName.isEmpty() || name.size() != stem + kTemporaryLetters || !name.startsWith(fileName)
        || QStringView(name).sliced(fileName.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (qsizetype i = stem; i < name.size(); ++i)
        if (!IsAsciiLetterOrDigit(name[i]))
            return false;
    return true;
}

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
                if (IsOwnTemporaryFileName(name, fileName)) {
                    found.append(entries.filePath());
                    break;
                }
        }
    }
    // A second name an interrupted opening left of the race file itself costs nothing to remove.
    QList<FileIdentity> files;
    for (const QString& path : paths)
        files.append(IdentityOf(path));
    const auto secondNameOfAFile = [&files](const QString& name) {
        const FileIdentity candidate = IdentityOf(name);
        return std::any_of(files.cbegin(), files.cend(), [&candidate](const FileIdentity& file) {
            return file.exists() && file.device == candidate.device && file.inode == candidate.inode;
        });
    };
    for (const QString& name : found) {
        if (secondNameOfAFile(name)) {
            QFile::remove(name);
            continue;
        }
        // Never through a link: only a file of the writer's own is opened and removed.
        const int fd = ::open(Native(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        QFile candidate;
        if (!candidate.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            continue;
        }
        const QByteArray bytes = candidate.read(qint64(64) << 20);
        candidate.close();
        if (!HoldsCompleteDocument(bytes))
            QFile::remove(name);
    }
}
