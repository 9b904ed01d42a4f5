// Opening a race file never costs its data: what cannot be read, decoded or given a working copy is
// refused with its reason and left on disk as it was, and what the reader drops is told before a save.
#include "core/racefile.h"

#include "core/errors.h"
#include "core/inidocument.h"
#include "core/racelist.h"
#include "core/safefile.h"
#include "support/filemode.h"
#include "support/fullfilesystem.h"
#include "support/ordinaryuser.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include <sys/stat.h>

namespace {

const QByteArray kUpgraded = "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                             "CertificatesIMSORCunificationV2=DONE\r\n";

class RaceFileOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenToEveryone(dir.path());
        dir.write("first.zrg", "[STAMMDATEN]\r\nOrt=Erster\r\n" + kUpgraded);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("first.zrg")}, ui);
        ASSERT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    }
    // The store is still on "first.zrg" with its working copy and data.
    void ExpectStillOnFirstFile()
    {
        EXPECT_EQ(rf->filename(), dir.file("first.zrg"));
        EXPECT_TRUE(dir.exists("first.~zrg"));
        EXPECT_EQ(rf->Getkey("STAMMDATEN", "Ort", 0, 0), "Erster");
    }

    TempProgramDir dir{OrdinaryUserReachableFolder()};
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

QByteArray RandomBytes(int count)
{
    std::mt19937 generator(20240201);
    QByteArray bytes(count, '\0');
    for (char& b : bytes)
        b = char(generator() & 0xFF);
    return bytes;
}

struct BadFileCase {
    const char* name;
    QByteArray bytes;
    const char* reason; // part of the message
};

} // namespace

