/*
 * Drives the two course-specification windows, one for ORC Club and one for Yardstick scoring,
 * through simulated clicks and typing, and checks the keys they leave in a race file. A common
 * builder fills a small regatta in a temporary folder, and the fixture opens a window on it, so a
 * test can choose values and read them back by group, race and mark. Two tests go on to score race
 * 2 and compare the corrected times with those of a second race file whose keys were set without a
 * window. Messages go to a recording object that must be empty when a test ends, so a test that
 * expects a message has to clear it.
 */
#include "races/zrg_dhyst_spec.h"
#include "races/zrg_orccoursespezification.h"

#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "gui/enhedit.h"
#include "core/zrgsettings.h"
#include "races/coursespec_support.h"
#include "races/coursespecgroups.h"
#include "races/orcclubcoursespec.h"
#include "scoring/zrg_racecalculation.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace coursespec_test;

namespace {

// Five races; group "Club" (ORC Club, races 2 and 5 released) and "Fahrten" (ORC Club, all races), each
// with yachts that hold ORC Club certificates and finish race 2; "Jolle" one-design.
void BuildRegattaScoredBy(TData_RaceFile& rf, const QString& scoringType)
{
    rf.Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "5");
    for (int r = 1; r <= 5; ++r) {
        rf.Setkey(kStammdaten, "wettfahrtname", r, 0, QStringLiteral("WF %1").arg(r));
        rf.Setkey(kStammdaten, "wettfahrtstart", r, 0, "10:00:00");
    }
    rf.Setkey("G 1", "Name", 0, 0, "Club");
    rf.Setkey("G 1", "Wertungsart", 0, 0, scoringType);
    // Races 2 and 5 stay released, so in the race lists of "Club" row 0 is race 2 and row 1 is
    // race 5. The tests click by these rows.
    for (const int r : {1, 3, 4})
        rf.Setkey("G 1", "freigabe", r, 0, "N");
    rf.Setkey("G 1", "RelStartzeit", 2, 0, "00:05:00");
    rf.Setkey("G 2", "Name", 0, 0, "Fahrten");
    rf.Setkey("G 2", "Wertungsart", 0, 0, scoringType);
    rf.Setkey("G 3", "Name", 0, 0, "Jolle");
    rf.Setkey("G 3", "Wertungsart", 0, 0, "Class");
    const char* finishes[] = {"11:30:00", "11:36:40"};
    // Both yachts carry ORC values as well as a Yardstick number, so the same regatta can be
    // scored under either type. The values differ between the yachts.
    const char* gph[] = {"600.0", "640.5"};
    const char* yardsticks[] = {"100", "112"};
    for (int y = 0; y < 2; ++y) {
        const QString id = QStringLiteral("M %1").arg(y + 1);
        rf.Setkey(id, "Nation", 0, 0, "AUT");
        rf.Setkey(id, "Segelnr", 0, 0, QString::number(200 + y));
        rf.Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        rf.Setkey(id, "Imsbrief_Version", 0, 0, "ORC1.1");
        rf.Setkey(id, "Imsbrief_gp", 0, 0, gph[y]);
        rf.Setkey(id, "Imsbrief_tmfoff", 0, 0, y == 0 ? "1.0500" : "0.9800");
        rf.Setkey(id, "Yardstick", 0, 0, yardsticks[y]);
        // Race 2 is the only race with finish times, which is why the score comparisons use it.
        rf.Setkey(id, "Zielzeit", 2, 0, finishes[y]);
    }
}

// The corrected times of race 2 of "Club", after `prepare` set its keys.
QList<int> CorrectedTimes(TData_RaceFile& rf)
{
    wErgType results;
    wDataType header;
    QString error;
    SingleRaceCalculation(rf, "G 1", QString(), "2", false, results, header, error);
    // A calculation error is reported here without stopping, so callers assert that two times came
    // back before they index the list.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QList<int> times;
    for (const wErgInhType& row : results)
        times << row.berZeit;
    return times;
}

// Scores race 2 in a race file of its own, without any window. `keys` runs after the regatta is
// built, so it can add to or replace what the builder set. Messages go to the local `ui` and are
// not part of the check in TearDown.
QList<int> CorrectedTimesOfKeys(const QString& scoringType, const std::function<void(TData_RaceFile&)>& keys)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("direkt.zrg")}, ui);
    BuildRegattaScoredBy(rf, scoringType);
    keys(rf);
    return CorrectedTimes(rf);
}

