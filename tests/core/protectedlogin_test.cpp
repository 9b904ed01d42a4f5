#include "core/protectedlogin.h"

#include "core/zrgsettings.h"
#include "support/filemode.h"
#include "support/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ProtectedLoginTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override
    {
        SetProgramFolder(QString());
        ::umask(previousMask);
    }

    TempProgramDir dir;
    mode_t previousMask = ::umask(022);
};

// "zrg.ini" holds the installation's key to the stored logins: it is written for its user alone whatever
// the umask, and one that others could read (an older program's) is made so when the key is taken.
TEST_F(ProtectedLoginTest, TheSettingsFileWithTheKeyIsTheUsersAlone)
{
    const QString password = ProtectPassword("geheim");
    ASSERT_TRUE(dir.exists("zrg.ini"));
    EXPECT_EQ(FileModeOf(dir.file("zrg.ini")), mode_t(0600));
    EXPECT_EQ(UnprotectPassword(password), "geheim");

    // Any later write keeps it so.
    ZrgSettings settings;
    settings.WriteString("Files", "Actual", "x.zrg");
    QFile::setPermissions(dir.file("zrg.ini"), QFileDevice::Permissions(0x6644));
    settings.UpdateFile();
    EXPECT_EQ(FileModeOf(dir.file("zrg.ini")), mode_t(0600));

    // Left readable by others, it is closed when the key is read.
    QFile::setPermissions(dir.file("zrg.ini"), QFileDevice::Permissions(0x6644));
    ASSERT_EQ(FileModeOf(dir.file("zrg.ini")), mode_t(0644));
    EXPECT_EQ(UnprotectPassword(password), "geheim");
    EXPECT_EQ(FileModeOf(dir.file("zrg.ini")), mode_t(0600));
}

} // namespace
