/*
 * Drives the ORCint course window with mouse and key events and checks what arrives in the race
 * file for each group, race and leg. The fixture builds a small regatta, Open() shows the window
 * on it, and the tests read the keys back through Key(). Messages go to the RecordingUi and pile
 * up in ui.shown; a test that expects one must clear the list, or TearDown fails. Two tests need
 * no window and check the rules for stored names and visible fields. The last one lets the scoring
 * engine calculate the course the window wrote.
 */
#include "races/zrg_imscoursespezification.h"

#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "gui/enhedit.h"
#include "core/zrgsettings.h"
#include "races/courseleggrid.h"
#include "races/coursespecgroups.h"
#include "races/orcintcoursespec.h"
#include "scoring/zrg_racecalculation.h"
#include "support/testsupport.h"
#include "races/coursespec_support.h"
#include "races/utf8text.h"
#include "support/localeguard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace coursespec_test;

namespace {

// A regatta of four races; "Alpha" (ORCint, races 1, 3 and 4 released) with two yachts holding ORCint
// certificates, "Beta" (ORCint, all races) and "Jolle" (one-design).
void BuildORCintRegatta(TData_RaceFile& rf)
{
    // The two numbers after a key's name are its indexes: first the race, then a leg, mark or wind
    // column. A 0 stands where the key has no such index.
    rf.Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "4");
    const char* names[] = {"Auftakt", "Freitag", "Samstag 2", "Finale"};
    for (int r = 1; r <= 4; ++r) {
        rf.Setkey(kStammdaten, "wettfahrtname", r, 0, names[r - 1]);
        rf.Setkey(kStammdaten, "wettfahrtstart", r, 0, "10:00:00");
    }
    rf.Setkey("G 1", "Name", 0, 0, "Alpha");
    // "IMS" is the stored value that brings a group into this window; "Class" below keeps the
    // third group out of its lists.
    rf.Setkey("G 1", "Wertungsart", 0, 0, "IMS");
    // Withdraws race 2 from this group alone. Races without this key count as released, so the
    // group's list has the races 1, 3 and 4, and from its second row on the row differs from the
    // race number.
    rf.Setkey("G 1", "freigabe", 2, 0, "N");
    rf.Setkey("G 1", "RelStartzeit", 1, 0, "00:05:00");
    rf.Setkey("G 2", "Name", 0, 0, "Beta");
    rf.Setkey("G 2", "Wertungsart", 0, 0, "IMS");
    rf.Setkey("G 3", "Name", 0, 0, "Jolle");
    rf.Setkey("G 3", "Wertungsart", 0, 0, "Class");
    static const char* const polarKeys[] = {
        "Imsbrief_HandicapVariable52",  "Imsbrief_HandicapVariable60",  "Imsbrief_HandicapVariable75",
        "Imsbrief_HandicapVariable90",  "Imsbrief_HandicapVariable110", "Imsbrief_HandicapVariable120",
        "Imsbrief_HandicapVariable135", "Imsbrief_HandicapVariable150"};
    // One speed for each name in polarKeys, in the same order; the loop over j relies on both
    // having eight entries.
    static const double angleSpeed[] = {5.5, 5.9, 6.2, 6.3, 6.2, 6.0, 5.6, 5.0};
    // One factor for each of the seven wind columns; the speeds grow with the wind.
    static const double windFactor[] = {1.0, 1.18, 1.3, 1.38, 1.44, 1.48, 1.55};
    const char* finishes[] = {"11:10:00", "11:14:30"};
    for (int y = 0; y < 2; ++y) {
        const QString id = QStringLiteral("M %1").arg(y + 1);
        // The second yacht has 93 percent of the first one's speed, so the two certificates differ
        // in their times.
        const double scale = y == 0 ? 1.0 : 0.93;
        rf.Setkey(id, "Nation", 0, 0, "AUT");
        rf.Setkey(id, "Segelnr", 0, 0, QString::number(100 + y));
        rf.Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        rf.Setkey(id, "Imsbrief_Version", 0, 0, "IMS1.1");
        rf.Setkey(id, "Zielzeit", 1, 0, finishes[y]);
        for (int k = 1; k <= 7; ++k) {
            const double f = windFactor[k - 1] * scale;
            // Writes one certificate value for the current yacht and wind column, with one
            // decimal.
            const auto set = [&](const char* key, double value) {
                rf.Setkey(id, key, 0, k, QString::number(value, 'f', 1));
            };
            // The certificate holds seconds per mile, which is 3600 divided by the speed. In the
            // first wind column the first angle gives 3600 / 5.5 = 654.5, and for the slower yacht
            // 3600 / 5.115 = 703.8.
            for (int j = 0; j < 8; ++j)
                set(polarKeys[j], 3600.0 / (angleSpeed[j] * f));
            set("Imsbrief_HandicapVariableBeat", 3600.0 / (4.0 * f));
            set("Imsbrief_AngleVariableUp", 44.0 - 0.5 * k);
            set("Imsbrief_HandicapVariableRun", 3600.0 / (4.6 * f));
            set("Imsbrief_AngleVariableDown", 145.0 + 3.0 * k);
        }
    }
}

class IMSCourseSpezTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        locale.SetDecimalSeparator(u'.');
        // Made anew for each test inside the temporary folder, so keys written by one test can't
        // reach the next.
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        BuildORCintRegatta(*rf);
    }
    void TearDown() override
    {
        // The window works on *rf and must go before the fixture's members do. If a test has
        // already closed it, the QPointer is null and the delete does nothing.
        delete window.data();
        SetProgramFolder(QString());
        // A message that no test expected fails here, whichever test caused it.
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    TZRGIMSCourseSpez* Open()
    {
        // The QPointer takes the new window. A test that opens a second one has to close and
        // delete the first beforehand, or TearDown would no longer reach it.
        window = new TZRGIMSCourseSpez(*rf);
        // The first group is selected on opening, and both yachts are assigned to it.
        EXPECT_EQ(window->AnzTlnInGruppe(), 2);
        window->show();
        // Typing and leaving a field depend on keyboard focus, so the window is activated and the
        // pending events are handled before a test goes on.
        window->activateWindow();
        QApplication::processEvents();
        return window;
    }
    QStringList Items(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    QString Key(const QString& group, const char* key, int race, int idx2 = 0)
    {
        return rf->Getkey(group, QString::fromUtf8(key), race, idx2);
    }
    // Alpha, race 3 (the second item), as a constructed course of two legs typed into the grid.
    void TypeTwoLegCourse()
    {
        // The race list skips race 2, so the row with index 1 is race 3; the keys of this course
        // therefore carry the index 3.
        ClickRow(window->ListBoxRace, 1);
        Choose(window->ComboBoxHandicap, IMSSpez::ConstructedCourse);
        // The keys go to the line edit inside the spin box, which is the part that takes the text.
        TypeInto(window->SpinEditSchenkelanzahl->findChild<QLineEdit*>(), "2");
        TCourseLegGrid* g = window->StringGridSchenkelDef;
        // Row 2k of the grid is mark k and row 2k + 1 is leg k; the cells begin in column 1. Only
        // letter and digits are typed for a position: N4700000 ends up as N 47°00.000'.
        TypeIntoCell(g, 2, 1, "N4700000");
        TypeIntoCell(g, 2, 2, "E00900000");
        TypeIntoCell(g, 3, 1, "1.5");
        TypeIntoCell(g, 3, 2, "0");
        TypeIntoCell(g, 3, 3, "10");
        TypeIntoCell(g, 5, 1, "1.5");
        TypeIntoCell(g, 5, 2, "180");
        TypeIntoCell(g, 5, 3, "10");
        TypeIntoCell(g, 5, 4, "0.5");
        TypeIntoCell(g, 5, 5, "90");
        // Just the start was typed. This fills marks 2 and 3 from the legs: 1.5 miles north, then
        // the same back.
        QTest::mouseClick(window->ButtonCalculateGPS, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so rf goes before ui and dir, which it was built
    // with.
    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGIMSCourseSpez> window;
};

struct MethodCase {
    const char* handicap;
    const char* shown;
    const char* stored;
};

} // namespace

TEST(ORCintCourseRules, MethodsAsStoredAndShown)
{
    // The stored method depends on the course type as well. Simple Inshore gets the ending
    // "fix-wind-speed" added, the TripleNumber types are stored as time-on-time whatever the list
    // shows, and without a course type nothing is stored.
    const MethodCase cases[] = {
        {"Simple Inshore", "time-on-distance", "time-on-distance fix-wind-speed"},
        {"Doublehanded", "time-on-time", "time-on-time"},
        {"TripleNumber Inshore", "time-on-distance", "time-on-time"},
        {"TripleNumber Offshore", "", "time-on-time"},
        {"Constructed Course", "time-on-distance fix-wind-speed", "time-on-distance fix-wind-speed"},
        {"", "time-on-time", ""},
    };
    for (const MethodCase& c : cases)
        EXPECT_EQ(StoredIMSMethod(Utf8(c.handicap), Utf8(c.shown)), Utf8(c.stored)) << c.handicap << " " << c.shown;
    // On the way back the ending is dropped for the simple types, whose list has the short name,
    // but stays for Ocean Course.
    EXPECT_EQ(ShownIMSMethod("Simple Offshore", "time-on-distance fix-wind-speed"), u"time-on-distance");
    EXPECT_EQ(ShownIMSMethod("Ocean Course", "time-on-distance fix-wind-speed"), u"time-on-distance fix-wind-speed");
    EXPECT_EQ(ShownIMSHandicap("Variable Course"), u"Constructed Course");
    EXPECT_EQ(StoredIMSHandicap("Constructed Course"), u"Variable Course");
    EXPECT_EQ(WettfahrtNummerAusEintrag("(3) Samstag 2"), 3);
    // Without a readable number in parentheses at the start, the entry counts as race 1.
    EXPECT_EQ(WettfahrtNummerAusEintrag("(x) Samstag"), 1);
    EXPECT_EQ(WettfahrtNummerAusEintrag("Samstag"), 1);
}

TEST(ORCintCourseRules, WhichFieldsEachCourseTypeShows)
{
    struct Case {
        const char* handicap;
        const char* method;
        bool atMarks;
        bool method_, windRange, windSpeed, scratchBoat, courseLength, mark, legs;
    };
    // Scoring at marks alone does not bring up the mark field: the second row has it without a
    // course length to enter, and the last has a leg grid instead. The fourth row shows the
    // reverse, a course length without a mark.
    const Case cases[] = {
        {"Simple Inshore", "time-on-distance", true, true, false, false, false, true, true, false},
        {"Simple Inshore", "time-on-time", true, true, false, false, false, false, false, false},
        {"TripleNumber Offshore", "time-on-time", false, true, true, false, false, false, false, false},
        {"Windward/Leeward", "time-on-distance fix-wind-speed", false, false, false, true, true, true, false, false},
        {"Non-Spi-NordseeWoche", "time-on-distance fix-wind-speed", true, false, false, false, false, true, true, false},
        {"Constructed Course", "time-on-distance fix-wind-speed", true, false, false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        const TIMSVisibility v = IMSVisibility(Utf8(c.handicap), Utf8(c.method), c.atMarks);
        SCOPED_TRACE(std::string(c.handicap) + " / " + c.method);
        EXPECT_EQ(v.method, c.method_);
        EXPECT_EQ(v.windRange, c.windRange);
        EXPECT_EQ(v.windSpeed, c.windSpeed);
        EXPECT_EQ(v.scratchBoat, c.scratchBoat);
        EXPECT_EQ(v.courseLength, c.courseLength);
        EXPECT_EQ(v.mark, c.mark);
        EXPECT_EQ(v.legs, c.legs);
    }
}

TEST_F(IMSCourseSpezTest, ListsTheORCintGroupsAndTheirReleasedRaces)
{
    Open();
    EXPECT_EQ(window->windowTitle(), u"Ostrel RS ORCInt Course Specification");
    EXPECT_EQ(Items(window->ListBoxGroup), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(Items(window->ListBoxGruppen), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(Items(window->ListBoxRace), (QStringList{"(1) Auftakt", "(3) Samstag 2", "(4) Finale"}));
    // nothing stored: the key's default, shown as the constructed course
    EXPECT_EQ(window->ComboBoxHandicap->currentText(), u"Constructed Course");
    EXPECT_TRUE(window->PanelCourse->isVisible());
    ClickRow(window->ListBoxGroup, 1);
    // No race is withdrawn from this group, so its list has all four, and the race list must be
    // filled again when the group changes.
    EXPECT_EQ(window->ListBoxRace->count(), 4);
    EXPECT_TRUE(window->LabelCopy->text().contains(u"Beta"));
}

TEST_F(IMSCourseSpezTest, HandicapAndMethodLandInTheirKeysAndComeBack)
{
    Open();
    ClickRow(window->ListBoxRace, 2); // race 4
    Choose(window->ComboBoxHandicap, "Simple Inshore");
    EXPECT_EQ(Key("G 1", "IMS-Handicap", 4), u"Simple Inshore");
    EXPECT_FALSE(window->PanelCourse->isVisible());
    Choose(window->ComboIMSCalc, "time-on-distance");
    // The list shows the short name, while the key gets the long one from StoredIMSMethod.
    EXPECT_EQ(Key("G 1", "IMS_Calculation_Method", 4), u"time-on-distance fix-wind-speed");
    EXPECT_TRUE(window->Editkurslaenge->isVisible());
    TypeInto(window->Editkurslaenge, "12.5");
    EXPECT_EQ(Key("G 1", "IMS_Spez_Course_Length", 4), u"12.5");

    // Nothing is stored for race 1, so the fields must fall back to the default and not keep what
    // race 4 had. Going back then proves that race 4 is read from its keys.
    ClickRow(window->ListBoxRace, 0);
    EXPECT_EQ(window->ComboBoxHandicap->currentText(), u"Constructed Course");
    ClickRow(window->ListBoxRace, 2);
    EXPECT_EQ(window->ComboIMSCalc->currentText(), u"time-on-distance");
    EXPECT_EQ(window->Editkurslaenge->text(), u"12.5");

    Choose(window->ComboBoxHandicap, "TripleNumber Inshore");
    EXPECT_TRUE(window->ComboBoxWindSpec->isVisible());
    Choose(window->ComboIMSCalc, "time-on-distance");
    // The user picked time-on-distance, but for a TripleNumber course that choice is stored as
    // time-on-time.
    EXPECT_EQ(Key("G 1", "IMS_Calculation_Method", 4), u"time-on-time");
    Choose(window->ComboBoxWindSpec, "hi");
    EXPECT_EQ(Key("G 1", "IMS-TriNum-Wind", 4), u"hi");
    // Race 3 was never selected: its key may be missing or hold the default, but not a value meant
    // for race 4.
    EXPECT_TRUE(Key("G 1", "IMS-Handicap", 3).isEmpty() || Key("G 1", "IMS-Handicap", 3) == u"Variable Course");
}

TEST_F(IMSCourseSpezTest, ACourseLengthThatIsNoNumberIsRefusedAndTheStoredOneStays)
{
    Open();
    ClickRow(window->ListBoxRace, 2); // race 4
    Choose(window->ComboBoxHandicap, "Simple Inshore");
    Choose(window->ComboIMSCalc, "time-on-distance");
    TypeInto(window->Editkurslaenge, "12.5");
    // Puts the cursor behind the stored number, so the next key makes "12.5x" of it.
    QTest::keyClick(window->Editkurslaenge, Qt::Key_End);
    QTest::keyClick(window->Editkurslaenge, Qt::Key_X);
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: 12.5x"}));
    // The field goes back to the stored text, so window and file agree after the refusal.
    EXPECT_EQ(window->Editkurslaenge->text(), u"12.5");
    EXPECT_EQ(Key("G 1", "IMS_Spez_Course_Length", 4), u"12.5");
    // The message was expected; left in the list, it would fail TearDown.
    ui.shown.clear();
}

TEST_F(IMSCourseSpezTest, ACourseLengthPerMarkWhenScoringAtMarks)
{
    // Switches race 1 to scoring at marks. It is set before the window opens, and race 1 is the
    // one selected then.
    rf->Setkey(kStammdaten, "Zentral_Tonnenwertung", 1, 0, "Y");
    Open();
    Choose(window->ComboBoxHandicap, "Simple Offshore");
    Choose(window->ComboIMSCalc, "time-on-distance");
    ASSERT_TRUE(window->SpinEditTonne->isVisible());
    window->SpinEditTonne->setFocus();
    // Three steps up lead to mark 3, which becomes the second index of the length key.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->SpinEditTonne, Qt::Key_Up);
    TypeInto(window->Editkurslaenge, "4.2");
    EXPECT_EQ(Key("G 1", "IMS_Spez_Course_Length", 1, 3), u"4.2");
    // Index 0 belongs to the length of the whole race and must not be written along with the
    // mark's.
    EXPECT_TRUE(Key("G 1", "IMS_Spez_Course_Length", 1, 0).isEmpty());
    QTest::keyClick(window->SpinEditTonne, Qt::Key_Down);
    // Mark 2 has no length of its own; the field must not keep showing the 4.2 of mark 3.
    EXPECT_TRUE(window->Editkurslaenge->text().isEmpty());
}

TEST_F(IMSCourseSpezTest, TypedLegsLandPerGroupRaceAndLeg)
{
    Open();
    TypeTwoLegCourse();
    EXPECT_EQ(Key("G 1", "IMS-Handicap", 3), u"Variable Course");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkelanzahl", 3), u"2");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 1), u"1.5");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_kursdir", 3, 2), u"180");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_winddir", 3, 2), u"10");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_stromges", 3, 2), u"0.5");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_stromdir", 3, 2), u"90");
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpsbreite", 3, 1), Utf8("N 47°00.000'"));
    // 1.5 miles due north are 1.5 minutes of latitude; the second leg goes back south, so mark 3
    // equals the start.
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpsbreite", 3, 2), Utf8("N 47°01.500'"));
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpsbreite", 3, 3), Utf8("N 47°00.000'"));
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpslaenge", 3, 3), Utf8("E 009°00.000'"));
    EXPECT_TRUE(Key("G 1", "IMS_Spez_schenkel_laenge", 1, 1).isEmpty()) << "other races stay";

    // A cell typed and left goes in when the focus leaves the grid.
    TypeIntoCell(window->StringGridSchenkelDef, 5, 1, "2");
    // The typed 2 is still only in the grid's cell editor, so the file has the old length.
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 2), u"1.5");
    window->ComboBoxHandicap->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 2), u"2");

    // Reopening shows the stored course.
    window->close();
    // The closed window is deleted through a deferred delete event. No event loop is running here
    // to handle it, so the test sends it out itself before opening the next window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Open();
    ClickRow(window->ListBoxRace, 1);
    EXPECT_EQ(window->SpinEditSchenkelanzahl->value(), 2);
    // Row 4 is mark 2, whose latitude the button calculated; it must come back from the file
    // without another calculation.
    EXPECT_EQ(window->StringGridSchenkelDef->item(4, 1)->text(), Utf8("N 47°01.500'"));
}