// Holds one race file and at most one open window per test. The windows are built on a reference
// to `*rf`, so they must be gone before it is. QPointer does not own its window, which is why
// TearDown deletes both; the one a test never opened is null, and deleting null does nothing.
class CourseSpezTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        // A fixed decimal point keeps the results independent of the machine's settings. A test
        // that wants a comma sets it before it opens its window.
        locale.SetDecimalSeparator(u'.');
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void TearDown() override
    {
        delete orc.data();
        delete ys.data();
        SetProgramFolder(QString());
        // Checked after the windows are deleted, so a message raised while one closes counts too.
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    // Builds the regatta first, then the window on top of it; keys a test sets beforehand survive
    // unless the builder sets the same ones. A failed ASSERT here leaves this helper but not the
    // test, which then runs on with a window that was not shown.
    void OpenORC()
    {
        BuildRegattaScoredBy(*rf, "ORC");
        orc = new TZRGORCCourseSpez(*rf);
        ASSERT_EQ(orc->AnzTlnInGruppe(), 2);
        orc->show();
        orc->activateWindow();
        // Lets the show and activation events arrive before the test clicks or types.
        QApplication::processEvents();
    }
    void OpenYS(const QString& type = "Yardstick")
    {
        BuildRegattaScoredBy(*rf, type);
        ys = new Tzrg_Spez_DHYST(*rf);
        // Called directly, before the yachts are counted and before the window is shown; the ORC
        // Club window is opened without such a call.
        ys->FormActivate();
        ASSERT_EQ(ys->AnzTlnInGruppe(), 2);
        ys->show();
        ys->activateWindow();
        QApplication::processEvents();
    }
    // May return a default instead of a stored value: "YS_Spez_Berechnungsart" reads as
    // "time-on-time" for a race nobody wrote. Expecting such a value shows that nothing else was
    // stored, not that something was.
    QString Key(const QString& group, const char* key, int race, int idx2 = 0)
    {
        return rf->Getkey(group, QString::fromUtf8(key), race, idx2);
    }

    // Members are destroyed from the bottom up, so `rf` goes before the `ui` and `dir` it was
    // created with. Keep it below them.
    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGORCCourseSpez> orc;
    QPointer<Tzrg_Spez_DHYST> ys;
};

} // namespace

// Checks the visibility rules as a plain function, with no window. Handicap, method and scoring at
// marks go in, and four flags for the fields come out.
TEST(ORCClubCourseRules, WhichFieldsEachHandicapShows)
{
    struct Case {
        const char* handicap;
        const char* method;
        bool atMarks;
        bool method_, windRange, courseLength, mark;
    };
    // PLS shows the course length whatever the method and hides the method itself. The other named
    // handicaps need time-on-distance for the length, and the mark appears when the length does
    // and the race is scored at marks. Triple Number adds the wind range. An empty handicap shows
    // nothing, even with time-on-distance at marks.
    const Case cases[] = {
        {"PLS Inshore", "time-on-time", true, false, false, true, true},
        {"PLS doublehanded", "time-on-distance", false, false, false, true, false},
        {"Triple Number Inshore", "time-on-time", true, true, true, false, false},
        {"Triple Number Offshore", "time-on-distance", true, true, true, true, true},
        {"Single Number Offshore", "time-on-distance", false, true, false, true, false},
        {"Non-Spi-NordseeWoche", "time-on-time", false, true, false, false, false},
        {"", "time-on-distance", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TORCVisibility v = ORCVisibility(QString::fromUtf8(c.handicap), QString::fromUtf8(c.method), c.atMarks);
        SCOPED_TRACE(std::string(c.handicap) + " / " + c.method);
        EXPECT_EQ(v.method, c.method_);
        EXPECT_EQ(v.windRange, c.windRange);
        EXPECT_EQ(v.courseLength, c.courseLength);
        EXPECT_EQ(v.mark, c.mark);
    }
}

// Gives each scoring type a group of its own, "G 10" to "G 18", and asks for both group lists once
// all groups exist.
TEST_F(CourseSpezTest, GroupListsTakeOnlyTheirScoringTypes)
{
    struct Case {
        const char* type;
        bool yardstickWindow;
        bool orcWindow;
    };
    // The type must match exactly: "Yardstick2" and "yardstick" belong to neither window.
    const Case cases[] = {
        {"Yardstick", true, false}, {"Yardstick ÖSV", true, false}, {"B.A.Z.", true, false},
        {"ORC", false, true},       {"IMS", false, false},          {"DH", false, false},
        {"Yardstick2", false, false}, {"yardstick", false, false},  {"", false, false},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString id = QStringLiteral("G %1").arg(10 + i);
        rf->Setkey(id, "Name", 0, 0, QStringLiteral("Gruppe %1").arg(i));
        rf->Setkey(id, "Wertungsart", 0, 0, QString::fromUtf8(cases[i].type));
    }
    const QStringList yardstick = CourseSpecGroupIDs(*rf, Tzrg_Spez_DHYST::ScoringTypes());
    const QStringList orcClub = CourseSpecGroupIDs(*rf, {"ORC"});
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString id = QStringLiteral("G %1").arg(10 + i);
        EXPECT_EQ(yardstick.contains(id), cases[i].yardstickWindow) << cases[i].type;
        EXPECT_EQ(orcClub.contains(id), cases[i].orcWindow) << cases[i].type;
    }
}

