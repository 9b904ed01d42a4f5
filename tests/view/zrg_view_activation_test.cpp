// The results window as it comes up each time it becomes active, and the small rules of its settings
// pages, driven with the mouse and the keyboard.

#include "view/zrg_view.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/messageboxui.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/taborder.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "view/zrg_selectwf.h"

#include "fakebrowser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class ViewActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, WindowUi());
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Yardstick");
        rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "Y");
        rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "N");
        rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "N");
        rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "Y");
        const QString group = rf->NewWertungsgruppeID();
        rf->Setkey(group, "Name", 0, 0, "Seekreuzer");
        rf->Setkey(group, "Wertungsart", 0, 0, "ORC");
        for (const char* sail : {"11", "12"}) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, sail);
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, group + ";");
        }
        other.resize(200, 100);
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    // Where the window's messages go: recorded here, shown as the real boxes in a test that answers them.
    virtual CoreUi& WindowUi() { return ui; }

    // A new results window, shown and made the active window as the main window's lists command does.
    void Open(int fontSize = 0)
    {
        delete window.data();
        auto fake = std::make_unique<FakeBrowser>();
        browser = fake.get();
        window = new TZRGView(*rf, std::move(fake));
        if (fontSize > 0)
            SetFormFontSize(window, fontSize);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        MakeActive(window);
    }
    static void MakeActive(QWidget* w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void ShowDatenfelder()
    {
        ClickTab(window->PageControlView, window->TabSheetEinstellungen);
        ClickTab(window->PageControlEinstellungen, window->PageControlEinstellungen->widget(0));
    }
    void ShowKopfFusszeile()
    {
        ClickTab(window->PageControlView, window->TabSheetEinstellungen);
        ClickTab(window->PageControlEinstellungen, window->PageControlEinstellungen->widget(1));
    }
    // A click on the tick box itself, which every check box has whatever its width.
    static void Click(QCheckBox* box)
    {
        ASSERT_TRUE(box->isVisible()) << box->text().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void ClickRefresh()
    {
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->defaultAction() == window->ActionRefresh)
                QTest::mouseClick(button, Qt::LeftButton);
    }
    QString Element(int element) const { return rf->Getkey(kStammdaten, "DialogDataWerte", element, 0); }
    bool Shown(QWidget* w) const { return w->isVisibleTo(window); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
    FakeBrowser* browser = nullptr;
    QStringList ids;
    QWidget other;
};

// Back from its own race selection dialog or a message box the window keeps its page and the races just
// chosen; only a return from another window that changed the race file reloads the stored settings.
TEST_F(ViewActivationTest, BackFromItsOwnDialogTheWindowKeepsItsPageAndTheRacesChosen)
{
    Open();
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    window->EditWfs->setFocus();
    window->EditWfs->selectAll();
    QTest::keyClicks(window->EditWfs, "1-3");
    window->RunSelectWfsDialog = [this](TZRGSelectWfs& dialog) {
        // As exec shows it: modal, and the active window until it closes.
        dialog.setWindowModality(Qt::ApplicationModal);
        MakeActiveWindow(&dialog);
        QListWidget* races = dialog.CheckListBoxWf;
        EXPECT_EQ(races->item(0)->checkState(), Qt::Checked);
        QTest::mouseClick(races->viewport(), Qt::LeftButton, {},
                          QPoint(8, races->visualItemRect(races->item(0)).center().y()));
        EXPECT_EQ(races->item(0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(dialog.BitBtnuebernehmen, Qt::LeftButton);
        return dialog.result();
    };
    QTest::mouseDClick(window->EditWfs, Qt::LeftButton);
    MakeActiveWindow(window);
    EXPECT_EQ(window->EditWfs->text(), "2,3");

    ShowKopfFusszeile();
    {
        QMessageBox box(QMessageBox::Information, "Ostrel", "Liste erstellt", QMessageBox::Ok, window);
        box.setWindowModality(Qt::ApplicationModal);
        MakeActiveWindow(&box);
        QTest::keyClick(&box, Qt::Key_Return);
    }
    MakeActiveWindow(window);
    EXPECT_EQ(window->PageControlView->currentWidget(), window->TabSheetEinstellungen);
    EXPECT_EQ(window->EditWfs->text(), "2,3");

    // Another window that changed nothing leaves it as it was too; one that changed the race file makes
    // it read again the stored settings, which its deactivation saved.
    officer::VisitAnotherWindow(window);
    EXPECT_EQ(window->PageControlView->currentWidget(), window->TabSheetEinstellungen);
    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt"); });
    EXPECT_EQ(window->PageControlView->currentWidget(), window->TabSheetView);
    EXPECT_EQ(window->EditWfs->text(), "2,3");
    EXPECT_EQ(window->CurrentOptions().raceSet, "2,3");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(ViewActivationTest, TabVisitsTheShownControlsInReadingOrder)
{
    Open();
    ExpectTabOrderInReadingOrder(window);
    ShowDatenfelder();
    ExpectTabOrderInReadingOrder(window);
}

// Each switch of the regatta, changed in another window, shows or hides its boxes when the window already
// open becomes active again.
TEST_F(ViewActivationTest, RegattaSwitchesShowAndHideTheirBoxesAtEveryActivation)
{
    Open();
    ShowDatenfelder();
    QList<QWidget*> orc = {window->GroupBoxORC, window->CheckBoxORCREfNo, window->CheckBoxIMSRacer,
                           window->GroupBoxORCint, window->CheckBoxImpwind, window->CheckBoxRacerCruiser,
                           window->GPHorCDL, window->CheckBoxFaktor};
    QList<QWidget*> times = {window->LabelEinzelwettfahrten, window->CheckBoxgesZeit, window->CheckBoxberZeit,
                             window->times_vertical};
    for (QWidget* w : orc)
        EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();
    for (QWidget* w : times)
        EXPECT_TRUE(Shown(w));
    // Neither a class switch: the other boxes of their groups stay.
    EXPECT_TRUE(Shown(window->CheckBoxNormierung->parentWidget()));
    EXPECT_TRUE(Shown(window->CheckBoxTeilnahmen));

    officer::ChangeInAnotherWindow(window, [this] {
        rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "Y");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    });
    ShowDatenfelder();
    for (QWidget* w : orc)
        EXPECT_TRUE(Shown(w)) << w->objectName().toStdString();
    for (QWidget* w : times)
        EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();

    officer::ChangeInAnotherWindow(window, [this] {
        rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "N");
        rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "Y");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Yardstick");
    });
    ShowDatenfelder();
    for (QWidget* w : orc)
        EXPECT_TRUE(Shown(w)) << w->objectName().toStdString();
    for (QWidget* w : times)
        EXPECT_TRUE(Shown(w));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// "Wettfahrten" belongs to a regatta whose participation the user defines; elsewhere it is hidden, and
// unticked in the window, the profile and the race file, so no list shows it unseen.
TEST_F(ViewActivationTest, ParticipationBoxIsUntickedWhereParticipationIsNotUserDefined)
{
    Open();
    ShowDatenfelder();
    EXPECT_TRUE(window->CheckBoxTeilnahmen->isChecked()); // the profile's default for such a regatta

    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "N"); });
    ShowDatenfelder();
    EXPECT_FALSE(Shown(window->CheckBoxTeilnahmen));
    EXPECT_FALSE(window->CheckBoxTeilnahmen->isChecked());
    MakeActive(&other); // the window keeps its settings when it loses activation
    EXPECT_EQ(Element(95), "N");
    EXPECT_EQ(IniDocument(rf->SettingsFileName()).ReadString("Default", "VTeilnahme", "<none>"), "0");

    rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "Y");
    MakeActive(window);
    ShowDatenfelder();
    EXPECT_TRUE(Shown(window->CheckBoxTeilnahmen));
    EXPECT_FALSE(window->CheckBoxTeilnahmen->isChecked());
}

