/*
 * Tests the automatic assignment of entries to a scoring group, both by calling RunAutoAssign with
 * settings filled in by hand and by operating the window with mouse and key events. Groups and
 * entries are records in one race file, reached by their IDs. A run compares each entry with the
 * group's type, limits and filters, and the outcome is read back from the entry's
 * "ClassesAssignedToYacht" key. Window tests put their answers into ui.answers beforehand and find
 * the messages in ui.shown. Two plain tests cover the rules for limit texts and for the warning,
 * without a race file.
 */
#include "entries/autoassign.h"

#include "core/errors.h"
#include "core/racefile.h"
#include "entries/zrg_gruppenautozuord.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Gives each test a temporary folder, a recording UI and a race file of its own. The order of the
// members matters: rf is declared after dir and ui, so it is destroyed before the folder and the
// UI it was built with.
class AutoAssignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void TearDown() override
    {
        // The window was built on *rf and has to go first; rf itself lives until the fixture is
        // destroyed. The QPointer is null when a test opened no window, and deleting null does
        // nothing.
        delete window.data();
        // The program folder is set outside the fixture, so it is reset here; otherwise it would
        // still name this test's folder after the test is over.
        SetProgramFolder(QString());
    }
    // Limits are stored as text, as a user would type them. Left out, they are stored empty, which
    // is the state the window test needs to see "<all>" filled in.
    QString AddGroup(const QString& name, const QString& type, const QString& lo = {}, const QString& hi = {})
    {
        const QString id = rf->NewWertungsgruppeID();
        rf->Setkey(id, "Name", 0, 0, name);
        rf->Setkey(id, "Wertungsart", 0, 0, type);
        rf->Setkey(id, "grenzeLo", 0, 0, lo);
        rf->Setkey(id, "grenzeHi", 0, 0, hi);
        return id;
    }
    // The extra keys are written after nation and sail number, in the order given. The returned ID
    // is the only handle the tests keep on the entry.
    QString AddEntry(const QString& sail, std::vector<std::pair<const char*, QString>> keys)
    {
        const QString id = rf->NewMeldungID();
        rf->Setkey(id, "Nation", 0, 0, "AUT");
        rf->Setkey(id, "Segelnr", 0, 0, sail);
        for (const auto& [key, value] : keys) {
            // "Catstick" is read at element 1.
            rf->Setkey(id, key, QString(key) == "Catstick" ? 1 : 0, 0, value);
        }
        return id;
    }
    // The value lists group IDs, each closed by a semicolon, such as "A;B;" for two groups.
    // Comparing it with group + ";" therefore also proves that the entry is in no other group.
    QString Assigned(const QString& id) { return rf->Getkey(id, "ClassesAssignedToYacht", 0, 0); }

    void Open(const QString& groupID)
    {
        window = new TZRGGruppenAutoZuord(*rf);
        // The group is set before the window is shown and activated, since the tests expect the
        // controls to fit it as soon as Open returns.
        window->actualClassID = groupID;
        window->show();
        window->FormActivate();
    }
    static void Choose(QButtonGroup* group, int id) { QTest::mouseClick(group->button(id), Qt::LeftButton); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGGruppenAutoZuord> window;
};

// One row of the limits table. lo and hi are used twice: as the texts stored in the group and,
// through AutoAssignLimit, as the numeric limits of the run.
struct RangeCase {
    const char* type;
    const char* lo;
    const char* hi;
    const char* key;      // the rating key the entries carry
    QStringList values;   // one entry per value ("" for none)
    QStringList assigned; // the values whose entries are assigned
};

} // namespace