TEST_F(CourseSpezTest, ORCClubDefaultsAndVisibility)
{
    OpenORC();
    EXPECT_EQ(orc->windowTitle(), u"Ostrel Regatta ORC-Club Course Specification");
    EXPECT_EQ(orc->ListBoxRace->count(), 2);
    EXPECT_EQ(orc->ListBoxRace->item(1)->text(), u"(5) WF 5");
    EXPECT_EQ(orc->ComboBoxHandicap->currentText(), u"Single Number Offshore");
    EXPECT_EQ(orc->ComboBoxORCCalc->currentText(), u"time-on-time");
    EXPECT_EQ(orc->ComboBoxWindSpec->currentText(), u"lo");

    // A choice is written at once, to the race being shown, which is race 2 after opening.
    Choose(orc->ComboBoxHandicap, "PLS Inshore");
    EXPECT_EQ(Key("G 1", "ORC_Handicap", 2), u"PLS Inshore");
    EXPECT_FALSE(orc->ComboBoxORCCalc->isVisible());
    EXPECT_TRUE(orc->Editkurslaenge->isVisible());
    Choose(orc->ComboBoxHandicap, "Triple Number Inshore");
    EXPECT_TRUE(orc->ComboBoxWindSpec->isVisible());
    // Triple Number with time-on-time needs no course length. The switch to time-on-distance
    // further down brings the field back. isVisible() is true only while the window itself is
    // shown, so these checks depend on OpenORC.
    EXPECT_FALSE(orc->Editkurslaenge->isVisible());
    Choose(orc->ComboBoxWindSpec, "med");
    EXPECT_EQ(Key("G 1", "ORC-TriNum-Wind", 2), u"med");
    Choose(orc->ComboBoxORCCalc, "time-on-distance");
    EXPECT_EQ(Key("G 1", "ORC_Calculation_Method", 2), u"time-on-distance");
    EXPECT_TRUE(orc->Editkurslaenge->isVisible());
}

TEST_F(CourseSpezTest, ORCClubCourseLengthPerMarkOnlyWhenScoringAtMarks)
{
    // Scoring at marks is set per race, here for race 5 alone, so race 2 serves as the
    // counterexample.
    rf->Setkey(kStammdaten, "Zentral_Tonnenwertung", 5, 0, "Y");
    OpenORC();
    Choose(orc->ComboBoxORCCalc, "time-on-distance");
    EXPECT_FALSE(orc->SpinEditTonne->isVisible()) << "race 2 is not scored at marks";
    // The comma is accepted although the separator is a point, and the file gets "7.5".
    TypeInto(orc->Editkurslaenge, "7,5");
    EXPECT_EQ(Key("G 1", "ORC_Course_Length", 2, 0), u"7.5");

    ClickRow(orc->ListBoxRace, 1); // race 5
    // The method is stored per race, so the choice made for race 2 does not carry over.
    Choose(orc->ComboBoxORCCalc, "time-on-distance");
    ASSERT_TRUE(orc->SpinEditTonne->isVisible());
    // Three steps up take the mark from 0 to 3. This has to come before the typing, because the
    // length is stored under the mark shown: "3.2" lands at index 3 and index 0 stays empty.
    orc->SpinEditTonne->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(orc->SpinEditTonne, Qt::Key_Up);
    TypeInto(orc->Editkurslaenge, "3.2");
    EXPECT_EQ(Key("G 1", "ORC_Course_Length", 5, 3), u"3.2");
    EXPECT_TRUE(Key("G 1", "ORC_Course_Length", 5, 0).isEmpty());
}

