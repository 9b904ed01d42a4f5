#include "app/singleinstance.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString SingleInstanceLock::DefaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

namespace {

QString LockFileName(const QString& directory, const QString& key)
{
    // The temporary folder is shared by all users: one lock per user there. The numeric user ID names it,
    // since the user name in the environment may be missing or the same for two accounts.
    QString name = key;
    if (directory == QDir::tempPath()) {
#ifdef Q_OS_UNIX
        name += u'-' + QString::number(::getuid());
#else
        const QString user = qEnvironmentVariable("USERNAME");
        if (!user.isEmpty())
            name += u'-' + user;
#endif
    }
    return QDir(directory).filePath(name + QStringLiteral(".lock"));
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& directory, const QString& key)
    : m_fileName(LockFileName(directory, key)), m_lock(m_fileName)
{
    // Only a dead owner makes a lock stale, never its age: the first instance may run for days.
    m_lock.setStaleLockTime(0);
}

bool SingleInstanceLock::TryLock()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}