// Both crew boxes print the crew: on further lines or in columns, never both.
TEST_F(ViewActivationTest, CrewOnFurtherLinesAndInColumnsExcludeEachOther)
{
    Open();
    ShowDatenfelder();
    ASSERT_TRUE(window->CheckBoxVorschoterL->isChecked()); // the profile's default
    Click(window->CheckBoxMannschaftZ1);
    EXPECT_TRUE(window->CheckBoxMannschaftZ1->isChecked());
    EXPECT_FALSE(window->CheckBoxVorschoterL->isChecked());
    EXPECT_EQ(Element(37), "N");
    EXPECT_EQ(Element(38), "Y");

    Click(window->CheckBoxVorschoterL);
    EXPECT_TRUE(window->CheckBoxVorschoterL->isChecked());
    EXPECT_FALSE(window->CheckBoxMannschaftZ1->isChecked());
    EXPECT_EQ(Element(37), "Y");
    EXPECT_EQ(Element(38), "N");

    // Unticking one leaves the other as it is.
    Click(window->CheckBoxVorschoterL);
    EXPECT_FALSE(window->CheckBoxVorschoterL->isChecked());
    EXPECT_FALSE(window->CheckBoxMannschaftZ1->isChecked());
}

TEST_F(ViewActivationTest, LinesAtPlaceEnableTheirNumberAlsoWhenLoaded)
{
    Open();
    ShowKopfFusszeile();
    EXPECT_FALSE(window->CheckBoxLiniePlatz->isChecked());
    EXPECT_FALSE(window->SpinEditLinieAb->isEnabled());
    Click(window->CheckBoxLiniePlatz);
    EXPECT_TRUE(window->SpinEditLinieAb->isEnabled());
    EXPECT_EQ(Element(65), "Y");
    window->SpinEditLinieAb->setFocus();
    QTest::keyClick(window->SpinEditLinieAb, Qt::Key_Up);
    EXPECT_EQ(Element(66), "11");

    // A new window loads the ticked box with its number enabled.
    window->close();
    Open();
    ShowKopfFusszeile();
    EXPECT_TRUE(window->CheckBoxLiniePlatz->isChecked());
    EXPECT_TRUE(window->SpinEditLinieAb->isEnabled());
    EXPECT_EQ(window->SpinEditLinieAb->value(), 11);
    Click(window->CheckBoxLiniePlatz);
    EXPECT_FALSE(window->SpinEditLinieAb->isEnabled());
}