TEST_F(CourseSpezTest, ORCClubCopyTakesTheLengthsOfMarksZeroToTwenty)
{
    BuildRegattaScoredBy(*rf, "ORC");
    // Each length is its mark plus one, so a value copied to the wrong mark would show. Marks 20
    // and 21 sit on either side of the limit: "21" must arrive, "22" must not.
    for (const int mark : {0, 20, 21})
        rf->Setkey("G 1", "ORC_Course_Length", 2, mark, QString::number(mark + 1));
    orc = new TZRGORCCourseSpez(*rf);
    orc->AnzTlnInGruppe();
    orc->show();
    orc->activateWindow();
    QApplication::processEvents();
    Choose(orc->ComboBoxHandicap, "PLS Offshore");
    // In this window ListBoxGruppen and ListBoxWf pick the targets of the copy, while ListBoxRace
    // picks the race being edited. In the Yardstick window the same two names pick what is shown
    // and edited.
    ClickRow(orc->ListBoxGruppen, 1); // Fahrten
    ClickRow(orc->ListBoxWf, 1);      // (5) WF 5, the second item
    QTest::mouseClick(orc->ButtonCopy, Qt::LeftButton);
    ASSERT_EQ(ui.shown, QStringList{"Done."});
    ui.shown.clear();
    EXPECT_EQ(Key("G 2", "ORC_Handicap", 5), u"PLS Offshore");
    EXPECT_EQ(Key("G 2", "ORC_Course_Length", 5, 0), u"1");
    EXPECT_EQ(Key("G 2", "ORC_Course_Length", 5, 20), u"21");
    EXPECT_TRUE(Key("G 2", "ORC_Course_Length", 5, 21).isEmpty());
    // Race 2 of "Fahrten" was not a target. It may read as empty or as the default, but not as the
    // copied "PLS Offshore".
    EXPECT_TRUE(Key("G 2", "ORC_Handicap", 2).isEmpty() || Key("G 2", "ORC_Handicap", 2) == u"Single Number Offshore");
}

TEST_F(CourseSpezTest, ORCClubCopiesToTheRacesOfTheAllBoxAlsoAfterTheWindowWasLeft)
{
    OpenORC();
    Choose(orc->ComboBoxHandicap, "PLS Offshore");
    ClickRow(orc->ListBoxGruppen, 1); // Fahrten
    // "All" on its box: races 2 and 5 of Club
    QTest::mouseClick(orc->CheckBoxWfAll, Qt::LeftButton, {}, QPoint(8, orc->CheckBoxWfAll->height() / 2));
    // A second window takes the activation and gives it back, so the form is activated again with
    // its targets already selected.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    orc->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(orc->ListBoxWf->selectedItems().size(), 2) << "coming back keeps the copy targets";
    QTest::mouseClick(orc->ButtonCopy, Qt::LeftButton);
    ASSERT_EQ(ui.shown, QStringList{"Done."});
    ui.shown.clear();
    EXPECT_EQ(Key("G 2", "ORC_Handicap", 2), u"PLS Offshore");
    EXPECT_EQ(Key("G 2", "ORC_Handicap", 5), u"PLS Offshore");
}

