#pragma once
// Only one instance of the program runs at a time. The lock is a lock file holding the owner's process id:
// a lock left by a crashed instance is recognised as stale and taken over, so a crash never locks the
// user out, while a running instance keeps it for its whole life.

#include <QLockFile>
#include <QString>

class SingleInstanceLock {
public:
    // The per-user runtime folder when the system has one, else the temporary folder.
    static QString DefaultDirectory();

    explicit SingleInstanceLock(const QString& directory = DefaultDirectory(),
                                const QString& key = QStringLiteral("OstrelNG"));

    // True when no other instance holds the lock; it is then held until this object goes. When the lock
    // cannot be checked at all (no writable folder) the start is allowed: the test must not lock out.
    bool TryLock();
    QString FileName() const { return m_fileName; }

private:
    QString m_fileName;
    QLockFile m_lock;
};