TEST_F(AutoAssignTest, RatingLimitsAsATable)
{
    // Both limits belong to the range: for 90 to 100, the values 90 and 100 are taken, 89.9 and
    // 100.1 are not. An open side lets in 0.001 and 5000, but an empty value, "0" or "abc" counts
    // as no rating and is left out even without limits. A DH group with neither limit takes no
    // entry that has only Dansk-TOT.
    const RangeCase cases[] = {
        {"Yardstick", "90", "100", "Yardstick", {"90", "100", "89.9", "100.1", ""}, {"90", "100"}},
        {"Yardstick", "<all>", "100", "Yardstick", {"0.001", "50", "100", "0", "101"}, {"0.001", "50", "100"}},
        {"Yardstick", "", "", "Yardstick", {"0.001", "5000", "0", "abc"}, {"0.001", "5000"}},
        {"B.A.Z.", "1", "2", "B.A.Z.", {"1.5", "2.5"}, {"1.5"}},
        {"TCF", "0.9", "1.1", "TCFScoringFactor", {"1.0", "1.2"}, {"1.0"}},
        {"Catstick", "90", "110", "Catstick", {"100", "120"}, {"100"}},
        // The reference limit decides the key: below 5 time on time, from 5 time on distance.
        {"DH", "1.0", "", "Dansk-TOT", {"1.1", "0.5"}, {"1.1"}},
        {"DH", "600", "", "Dansk-TOT", {"700"}, {}},
        {"DH", "600", "", "Dansk-TOD", {"700", "500"}, {"700"}},
        {"DH", "", "", "Dansk-TOT", {"1.1"}, {}},
    };
    int n = 0;
    for (const RangeCase& c : cases) {
        // A new file name for each case keeps the groups and entries of earlier cases out of the
        // run. The new race file is built before the assignment destroys the old one, so for a
        // moment both exist, and they must not share a file.
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(QStringLiteral("r%1.zrg").arg(++n))}, ui);
        const QString group = AddGroup("G", c.type, c.lo, c.hi);
        QStringList ids;
        for (int i = 0; i < c.values.size(); ++i)
            ids.append(AddEntry(QString::number(i + 1), {{c.key, c.values[i]}}));
        TAutoAssignSettings s;
        s.lo = AutoAssignLimit(c.lo);
        s.hi = AutoAssignLimit(c.hi);
        RunAutoAssign(*rf, group, s);
        QStringList assigned;
        // Values are collected in entry order, so the lists can be compared directly with the
        // expected ones.
        for (int i = 0; i < ids.size(); ++i)
            if (Assigned(ids[i]) == group + ";")
                assigned.append(c.values[i]);
        EXPECT_EQ(assigned, c.assigned) << c.type << " " << c.lo << ".." << c.hi << " " << c.key;
    }
}

TEST(AutoAssignRules, LimitWithoutANumberShowsAsAll)
{
    const struct {
        const char* stored;
        const char* shown;
        // -1 stands for "no limit" and goes with the text "<all>".
        float limit;
    } cases[] = {{"", "<all>", -1}, {"<all>", "<all>", -1}, {"abc", "<all>", -1}, {"95", "95", 95}, {"0.5", "0.5", 0.5f}};
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a limit left unset by the call would be
        // noticed.
        float limit = 7;
        EXPECT_EQ(AutoAssignLimitText(QString::fromLatin1(c.stored), limit), QString::fromLatin1(c.shown)) << c.stored;
        EXPECT_FLOAT_EQ(limit, c.limit) << c.stored;
    }
}

TEST(AutoAssignRules, WarnedOnlyWhenNothingNarrowsTheRun)
{
    const struct {
        const char* boatType;
        const char* club;
        const char* type;
        bool every;
    } cases[] = {{"", "", "Klasse", true},  {"LASER", "", "Klasse", false}, {"", "YCB", "Klasse", false},
                 {"", "", "Yardstick", false}, {"", "", "ORC", false}};
    // An empty boat type and club raise the warning for "Klasse" only; Yardstick and ORC do not
    // need it even when both filters are empty.
    for (const auto& c : cases)
        EXPECT_EQ(AutoAssignTakesEveryEntry(c.boatType, c.club, c.type), c.every) << c.boatType << c.club << c.type;
}

