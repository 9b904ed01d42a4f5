// Where the officer's files live: his own data folder, never the folder of the build; what the program
// ships for reading comes from beside the executable while his folder has none of its own.
#include "core/ansicodepage.h"
#include "core/zrgsettings.h"

#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// An environment variable set, or removed, for the length of the object.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const QByteArray* value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                                                 m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    TempProgramDir dir;
    const QByteArray home = QFile::encodeName(dir.file("home"));
    EnvironmentGuard homeGuard{"HOME", &home};
    EnvironmentGuard dataGuard{"XDG_DATA_HOME", nullptr};
};

TEST_F(ProgramFolderTest, TheDefaultProgramFolderIsTheUsersOwnDataFolderMadeOnFirstStart)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("home")));
    const QString folder = DefaultProgramFolder();
    EXPECT_TRUE(folder.startsWith(dir.file("home/.local/share/"))) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(folder.startsWith(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(DefaultProgramFolder(), folder); // the second start finds it
}

TEST_F(ProgramFolderTest, TheFileDialogStartsInTheWorkingFolderOrTheHomeNeverInTheBuildFolder)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("home")));
    ASSERT_TRUE(QDir().mkpath(dir.file("regatten")));
    const QString home = dir.file("home/");
    EXPECT_EQ(DialogStartFolder(QString()), home);
    EXPECT_EQ(DialogStartFolder(QCoreApplication::applicationDirPath()), home);
    EXPECT_EQ(DialogStartFolder(QCoreApplication::applicationDirPath() + "/"), home);
    EXPECT_EQ(DialogStartFolder(dir.file("fehlt")), home);
    EXPECT_EQ(DialogStartFolder(dir.file("regatten")), dir.file("regatten/"));
    // "zrg.ini" is held in the code page, as the program writes it (the folder's name may hold umlauts).
    dir.write("zrg.ini", ToAnsi("[Pfade]\r\nArbeit=" + dir.file("regatten/") + "\r\n"));
    EXPECT_EQ(DialogStartFolder(QString()), dir.file("regatten/"));
    EXPECT_EQ(DialogStartFolder(QCoreApplication::applicationDirPath()), dir.file("regatten/"));
}

TEST_F(ProgramFolderTest, AShippedFileIsReadFromBesideTheExecutableUntilTheProgramFolderHasItsOwn)
{
    // A file of the installation beside the executable, as an installation puts its help pages there.
    const QString relative = QStringLiteral("documentation/german/programfolder-test-%1.htm")
                                 .arg(QCoreApplication::applicationPid());
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(beside).absolutePath()));
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{beside};
    {
        QFile file(beside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ShippedFilePath(dir.path(), relative), beside);
    ASSERT_TRUE(QDir().mkpath(dir.file("documentation/german")));
    dir.write(relative, "eigene");
    EXPECT_EQ(ShippedFilePath(dir.path(), relative), dir.file(relative));
    EXPECT_EQ(ShippedFilePath(dir.path(), "documentation/german/fehlt.htm"), dir.file("documentation/german/fehlt.htm"));
}

} // namespace
