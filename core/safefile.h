#pragma once
// The one writer of every file the program writes: the file on disk is either the old or the new one,
// never written through a symbolic link the program did not choose to follow, and a failure names its
// real cause (no space left, no permission) instead of a generic device error.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDevice;

struct SafeWriteOptions {
    // Readable and writable by its owner alone (0600) before any byte is in it.
    bool ownerOnly = false;
    // A file the officer has just chosen in a dialog (an export) may be a link of his to his file
    // elsewhere: the write then goes to that file; a link of another user there is replaced. Every other name is written as a new file at that name, so a
    // link there is replaced, never followed; so is a link that leads nowhere. (A race file, kept open
    // while others may change its folder, goes where its name led when it was opened: ChosenFilePlace.)
    bool followLinkToFile = false;
    // Forced to the disk before it takes the old file's place. Only a file made again at every use (the
    // page the browser shows) goes without.
    bool forceToDisk = true;
};

// Writes `bytes` to `path` through a temporary file beside it (a name of the program's own, see
// IsOwnTemporaryFileName) and a rename; with forceToDisk the file's bytes reach the disk before the
// rename and the folder's new name after it, so a power cut leaves the old file or the new one. Throws
// EFileWriteError with the reason; the file that was there stays as it was. The file keeps the mode it
// had (a new one follows the umask).
void WriteFileSafely(const QString& path, const QByteArray& bytes, const SafeWriteOptions& options);
void WriteFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// As WriteFileSafely, for a file the officer chose: a link to an existing file is followed.
void WriteChosenFileSafely(const QString& path, const QByteArray& bytes);

// The call that forces what was written through the descriptor `fd` to the disk, fsync: the bytes of a
// file, or the names a folder holds. A test replaces it to see what is forced when; an empty function
// puts fsync back. Returns 0, or -1 with errno set.
using SyncToDiskFunction = std::function<int(int fd)>;
void SetSyncToDiskFunction(SyncToDiskFunction sync);

// Writes `bytes` over the regular file `path` in place, without a temporary file, where the program may
// write it, it is no link and its blocks hold the new bytes; false, with nothing written, where not. Only for a file made again at
// every use. EFileWriteError, with the reason, where a write fails.
bool OverwriteFileInPlace(const QString& path, const QByteArray& bytes);

// Whether `path` is a symbolic link, one that leads nowhere included.
bool IsSymbolicLink(const QString& path);

// What tells the file at a name from any other put there since: the file system's number of the file,
// its size and its time of change. A link is not followed.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // none at that name
    qint64 changedNanoseconds = 0;
    // A symbolic link: a file system may give it the number of the file removed just before it.
    bool symbolicLink = false;
    bool exists() const { return size >= 0; }
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const QString& path);

// What a symbolic link at a name is: whether the officer made it (it and every link it leads on to are
// his, the program's user's), and where it leads in the end (the file, or the name that is missing).
struct LinkAtName {
    bool isLink = false;
    bool ownersOwn = false;
    bool leadsToFile = false; // to a regular file
    QString leadsTo;
};
LinkAtName LinkAt(const QString& path);

// Where the officer's file at a name is written: the file a symbolic link of his there leads to (followed
// to its end) where that is a regular file, else the name itself; with that file as it stands. A link of
// another user is never followed: a write replaces it. Taken when
// he opens or chooses the file, it tells at a later save whether the name still leads to the same file:
// a link put there since, or another file, must never take the save to where it points.
struct ChosenFilePlace {
    QString name;          // the name as he chose it
    QString file;          // where a write of it goes
    FileIdentity identity; // of `file`, or of whatever stands at `name` where it leads to no file
    // The name leads to the same file as before (a write of it, which makes the file anew, aside):
    // the same place, and the same file there or none at either time.
    bool LeadsToTheSameFileAs(const ChosenFilePlace& before) const
    {
        return name == before.name && file == before.file && identity.exists() == before.identity.exists()
               && identity.device == before.identity.device && identity.inode == before.identity.inode
               && identity.symbolicLink == before.identity.symbolicLink;
    }
};
ChosenFilePlace PlaceOfChosenFile(const QString& path);

// Gives the file `existing` (a link followed to its file) the further name `path`, replacing what
// `path` named, so both names hold the same bytes until a safe write replaces either with a new file.
// Nothing is written or flushed: the bytes are on disk already. False, with nothing changed, where the
// folder cannot hold a second name or `existing` is not a file this user may write (a copy under `path`
// that refused to be replaced would fail the first write to it), or where others than its owner may read
// `existing`: the second name would be as open, and the names linked are a file and its private copy.
bool LinkFileSafely(const QString& existing, const QString& path);

// The cause of the last failure of `file`, in words for the user; `path` is the file it was to write.
QString WriteFailureReason(const QFileDevice& file, const QString& path);
// The cause of a failed system call with `error` (errno) on the way to writing `path`.
QString WriteFailureReason(int error, const QString& path);

// Whether `name` (a file name without folder) is one of the temporary files the safe writer makes for
// the file `fileName`: that name, ".~tmp-" and six letters or digits. No person names a file so.
bool IsOwnTemporaryFileName(const QString& name, const QString& fileName);

// Removes the temporary files that interrupted safe writes of the files of `paths` left beside them.
// Only names of the safe writer's own pattern are touched, and of those only what is no complete
// document: one that the interruption caught after its last byte is left for the officer to keep.
void RemoveLeftOverTemporaryFiles(const QStringList& paths);