TEST_F(ViewActivationTest, UntickingTheProgramLogoAsksForSupport)
{
    Open();
    ShowKopfFusszeile();
    Click(window->CheckBoxQX);
    EXPECT_TRUE(ui.shown.isEmpty());
    Click(window->CheckBoxQX);
    EXPECT_EQ(ui.shown, QStringList{"Bitte unterstütz mit dem Banner unsere Arbeit.\n\nDanke Dein Ostrel Regatta Team"});
    EXPECT_FALSE(window->CheckBoxQX->isChecked());
}

// The normalised points belong to the BSVb formula; a box hidden after a change of the point system is
// also unticked, so its column does not stay in the lists.
TEST_F(ViewActivationTest, NormalisationShowsOnlyUnderTheBsvbFormula)
{
    Open();
    ShowDatenfelder();
    EXPECT_FALSE(Shown(window->CheckBoxNormierung));
    EXPECT_FALSE(Shown(window->SpinEditNormierung));

    rf->Setkey(kStammdaten, "wertungssystem", 0, 0, "BSVb Formel");
    ClickTab(window->PageControlView, window->TabSheetView);
    ShowDatenfelder();
    EXPECT_TRUE(Shown(window->CheckBoxNormierung));
    EXPECT_TRUE(Shown(window->SpinEditNormierung));
    Click(window->CheckBoxNormierung);
    EXPECT_TRUE(window->CurrentOptions().normierung);

    rf->Setkey(kStammdaten, "wertungssystem", 0, 0, "Low-Point");
    ClickTab(window->PageControlView, window->TabSheetMemo);
    EXPECT_FALSE(Shown(window->CheckBoxNormierung));
    EXPECT_FALSE(window->CheckBoxNormierung->isChecked());
    EXPECT_FALSE(window->CurrentOptions().normierung);
}

// Every check box is as high as a line of the window's font, whatever size the main window gave it.
TEST_F(ViewActivationTest, CheckBoxesTakeTheHeightOfTheWindowsFont)
{
    Open(20);
    ShowDatenfelder();
    const int expected = QFontMetrics(window->font()).size(Qt::TextSingleLine, "GER 499").height();
    ASSERT_GT(expected, window->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, window));
    for (QCheckBox* box : {window->CheckBoxLfdnr, window->CheckBoxBootsnameL, window->CheckBoxPlatz}) {
        EXPECT_EQ(box->height(), expected) << box->text().toStdString();
        EXPECT_EQ(box->maximumHeight(), expected);
    }
    // Small fonts keep the tick box whole.
    window->close();
    Open(6);
    ShowDatenfelder();
    const int small = qMax(QFontMetrics(window->font()).size(Qt::TextSingleLine, "GER 499").height(),
                           window->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, window));
    EXPECT_EQ(window->CheckBoxLfdnr->maximumHeight(), small);
}

