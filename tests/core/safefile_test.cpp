// A saved file survives a power cut: the safe writer forces the new file's bytes to the disk before the
// rename puts it in the old one's place, and the folder's names after it.
#include "core/safefile.h"

#include "core/errors.h"
#include "support/ordinaryuser.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the safe writer forced to the disk, in order, each with what the file's name held at that moment.
// Installed for its lifetime; fsync comes back as it goes.
class SyncToDiskRecorder {
public:
    struct Sync {
        bool folder = false;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        QByteArray nameHolds; // the bytes at the file's name; "(none)" where there is no file
    };

    explicit SyncToDiskRecorder(QString watchedName, int failWith = 0)
        : m_watchedName(std::move(watchedName)), m_failWith(failWith)
    {
        SetSyncToDiskFunction([this](int fd) { return Record(fd); });
    }
    ~SyncToDiskRecorder() { SetSyncToDiskFunction({}); }
    SyncToDiskRecorder(const SyncToDiskRecorder&) = delete;
    SyncToDiskRecorder& operator=(const SyncToDiskRecorder&) = delete;

    std::vector<Sync> syncs;

private:
    int Record(int fd)
    {
        struct stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0);
        QFile file(m_watchedName);
        syncs.push_back({S_ISDIR(info.st_mode), info.st_dev, info.st_ino, qint64(info.st_size),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)")});
        if (m_failWith == 0)
            return ::fsync(fd);
        errno = m_failWith;
        return -1;
    }

    QString m_watchedName;
    int m_failWith;
};

struct stat StatOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

} // namespace

// The file's bytes are on the disk before the file takes its name, and the folder that holds the name is
// forced after the rename: in a new file, over an old one, and in the folder of the file a chosen link
// leads to. A page made again at every use goes without.
TEST(WriteFileSafely, ForcesTheFileBeforeTheRenameAndItsFolderAfterIt)
{
    TempProgramDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere"));
    ASSERT_TRUE(QFile::link(dir.file("elsewhere/real.zrg"), dir.file("link.zrg")));
    const QByteArray saved = "[STAMMDATEN]\r\nOrt=Kiel\r\n\r\n";
    const struct {
        const char* what;
        const char* name;    // written
        const char* file;    // where its bytes go
        const char* folder;  // the folder that holds that file
        const char* before;  // what the file held; null for none
        bool chosen;
        bool forceToDisk;
    } cases[] = {
        {"new file", "neu.zrg", "neu.zrg", "", nullptr, false, true},
        {"over the old file", "alt.zrg", "alt.zrg", "", "[STAMMDATEN]\r\nOrt=alt\r\n\r\n", false, true},
        {"through a chosen link", "link.zrg", "elsewhere/real.zrg", "elsewhere", "old", true, true},
        {"page made at every use", "seite.htm", "seite.htm", "", "<html>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.file(c.file);
        if (c.before)
            dir.write(c.file, c.before);
        std::vector<SyncToDiskRecorder::Sync> syncs;
        {
            SyncToDiskRecorder recorder(file);
            SafeWriteOptions options;
            options.followLinkToFile = c.chosen;
            options.forceToDisk = c.forceToDisk;
            WriteFileSafely(dir.file(c.name), saved, options);
            syncs = recorder.syncs;
        }
        EXPECT_EQ(dir.read(c.file), saved);
        if (!c.forceToDisk) {
            EXPECT_TRUE(syncs.empty());
            continue;
        }
        ASSERT_EQ(syncs.size(), 2u);
        const struct stat now = StatOf(file);
        const struct stat folder = StatOf(dir.file(c.folder));
        // First the file that now holds the name, whole, while the name held the old bytes yet.
        EXPECT_FALSE(syncs[0].folder);
        EXPECT_EQ(syncs[0].device, now.st_dev);
        EXPECT_EQ(syncs[0].inode, now.st_ino);
        EXPECT_EQ(syncs[0].size, saved.size());
        EXPECT_EQ(syncs[0].nameHolds, c.before ? QByteArray(c.before) : QByteArray("(none)"));
        // Then the folder, with the new file at its name.
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].device, folder.st_dev);
        EXPECT_EQ(syncs[1].inode, folder.st_ino);
        EXPECT_EQ(syncs[1].nameHolds, saved);
    }
}

