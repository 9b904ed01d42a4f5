// Group sailing from the series result: the officer generates the overall result in the results window,
// then deals the yachts into fleets by their series places, in turns or as gold and silver.

#include "view/zrg_view.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/finishing.h"
#include "support/testsupport.h"

#include "fakebrowser.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Three class groups and six yachts, all assigned to the first group, "Laser"; "Gelb" and "Blau"
// are left free to serve as fleets. Each test generates the overall result, chooses the fleet
// groups and then deals, in that order, because dealing by result needs a result list to exist.
class FleetsFromSeriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("series.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "StammdatenDataGruppensegeln", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "2");
        for (const char* name : {"Laser", "Gelb", "Blau"}) {
            const QString group = rf->NewWertungsgruppeID();
            groups.append(group);
            rf->Setkey(group, "Name", 0, 0, name);
            rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        }
        for (int i = 0; i < 6; ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(301 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups[0] + ";");
        }
        // Both races in the same order: the series places are the yachts 4, 2, 6, 1, 5, 3 (from 1),
        // far from the file order the entry list would use.
        TRaceFinishing finishing(*rf);
        // Place counts from 0 here and from 1 in the race file, so ids[3], first in ranking,
        // finishes as 1 in both races. A failed ASSERT in SetUp makes gtest skip the test body but
        // still run TearDown, which copes with a window that was never created.
        for (int race = 1; race <= 2; ++race)
            for (int place = 0; place < ranking.size(); ++place)
                ASSERT_EQ(finishing.FinishByPlace(ids.at(ranking.at(place)), race, 0), place + 1);

        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    static void Choose(QComboBox* box, int line)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < line; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    }
    void ClickTab(QTabWidget* pages, QWidget* page)
    {
        // The click goes to the middle of the page's tab on the bar. The ASSERTs leave only this
        // helper and not the calling test, as in the other helpers here.
        auto* bar = pages->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
        ASSERT_EQ(pages->currentWidget(), page);
    }
    // The overall result of races 1 and 2, generated as the officer does it.
    void GenerateOverallResult()
    {
        // The list constant doubles as the row number. The click has to come before the race range
        // is typed, since the field is expected to be visible once this list is chosen.
        QListWidget* lists = window->CheckListBoxlisten;
        QTest::mouseClick(lists->viewport(), Qt::LeftButton, {},
                          lists->visualItemRect(lists->item(ListGesamtergebnis)).center());
        ASSERT_TRUE(window->EditWfs->isVisible());
        window->EditWfs->setFocus();
        window->EditWfs->selectAll();
        QTest::keyClicks(window->EditWfs, "1-2");
        QToolButton* refresh = nullptr;
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->defaultAction() == window->ActionRefresh)
                refresh = button;
        ASSERT_NE(refresh, nullptr);
        QTest::mouseClick(refresh, Qt::LeftButton);
        // The written file proves that the refresh produced a list; if it is missing, the recorded
        // messages are printed as the likely reason.
        ASSERT_TRUE(QFile::exists(dir.file("tempE.html"))) << ui.shown.join('\n').toStdString();
        ASSERT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    // Fleets 1 and 2 get "Gelb" and "Blau".
    void ChooseFleetGroups()
    {
        ClickTab(window->PageControlView, window->TabSheetGruppensegeln);
        ASSERT_EQ(window->ComboBoxGruppe[0]->count(), 3);
        Choose(window->ComboBoxGruppe[0], 1);
        Choose(window->ComboBoxGruppe[1], 2);
    }
    QString Classes(int i) const { return rf->Getkey(ids.at(i), "ClassesAssignedToYacht", 0, 0); }
    // The fleet group each yacht of the series places is in, by place.
    QStringList FleetsByPlace() const
    {
        QStringList fleets;
        // The assignment reads "class;fleet;", so section 1 is the fleet. A yacht with only
        // "class;" gives an empty string.
        for (int i : ranking)
            fleets << Classes(i).section(u';', 1, 1);
        return fleets;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList groups, ids;
    // Indexes into ids by series place, counted from 0: ranking[0] = 3 means that ids[3] leads the
    // series.
    const QList<int> ranking = {3, 1, 5, 0, 4, 2};
    QPointer<TZRGView> window;
};

TEST_F(FleetsFromSeriesTest, SeriesPlacesAreDealtInTurns)
{
    GenerateOverallResult();
    ChooseFleetGroups();
    Choose(window->RadioGroupListe, 1); // "Einteilung Ergebnis"
    EXPECT_FALSE(window->LabelSort->isVisible());
    Choose(window->RadioGroupEinteilung, 0);
    // The answer has to be waiting before the click, because the button asks its question while it
    // is handling it. No keeps the existing links, so the class group stays and the fleet is added
    // behind it.
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Sollen die Gruppenverknüpfungen vorher gelöscht werden?:", "Gruppen neu eingeteilt!"}));
    const QString gelb = groups[1];
    const QString blau = groups[2];
    // Dealt by file order instead, the yachts 3, 1 and 5 on the first three places would all be in
    // "Blau", so this list can only come from the series places.
    EXPECT_EQ(FleetsByPlace(), QStringList({gelb, blau, gelb, blau, gelb, blau}));
    EXPECT_EQ(Classes(3), groups[0] + ";" + gelb + ";"); // the series leader
}

TEST_F(FleetsFromSeriesTest, TheTopOfTheSeriesSailsInGold)
{
    GenerateOverallResult();
    ChooseFleetGroups();
    // A first dealing in turns, which the gold/silver dealing with Yes replaces.
    Choose(window->RadioGroupListe, 1);
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);

    Choose(window->RadioGroupListe, 2); // "Einteilung Gold/Silber"
    ASSERT_TRUE(window->SpinEditTeilnehmer->isVisible());
    window->SpinEditTeilnehmer->setFocus();
    window->SpinEditTeilnehmer->selectAll();
    QTest::keyClicks(window->SpinEditTeilnehmer, "2");
    // Tab leaves the field as an officer would and ends the edit, so the value is settled before
    // the button is clicked.
    QTest::keyClick(window->SpinEditTeilnehmer, Qt::Key_Tab);
    ASSERT_EQ(window->SpinEditTeilnehmer->value(), 2);
    // Drops the messages of the first dealing, so that index 1 below is the second message of this
    // one. Reading it with value() gives an empty string and not a crash if it is missing.
    ui.shown.clear();
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    EXPECT_EQ(ui.shown.value(1), "Gruppen neu eingeteilt!");
    const QString gelb = groups[1];
    const QString blau = groups[2];
    // A gold size of 2 puts places 1 and 2 in the first fleet and the other four in the second.
    EXPECT_EQ(FleetsByPlace(), QStringList({gelb, gelb, blau, blau, blau, blau}));
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(Classes(i).count(u';'), 2) << i; // the class group and one fleet, the old fleet gone
}

} // namespace