TEST_F(RaceFileOpenTest, AFileThatCannotBeReadIsRefusedAndLeftAlone)
{
    const QByteArray content = "[STAMMDATEN]\r\nOrt=Zweiter\r\n" + kUpgraded;
    dir.write("locked.zrg", content);
    QFile::setPermissions(dir.file("locked.zrg"), QFileDevice::Permissions());
    {
        OrdinaryUserRights rights;
        try {
            rf->OpenOrNewfile(dir.file("locked.zrg"));
            FAIL() << "opened a file without read permission";
        } catch (const EFileReadError& e) {
            EXPECT_TRUE(e.message().contains(dir.file("locked.zrg"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("Permission denied", Qt::CaseInsensitive)) << e.message().toStdString();
        }
    }
    QFile::setPermissions(dir.file("locked.zrg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(dir.read("locked.zrg"), content);
    EXPECT_FALSE(dir.exists("locked.~zrg"));
    ExpectStillOnFirstFile();
}

TEST_F(RaceFileOpenTest, AMisEncodedFileIsRefusedAtStartAndWhenOpened)
{
    const BadFileCase cases[] = {
        // A Windows-1252 text whose first bytes happen to be the UTF-16 signature.
        {"ffstart.zrg", QByteArray("\xFF\xFE[STAMMDATEN]\r\nOrt=K\xE4rnten\r\n") + kUpgraded, "UTF-16"},
        // A UTF-8 signature in front of Windows-1252 bytes: "ä", "€" and the separators.
        {"bomansi.zrg", QByteArray("\xEF\xBB\xBF[STAMMDATEN]\r\nOrt=K\xE4rnten \x80\r\n[M 1]\r\nZielzeit=\xFF" "10:00:00\r\n"),
         "UTF-8"},
        {"odd16.zrg", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0x", 13), "UTF-16"},
        {"random.zrg", RandomBytes(64 * 1024), "keine Textdatei"}, // a picture or a workbook
        // Blocks a crash left as zero bytes behind the first ones.
        {"zeros.zrg", QByteArray("[STAMMDATEN]\r\nregatta=Cup\r\n") + QByteArray(4096, '\0'), "keine Textdatei"},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        dir.write(name, c.bytes);
        try {
            rf->OpenOrNewfile(dir.file(name));
            ADD_FAILURE() << "opened";
        } catch (const EFileReadError& e) {
            EXPECT_TRUE(e.message().contains(dir.file(name))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
        ExpectStillOnFirstFile();

        // At start the file is reported and the program goes on with a fresh unnamed file.
        RecordingUi startUi;
        {
            TData_RaceFile started(dir.path(), {dir.file(name)}, startUi);
            ASSERT_FALSE(startUi.shown.isEmpty());
            EXPECT_TRUE(startUi.shown.first().contains(dir.file(name))) << startUi.shown.first().toStdString();
            EXPECT_TRUE(started.filename().startsWith(dir.file("noname"))) << started.filename().toStdString();
        }
        EXPECT_EQ(dir.read(name), c.bytes);
        EXPECT_FALSE(dir.exists(QFileInfo(name).completeBaseName() + ".~zrg"));
    }
}

TEST_F(RaceFileOpenTest, ABlankOrCommentOnlyFileStillOpensEmpty)
{
    dir.write("blank.zrg", " ");
    rf->OpenOrNewfile(dir.file("blank.zrg"));
    EXPECT_EQ(rf->filename(), dir.file("blank.zrg"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
}

TEST_F(RaceFileOpenTest, WhatTheReaderDropsIsToldOnceAtOpenAndTheFileStaysAsItWas)
{
    const QByteArray content = "stray line\r\n"
                               "[STAMMDATEN]\r\n"
                               "; a remark\r\n"
                               "Ort=Kiel\r\n"
                               "Ort=Laboe\r\n"
                               "[M 1\r\n"
                               "[STAMMDATEN]\r\n"
                               "Ort=Eckernf\xF6rde\r\n"
                               + kUpgraded;
    dir.write("dropped.zrg", content);
    rf->OpenOrNewfile(dir.file("dropped.zrg"));
    ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('|').toStdString();
    const QString& text = ui.shown.first();
    for (const char* expected : {"Zeile 1: vor dem ersten Abschnitt", "Zeile 3: Kommentar",
                                 "Zeile 5: Schlüssel \"Ort\" im Abschnitt [STAMMDATEN] zum zweiten Mal",
                                 "Zeile 6: unvollständige Abschnittsüberschrift",
                                 "Zeile 7: Abschnitt [STAMMDATEN] zum zweiten Mal"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Ort", 0, 0), "Kiel");
    EXPECT_EQ(dir.read("dropped.zrg"), content);
    EXPECT_FALSE(rf->IsChanged());

    // A file that loses nothing says nothing.
    ui.shown.clear();
    rf->OpenOrNewfile(dir.file("first.zrg"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
}

// Only the safe writer's own temporary files go, and of them only what an interruption cut short: the
// officer's own copies beside the race file, whatever their names, stay.
TEST_F(RaceFileOpenTest, OpeningRemovesOnlyTheTemporaryFilesOfAnInterruptedSave)
{
    const QByteArray whole = "[STAMMDATEN]\r\nOrt=Kiel\r\n" + kUpgraded + "\r\n";
    dir.write("cup.zrg", whole);
    const char* const officersCopies[] = {"cup.zrg.backup", "cup.zrg.kopie1", "cup.zrg.sicher", "cup.zrg.Montag",
                                          "cup.~zrg.orig01", "cup.zrg.a1B2c3", "cup.zrg.notes1", "cup.zrg.~tmp-abc"};
    for (const char* name : officersCopies)
        dir.write(name, whole);
    dir.write("cup.zrg.~tmp-a1B2c3", "[STAMMDATEN]\r\nOrt=hal");   // cut short
    dir.write("cup.~zrg.~tmp-Zz9y8X", "");                          // cut before its first byte
    dir.write("cup.zrg.~tmp-Q7w8e9", whole);                         // complete: kept for the officer
    rf->OpenOrNewfile(dir.file("cup.zrg"));
    for (const char* name : officersCopies) {
        EXPECT_TRUE(dir.exists(name)) << name;
        EXPECT_EQ(dir.read(name), whole) << name;
    }
    EXPECT_FALSE(dir.exists("cup.zrg.~tmp-a1B2c3"));
    EXPECT_FALSE(dir.exists("cup.~zrg.~tmp-Zz9y8X"));
    EXPECT_EQ(dir.read("cup.zrg.~tmp-Q7w8e9"), whole);
}

// A working copy's name that holds a link, to a file or to nowhere, is refused with a message: the
// regatta is never written through it, and the store stays on the file it had.
TEST_F(RaceFileOpenTest, ALinkAtTheWorkingCopysNameIsRefusedAndNothingIsWrittenThroughIt)
{
    const QByteArray content = "[STAMMDATEN]\r\nOrt=Kiel\r\n" + kUpgraded;
    const QString target = dir.file("home/.config/autostart/x.desktop");
    ASSERT_TRUE(QDir().mkpath(dir.file("home/.config/autostart")));
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "link to nowhere" : "link to a file");
        QFile::remove(target);
        if (!dangling)
            dir.write("home/.config/autostart/x.desktop", "[Desktop Entry]\n");
        dir.write("cup.zrg", content);
        QFile::remove(dir.file("cup.~zrg"));
        ASSERT_TRUE(QFile::link(target, dir.file("cup.~zrg")));
        ui.shown.clear();
        try {
            rf->OpenOrNewfile(dir.file("cup.zrg"));
            ADD_FAILURE() << "opened through a link";
        } catch (const EZrgError& e) {
            EXPECT_TRUE(e.message().contains("Verknüpfung")) << e.message().toStdString();
        }
        EXPECT_TRUE(ui.shown.isEmpty()) << "asked: " << ui.shown.join('|').toStdString();
        ExpectStillOnFirstFile();
        EXPECT_EQ(QFileInfo::exists(target), !dangling);
        if (!dangling) {
            EXPECT_EQ(dir.read("home/.config/autostart/x.desktop"), "[Desktop Entry]\n");
        }

        // At start: told, and a fresh unnamed file opens instead.
        RecordingUi startUi;
        {
            TData_RaceFile started(dir.path(), QStringList{dir.file("cup.zrg")}, startUi);
            ASSERT_FALSE(startUi.shown.isEmpty());
            EXPECT_TRUE(startUi.shown.first().contains("Verknüpfung")) << startUi.shown.first().toStdString();
            EXPECT_TRUE(started.filename().startsWith(dir.file("noname"))) << started.filename().toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(target), !dangling);
        EXPECT_TRUE(QFileInfo(dir.file("cup.~zrg")).isSymLink());
        EXPECT_EQ(dir.read("cup.zrg"), content);
    }
}

// A second copy of the program meets the working copy of a session still running. Answered "Ja" it
// takes the file over; ending, it removes only a working copy it wrote itself, never the one the
// running session wrote since. Answered "Nein" it leaves both files alone.
TEST_F(RaceFileOpenTest, ASecondCopyNeverRemovesAWorkingCopyItDidNotMake)
{
    rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
    rf->flushfile();
    const QByteArray running = dir.read("first.~zrg");
    {
        RecordingUi secondUi;
        secondUi.answers = {CoreUi::Answer::No};
        TData_RaceFile second(dir.path(), QStringList{dir.file("first.zrg")}, secondUi);
        ASSERT_EQ(secondUi.shown.size(), 1);
        EXPECT_TRUE(secondUi.shown.first().startsWith("Es wurden temporäre Daten"));
        EXPECT_TRUE(second.filename().startsWith(dir.file("noname")));
    }
    EXPECT_EQ(dir.read("first.~zrg"), running);
    {
        RecordingUi secondUi;
        secondUi.answers = {CoreUi::Answer::Yes};
        TData_RaceFile second(dir.path(), QStringList{dir.file("first.zrg")}, secondUi);
        EXPECT_EQ(second.Getkey("STAMMDATEN", "Ort", 0, 0), "Laboe");
        // The running session goes on writing its working copy.
        rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Heikendorf");
        rf->flushfile();
    } // the second copy's "Ende"
    ASSERT_TRUE(dir.exists("first.~zrg"));
    IniDocument workingCopy;
    workingCopy.LoadFromFileChecked(dir.file("first.~zrg"));
    EXPECT_EQ(workingCopy.ReadString("STAMMDATEN", "Ort"), "Heikendorf");
    // The running session's own end removes its own working copy.
    rf.reset();
    EXPECT_FALSE(dir.exists("first.~zrg"));
}

TEST_F(RaceFileOpenTest, TheRaceCountIsBoundedToTheRaceLimitAndReportedOnce)
{
    struct Case {
        const char* stored;
        int races;
        bool reported;
    };
    const Case cases[] = {
        {"7", 7, false},           {"32", MaxRaces, false}, {"0", 0, false},
        {"33", MaxRaces, true},    {"100000", MaxRaces, true}, {"2147483647", MaxRaces, true},
        {"99999999999", MaxRaces, true}, {"-5", 0, true},   {"viele", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ui.shown.clear();
        // Without the upgrade record the file's entries are rebuilt race by race at open.
        QByteArray content = QByteArray("[STAMMDATEN]\r\nanzahl_wettfahrten=") + c.stored + "\r\n";
        for (int e = 1; e <= 50; ++e)
            content += "[M " + QByteArray::number(e) + "]\r\nTeilnahme=\xFF\xFE" "1\xFE" "1\r\nWertungsgruppen=\xFFG 1\r\n";
        dir.write("count.zrg", content);
        rf->OpenOrNewfile(dir.file("count.zrg"));
        EXPECT_EQ(rf->AnzWf(), c.races);
        const QStringList about = ui.shown.filter("Anzahl der Wettfahrten");
        EXPECT_EQ(about.size(), c.reported ? 1 : 0) << ui.shown.join('|').toStdString();
        if (c.reported) {
            EXPECT_TRUE(about.first().contains(QString::fromLatin1(c.stored)));
        }
        EXPECT_EQ(rf->Getkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0), QString::fromLatin1(c.stored));
    }
}

TEST_F(RaceFileOpenTest, ANulInAValueSurvivesAnEditOfTheSameKey)
{
    dir.write("nul.zrg", "[STAMMDATEN]\r\n" + kUpgraded + "[M 1]\r\nZielzeit=\xFF" "a#00b\xFF" "10:00:00\r\n");
    rf->OpenOrNewfile(dir.file("nul.zrg"));
    const QString withNul = QString("a") + QChar(0) + QString("b");
    EXPECT_EQ(rf->Getkey("M 1", "Zielzeit", 1, 0), withNul);
    rf->Setkey("M 1", "Zielzeit", 2, 0, "11:00:00");
    EXPECT_EQ(rf->Getkey("M 1", "Zielzeit", 1, 0), withNul);
    EXPECT_TRUE(rf->MemIniFile.ReadString("M 1", "Zielzeit").contains("a#00b"))
        << rf->MemIniFile.ReadString("M 1", "Zielzeit").toStdString();
}

TEST_F(RaceFileOpenTest, AFileInAReadOnlyFolderIsRefusedAndTheOpenFileStays)
{
    const QString folder = dir.file("readonly");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray content = "[STAMMDATEN]\r\nOrt=Zweiter\r\n" + kUpgraded;
    dir.write("readonly/cup.zrg", content);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    {
        OrdinaryUserRights rights;
        try {
            rf->OpenOrNewfile(folder + "/cup.zrg");
            FAIL() << "opened without a working copy";
        } catch (const EFileWriteError& e) {
            EXPECT_TRUE(e.message().contains("Keine Berechtigung")) << e.message().toStdString();
        }
        ExpectStillOnFirstFile();

        // At start the program says why and runs on with a fresh unnamed file.
        RecordingUi startUi;
        TData_RaceFile started(dir.path(), {folder + "/cup.zrg"}, startUi);
        ASSERT_FALSE(startUi.shown.isEmpty());
        EXPECT_TRUE(startUi.shown.first().contains("Keine Berechtigung")) << startUi.shown.first().toStdString();
        EXPECT_TRUE(started.filename().startsWith(dir.file("noname"))) << started.filename().toStdString();
    }
    OpenToEveryone(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"cup.zrg"});
    EXPECT_EQ(dir.read("readonly/cup.zrg"), content);
}

TEST_F(RaceFileOpenTest, AFullDiskIsNamedAsTheCauseAndTheSavedFileStays)
{
    const QString folder = dir.file("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray content = "[STAMMDATEN]\r\nOrt=Kiel\r\n" + kUpgraded;
    {
        FullFileSystem full(folder, [&] {
            dir.write("small/cup.zrg", content);
            rf->OpenOrNewfile(folder + "/cup.zrg");
        });
        ASSERT_EQ(rf->filename(), folder + "/cup.zrg");
        // Larger than any gap a file system leaves.
        rf->Setkey("STAMMDATEN", "Ort", 0, 0, QString(8000, u'k'));
        const QString reason =
            full.mounted() ? QStringLiteral("kein Platz mehr frei") : QString::fromLocal8Bit(std::strerror(EFBIG));
        try {
            rf->savefile();
            ADD_FAILURE() << "saved on a full disk";
        } catch (const EFileWriteError& e) {
            EXPECT_TRUE(e.message().contains(reason)) << e.message().toStdString();
        }
        EXPECT_TRUE(rf->IsChanged());
        EXPECT_EQ(dir.read("small/cup.zrg"), content);
    }
}

namespace {

ino_t InodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// Opened, the working copy is the race file's own bytes under a second name (nothing written, nothing to
// flush); the first flush gives it a file of its own and leaves the race file as it was.
TEST_F(RaceFileOpenTest, TheWorkingCopyOfAnOpenedFileIsItsBytesUntilTheFirstFlush)
{
    // Not in the form the store writes (LF only, blanks around "="), so a written copy would differ.
    const QByteArray content = "[STAMMDATEN]\nOrt = Kiel\n" + kUpgraded;
    dir.write("cup.zrg", content);
    // Its user's alone, as the working copy must be.
    QFile::setPermissions(dir.file("cup.zrg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    rf->OpenOrNewfile(dir.file("cup.zrg"));
    ASSERT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    EXPECT_EQ(InodeOf(dir.file("cup.~zrg")), InodeOf(dir.file("cup.zrg")));
    EXPECT_FALSE(dir.exists("first.~zrg"));

    rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
    rf->flushfile();
    EXPECT_NE(InodeOf(dir.file("cup.~zrg")), InodeOf(dir.file("cup.zrg")));
    EXPECT_EQ(dir.read("cup.zrg"), content);
    EXPECT_TRUE(dir.read("cup.~zrg").contains("Ort=Laboe")) << dir.read("cup.~zrg").toStdString();

    // A left-over working copy that is still the race file's second name loads as the file.
    rf.reset();
    ASSERT_TRUE(LinkFileSafely(dir.file("cup.zrg"), dir.file("cup.~zrg")));
    RecordingUi startUi;
    TData_RaceFile started(dir.path(), {dir.file("cup.zrg")}, startUi);
    ASSERT_EQ(startUi.shown.size(), 1) << startUi.shown.join('|').toStdString();
    EXPECT_EQ(started.Getkey("STAMMDATEN", "Ort", 0, 0), "Kiel");
    started.Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
    started.savefile();
    EXPECT_TRUE(dir.read("cup.zrg").contains("Ort=Laboe"));
    EXPECT_TRUE(dir.read("cup.~zrg").contains("Ort=Laboe"));
    EXPECT_NE(InodeOf(dir.file("cup.~zrg")), InodeOf(dir.file("cup.zrg")));
}

// A race file reached through a symbolic link gets a second name of the file the link leads to, never
// of the link (whose next write would go on to the race file); one this user may not write (or others may
// read) gets a working copy written as a file of its own, which the flushes can replace. The race files
// stay as they were.
TEST_F(RaceFileOpenTest, AWorkingCopyIsASecondNameOnlyOfAFileItsWritesCannotReach)
{
    const QByteArray content = "[STAMMDATEN]\nOrt=Kiel\n" + kUpgraded;
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    dir.write("real.zrg", content);
    QFile::setPermissions(dir.file("real.zrg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(GiveToOrdinaryUser(dir.file("real.zrg")));
    ASSERT_TRUE(QFile::link(dir.file("real.zrg"), dir.file("linked.zrg")));
    dir.write("locked.zrg", content);
    QFile::setPermissions(dir.file("locked.zrg"), everyone);
    // Owned by the user, so the system itself would allow the second name.
    ASSERT_TRUE(GiveToOrdinaryUser(dir.file("locked.zrg")));
    struct Case {
        const char* name;
        const char* file; // the file whose bytes a second name shares, if any
    };
    for (const Case& c : {Case{"linked", "real.zrg"}, Case{"locked", nullptr}}) {
        SCOPED_TRACE(c.name);
        const QString race = dir.file(QString::fromLatin1(c.name) + ".zrg");
        const QString workName = QString::fromLatin1(c.name) + ".~zrg";
        OrdinaryUserRights rights;
        rf->OpenOrNewfile(race);
        ASSERT_TRUE(dir.exists(workName));
        EXPECT_FALSE(QFileInfo(dir.file(workName)).isSymLink());
        if (c.file)
            EXPECT_EQ(InodeOf(dir.file(workName)), InodeOf(dir.file(c.file)));
        else
            EXPECT_TRUE(dir.read(workName).startsWith("[STAMMDATEN]\r\nOrt=Kiel\r\n")); // the store's form
        rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
        rf->flushfile();
        EXPECT_TRUE(dir.read(workName).contains("Ort=Laboe"));
    }
    EXPECT_EQ(dir.read("real.zrg"), content);
    EXPECT_EQ(dir.read("locked.zrg"), content);
}

namespace {

// The umask of the test, set for the length of the object and put back after it.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_previous); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t m_previous;
};

} // namespace

// A working copy and a race file that holds a protected login are their user's alone (0600), whatever the
// umask and whatever mode the file had; another user of the machine cannot open them. A race file without
// a login keeps its mode, and a new one follows the umask.
TEST_F(RaceFileOpenTest, LoginsAndWorkingCopiesAreTheUsersAlone)
{
    UmaskGuard mask(022);
    const QByteArray plain = "[STAMMDATEN]\r\nOrt=Kiel\r\n" + kUpgraded;
    dir.write("cup.zrg", plain);
    QFile::setPermissions(dir.file("cup.zrg"), QFileDevice::Permissions(0x6640)); // 0640
    ASSERT_EQ(FileModeOf(dir.file("cup.zrg")), mode_t(0640));
    rf->OpenOrNewfile(dir.file("cup.zrg"));
    EXPECT_EQ(FileModeOf(dir.file("cup.~zrg")), mode_t(0600));
    EXPECT_EQ(FileModeOf(dir.file("cup.zrg")), mode_t(0640)); // not shared with the working copy
    rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
    rf->savefile();
    EXPECT_EQ(FileModeOf(dir.file("cup.zrg")), mode_t(0640)); // no login: the mode it had
    EXPECT_EQ(FileModeOf(dir.file("cup.~zrg")), mode_t(0600));
    rf->savefileAs(dir.file("neu.zrg"));
    EXPECT_EQ(FileModeOf(dir.file("neu.zrg")), mode_t(0644)); // new: the umask's
    EXPECT_EQ(FileModeOf(dir.file("neu.~zrg")), mode_t(0600));

    // A protected login makes the race file private at its next save, and keeps it so.
    rf->Setkey("STAMMDATEN", "OstrelUserName", 2, 0, "!P1!c2VjcmV0");
    rf->flushfile();
    EXPECT_EQ(FileModeOf(dir.file("neu.~zrg")), mode_t(0600));
    rf->savefile();
    EXPECT_EQ(FileModeOf(dir.file("neu.zrg")), mode_t(0600));
    rf->savefileAs(dir.file("kopie.zrg"));
    EXPECT_EQ(FileModeOf(dir.file("kopie.zrg")), mode_t(0600));
    if (geteuid() == 0) {
        OrdinaryUserRights other;
        for (const char* name : {"kopie.zrg", "kopie.~zrg"}) {
            QFile file(dir.file(name));
            EXPECT_FALSE(file.open(QIODevice::ReadOnly)) << name;
        }
    }

    // In UTF-16 the login is found as well.
    rf->MemIniFile.SetEncoding(IniDocument::Encoding::Utf16LE);
    rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Kiel");
    rf->savefileAs(dir.file("breit.zrg"));
    EXPECT_TRUE(dir.read("breit.zrg").startsWith("\xFF\xFE"));
    EXPECT_EQ(FileModeOf(dir.file("breit.zrg")), mode_t(0600));
}
