#pragma once
// Writing a whole file so that the file on disk is either the old or the new one, and a failure names
// its real cause (no space left, no permission) instead of a generic device error.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFileDevice;

// Writes `bytes` to `path` through a temporary file and a rename. Throws EFileWriteError. The file keeps
// the mode it had (a new one follows the umask); `ownerOnly` makes it readable and writable by its owner
// alone (0600) before any byte is in it.
void WriteFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// Gives the file `existing` (a link followed to its file) the further name `path`, replacing what
// `path` named, so both names hold the same bytes until a safe write replaces either with a new file.
// Nothing is written or flushed: the bytes are on disk already. False, with nothing changed, where the
// folder cannot hold a second name or `existing` is not a file this user may write (a copy under `path`
// that refused to be replaced would fail the first write to it), or where others than its owner may read
// `existing`: the second name would be as open, and the names linked are a file and its private copy.
bool LinkFileSafely(const QString& existing, const QString& path);

// The cause of the last failure of `file`, in words for the user; `path` is the file it was to write.
QString WriteFailureReason(const QFileDevice& file, const QString& path);

// Removes the temporary files that interrupted safe writes of the files of `paths` left beside them.
// Only names of the temporary file's pattern whose content starts as an INI text are touched.
void RemoveLeftOverTemporaryFiles(const QStringList& paths);