TEST_F(CourseSpezTest, ORCClubTimeOnDistanceScoresAsTheSameKeysSetDirectly)
{
    OpenORC();
    Choose(orc->ComboBoxORCCalc, "time-on-distance");
    TypeInto(orc->Editkurslaenge, "6.5");
    const QList<int> viaWindow = CorrectedTimes(*rf);
    // Sets by hand what the window stands for, including the handicap it shows by default.
    const QList<int> direct = CorrectedTimesOfKeys("ORC", [](TData_RaceFile& d) {
        d.Setkey("G 1", "ORC_Handicap", 2, 0, "Single Number Offshore");
        d.Setkey("G 1", "ORC_Calculation_Method", 2, 0, "time-on-distance");
        d.Setkey("G 1", "ORC_Course_Length", 2, 0, "6.5");
    });
    ASSERT_EQ(viaWindow.size(), 2);
    // Keeps two lists of zeros from passing as equal.
    EXPECT_GT(viaWindow[0], 0);
    EXPECT_EQ(viaWindow, direct);
    // With no extra keys the race is scored by the defaults. Different times prove that the method
    // key reaches the calculation; otherwise the equality above could hold without it.
    const QList<int> timeOnTime = CorrectedTimesOfKeys("ORC", [](TData_RaceFile&) {});
    EXPECT_NE(viaWindow, timeOnTime) << "the method the window chose counts";
}

TEST_F(CourseSpezTest, YardstickMethodAndItsTwoFields)
{
    // Stored before the window opens, so the test covers loading. Race 5 of "Club" has a known
    // method with both fields, race 1 of "Fahrten" an unknown method with a length.
    rf->Setkey("G 1", "YS_Spez_Berechnungsart", 5, 0, "time-on-distance");
    rf->Setkey("G 1", "YS_Spez_Course_Length", 5, 0, "9");
    rf->Setkey("G 1", "YS_Seemeilenzeitfaktor", 5, 0, "7");
    rf->Setkey("G 2", "YS_Spez_Berechnungsart", 1, 0, "by-magic");
    rf->Setkey("G 2", "YS_Spez_Course_Length", 1, 0, "4");
    OpenYS("Yardstick ÖSV");
    EXPECT_EQ(ys->ComboBoxArt->currentText(), u"time-on-time");
    EXPECT_FALSE(ys->EditKurs->isVisible());
    EXPECT_FALSE(ys->MemoSeeMeilenInfo->isVisible());
    ClickRow(ys->ListBoxWf, 1); // race 5
    EXPECT_EQ(ys->ComboBoxArt->currentText(), u"time-on-distance");
    EXPECT_EQ(ys->EditKurs->text(), u"9");
    EXPECT_EQ(ys->EditSeeMeilenfaktor->text(), u"7");
    EXPECT_TRUE(ys->MemoSeeMeilenInfo->isVisible());

    // Another method text shows time-on-distance and loads neither field.
    ClickRow(ys->ListBoxGruppen, 1);
    ClickRow(ys->ListBoxWf, 0);
    EXPECT_EQ(ys->ComboBoxArt->currentText(), u"time-on-distance");
    // The stored "4" is not shown, which proves that the length was not loaded.
    EXPECT_EQ(ys->EditKurs->text(), u"0");
    EXPECT_EQ(ys->EditSeeMeilenfaktor->text(), u"7");
    EXPECT_TRUE(Key("G 2", "YS_Spez_Berechnungsart", 1) == u"by-magic") << "loading writes nothing";
}

TEST_F(CourseSpezTest, YardstickTimeOnDistanceTypedWithACommaScoresAsTheKeysSetDirectly)
{
    // Replaces the point from SetUp before the window exists. What is typed as "12,5" must still
    // be stored as "12.5", the form the directly set keys use.
    locale.SetDecimalSeparator(u',');
    OpenYS();
    Choose(ys->ComboBoxArt, "time-on-distance");
    EXPECT_EQ(Key("G 1", "YS_Spez_Berechnungsart", 2), u"time-on-distance");
    TypeInto(ys->EditKurs, "12,5");
    TypeInto(ys->EditSeeMeilenfaktor, "7");
    EXPECT_EQ(Key("G 1", "YS_Spez_Course_Length", 2), u"12.5");
    EXPECT_EQ(Key("G 1", "YS_Seemeilenzeitfaktor", 2), u"7");
    EXPECT_TRUE(Key("G 2", "YS_Spez_Course_Length", 2).isEmpty());

    const QList<int> viaWindow = CorrectedTimes(*rf);
    const QList<int> direct = CorrectedTimesOfKeys("Yardstick", [](TData_RaceFile& d) {
        d.Setkey("G 1", "YS_Spez_Berechnungsart", 2, 0, "time-on-distance");
        d.Setkey("G 1", "YS_Spez_Course_Length", 2, 0, "12.5");
        d.Setkey("G 1", "YS_Seemeilenzeitfaktor", 2, 0, "7");
    });
    ASSERT_EQ(viaWindow.size(), 2);
    EXPECT_GT(viaWindow[0], 0);
    EXPECT_EQ(viaWindow, direct);
}