TEST_F(AutoAssignTest, AssignAndUnassignChoicesAndTheLog)
{
    const QString other = AddGroup("Andere", "Class");
    const QString group = AddGroup("YS", "Yardstick", "90", "100");
    // The four entries cover the combinations: in range without a group, in range but in another
    // group, out of range yet a member, and in range as a member.
    const QString inRange = AddEntry("1", {{"Yardstick", "95"}});
    const QString inOther = AddEntry("2", {{"Yardstick", "95"}, {"ClassesAssignedToYacht", other + ";"}});
    const QString member = AddEntry("3", {{"Yardstick", "120"}, {"ClassesAssignedToYacht", other + ";" + group + ";"}});
    const QString stays = AddEntry("4", {{"Yardstick", "99"}, {"ClassesAssignedToYacht", group + ";"}});

    TAutoAssignSettings s;
    s.lo = 90;
    s.hi = 100;
    // This pair of choices makes the most cautious run: only entries without another group are
    // added, and nobody is removed. Just the first entry changes, and the member with 120 stays in
    // although its limit is 100.
    s.assign = TAutoAssignSettings::NurOhneAndereGruppe;
    s.unassign = TAutoAssignSettings::KeineAufheben;
    RunAutoAssign(*rf, group, s);
    EXPECT_EQ(Assigned(inRange), group + ";");
    EXPECT_EQ(Assigned(inOther), other + ";");
    EXPECT_EQ(Assigned(member), other + ";" + group + ";");

    // Now the entry in the other group is added behind its old ID, and the member with 120 loses
    // only this group's ID.
    s.assign = TAutoAssignSettings::AlleZutreffenden;
    s.unassign = TAutoAssignSettings::AlleNichtZutreffenden;
    const QStringList log = RunAutoAssign(*rf, group, s);
    EXPECT_EQ(Assigned(inOther), other + ";" + group + ";");
    EXPECT_EQ(Assigned(member), other + ";");
    // The log follows the order of the entries. The first one reads "still in" because the earlier
    // run assigned it, and the final count gives the entries searched, not those changed.
    EXPECT_EQ(log, QStringList({"Log data:", "still in :  " + rf->Getkey(inRange, "Nat+Segelnr", 0, 0),
                                "Assigned:   " + rf->Getkey(inOther, "Nat+Segelnr", 0, 0),
                                "Unassigned: " + rf->Getkey(member, "Nat+Segelnr", 0, 0),
                                "still in :  " + rf->Getkey(stays, "Nat+Segelnr", 0, 0),
                                "Process completed.(Searched in 4 yachts)"}));
}

TEST_F(AutoAssignTest, BoatTypeAndClubFiltersIgnoreCaseAndTheClubNeedsBothFields)
{
    const QString group = AddGroup("Klasse", "Class");
    // The filter text has to occur in Club and in ClubKz. Here only the short form matches, in the
    // next entry only the name, and the third has it in both, in small letters.
    const QString both = AddEntry("1", {{"Club", "Union Yacht Club Wolfgangsee"}, {"ClubKz", "UYCWG"}, {"Bootsklasse", "Laser"}});
    const QString nameOnly = AddEntry("2", {{"Club", "UYCWG Freunde"}, {"ClubKz", "XYZ"}, {"Bootsklasse", "Laser"}});
    const QString otherClass = AddEntry("3", {{"Club", "uycwg"}, {"ClubKz", "uycwg"}, {"Bootsklasse", "Opti"}});
    TAutoAssignSettings s;
    s.club = "UYCWG";
    RunAutoAssign(*rf, group, s);
    EXPECT_EQ(Assigned(nameOnly), "");
    EXPECT_EQ(Assigned(otherClass), group + ";");
    EXPECT_EQ(Assigned(both), "");
    // The club filter is emptied because it would otherwise go on limiting the second run, in
    // which only the boat type is to decide.
    s.club = "";
    s.boatType = "LASER";
    s.unassign = TAutoAssignSettings::KeineAufheben;
    RunAutoAssign(*rf, group, s);
    EXPECT_EQ(Assigned(both), group + ";");
    EXPECT_EQ(Assigned(nameOnly), group + ";");
}