// The choice "GPH" / "CDL" picks the ORC handicap of the entry list; each new window starts with "GPH".
TEST_F(ViewActivationTest, EntryListShowsTheChosenOrcHandicap)
{
    rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "Y");
    for (const QString& id : ids) {
        rf->Setkey(id, "Imsbrief_Version", 0, 0, "ORC1.1");
        rf->Setkey(id, "Imsbrief_gp", 0, 0, "612");
        rf->Setkey(id, "Imsbrief_CDL", 0, 0, "9");
    }
    Open();
    ShowDatenfelder();
    ASSERT_TRUE(window->CheckBoxHandicapORC->isChecked());
    EXPECT_EQ(window->GPHorCDL->currentText(), "GPH");
    auto page = [this] {
        ClickRefresh();
        EXPECT_EQ(browser->navigated.value(browser->navigated.size() - 1), dir.file("tempM.html"));
        return QString::fromLatin1(dir.read("tempM.html"));
    };
    const QRegularExpression gph("612[.,]0<"), cdl("[^0-9.,]9[.,]00<");
    QString text = page();
    EXPECT_EQ(text.count(gph), 2);
    EXPECT_EQ(text.count(cdl), 0);

    ShowDatenfelder();
    window->GPHorCDL->setFocus();
    QTest::keyClick(window->GPHorCDL, Qt::Key_Down);
    ASSERT_EQ(window->GPHorCDL->currentText(), "CDL");
    text = page();
    EXPECT_EQ(text.count(gph), 0);
    EXPECT_EQ(text.count(cdl), 2);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    // Each wait for the page runs under the hourglass, and the cursor comes back afterwards.
    EXPECT_EQ(browser->cursorsWhileWaiting, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(browser->widget()->cursor().shape(), Qt::ArrowCursor);
}

// The kangaroo race stays as chosen when the window becomes active again (after a message, say);
// entering the choice starts again from the first race.
TEST_F(ViewActivationTest, KangarooRaceStaysChosenAcrossActivations)
{
    rf->Setkey(kStammdaten, "KanguruhStart", 2, 0, "Y");
    Open();
    ASSERT_TRUE(window->PageControlSelect->isTabVisible(window->PageControlSelect->indexOf(window->TabSheetSpezial)));
    ClickTab(window->PageControlSelect, window->TabSheetSpezial);
    ASSERT_EQ(window->ComboBoxWfSpezial->count(), 3);
    window->ComboBoxWfSpezial->setCurrentIndex(1);
    QTest::mouseClick(window->ComboBoxWfSpezial, Qt::LeftButton); // entering keeps the race chosen
    QApplication::processEvents();
    EXPECT_EQ(window->ComboBoxWfSpezial->currentIndex(), 1);
    QTest::keyClick(window->ComboBoxWfSpezial->view(), Qt::Key_Escape);
    QTest::keyClick(window->ComboBoxWfSpezial, Qt::Key_Down);
    ASSERT_EQ(window->ComboBoxWfSpezial->currentIndex(), 2);

    ClickRefresh();
    EXPECT_EQ(ui.shown, QStringList{"Missing Data: Kanguru"});
    officer::ChangeInAnotherWindow(window, [this] {
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "4");
    });
    EXPECT_EQ(window->ComboBoxWfSpezial->count(), 4);
    EXPECT_EQ(window->ComboBoxWfSpezial->currentIndex(), 2);
    EXPECT_EQ(window->CurrentOptions().kaenguruhRace, 3);
}