// A leg typed and the window closed by the window manager (a close event, no Enter, no leaving the
// cell) was lost: the open editor's text was never handed to the grid.
TEST_F(IMSCourseSpezTest, ALegTypedAndTheWindowClosedIsInTheFile)
{
    Open();
    TypeTwoLegCourse();
    TCourseLegGrid* g = window->StringGridSchenkelDef;
    g->setFocus();
    g->setCurrentCell(5, 1);
    // F2 opens the cell's editor and gives it the focus, so the editor is found as the focus
    // widget.
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // With the old text selected, typing replaces 1.5 instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "2.5");
    // Shows that the text has not been handed over yet, so the value found after closing can only
    // come from the close itself.
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 2), u"1.5");
    EXPECT_TRUE(window->close()); // as Alt+F4 does: a QCloseEvent to the window
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 2), u"2.5");

    // Reopened, the window shows it.
    Open();
    ClickRow(window->ListBoxRace, 1);
    EXPECT_EQ(window->StringGridSchenkelDef->item(5, 1)->text(), u"2.5");
}

TEST_F(IMSCourseSpezTest, RotatingAndScalingMoveTheMarks)
{
    Open();
    TypeTwoLegCourse();
    // Stands in for the input dialog: it fills in the answer and returns true, as confirming the
    // dialog would.
    window->InputQuery = [](const QString&, const QString&, QString& text) {
        text = "90";
        return true;
    };
    QTest::mouseClick(window->ButtonRotate, Qt::LeftButton);
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_kursdir", 3, 1), u"90");
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_winddir", 3, 1), u"100");
    // The current direction turns along with course and wind: 90 + 90 = 180.
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_stromdir", 3, 2), u"180");
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpsbreite", 3, 2), Utf8("N 47°00.000'"));
    // The marks are calculated again after the turn. The first leg now goes 1.5 miles east, and at
    // 47° north that is 1.5 / cos 47° = 2.199 minutes of longitude.
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpslaenge", 3, 2), Utf8("E 009°02.199'"));

    window->InputQuery = [](const QString&, const QString&, QString& text) {
        text = "0.005";
        return true;
    };
    QTest::mouseClick(window->ButtonScale, Qt::LeftButton);
    // The factor 0.005 is below what ScaleCourse accepts. The cell still reads "1.5", not "1.500",
    // so nothing was rewritten.
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 1), u"1.5");
    window->InputQuery = [](const QString&, const QString&, QString& text) {
        text = "2";
        return true;
    };
    QTest::mouseClick(window->ButtonScale, Qt::LeftButton);
    EXPECT_EQ(Key("G 1", "IMS_Spez_schenkel_laenge", 3, 1), u"3.000");
    // Twice the length gives 3 / 0.682 = 4.399 minutes of longitude.
    EXPECT_EQ(Key("G 1", "IMS_Spez_gpslaenge", 3, 2), Utf8("E 009°04.399'"));
}