TEST_F(AutoAssignTest, OrcintRacersOnlySkipCruisersAndClubCertificates)
{
    const QString group = AddGroup("ORCi", "IMS");
    // All boats built here carry the same CDL and GP, so only the certificate version and the
    // yacht type can make a difference between them.
    const auto orc = [&](const char* sail, const char* version, const char* type) {
        return AddEntry(sail, {{"Imsbrief_Version", version}, {"Imsbrief_YachtTyp", type}, {"Imsbrief_CDL", "10.5"},
                               {"Imsbrief_gp", "600"}});
    };
    const QString racer = orc("1", "IMS1.1", "racer");
    const QString cruiser = orc("2", "IMS1.1", "Cruiser");
    const QString club = orc("3", "ORC1.1", "Racer");
    // Has a CDL but no certificate version, and is not taken as a racer.
    const QString none = AddEntry("4", {{"Imsbrief_CDL", "10.5"}});
    TAutoAssignSettings s;
    s.racerCruiser = TAutoAssignSettings::NurRacer;
    RunAutoAssign(*rf, group, s);
    EXPECT_EQ(Assigned(racer), group + ";");
    EXPECT_EQ(Assigned(cruiser), "");
    EXPECT_EQ(Assigned(club), "");
    EXPECT_EQ(Assigned(none), "");

    // CDL 10.5 against 10..11, certificates of both kinds, cruisers only.
    s.racerCruiser = TAutoAssignSettings::NurCruiser;
    // The limits now apply to CDL instead of GP: 10.5 lies within 10 to 11, while the GP of 600
    // would not.
    s.useCdl = true;
    s.lo = 10;
    s.hi = 11;
    RunAutoAssign(*rf, group, s);
    // The racer was assigned by the first run and is removed again, because the default setting
    // for unassigning drops members that no longer match.
    EXPECT_EQ(Assigned(racer), "");
    EXPECT_EQ(Assigned(cruiser), group + ";");
    // Taken although its type is "Racer": the choice between racers and cruisers does not sort out
    // this club certificate.
    EXPECT_EQ(Assigned(club), group + ";");
}

TEST_F(AutoAssignTest, AnUnreadableCertificateStopsTheRunWithoutAnyChange)
{
    const QString group = AddGroup("ORCi", "IMS");
    // The readable entry comes first on purpose. If assignments were stored while the entries are
    // being read, this one would already have its group when "kaputt" throws.
    const QString good = AddEntry("1", {{"Imsbrief_Version", "IMS1.1"}, {"Imsbrief_gp", "600"}});
    AddEntry("2", {{"Imsbrief_Version", "IMS1.1"}, {"Imsbrief_gp", "kaputt"}});
    EXPECT_THROW(RunAutoAssign(*rf, group, TAutoAssignSettings()), EZrgError);
    EXPECT_EQ(Assigned(good), "");
}

TEST_F(AutoAssignTest, WindowStoresAllForUnsetLimitsAndShowsTheControlsOfTheType)
{
    const QString ys = AddGroup("YS", "Yardstick");
    const QString klasse = AddGroup("Klasse", "Class");
    Open(ys);
    EXPECT_EQ(window->ComboBoxClass->currentText(), "YS");
    EXPECT_EQ(window->EditScoringType->text(), "Yardstick");
    EXPECT_EQ(rf->Getkey(ys, "grenzeLo", 0, 0), "<all>");
    EXPECT_EQ(rf->Getkey(ys, "grenzeHi", 0, 0), "<all>");
    EXPECT_EQ(window->LabelHandicap->text(), "Yardstick");
    // isHidden tells whether the control itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(window->EditVonBereich->isHidden());
    EXPECT_TRUE(window->RadioGroupIMSORCBox->isHidden());

    // Typing a limit stores it as typed.
    window->EditBisBereich->selectAll();
    // No Enter and no change of focus follows, so the next check passes only if the limit is
    // stored while typing.
    QTest::keyClicks(window->EditBisBereich, "105");
    EXPECT_EQ(rf->Getkey(ys, "grenzeHi", 0, 0), "105");

    window->ComboBoxClass->setFocus();
    // Choosing another group in the list also moves actualClassID. A class group has no rating
    // range, so the limit field disappears while the start button stays.
    QTest::keyClick(window->ComboBoxClass, Qt::Key_Down);
    EXPECT_EQ(window->actualClassID, klasse);
    EXPECT_TRUE(window->EditVonBereich->isHidden());
    EXPECT_FALSE(window->ButtonGo->isHidden());
}

