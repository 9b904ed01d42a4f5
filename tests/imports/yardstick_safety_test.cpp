// The yardstick table window never costs the table its data: a line that holds no record is reported
// and passed over but kept, and a table that cannot be written stays on disk as it was.

#include "imports/zrg_yardstick.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/ordinaryuser.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kTableWithBrokenLine = ToAnsi("Yst;Laser;1130;\r\nkaputte Zeile\r\nBodensee;Pirat;1180;\r\n");

// SetUp writes the table before the window is created and activated, so each test starts with the
// table loaded and whatever that reported already in ui.shown.
class YardstickSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        OpenToEveryone(dir.path());
        QDir().mkpath(dir.path() + "yardstick");
        dir.write("yardstick/Ostrelngystdb.csv", kTableWithBrokenLine);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        window = std::make_unique<TZRGYardstick>(*rf);
        window->show();
        window->FormActivate();
    }
    void TearDown() override
    {
        window.reset();
        // One test takes the write permission off this folder, and without it the entries inside
        // could not be removed.
        OpenToEveryone(dir.file("yardstick"));
        SetProgramFolder(QString());
    }
    QStringList Rows(QListWidget* list) const
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    void DeleteGroup(int row)
    {
        // The click needs the list laid out on the visible page, since the position comes from the
        // item's rectangle.
        window->PageControl->setCurrentWidget(window->TabSheetVerwalten);
        QListWidget* keys = window->ListBoxKeys;
        QTest::mouseClick(keys->viewport(), Qt::LeftButton, {}, keys->visualItemRect(keys->item(row)).center());
        // The answer must be in place before the click, because the question is asked while the
        // click is handled.
        ui.answers = {CoreUi::Answer::Yes};
        QTest::mouseClick(window->SpeedButtonLoeschen, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the folder outlives the race file and window that
    // use it.
    TempProgramDir dir{OrdinaryUserReachableFolder()};
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGYardstick> window;
};

TEST_F(YardstickSafetyTest, ALineWithoutRecordIsReportedOncePassedOverAndKept)
{
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains("Zeile 2")) << ui.shown[0].toStdString();
    EXPECT_EQ(Rows(window->ListBoxSuchen).mid(1), (QStringList{"Yst;Laser;1130;", "Bodensee;Pirat;1180;"}));
    QTest::mouseClick(window->ButtonSuchen, Qt::LeftButton);
    EXPECT_EQ(ui.shown.size(), 1); // not again at every search

    DeleteGroup(0); // "Bodensee"
    EXPECT_EQ(dir.read("yardstick/Ostrelngystdb.csv"), ToAnsi("Yst;Laser;1130;\r\nkaputte Zeile\r\n"));
}

TEST_F(YardstickSafetyTest, ATableThatCannotBeWrittenStaysAsItWas)
{
    const QString folder = dir.file("yardstick");
    // On a folder, missing write permission stops files being created, renamed or removed, while
    // the execute bits keep the table readable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ui.shown.clear();
    {
        OrdinaryUserRights rights;
        DeleteGroup(1); // "Yst"
    }
    ASSERT_EQ(ui.shown.size(), 2) << ui.shown.join('|').toStdString();
    EXPECT_EQ(ui.shown[0], QString::fromUtf8("Sollen alle Einträge mit gelöscht werden ?"));
    EXPECT_TRUE(ui.shown[1].contains("Ostrelngystdb.csv")) << ui.shown[1].toStdString();
    EXPECT_EQ(dir.read("yardstick/Ostrelngystdb.csv"), kTableWithBrokenLine);
    // Hidden files are listed too, so a leftover temporary file would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Ostrelngystdb.csv"});
    // The window shows the table as it is on disk.
    EXPECT_EQ(Rows(window->ListBoxKeys), (QStringList{"Bodensee", "Yst"}));
}

TEST_F(YardstickSafetyTest, ATableThatDoesNotDecodeIsReportedAndNeverWrittenBack)
{
    // A UTF-8 mark over text in the code page: read anyway, its umlauts would be lost at the next write.
    const QByteArray bytes = "\xEF\xBB\xBF" + ToAnsi("Yst;Öse;1000;\r\nBodensee;Pirat;1180;\r\n");
    dir.write("yardstick/Ostrelngystdb.csv", bytes);
    window = std::make_unique<TZRGYardstick>(*rf);
    // Stands in for the name dialog: a rename would get "Neu" and count as confirmed.
    window->InputQuery = [](const QString&, const QString&, QString& value) {
        value = "Neu";
        return true;
    };
    ui.shown.clear();
    window->show();
    window->FormActivate();
    ASSERT_FALSE(ui.shown.isEmpty());
    EXPECT_TRUE(ui.shown[0].contains("kann nicht gelesen werden")) << ui.shown[0].toStdString();
    window->PageControl->setCurrentWidget(window->TabSheetVerwalten);
    QListWidget* keys = window->ListBoxKeys;
    // The list is expected to be empty; if a group did appear, renaming it would provoke a write
    // that the byte comparison below would catch.
    if (keys->count() > 0) {
        QTest::mouseClick(keys->viewport(), Qt::LeftButton, {}, keys->visualItemRect(keys->item(0)).center());
        QTest::mouseClick(window->SpeedButtonAendern, Qt::LeftButton);
    }
    EXPECT_EQ(keys->count(), 0);
    EXPECT_EQ(dir.read("yardstick/Ostrelngystdb.csv"), bytes);
}

} // namespace