// "Aktualisieren" saves the settings first; settings as they are stored change neither the race file
// (its revision stays, so everything derived from it is kept) nor "zrg.ini" (which is not written
// again). A changed setting is still saved to both.
TEST_F(ViewActivationTest, RefreshWithoutAChangeWritesNothing)
{
    Open();
    ClickRefresh(); // the first saves the groups that the refresh lists
    ClickRefresh();
    const quint64 revision = rf->MemIniFile.Revision();
    const bool changed = rf->IsChanged();
    dir.write("zrg.ini", dir.read("zrg.ini") + "; kept as it is\r\n");
    const QByteArray settings = dir.read("zrg.ini");
    ClickRefresh();
    ClickRefresh();
    EXPECT_EQ(rf->MemIniFile.Revision(), revision);
    EXPECT_EQ(rf->IsChanged(), changed);
    EXPECT_EQ(dir.read("zrg.ini"), settings);

    ShowDatenfelder();
    Click(window->CheckBoxBootsnameL);
    ClickRefresh();
    EXPECT_GT(rf->MemIniFile.Revision(), revision);
    EXPECT_NE(dir.read("zrg.ini"), settings);
    EXPECT_FALSE(dir.read("zrg.ini").contains("; kept as it is"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// The results window with its real message boxes, answered by key.
class ViewOwnBoxTest : public ViewActivationTest {
protected:
    CoreUi& WindowUi() override { return boxes; }
    MessageBoxUi boxes;
};

// Back from its own message box, and from another window that changed nothing, the results window keeps
// the page, the box just unticked and the focus; a change another window made is read on the way back.
TEST_F(ViewOwnBoxTest, ItsOwnMessageBoxAnsweredByKeyLeavesPageAndFocus)
{
    Open();
    ShowKopfFusszeile();
    QCheckBox* logo = window->CheckBoxQX;
    logo->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Space);
    ASSERT_TRUE(logo->isChecked());
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(),
                  QStringList{"Bitte unterstütz mit dem Banner unsere Arbeit.\n\nDanke Dein Ostrel Regatta Team"});
        officer::ActivationComesBack(window);
    }
    EXPECT_FALSE(logo->isChecked());
    EXPECT_EQ(window->PageControlView->currentWidget(), window->TabSheetEinstellungen);
    EXPECT_EQ(QApplication::focusWidget(), logo);

    officer::VisitAnotherWindow(window);
    EXPECT_FALSE(logo->isChecked());
    EXPECT_EQ(window->PageControlView->currentWidget(), window->TabSheetEinstellungen);
    EXPECT_EQ(QApplication::focusWidget(), logo);

    ASSERT_FALSE(window->CheckBoxgesZeit->isHidden());
    officer::ChangeInAnotherWindow(window, [this] { rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse"); });
    EXPECT_EQ(window->PageControlView->currentWidget(), window->TabSheetView);
    EXPECT_TRUE(window->CheckBoxgesZeit->isHidden());
    EXPECT_FALSE(logo->isChecked());
}

// Opening the results window, choosing a list, refreshing it and turning to another window stored the
// window's settings again and so marked the file changed: "Ende" asked to save what nobody changed.
TEST_F(ViewActivationTest, LookingAtAListLeavesTheFileUnchanged)
{
    ASSERT_TRUE(rf->savefile());
    ASSERT_FALSE(rf->IsChanged());
    Open();
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    ClickRefresh();
    ClickListRow(window->CheckListBoxlisten, ListMeldeliste);
    ClickRefresh();
    officer::VisitAnotherWindow(window);
    window->close();
    EXPECT_FALSE(rf->IsChanged());

    // A setting the officer changes is a change.
    Open();
    ShowDatenfelder();
    Click(window->CheckBoxBootsnameL);
    EXPECT_TRUE(rf->IsChanged());
}

// A one-design regatta whose races 1 to 3 are scored when a late entry GER 101 comes.
class LateEntryViewTest : public ViewActivationTest {
protected:
    void SetUp() override
    {
        ViewActivationTest::SetUp();
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        const QString group = rf->Getkey(ids.first(), "ClassesAssignedToYacht", 0, 0).section(u';', 0, 0);
        rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        for (int race = 1; race <= 3; ++race)
            for (int i = 0; i < ids.size(); ++i)
                rf->Setkey(ids[i], "Zielplatz", race, 0, QString::number(i + 1));
        late = rf->NewMeldungID();
        rf->Setkey(late, "Nation", 0, 0, "GER");
        rf->Setkey(late, "Segelnr", 0, 0, "101");
        rf->Setkey(late, "ClassesAssignedToYacht", 0, 0, group + ";");
    }
    QString Page() { return QString::fromUtf8(window->pageBytes); }
    QString late;
};

// The series of a late entry's group showed only the engine's English message, naming race 1; the
// officer reads which boat lacks which races and what to do.
TEST_F(LateEntryViewTest, ASeriesStoppedByALateEntrySaysInGermanWhatIsMissing)
{
    Open();
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    window->EditWfs->setFocus();
    window->EditWfs->selectAll();
    QTest::keyClicks(window->EditWfs, "1-3");
    ClickRefresh();
    ASSERT_TRUE(Page().contains("E:66")) << Page().toStdString();
    EXPECT_TRUE(Page().contains("Dem Boot GER 101 fehlt das Ergebnis in den Wettfahrten 1, 2, 3")) << Page().toStdString();
    EXPECT_TRUE(Page().contains("DNC")) << Page().toStdString();
    EXPECT_TRUE(Page().contains("Alle Yachten ohne Ergebnis als DNC werten")) << Page().toStdString();

    // With its status given in each race, as the race window gives it, the series is scored.
    for (int race = 1; race <= 3; ++race)
        rf->Setkey(late, "Status", race, 0, "DNC");
    ClickRefresh();
    EXPECT_FALSE(Page().contains("ERROR")) << Page().toStdString();
    EXPECT_FALSE(Page().contains("fehlt das Ergebnis"));
}

} // namespace