TEST_F(AutoAssignTest, OrcGroupShowsRacerChoiceOnlyWhileOrcintCertificatesCount)
{
    Open(AddGroup("ORC", "ORC"));
    EXPECT_FALSE(window->RadioGroupIMSORCBox->isHidden());
    EXPECT_FALSE(window->RadioGroupIMSRCBox->isHidden());
    EXPECT_EQ(window->LabelHandicap->text(), "GP (ORC Club)");
    // Button 2 leaves only club certificates to count, which makes the racer choice pointless; the
    // label then keeps "ORC Club" and changes from GP to CDL with the other button group.
    Choose(window->RadioGroupIMSORC, 2);
    EXPECT_TRUE(window->RadioGroupIMSRCBox->isHidden());
    Choose(window->GPHorCDL, 1);
    EXPECT_EQ(window->LabelHandicap->text(), "CDL (ORC Club)");
}

TEST_F(AutoAssignTest, ClassGroupWithoutFiltersAsksFirstAndYesAssignsEveryEntry)
{
    const QString group = AddGroup("Klasse", "Class");
    const QString a = AddEntry("1", {});
    const QString b = AddEntry("2", {});
    Open(group);
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->ButtonGo, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"This will assign all yachts to this class! Continue?"}));
    EXPECT_EQ(Assigned(a), "");

    // Text that was typed and deleted again must leave the filter empty, so that the run still
    // takes every entry.
    QTest::keyClicks(window->EditClub, "  x ");
    window->EditClub->clear();
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(window->ButtonGo, Qt::LeftButton);
    EXPECT_EQ(Assigned(a), group + ";");
    EXPECT_EQ(Assigned(b), group + ";");
    EXPECT_TRUE(window->Memo->toPlainText().endsWith("Process completed.(Searched in 2 yachts)"));

    // A club filter needs no question; its text is used trimmed and in capitals.
    ui.shown.clear();
    QTest::keyClicks(window->EditClub, " uyc ");
    QTest::mouseClick(window->ButtonGo, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(window->EditClub->text(), "UYC");
    // Neither entry has a club, so the filter "UYC" matches none, and the run takes back the
    // assignment made before.
    EXPECT_EQ(Assigned(a), "");
}

TEST_F(AutoAssignTest, RunWithoutGroupSaysSo)
{
    // With an empty ID and no group in the file there is nothing to run on: the button is disabled
    // and the log stays hidden.
    Open(QString());
    EXPECT_FALSE(window->ButtonGo->isEnabled());
    EXPECT_TRUE(window->Memo->isHidden());
}

// "1OO" (letters O) is no limit: the run is refused with a message naming it, nothing is assigned, and
// the field keeps what was typed for correction.
TEST_F(AutoAssignTest, AMistypedLimitRefusesTheRunAndAssignsNothing)
{
    const QString ys = AddGroup("YS", "Yardstick");
    // Ratings of 100 and 105 tell the outcomes apart: reading "1OO" as "no limit" would assign
    // both boats, reading it as 100 only the first.
    const QString a = AddEntry("1", {{"Yardstick", "100"}});
    const QString b = AddEntry("2", {{"Yardstick", "105"}});
    Open(ys);
    window->activateWindow();
    // A widget gets the keyboard focus only in an active window, and the keys below go to
    // whichever widget has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->EditBisBereich->setFocus();
    window->EditBisBereich->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "1OO");
    QTest::mouseClick(window->ButtonGo, Qt::LeftButton);
    // Stops the test here if no message came, since the next line reads the first element.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains("\"1OO\"")) << ui.shown[0].toStdString();
    EXPECT_EQ(Assigned(a), "");
    EXPECT_EQ(Assigned(b), "");
    EXPECT_EQ(window->EditBisBereich->text(), "1OO");
    // After the refused run the focus is in the faulty field, so the correction below can be typed
    // without clicking there first.
    EXPECT_EQ(QApplication::focusWidget(), window->EditBisBereich);

    ui.shown.clear();
    window->EditBisBereich->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "100");
    QTest::mouseClick(window->ButtonGo, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    // The corrected limit of 100 is part of the range, so the boat with exactly 100 is assigned
    // and the one with 105 is not.
    EXPECT_EQ(Assigned(a), ys + ";");
    EXPECT_EQ(Assigned(b), "");
    EXPECT_EQ(window->EditBisBereich->text(), "100");
}
