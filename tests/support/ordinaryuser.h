#pragma once
// Permission cases that hold under any account, the super-user's included.

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// The super-user reads and writes whatever the permissions say; for the length of this object the file
// system treats the test as an ordinary user.
// The account OrdinaryUserRights acts as.
inline constexpr uid_t OrdinaryUserId = 65534;

class OrdinaryUserRights {
public:
    OrdinaryUserRights()
    {
        if (geteuid() == 0) {
            setfsuid(OrdinaryUserId);
            m_active = true;
        }
    }
    ~OrdinaryUserRights()
    {
        if (m_active)
            setfsuid(0);
    }
    OrdinaryUserRights(const OrdinaryUserRights&) = delete;
    OrdinaryUserRights& operator=(const OrdinaryUserRights&) = delete;

private:
    bool m_active = false;
};

// Makes `path` a file of the account the test acts as inside OrdinaryUserRights: under the super-user
// the ordinary user's; under any other account the test's own, which it is already. So a case about a
// file of the user's own runs under every account, and needs no super-user.
inline bool GiveToOrdinaryUser(const QString& path)
{
    if (geteuid() != 0)
        return QFile::exists(path);
    return ::chown(QFile::encodeName(path).constData(), OrdinaryUserId, OrdinaryUserId) == 0;
}

// Every permission for everyone, so the ordinary user may work in (and the test clean up) the folder.
inline void OpenToEveryone(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
}

// Where a test that acts as the ordinary user makes its program folder: the temporary folder when that
// user can reach it, else the first of the machine's folders open to every user. As the super-user the
// checkout, and with it the temporary folder the test runs are given, may lie in a folder only its owner
// may enter (the super-user's home), where the ordinary user could reach none of the test's own files.
// Called outside OrdinaryUserRights.
inline QString OrdinaryUserReachableFolder()
{
    const QString temporary = QDir::tempPath();
    if (geteuid() != 0)
        return temporary;
    for (const QString& folder : {temporary, QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        OrdinaryUserRights rights;
        struct stat info {};
        // Reached when the ordinary user may pass through every folder of the path, the last one too.
        if (::stat(QFile::encodeName(folder + QStringLiteral("/.")).constData(), &info) == 0)
            return folder;
    }
    return temporary;
}
