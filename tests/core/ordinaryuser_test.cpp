// The tests that act as the ordinary user reach their own files wherever the checkout and the temporary
// folder lie, inside a folder only the super-user may enter too.
#include "support/ordinaryuser.h"
#include "support/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// TMPDIR set for the length of the object and put back after it.
class TemporaryFolderGuard {
public:
    explicit TemporaryFolderGuard(const QString& folder)
        : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderGuard()
    {
        if (m_had)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderGuard(const TemporaryFolderGuard&) = delete;
    TemporaryFolderGuard& operator=(const TemporaryFolderGuard&) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

} // namespace

TEST(OrdinaryUserTest, TheProgramFolderIsReachedFromATemporaryFolderOnlyItsOwnerMayEnter)
{
    QTemporaryDir closed; // its owner's alone (0700)
    ASSERT_TRUE(closed.isValid());
    const QString temporary = closed.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    OpenToEveryone(temporary);
    TemporaryFolderGuard guard(temporary);
    ASSERT_EQ(QDir::tempPath(), temporary);

    TempProgramDir dir{OrdinaryUserReachableFolder()};
    OpenToEveryone(dir.path());
    dir.write("cup.zrg", "[STAMMDATEN]\r\n");
    OpenToEveryone(dir.file("cup.zrg"));
    {
        OrdinaryUserRights rights;
        QFile file(dir.file("cup.zrg"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << file.errorString().toStdString();
        EXPECT_EQ(file.readAll(), "[STAMMDATEN]\r\n");
        QFile made(dir.file("neu.zrg"));
        EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
    }
    EXPECT_TRUE(dir.exists("neu.zrg"));
}