TEST_F(IMSCourseSpezTest, CopyToAnotherGroupAndRace)
{
    Open();
    TypeTwoLegCourse();
    Choose(window->ComboBoxWind, "12");
    // The lists on the copy side are separate from those that select the course being edited; the
    // source stays Alpha, race 3.
    ClickRow(window->ListBoxGruppen, 1);              // Beta
    ClickRow(window->ListBoxWf, 1);                   // (3) Samstag 2
    QTest::mouseClick(window->ButtonCopy, Qt::LeftButton);
    ASSERT_EQ(ui.shown, QStringList{"Done."});
    ui.shown.clear();
    EXPECT_EQ(Key("G 2", "IMS-Handicap", 3), u"Variable Course");
    EXPECT_EQ(Key("G 2", "IMS_Spez_wind", 3), u"12");
    EXPECT_EQ(Key("G 2", "IMS_Spez_schenkelanzahl", 3), u"2");
    EXPECT_EQ(Key("G 2", "IMS_Spez_schenkel_stromdir", 3, 2), u"90");
    EXPECT_EQ(Key("G 2", "IMS_Spez_gpsbreite", 3, 2), Utf8("N 47°01.500'"));
    // Only the chosen target race is written; the next line checks that the source group's other
    // races stay as they were.
    EXPECT_TRUE(Key("G 2", "IMS_Spez_schenkel_laenge", 1, 1).isEmpty());
    EXPECT_TRUE(Key("G 1", "IMS_Spez_schenkel_laenge", 4, 1).isEmpty());

    // "selected class(es) + all races" selects every race of the copy list.
    QTest::mouseClick(window->RadioGroupFktButtons->button(1), Qt::LeftButton);
    EXPECT_TRUE(window->CheckBoxWfAll->isChecked());
    // The copy list holds the three races released for the source group, not all four of the
    // regatta.
    EXPECT_EQ(window->ListBoxWf->selectedItems().size(), 3);
}

