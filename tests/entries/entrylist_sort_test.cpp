// Sorting the entry list is a view choice: it is kept with the list settings and asks for no save.
#include "entries/zrg_meldeliste.h"

#include "core/racefile.h"
#include "gui/zrgsettings.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

TEST(EntryListSort, ChoosingAnotherSortKeepsItWithTheSettingsAndLeavesTheFileUnchanged)
{
    TempProgramDir dir;
    SetProgramFolder(dir.path());
    RecordingUi ui;
    dir.write("regatta.zrg", "[STAMMDATEN]\r\nanzahl_wettfahrten=1\r\n\r\n"
                             "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                             "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                             "[M 1]\r\nNation=GER\r\nSegelnr=12\r\nSteuermann=Zeller\r\n\r\n"
                             "[M 2]\r\nNation=AUT\r\nSegelnr=9\r\nSteuermann=Albers\r\n\r\n");
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    ASSERT_FALSE(rf.b_filechanged);
    QPointer<TZRGMeldeliste> window = new TZRGMeldeliste(rf);
    window->show();
    QCoreApplication::processEvents();
    window->RefreshFromRaceFile();

    QComboBox* sort = window->ComboBoxSort;
    const int helm = sort->findText("Steuermann/-frau");
    ASSERT_GE(helm, 1);
    sort->setFocus();
    for (int i = sort->currentIndex(); i < helm; ++i)
        QTest::keyClick(sort, Qt::Key_Down);
    ASSERT_EQ(sort->currentIndex(), helm);
    EXPECT_EQ(window->ListBox->item(0)->data(Qt::UserRole).toString(), "M 2"); // Albers first
    EXPECT_EQ(rf.Getkey("STAMMDATEN", "DiaDataYachtsDiologSettings", 23, 0), QString::number(helm));
    EXPECT_FALSE(rf.b_filechanged);

    // A real edit still counts.
    rf.Setkey("M 1", "Segelnr", 0, 0, "13");
    EXPECT_TRUE(rf.b_filechanged);
    delete window.data();
    SetProgramFolder(QString());
}
