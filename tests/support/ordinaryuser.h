#pragma once
// Permission cases that hold under any account, the super-user's included.

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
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