TEST_F(IMSCourseSpezTest, CopyToEveryRaceTheFunctionSelected)
{
    Open();
    // Race 1 is selected after opening, so the wind is stored there, and this race's course goes
    // to each target.
    Choose(window->ComboBoxWind, "12");
    ClickRow(window->ListBoxGruppen, 1);                                         // Beta
    QTest::mouseClick(window->RadioGroupFktButtons->button(1), Qt::LeftButton); // + all races
    QTest::mouseClick(window->ButtonCopy, Qt::LeftButton);
    ASSERT_EQ(ui.shown, QStringList{"Done."});
    ui.shown.clear();
    for (const int race : {1, 3, 4})
        EXPECT_EQ(Key("G 2", "IMS_Spez_wind", race), u"12") << race;
    // Beta does sail race 2, but the target list comes from the source group, so that race is not
    // among the targets.
    EXPECT_TRUE(Key("G 2", "IMS_Spez_wind", 2).isEmpty()) << "Alpha does not sail race 2";
}

TEST_F(IMSCourseSpezTest, CopyWithoutTargetsSaysSoAndWritesNothing)
{
    // Race 2 is withdrawn already, so with these three the group has no race left and there is
    // nothing to select as a target.
    rf->Setkey("G 1", "freigabe", 1, 0, "N");
    rf->Setkey("G 1", "freigabe", 3, 0, "N");
    rf->Setkey("G 1", "freigabe", 4, 0, "N");
    Open();
    QTest::mouseClick(window->ButtonCopy, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Error: No race selected"});
    ui.shown.clear();
    EXPECT_TRUE(Key("G 2", "IMS_Spez_schenkelanzahl", 1).isEmpty());
}

TEST_F(IMSCourseSpezTest, AMalformedStoredLegIsShownEmptyAndReportedOnce)
{
    // Two legs with one good length, a leg course that is a word and a start latitude outside the
    // layout: the damaged cells sit in different places of one course.
    rf->Setkey("G 1", "IMS_Spez_schenkelanzahl", 1, 0, "2");
    rf->Setkey("G 1", "IMS_Spez_schenkel_laenge", 1, 1, "1.5");
    rf->Setkey("G 1", "IMS_Spez_schenkel_kursdir", 1, 2, "Nordost");
    rf->Setkey("G 1", "IMS_Spez_gpsbreite", 1, 1, "47 Grad");
    Open();
    // Both damaged values are in a single message, not in one message each.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains(u"Nordost"));
    EXPECT_TRUE(ui.shown[0].contains(u"47 Grad"));
    ui.shown.clear();
    EXPECT_EQ(window->StringGridSchenkelDef->item(3, 1)->text(), u"1.5");
    EXPECT_TRUE(window->StringGridSchenkelDef->item(5, 2)->text().isEmpty());
    EXPECT_TRUE(window->StringGridSchenkelDef->item(2, 1)->text().isEmpty());
    // Leaving the race and coming back reads the same keys again, and FormActivate stands for the
    // window getting the focus back; neither may repeat the message.
    ClickRow(window->ListBoxRace, 1);
    ClickRow(window->ListBoxRace, 0);
    window->FormActivate();
    EXPECT_TRUE(ui.shown.isEmpty()) << "reported once";

    // Another group's course is reported on its own: that the first one was already reported does
    // not silence it.
    rf->Setkey("G 2", "IMS_Spez_schenkelanzahl", 1, 0, "100000");
    ClickRow(window->ListBoxGroup, 1);
    ASSERT_EQ(ui.shown.size(), 1);
    ui.shown.clear();
    // Three rows are what a course without legs has: rows 0 and 1 and the start mark in row 2.
    EXPECT_EQ(window->StringGridSchenkelDef->rowCount(), 3) << "a count out of bounds is no course";
}

TEST_F(IMSCourseSpezTest, TheOverviewShowsEveryGroupAndRace)
{
    rf->Setkey("G 2", "IMS-Handicap", 1, 0, "Simple Inshore");
    rf->Setkey("G 2", "IMS_Spez_Course_Length", 1, 0, "12.5");
    rf->Setkey("G 1", "IMS_Spez_schenkelanzahl", 3, 0, "4");
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetView);
    QTableWidget* grid = window->StringGridIMS;
    // Three released races of Alpha and then four of Beta. Row 1 is therefore Alpha's race 3, row
    // 3 is Beta's race 1 and row 4 is Beta's race 2.
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->item(1, 2)->text(), u"Samstag 2");
    EXPECT_EQ(grid->item(1, 7)->text(), u"4 legs");
    EXPECT_EQ(grid->item(3, 7)->text(), u"12.5 n.m.");
    // The clicks go to a point in the viewport, so the cell must be scrolled into view first; the
    // assertion below stops the test if it is not.
    grid->scrollToItem(grid->item(4, 2));
    const QRect cell = grid->visualItemRect(grid->item(4, 2));
    ASSERT_TRUE(grid->viewport()->rect().contains(cell.center()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheetCourse);
    EXPECT_EQ(window->ListBoxGroup->currentRow(), 1);
    // The double click selects group and race as well as the tab, so the list entry must match the
    // clicked row.
    EXPECT_EQ(window->ListBoxRace->currentItem()->text(), u"(2) Freitag");
}

