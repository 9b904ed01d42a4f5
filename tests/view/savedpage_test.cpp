// The page file a refresh writes: the same page leaves the file as it is, another page is written over
// it whole, and a file changed by anyone else since is written again.

#include "view/listgenerator.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

GeneratedList PageHolding(const QByteArray& bytes)
{
    GeneratedList list;
    list.available = true;
    list.pageFileName = QStringLiteral("tempM.html");
    list.pageBytes = bytes;
    return list;
}

// The file's identity on its disk.
ino_t FileNumber(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Sets the file's time of change back by a minute, as a write by someone else long ago.
void Age(const QString& path)
{
    const std::filesystem::path file(path.toStdU16String());
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::minutes(1));
}

TEST(SavedPageTest, TheSamePageIsNotWrittenAgainAnotherOneOrAFileChangedSinceIs)
{
    TempProgramDir dir;
    const QString path = SaveGeneratedPage(PageHolding("<HTML>eins</HTML>"), dir.path());
    EXPECT_EQ(path, dir.file("tempM.html"));
    EXPECT_EQ(dir.read("tempM.html"), QByteArray("<HTML>eins</HTML>"));
    const ino_t first = FileNumber(path);
    ASSERT_NE(first, ino_t(0));

    SaveGeneratedPage(PageHolding("<HTML>eins</HTML>"), dir.path());
    EXPECT_EQ(FileNumber(path), first) << "the file holds the page already";

    SaveGeneratedPage(PageHolding("<HTML>zwei</HTML>"), dir.path());
    EXPECT_EQ(dir.read("tempM.html"), QByteArray("<HTML>zwei</HTML>"));
    EXPECT_EQ(FileNumber(path), first) << "another page is written over the file in place";

    // A shorter page leaves nothing of the longer one, a longer one is whole.
    SaveGeneratedPage(PageHolding("<HTML>4</HTML>"), dir.path());
    EXPECT_EQ(dir.read("tempM.html"), QByteArray("<HTML>4</HTML>"));
    SaveGeneratedPage(PageHolding("<HTML>zwei</HTML>"), dir.path());
    EXPECT_EQ(dir.read("tempM.html"), QByteArray("<HTML>zwei</HTML>"));

    // Someone else writes the file (same size, other bytes): the next refresh's page is written.
    dir.write("tempM.html", "<HTML>drei</HTML>");
    Age(path);
    SaveGeneratedPage(PageHolding("<HTML>zwei</HTML>"), dir.path());
    EXPECT_EQ(dir.read("tempM.html"), QByteArray("<HTML>zwei</HTML>"));

    // A removed page is written again, and nothing but the page is left in the folder.
    QFile::remove(path);
    SaveGeneratedPage(PageHolding("<HTML>zwei</HTML>"), dir.path());
    EXPECT_EQ(dir.read("tempM.html"), QByteArray("<HTML>zwei</HTML>"));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("tempM.html")});
    EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFileDevice::ReadOther));
}

} // namespace
