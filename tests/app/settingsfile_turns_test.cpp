// The officer turns between the race window, the results window and the main window, as at the finishing
// line between two boats: with nothing changed, no turn writes "zrg.ini" (the windows read it as it is).
#include "app/zrg_main.h"
#include "app/mainwindowonfile.h"
#include "races/zrg_wettfahrt.h"
#include "view/zrg_view.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// Two races, a group and three boats, the first finished in race 1.
const QByteArray kTurnsRegatta = "[STAMMDATEN]\r\n"
                                 "anzahl_wettfahrten=2\r\n"
                                 "wettfahrtstart=\xFF" "10:00:00\xFF" "10:00:00\r\n"
                                 "\r\n"
                                 "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                 "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                 "[G 1]\r\nName=Laser\r\nWertungsart=Class\r\n\r\n"
                                 "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\nClassesAssignedToYacht=G 1;\r\n"
                                 "Zielzeit=\xFF" "11:00:00\r\n\r\n"
                                 "[M 2]\r\nSegelnr=7\r\nNation=GER\r\nClassesAssignedToYacht=G 1;\r\n\r\n"
                                 "[M 3]\r\nSegelnr=31\r\nNation=ITA\r\nClassesAssignedToYacht=G 1;\r\n\r\n";

// What tells a write of the file: its bytes, and where the file system has it (a write through a
// temporary file and a rename gives it a new identity, a write in place new times).
struct SettingsFileStamp {
    QByteArray bytes;
    long long inode = 0, modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
    bool operator==(const SettingsFileStamp&) const = default;
};

SettingsFileStamp StampOfSettingsFile(const TempProgramDir& dir)
{
    SettingsFileStamp stamp;
    stamp.bytes = dir.read(QStringLiteral("zrg.ini"));
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(QFile::encodeName(dir.file(QStringLiteral("zrg.ini"))).constData(), &info) == 0) {
        stamp.inode = static_cast<long long>(info.st_ino);
        stamp.modifiedSec = info.st_mtim.tv_sec;
        stamp.modifiedNsec = info.st_mtim.tv_nsec;
        stamp.changedSec = info.st_ctim.tv_sec;
        stamp.changedNsec = info.st_ctim.tv_nsec;
    }
#else
    stamp.modifiedSec = QFileInfo(dir.file(QStringLiteral("zrg.ini"))).lastModified().toMSecsSinceEpoch();
#endif
    return stamp;
}

class SettingsFileTurnsTest : public MainWindowOnFileTest {
protected:
    void SetUp() override
    {
        OpenMainWindowOn(QStringLiteral("Cup.zrg"), kTurnsRegatta);
        // The main window stores its placement once it has come to rest after being shown (a timer
        // after its last resize), which is no turn: the turns start after that.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return ZrgSettings(dir.file(QStringLiteral("zrg.ini"))).ValueExists(QStringLiteral("ScreenHIGH"), main->objectName());
            },
            5000))
            << "the main window's placement was not stored";
    }
};

TEST_F(SettingsFileTurnsTest, TurnsBetweenWindowsWithNothingChangedLeaveTheSettingsFileUnwritten)
{
    main->ActionWettfahrt->trigger();
    QPointer<TZRGWettfahrt> race = ZRGWettfahrt.data();
    ASSERT_TRUE(race);
    officer::ShowActive(race);
    main->ActionListen->trigger();
    QPointer<TZRGView> results = ZRGView.data();
    ASSERT_TRUE(results);
    officer::ShowActive(results);
    const QList<QWidget*> turns = {race, results, main.get(), race, main.get(), results, race};
    // The first round of turns stores what the windows had not stored before (the race chosen).
    for (QWidget* window : turns)
        officer::ActivationComesBack(window);
    ASSERT_TRUE(dir.exists(QStringLiteral("zrg.ini")));
    const SettingsFileStamp before = StampOfSettingsFile(dir);
    for (int round = 0; round < 3; ++round)
        for (QWidget* window : turns)
            officer::ActivationComesBack(window);
    EXPECT_TRUE(StampOfSettingsFile(dir) == before) << "a turn wrote \"zrg.ini\"";

    // Another race chosen is stored at the next turn, once.
    officer::ActivationComesBack(race);
    race->ComboBoxWettfahrt->setFocus();
    officer::Press(Qt::Key_Down);
    ASSERT_EQ(race->ComboBoxWettfahrt->currentIndex(), 1);
    officer::ActivationComesBack(main.get());
    const SettingsFileStamp chosen = StampOfSettingsFile(dir);
    EXPECT_FALSE(chosen == before);
    EXPECT_EQ(ZrgSettings(dir.file(QStringLiteral("zrg.ini"))).ReadInteger(QStringLiteral("Wettfahrt"), QStringLiteral("Wf"), -1), 1);
    for (QWidget* window : turns)
        officer::ActivationComesBack(window);
    EXPECT_TRUE(StampOfSettingsFile(dir) == chosen) << "a turn wrote \"zrg.ini\"";
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
}

} // namespace