TEST_F(CourseSpezTest, YardstickGroupClickedShowsItsOwnRacesAndWritesOnlyThere)
{
    OpenYS();
    ClickRow(ys->ListBoxGruppen, 1); // Fahrten sails all five races
    ASSERT_EQ(ys->ListBoxWf->count(), 5);
    // The race is kept by its number, not its row: race 2 is row 0 in "Club" but row 1 here.
    EXPECT_EQ(ys->ListBoxWf->currentItem()->text(), u"(2) WF 2") << "the race shown before stays";
    ClickRow(ys->ListBoxWf, 2); // (3) WF 3
    Choose(ys->ComboBoxArt, "time-on-distance");
    EXPECT_EQ(Key("G 2", "YS_Spez_Berechnungsart", 3), u"time-on-distance");

    ClickRow(ys->ListBoxGruppen, 0); // Club does not sail race 3
    ASSERT_EQ(ys->ListBoxWf->count(), 2);
    // Race 3 is not in this list, so the selection falls back to race 2. The next choice must
    // therefore be written to race 2 and not to the race shown before.
    EXPECT_EQ(ys->ListBoxWf->currentItem()->text(), u"(2) WF 2");
    Choose(ys->ComboBoxArt, "time-on-distance");
    EXPECT_EQ(Key("G 1", "YS_Spez_Berechnungsart", 2), u"time-on-distance");
    EXPECT_EQ(Key("G 1", "YS_Spez_Berechnungsart", 3), u"time-on-time") << "the default, nothing written";
}

TEST_F(CourseSpezTest, ACourseLengthOrFactorThatIsNoNumberIsRefusedAndTheStoredOneStays)
{
    OpenYS();
    Choose(ys->ComboBoxArt, "time-on-distance");
    TypeInto(ys->EditKurs, "12.5");
    TypeInto(ys->EditSeeMeilenfaktor, "7");
    // The casts give both fields one pointer type, which the braced list needs.
    for (QLineEdit* field : {static_cast<QLineEdit*>(ys->EditKurs), static_cast<QLineEdit*>(ys->EditSeeMeilenfaktor)}) {
        const QString shown = field->text();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        // Each letter is refused on its own and the text is put back in between. With "12.5" the
        // messages are for "12.5s" and then "12.5m", not "12.5sm".
        QTest::keyClicks(field, "sm");
        EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: " + shown + "s", "Keine gültige Zahl: " + shown + "m"}));
        EXPECT_EQ(field->text(), shown);
        ui.shown.clear();
    }
    EXPECT_EQ(Key("G 1", "YS_Spez_Course_Length", 2), u"12.5");
    EXPECT_EQ(Key("G 1", "YS_Seemeilenzeitfaktor", 2), u"7");
}

TEST_F(CourseSpezTest, AnORCClubCourseLengthThatIsNoNumberIsRefusedAndTheStoredOneStays)
{
    OpenORC();
    Choose(orc->ComboBoxORCCalc, "time-on-distance");
    TypeInto(orc->Editkurslaenge, "7,5");
    QTest::keyClick(orc->Editkurslaenge, Qt::Key_End);
    QTest::keyClick(orc->Editkurslaenge, Qt::Key_X);
    // Exactly one message, so entering "7,5" raised none. The field keeps the comma as typed,
    // while the key holds the point.
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Zahl: 7,5x"}));
    EXPECT_EQ(orc->Editkurslaenge->text(), "7,5");
    EXPECT_EQ(Key("G 1", "ORC_Course_Length", 2, 0), u"7.5");
    ui.shown.clear();
}

TEST_F(CourseSpezTest, YardstickWindowWritesNothingAfterLosingTheFocus)
{
    OpenYS();
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    // Sent by hand as well, so the window gets the event even where the platform does not deliver
    // it on activating the other one. sendEvent() returns after it has been handled.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(ys, &deactivate);
    Choose(ys->ComboBoxArt, "time-on-distance");
    // The default is read back, so the choice made after the deactivation was not stored.
    EXPECT_EQ(Key("G 1", "YS_Spez_Berechnungsart", 2), u"time-on-time");
}
