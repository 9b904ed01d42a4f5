/*
 * Checks how the single-instance lock file is named: with the numeric user id in the shared
 * temporary folder, without it in a folder passed in. The environment is altered for the length of
 * a test only.
 */
#include "app/singleinstance.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Sets an environment variable (or removes it for a null value) for one test and puts it back afterwards.
class EnvironmentOverride {
public:
    // Whether the variable was set is noted before it is changed, so an empty one is not confused
    // with a missing one on the way back.
    EnvironmentOverride(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

struct LockNameCase {
    const char* what;
    QByteArray user;
};

class SharedFolderLockName : public ::testing::TestWithParam<LockNameCase> {};

TEST_P(SharedFolderLockName, IsNamedByTheNumericUserId)
{
    // Without this variable the default folder is expected to be the temporary one, which the
    // assertion below confirms before the name is checked.
    const EnvironmentOverride runtime("XDG_RUNTIME_DIR", QByteArray());
    const EnvironmentOverride user("USER", GetParam().user);
    ASSERT_EQ(SingleInstanceLock::DefaultDirectory(), QDir::tempPath());
    const SingleInstanceLock lock;
    // The same name is expected whatever USER says: user id 1000 gives "OstrelNG-1000.lock".
    EXPECT_EQ(QFileInfo(lock.FileName()).fileName(), QStringLiteral("OstrelNG-%1.lock").arg(::getuid()))
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Users, SharedFolderLockName,
                         ::testing::Values(LockNameCase{"no user name", QByteArray()},
                                           LockNameCase{"a user name that another account may share", "sailor"}));

TEST(SingleInstanceLockName, AFolderOfTheUserOwnNeedsNoUserInTheName)
{
    TempProgramDir dir;
    EXPECT_EQ(QFileInfo(SingleInstanceLock(dir.path()).FileName()).fileName(), u"OstrelNG.lock");
}

} // namespace
