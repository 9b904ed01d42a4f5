// "zrg.ini" kept between refreshes: whatever happened to the file, what is handed out reads as a fresh
// read of the file as it stands.

#include "core/keptsettingsfile.h"

#include "support/testsupport.h"

#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

namespace {

QByteArray FreshRead(const QString& path)
{
    return IniDocument(path).ToBytes();
}

TEST(KeptSettingsFile, EveryReadEqualsAFreshReadOfTheFileAsItStands)
{
    TempProgramDir dir;
    const QString path = dir.file("zrg.ini");
    const QString section = QStringLiteral("Language");
    const QString key = QStringLiteral("ViewNeu");

    dir.write("zrg.ini", "[Language]\r\nViewNeu=1\r\n");
    const std::shared_ptr<IniDocument> first = KeptSettingsFile(path);
    EXPECT_EQ(first->ReadString(section, key), QStringLiteral("1"));
    EXPECT_EQ(KeptSettingsFile(path), first) << "an unchanged file is not parsed again";

    // Written again at once with the same size, as the file system may not tell by its times.
    dir.write("zrg.ini", "[Language]\r\nViewNeu=2\r\n");
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("2"));

    // Written by the program: a value the code page cannot hold reads as it was stored (the file is then
    // UTF-8 with its mark).
    std::shared_ptr<IniDocument> ini = KeptSettingsFile(path);
    ini->WriteString(section, QStringLiteral("Name"), QStringLiteral("Ωmega"));
    WriteKeptSettingsFile(path, *ini);
    EXPECT_EQ(KeptSettingsFile(path)->ToBytes(), FreshRead(path));
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, QStringLiteral("Name")), QStringLiteral("Ωmega"));

    // Replaced by another file, removed, made again.
    const QString other = dir.file("other.ini");
    dir.write("other.ini", "[Language]\r\nViewNeu=3\r\n");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("3"));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key, QStringLiteral("none")), QStringLiteral("none"));
    dir.write("zrg.ini", "[Language]\r\nViewNeu=1\r\n");
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("1"));
    EXPECT_EQ(KeptSettingsFile(path)->ToBytes(), FreshRead(path));
}

// The settled rule's clock moved on for the test's lifetime, as if the file had been left alone that long.
class SettingsClockAhead {
public:
    explicit SettingsClockAhead(std::chrono::seconds ahead) { SetKeptSettingsClockAhead(ahead); }
    ~SettingsClockAhead() { SetKeptSettingsClockAhead(std::chrono::seconds(0)); }
    SettingsClockAhead(const SettingsClockAhead&) = delete;
    SettingsClockAhead& operator=(const SettingsClockAhead&) = delete;
};

struct stat StatOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Waits until the file system stamps a change later than `changed`, as it does for any change made
// after a file settled.
void WaitForTheFileSystemClockPast(const TempProgramDir& dir, const timespec& changed)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        dir.write("tick", "x");
        if (Later(StatOf(dir.file("tick")).st_ctim, changed))
            return;
    }
    FAIL() << "the file system's clock did not move on";
}

// A file left alone is read once: each later read takes what was kept, by the file's times alone.
// Changed by another program after that, with the same size and its modification time set back, as
// an editor or a copy may leave it, it is read again: the change time tells.
TEST(KeptSettingsFile, ASettledFileIsReadOnceAndAChangeAfterItIsSeen)
{
    TempProgramDir dir;
    const QString path = dir.file("zrg.ini");
    const QString section = QStringLiteral("Language");
    const QString key = QStringLiteral("ViewNeu");
    dir.write("zrg.ini", "[Language]\r\nViewNeu=1\r\n");
    const SettingsClockAhead later(std::chrono::hours(1));

    const std::shared_ptr<IniDocument> first = KeptSettingsFile(path);
    EXPECT_EQ(first->ReadString(section, key), QStringLiteral("1"));
    const quint64 reads = KeptSettingsFileReads();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(KeptSettingsFile(path), first);
    EXPECT_EQ(KeptSettingsFileReads(), reads) << "a settled file was read again";

    const struct stat before = StatOf(path);
    ASSERT_NO_FATAL_FAILURE(WaitForTheFileSystemClockPast(dir, before.st_ctim));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write("[Language]\r\nViewNeu=2\r\n"), before.st_size);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    const struct stat after = StatOf(path);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_FALSE(Later(after.st_mtim, before.st_mtim) || Later(before.st_mtim, after.st_mtim));

    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("2"));
    EXPECT_EQ(KeptSettingsFile(path)->ToBytes(), FreshRead(path));
}

} // namespace