TEST_F(IMSCourseSpezTest, TheEngineScoresTheCourseTheWindowWrote)
{
    // A constructed course keeps its method list hidden: the method comes from the race file.
    rf->Setkey("G 1", "IMS_Calculation_Method", 1, 0, "time-on-time");
    Open();
    TypeTwoLegCourse();
    Choose(window->ComboBoxHandicap, "Simple Inshore"); // no certificate numbers for it: only to leave and return
    ClickRow(window->ListBoxRace, 0);                   // race 1
    Choose(window->ComboBoxHandicap, IMSSpez::ConstructedCourse);
    Choose(window->ComboBoxWind, "10");
    TypeInto(window->SpinEditSchenkelanzahl->findChild<QLineEdit*>(), "2");
    TCourseLegGrid* g = window->StringGridSchenkelDef;
    TypeIntoCell(g, 2, 1, "N4700000");
    TypeIntoCell(g, 2, 2, "E00900000");
    TypeIntoCell(g, 3, 1, "2");
    // Courses 0 and 180 with the wind from 0 in both make one leg against the wind and one with
    // it, each 2 miles.
    TypeIntoCell(g, 3, 2, "0");
    TypeIntoCell(g, 3, 3, "0");
    TypeIntoCell(g, 5, 1, "2");
    TypeIntoCell(g, 5, 2, "180");
    TypeIntoCell(g, 5, 3, "0");
    QTest::mouseClick(window->ButtonCalculateGPS, Qt::LeftButton);

    wErgType results;
    wDataType header;
    QString error;
    SingleRaceCalculation(*rf, "G 1", QString(), "1", false, results, header, error);
    // The results are worth comparing only if the calculation went through, so the test stops on
    // an error.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(header.IMSschenkelanzahl, 2);

    // The same legs set directly give the same corrected times.
    TempProgramDir other;
    RecordingUi otherUi;
    // A second race file with its own folder and message list, so nothing the window wrote can
    // reach it.
    TData_RaceFile direct(other.path(), QStringList{other.file("direkt.zrg")}, otherUi);
    BuildORCintRegatta(direct);
    direct.Setkey("G 1", "IMS-Handicap", 1, 0, "Variable Course");
    direct.Setkey("G 1", "IMS_Calculation_Method", 1, 0, "time-on-time");
    direct.Setkey("G 1", "IMS_Spez_wind", 1, 0, "10");
    direct.Setkey("G 1", "IMS_Spez_schenkelanzahl", 1, 0, "2");
    // No mark positions are set in this file. Equal times below therefore also show that the
    // positions the window stored make no difference to the scoring.
    for (int leg = 1; leg <= 2; ++leg) {
        direct.Setkey("G 1", "IMS_Spez_schenkel_laenge", 1, leg, "2");
        direct.Setkey("G 1", "IMS_Spez_schenkel_kursdir", 1, leg, leg == 1 ? "0" : "180");
        direct.Setkey("G 1", "IMS_Spez_schenkel_winddir", 1, leg, "0");
    }
    wErgType expected;
    wDataType expectedHeader;
    SingleRaceCalculation(direct, "G 1", QString(), "1", false, expected, expectedHeader, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Both sizes are checked before the loop uses the indexes 0 and 1.
    ASSERT_EQ(expected.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i].ID, expected[i].ID);
        // Without this check two calculations that both gave 0 would count as equal.
        EXPECT_GT(results[i].berZeit, 0);
        EXPECT_EQ(results[i].berZeit, expected[i].berZeit) << results[i].ID.toStdString();
    }
}
