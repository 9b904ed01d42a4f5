// "zum OeSV senden" of one ticked scoring group: the group the user ticked is the one written.

#include "view/zrg_view.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "online/zrg_oesv.h"
#include "races/finishing.h"
#include "support/programopeners.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include "fakebrowser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks that sending one scoring group to the federation writes an XML file for the group ticked
// at that moment. SetUp builds a race file with two groups and two yachts in each, finished in two
// races. The tests then choose the overall list by groups, refresh, send, and read the single file
// that appears in the "oesv" folder. The recorded messages in ui.shown tell which group the
// program named, and they are cleared before each send so that the first one belongs to it.
class ViewOeSVTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No federation server is set up: the federation window contacts nobody.
        SetProgramFolder(dir.path());

        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("herbst.zrg")}, ui);
        rf->Setkey(kStammdaten, "Zentral_Verbandsclub", 0, 0, "UYCX");
        rf->Setkey(kStammdaten, "Zentral_VerbandID", 0, 0, "77");
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        for (const char* name : {"Laser", "Opti"}) {
            const QString group = rf->NewWertungsgruppeID();
            groups.append(group);
            rf->Setkey(group, "Name", 0, 0, name);
            // Index 1 of "Name" holds the group's regatta number and index 3 its title. Both come
            // back in the XML, for example "Opti-Nr" as RH_No, so a mix-up of the groups shows at
            // once.
            rf->Setkey(group, "Name", 0, 1, QStringLiteral("%1-Nr").arg(name));
            rf->Setkey(group, "Name", 0, 3, QStringLiteral("%1 Herbstpreis").arg(name));
            rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        }
        QStringList ids;
        for (int i = 0; i < 4; ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "AUT");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(11 + i));
            // The groups alternate: i = 0 and 2 put sail numbers 11 and 13 into Laser, i = 1 and 3
            // put 12 and 14 into Opti. The checks on the XML rely on this split.
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups[i % 2] + ";");
        }
        TRaceFinishing finishing(*rf);
        for (int race = 1; race <= 2; ++race)
            for (const QString& id : ids)
                finishing.FinishByPlace(id, race, 0);
    }
    void TearDown() override
    {
        // Both windows go while rf still lives, since the results window was built on it. The
        // federation window is looked up afresh because the fixture keeps no pointer to it; a null
        // result is harmless to delete. Events still posted are delivered before the program
        // folder is reset.
        delete FederationWindow();
        delete window.data();
        QCoreApplication::sendPostedEvents();
        SetProgramFolder(QString());
    }
    static TZRGOeSV* FederationWindow()
    {
        // Looks through the application's top-level widgets by type, visible or not, and gives
        // null when there is none.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* oesv = qobject_cast<TZRGOeSV*>(w))
                return oesv;
        return nullptr;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList groups;
    QPointer<TZRGView> window;
};

TEST_F(ViewOeSVTest, TheTickedGroupIsAskedForAndWritten)
{
    window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
    SetProgramOpeners(*window, *rf);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    ClickListRow(window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    // keyClicks adds to what the field already holds, so it is emptied first.
    window->EditWfs->clear();
    QTest::keyClicks(window->EditWfs, "1-2");
    // The second group only.
    ASSERT_EQ(window->CheckListBoxgruppen->count(), 2);
    QListWidgetItem* opti = window->CheckListBoxgruppen->item(1);
    ASSERT_TRUE(opti->text().startsWith("Opti")) << opti->text().toStdString();
    opti->setCheckState(Qt::Checked);
    ClickActionButton(window, window->ActionRefresh);
    // Stops here if the refresh produced no list, so that a later failure points to the sending
    // and not to the list.
    ASSERT_GT(window->gdata.gesamtzahl, 0) << ui.shown.join('\n').toStdString();

    ui.shown.clear();
    ClickActionButton(window, window->ActionSendtoOeSV);
    // value(0) gives an empty string when nothing was shown, so a missing message fails the
    // comparison instead of reading past the end. No answer is queued in ui, and the checks below
    // expect the send to go ahead.
    ASSERT_EQ(ui.shown.value(0), "Die Gruppe: Opti (Class) soll zum OeSV übertragen werden!")
        << ui.shown.join('\n').toStdString();
    const QStringList files = QDir(dir.file("oesv")).entryList({"*.xml"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << QDir(dir.file("oesv")).entryList().join(",").toStdString() << ui.shown.join("\n").toStdString();
    const QString xml = QString::fromLatin1(dir.read("oesv/" + files.first()));
    EXPECT_TRUE(xml.contains(" <RH_No>Opti-Nr</RH_No> ")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(" <RH_RTKBez>+Opti Herbstpreis</RH_RTKBez>"));
    EXPECT_FALSE(xml.contains("Laser"));
    EXPECT_TRUE(FederationWindow());
}

// The list was made for both groups (its last pass is Opti's); then only Laser stays ticked and is sent.
// What goes is Laser's series, scored as it is sent, under Laser's number.
TEST_F(ViewOeSVTest, TheGroupSentIsScoredWhenItIsSentNotTakenFromTheLastList)
{
    window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
    SetProgramOpeners(*window, *rf);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    ClickListRow(window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    window->EditWfs->clear();
    QTest::keyClicks(window->EditWfs, "1-2");
    ASSERT_EQ(window->CheckListBoxgruppen->count(), 2);
    QListWidgetItem* laser = window->CheckListBoxgruppen->item(0);
    QListWidgetItem* opti = window->CheckListBoxgruppen->item(1);
    ASSERT_TRUE(laser->text().startsWith("Laser")) << laser->text().toStdString();
    laser->setCheckState(Qt::Checked);
    opti->setCheckState(Qt::Checked);
    ClickActionButton(window, window->ActionRefresh);
    ASSERT_GT(window->gdata.gesamtzahl, 0) << ui.shown.join('\n').toStdString();
    // The list page lies in the window, Laser's yachts on it.
    ASSERT_TRUE(window->pageBytes.contains("Laser"));

    // No refresh follows this change, so the window still holds the list made for both groups when
    // the send starts. Taking the results from that last pass would put Opti's yachts into the
    // file.
    window->CheckListBoxgruppen->item(1)->setCheckState(Qt::Unchecked);
    ui.shown.clear();
    ClickActionButton(window, window->ActionSendtoOeSV);
    ASSERT_EQ(ui.shown.value(0), "Die Gruppe: Laser (Class) soll zum OeSV übertragen werden!")
        << ui.shown.join('\n').toStdString();
    const QStringList files = QDir(dir.file("oesv")).entryList({"*.xml"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << ui.shown.join("\n").toStdString();
    const QString xml = QString::fromLatin1(dir.read("oesv/" + files.first()));
    EXPECT_TRUE(xml.contains(" <RH_No>Laser-Nr</RH_No> ")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<RT_SegelNr>AUT 11</RT_SegelNr>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<RT_SegelNr>AUT 13</RT_SegelNr>"));
    EXPECT_FALSE(xml.contains("AUT 12")) << "Opti's yachts under Laser's number";
    EXPECT_FALSE(xml.contains("AUT 14"));
    // Two of the four entries belong to Laser; a 4 here would mean that both groups were counted.
    EXPECT_TRUE(xml.contains("<RH_NoStarters>2</RH_NoStarters>")) << xml.toStdString();
}

} // namespace
