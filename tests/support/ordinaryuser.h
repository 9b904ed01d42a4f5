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

// Every permission for everyone, so the ordinary user may work in (and the test clean up) the folder.
inline void OpenToEveryone(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
}