// A file the disk would not take is no save: the old file stays as it was and nothing of the new one is
// left beside it.
TEST(WriteFileSafely, AFileTheDiskRefusesLeavesTheOldOne)
{
    TempProgramDir dir;
    const QByteArray old = "[STAMMDATEN]\r\nOrt=alt\r\n\r\n";
    dir.write("alt.zrg", old);
    SyncToDiskRecorder recorder(dir.file("alt.zrg"), EIO);
    EXPECT_THROW(WriteFileSafely(dir.file("alt.zrg"), "[STAMMDATEN]\r\nOrt=neu\r\n\r\n"), EFileWriteError);
    EXPECT_EQ(dir.read("alt.zrg"), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"alt.zrg"});
}

// A link at a name the officer chose leads the write on only where it and every link after it are his:
// one of another user anywhere on the way leaves the write at the name, which it then replaces.
TEST(PlaceOfChosenFile, FollowsOnlyTheOfficersOwnLinks)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the super-user can make a link of another user";
    TempProgramDir dir;
    dir.write("file.zrg", "[STAMMDATEN]\r\n\r\n");
    const auto link = [&dir](const char* from, const char* to, bool others) {
        QFile::remove(dir.file(from));
        ASSERT_TRUE(QFile::link(to, dir.file(from)));
        if (others) {
            ASSERT_EQ(::lchown(QFile::encodeName(dir.file(from)).constData(), OrdinaryUserId, OrdinaryUserId), 0);
        }
    };
    const struct {
        const char* what;
        bool firstOthers;  // name.zrg -> next.zrg
        bool secondOthers; // next.zrg -> file.zrg
        bool followed;
    } cases[] = {
        {"two links of the officer", false, false, true},
        {"another user's link at the name", true, false, false},
        {"another user's link further on", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        link("next.zrg", "file.zrg", c.secondOthers); // relative, as a link often is
        link("name.zrg", dir.file("next.zrg").toLocal8Bit().constData(), c.firstOthers);
        const ChosenFilePlace place = PlaceOfChosenFile(dir.file("name.zrg"));
        EXPECT_EQ(place.file, c.followed ? QFileInfo(dir.file("file.zrg")).canonicalFilePath() : dir.file("name.zrg"));
        const LinkAtName at = LinkAt(dir.file("name.zrg"));
        EXPECT_TRUE(at.isLink);
        EXPECT_EQ(at.ownersOwn, c.followed);
        EXPECT_EQ(at.leadsTo, QFileInfo(dir.file("file.zrg")).canonicalFilePath());
        WriteChosenFileSafely(dir.file("name.zrg"), "neu");
        EXPECT_EQ(dir.read("file.zrg"), c.followed ? QByteArray("neu") : QByteArray("[STAMMDATEN]\r\n\r\n"));
        EXPECT_EQ(QFileInfo(dir.file("name.zrg")).isSymLink(), c.followed);
        dir.write("file.zrg", "[STAMMDATEN]\r\n\r\n");
    }
}

// A link put at a file's name may get the number the removed file had (file systems hand freed numbers
// out again at once): it is still no longer the file the name led to.
TEST(PlaceOfChosenFile, ALinkWithTheNumberOfTheFileBeforeItIsAnotherFile)
{
    TempProgramDir dir;
    dir.write("r.zrg", "[STAMMDATEN]\r\n\r\n");
    const ChosenFilePlace opened = PlaceOfChosenFile(dir.file("r.zrg"));
    ChosenFilePlace now = opened;
    EXPECT_TRUE(now.LeadsToTheSameFileAs(opened));
    now.identity.symbolicLink = true; // as IdentityOf finds a link that got the same number
    EXPECT_FALSE(now.LeadsToTheSameFileAs(opened));
    ASSERT_TRUE(QFile::remove(dir.file("r.zrg")));
    ASSERT_TRUE(QFile::link(dir.file("elsewhere.txt"), dir.file("r.zrg")));
    EXPECT_TRUE(IdentityOf(dir.file("r.zrg")).symbolicLink);
}
