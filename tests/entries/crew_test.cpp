/*
 * Tests the crew of an entry on two levels: the rules that count and delete members in the race
 * file, and the crew tab that shows them as rows of edits. Members are numbered from 1 and their
 * values are spread over several keys, so the helpers write and read all six values of a member
 * together. The tab tests send real key presses and clicks to the editor and then read the race
 * file back. Comparing the file's bytes before and after shows that displaying rows stores
 * nothing. Settings have to be in the race file before they are applied to the editor, and the
 * entry is shown after that.
 */
#include "entries/crewrows.h"
#include "entries/crewrules.h"
#include "entries/meldungdetail.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Gives the tests a race file in a temporary folder with one entry that has a sail number but no
// crew yet.
class CrewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        entry = rf->NewMeldungID();
        rf->Setkey(entry, "Segelnr", 0, 0, "7");
    }
    // The program folder is a setting outside the fixture, so it is put back for the next test.
    void TearDown() override { SetProgramFolder(QString()); }

    // Member n with every one of its six values derived from `tag`.
    void PutMember(int n, const QString& tag)
    {
        // The name and the member ID share the element "Vorschoter" and differ in the last index,
        // 0 and 3. The other four values have a key of their own.
        rf->Setkey(entry, "Vorschoter", n, 0, tag + " Name");
        rf->Setkey(entry, "Vorschoter", n, 3, tag + "-ID");
        rf->Setkey(entry, "CrewAkreditierungen", n, 0, tag + "-Akk");
        rf->Setkey(entry, "VorschoterJG", n, 0, tag + "-JG");
        rf->Setkey(entry, "VorschoterClub", n, 0, tag + "-Nr");
        rf->Setkey(entry, "VorschoterClubKz", n, 0, tag + "-Kz");
    }
    // The six values of member n joined, empty when the member has none.
    QString MemberText(int n)
    {
        const QString values[] = {
            rf->Getkey(entry, "Vorschoter", n, 0),     rf->Getkey(entry, "Vorschoter", n, 3),
            rf->Getkey(entry, "CrewAkreditierungen", n, 0), rf->Getkey(entry, "VorschoterJG", n, 0),
            rf->Getkey(entry, "VorschoterClub", n, 0), rf->Getkey(entry, "VorschoterClubKz", n, 0)};
        QString joined;
        // Joining all six values lets one comparison notice a value that was lost or left with the
        // wrong member.
        for (const QString& v : values)
            joined += v;
        return joined;
    }
    QString Expected(const QString& tag)
    {
        // Must keep the order of MemberText. For "A" it gives "A NameA-IDA-AkkA-JGA-NrA-Kz"; an
        // empty tag gives an empty string, which is what a member without values reads as.
        return tag.isEmpty() ? QString() : tag + " Name" + tag + "-ID" + tag + "-Akk" + tag + "-JG" + tag + "-Nr" + tag + "-Kz";
    }

    // Members are destroyed in reverse order, so the race file goes before the user interface and
    // the folder it was built with.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString entry;
};

// ---------------------------------------------------------------------------------------------------------
// Rules

struct DeleteCase {
    const char* name;
    std::vector<const char*> before; // member tags from member 1, "" for a member without values
    // The number of rows passed to the deletion. It may be smaller than the number of the last
    // member, as in the case "RowsEndingAtTheGap".
    int rowCount;
    // Counted from 1, like the member numbers in the race file.
    int deleted;
    std::vector<const char*> after;
};

// Runs the deletion once per DeleteCase, on the empty crew the fixture provides.
class DeleteCrewMemberTest : public CrewFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteCrewMemberTest, MembersBehindMoveUpWithAllSixValues)
{
    const DeleteCase& c = GetParam();
    // An empty tag writes nothing, so a gap is a member without any keys and not one with empty
    // texts.
    for (size_t i = 0; i < c.before.size(); ++i)
        if (*c.before[i])
            PutMember(int(i) + 1, c.before[i]);
    TCrewRules(*rf).DeleteCrewMember(entry, c.deleted, c.rowCount);
    // Goes over the places used before the deletion, so the last place, which must be vacated, is
    // checked as well.
    for (size_t i = 0; i < c.before.size(); ++i) {
        const QString expected = i < c.after.size() ? Expected(c.after[i]) : QString();
        EXPECT_EQ(MemberText(int(i) + 1), expected) << "member " << i + 1;
    }
}

// Deleting closes the place by moving up whatever follows, gaps included. From A, B, gap, D,
// deleting member 2 gives A, gap, D and an empty place 4: the gap moves to 2 and D to 3. Deleting
// the gap at 3 gives A, B, D instead.
INSTANTIATE_TEST_SUITE_P(
    Crew, DeleteCrewMemberTest,
    ::testing::Values(DeleteCase{"SecondOfThree", {"A", "B", "C"}, 3, 2, {"A", "C", ""}},
                      DeleteCase{"OnlyMember", {"A"}, 1, 1, {""}},
                      DeleteCase{"GapRowItselfClosesTheGap", {"A", "B", "", "D"}, 4, 3, {"A", "B", "D", ""}},
                      DeleteCase{"BeforeAGapMovesTheMemberBehindItToo", {"A", "B", "", "D"}, 4, 2, {"A", "", "D", ""}},
                      // Rows counted as the first gap would end them: the member behind it still moves up.
                      DeleteCase{"RowsEndingAtTheGap", {"A", "B", "", "D"}, 2, 1, {"B", "", "D", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrewFixture, DeletionKeepsTheOtherSubElementsOfTheNameElement)
{
    PutMember(1, "A");
    PutMember(2, "B");
    // Index 1 of the name element is not among the six member values, so it belongs to the place
    // and must stay there while the name and the ID move.
    rf->Setkey(entry, "Vorschoter", 1, 1, "keep-1");
    rf->Setkey(entry, "Vorschoter", 2, 1, "keep-2");
    TCrewRules(*rf).DeleteCrewMember(entry, 1, 2);
    EXPECT_EQ(MemberText(1), Expected("B"));
    EXPECT_EQ(rf->Getkey(entry, "Vorschoter", 1, 1), u"keep-1");
    EXPECT_EQ(rf->Getkey(entry, "Vorschoter", 2, 1), u"keep-2");
}

struct CountCase {
    const char* name;
    std::vector<int> members; // member numbers with values
    int minimum;
    int rows;
};

// Runs the row count once per CountCase.
class VisibleCrewCountTest : public CrewFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(VisibleCrewCountTest, RowsReachTheLastMemberAndTheMinimum)
{
    // One value is enough to make a member count; here just the birth year is set and the name
    // stays empty.
    for (int n : GetParam().members)
        rf->Setkey(entry, "VorschoterJG", n, 0, "1990");
    EXPECT_EQ(TCrewRules(*rf).VisibleCrewCount(entry, GetParam().minimum), GetParam().rows);
}

// The result is the larger of the last member's number and the minimum. Members 1, 2 and 4 need
// four rows because the gap at 3 keeps its row, and one member with a minimum of 3 gets three
// rows.
INSTANTIATE_TEST_SUITE_P(Crew, VisibleCrewCountTest,
                         ::testing::Values(CountCase{"NoCrew", {}, 0, 0}, CountCase{"MinimumAboveCrew", {1}, 3, 3},
                                           CountCase{"MemberBehindAGap", {1, 2, 4}, 0, 4},
                                           CountCase{"CrewAboveMinimum", {1, 2}, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrewFixture, CrewMinimumSettingIsBoundedAndUnreadableGivesZero)
{
    // The value is limited to 0 to 5: "9" gives 5 and "-2" gives 0. A text that is no number
    // counts as no minimum.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"3", 3}, {"9", 5}, {"x", 0}, {"-2", 0}};
    for (const auto& [stored, expected] : cases) {
        rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 24, 0, stored);
        EXPECT_EQ(TCrewRules::CrewMinimumSetting(*rf), expected) << stored;
    }
}

TEST(CrewRowsNames, IndexFromControlNameReadsTrailingDigits)
{
    EXPECT_EQ(TCrewRows::IndexFromControlName("EditVorschoterName_3"), 3);
    EXPECT_EQ(TCrewRows::IndexFromControlName("EditVorschoterName_12"), 12);
    EXPECT_EQ(TCrewRows::IndexFromControlName("EditVorschoterName_"), 0);
    // The number is limited to six digits, taken from the left: "12345678" gives 123456. A name
    // without trailing digits gives 0, which is no valid row because rows start at 1.
    EXPECT_EQ(TCrewRows::IndexFromControlName("ButtonVorschoterDEL_12345678"), 123456);
}

// ---------------------------------------------------------------------------------------------------------
// The "Crew" tab of the editor, driven as the user does

class CrewTabTest : public CrewFixture {
protected:
    // Switches the crew on in the race file first, since the editor reads the regatta's systems
    // when they are applied. The lambda answers for a settings slot whether "Y" is stored there.
    void SetUp() override
    {
        CrewFixture::SetUp();
        rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "Y");
        editor = std::make_unique<TMeldungDetailEditor>(*rf);
        editor->ApplyRegattaSystems();
        editor->ApplySettingsSlots([this](int slot) { return rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0) == u"Y"; }, false);
    }
    void TearDown() override
    {
        // The editor works on the race file by reference, so it is destroyed first, while the race
        // file and the program folder are still in place.
        editor.reset();
        CrewFixture::TearDown();
    }
    // Shows the entry and brings the crew tab to the front in an active window, because the tests
    // depend on focus changes and real key events. Calling it again shows the entry afresh from
    // the race file.
    void Show()
    {
        editor->SetMeldung(entry);
        editor->show();
        editor->activateWindow();
        editor->PageControlTlnDaten->setCurrentWidget(editor->TabSheetCrew);
        QApplication::processEvents();
    }
    // Asks the editor on every call, so a test holds no pointer to the rows object itself.
    TCrewRows& crew() { return *editor->CrewRows; }
    void Type(QLineEdit* edit, const QString& text)
    {
        // A fatal assertion in a helper leaves just the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(edit);
        edit->setFocus();
        // Selecting everything and pressing Delete replaces the old text through key events, so
        // the edit reports the changes as it would for a user. Setting the text in code would
        // bypass signals such as textEdited.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TMeldungDetailEditor> editor;
};

TEST_F(CrewTabTest, MemberBehindAGapGetsARowAndCanBeEdited)
{
    PutMember(1, "A");
    PutMember(2, "B");
    PutMember(4, "D");
    // Taken before the entry is shown, so that anything written by the display would make a
    // difference.
    const QByteArray before = rf->MemIniFile.ToBytes();
    Show();
    // Fatal on purpose: the next lines access row 4, which has to exist.
    ASSERT_EQ(crew().VorschoterArraySize(), 4);
    EXPECT_EQ(crew().Edit(4, TCrewField::Name)->text(), u"D Name");
    EXPECT_TRUE(crew().Edit(3, TCrewField::Name)->text().isEmpty());
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before); // showing writes nothing

    Type(crew().Edit(3, TCrewField::Name), "Carla Berg");
    Type(crew().Edit(3, TCrewField::BirthYear), "1999");
    EXPECT_EQ(rf->Getkey(entry, "Vorschoter", 3, 0), u"Carla Berg");
    EXPECT_EQ(rf->Getkey(entry, "VorschoterJG", 3, 0), u"1999");
    // Filling the gap at 3 must not renumber the member behind it.
    EXPECT_EQ(rf->Getkey(entry, "Vorschoter", 4, 0), u"D Name");
}

TEST_F(CrewTabTest, EveryFieldOfARowWritesItsOwnKey)
{
    // These slots switch on optional columns. Without them some of the edits checked below are
    // hidden and the visibility assertion fails.
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 10, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 3, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 4, 0, "Y");
    // SetUp applied the slots before these values were stored, so they have to be applied again.
    editor->ApplySettingsSlots([this](int slot) { return rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0) == u"Y"; }, false);
    PutMember(1, "A");
    Show();
    // Pairs each edit with its key and the last index in the race file. Name and MemberID use the
    // same key, so only the index tells them apart.
    const std::pair<TCrewField, std::pair<const char*, int>> fields[] = {
        {TCrewField::Name, {"Vorschoter", 0}},           {TCrewField::MemberID, {"Vorschoter", 3}},
        {TCrewField::BirthYear, {"VorschoterJG", 0}},    {TCrewField::Accreditation, {"CrewAkreditierungen", 0}},
        {TCrewField::ClubAbbreviation, {"VorschoterClubKz", 0}}, {TCrewField::ClubNumber, {"VorschoterClub", 0}},
    };
    for (const auto& [field, key] : fields) {
        QLineEdit* edit = crew().Edit(1, field);
        // Asks whether the edit would be visible if the editor were, which does not depend on the
        // window really being on screen.
        ASSERT_TRUE(edit->isVisibleTo(editor.get())) << key.first;
        Type(edit, "neu");
        EXPECT_EQ(rf->Getkey(entry, key.first, 1, key.second), u"neu") << key.first << "," << key.second;
    }
}

TEST_F(CrewTabTest, OptionalColumnsFollowTheSettings)
{
    PutMember(1, "A");
    Show();
    EXPECT_TRUE(crew().Edit(1, TCrewField::BirthYear)->isVisibleTo(editor.get()));
    EXPECT_FALSE(crew().Edit(1, TCrewField::Accreditation)->isVisibleTo(editor.get()));
    EXPECT_FALSE(crew().ButtonVorschoterDB(1)->isVisibleTo(editor.get()));
    rf->Setkey(kStammdaten, "Zentral_Jahrgang", 0, 0, "N");
    editor->ApplyRegattaSystems();
    EXPECT_FALSE(crew().Edit(1, TCrewField::BirthYear)->isVisibleTo(editor.get()));
    // Hiding a column changes the display alone; the stored birth year must survive it.
    EXPECT_EQ(rf->Getkey(entry, "VorschoterJG", 1, 0), u"A-JG");
}

TEST_F(CrewTabTest, HeadingsShowWholeAboveTheirFieldsInALargeFont)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 10, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 3, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 4, 0, "Y");
    editor->ApplySettingsSlots([this](int slot) { return rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0) == u"Y"; }, false);
    PutMember(1, "A");
    // Set before the entry is shown, so the rows are laid out with the large font.
    SetFormFontSize(editor.get(), 14); // the program-wide font size the opener copies
    Show();
    const std::pair<QLabel*, TCrewField> columns[] = {
        {crew().LabelNameV, TCrewField::Name},
        {crew().LabelVerband, TCrewField::MemberID},
        {crew().LabelJgV, TCrewField::BirthYear},
        {crew().LabelVorsAkkre, TCrewField::Accreditation},
        {crew().LabelClubkzV, TCrewField::ClubAbbreviation},
        {crew().LabelClubNrV, TCrewField::ClubNumber},
    };
    for (const auto& [heading, field] : columns) {
        // The advance is the width the text needs in the heading's own font; a narrower label
        // would cut it off.
        EXPECT_GE(heading->width(), heading->fontMetrics().horizontalAdvance(heading->text()))
            << heading->text().toStdString();
        // The first row stands for the column: its edit has to be exactly as wide as the heading
        // above.
        EXPECT_EQ(crew().Edit(1, field)->width(), heading->width()) << heading->text().toStdString();
    }
    // Side by side, none running into the next.
    for (int i = 0; i + 1 < int(std::size(columns)); ++i)
        EXPECT_LE(columns[i].first->geometry().right(), columns[i + 1].first->geometry().left())
            << columns[i].first->text().toStdString();
}

TEST_F(CrewTabTest, MinimumRowsAndAddedRowsWriteNothingUntilTyped)
{
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 24, 0, "3");
    PutMember(1, "A");
    const QByteArray before = rf->MemIniFile.ToBytes();
    Show();
    // One member and a minimum of 3 give three rows, two of them empty.
    EXPECT_EQ(crew().VorschoterArraySize(), 3);
    QTest::mouseClick(crew().ButtonVorschoterAdd, Qt::LeftButton);
    ASSERT_EQ(crew().VorschoterArraySize(), 4);
    // The control's name differs from the key "CrewAkreditierungen" under which the value is
    // stored.
    EXPECT_EQ(crew().Edit(4, TCrewField::Accreditation)->objectName(), u"EditAkkreditierung_4");
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);

    // Left empty, the added row is gone when the entry is shown again; the minimum rows stay.
    Show();
    EXPECT_EQ(crew().VorschoterArraySize(), 3);
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
}

TEST_F(CrewTabTest, AddedRowBecomesTheNextMemberWhenTypedInto)
{
    PutMember(1, "A");
    Show();
    QTest::mouseClick(crew().ButtonVorschoterAdd, Qt::LeftButton);
    // The first typed value turns the added row into member 2. From then on the row comes back by
    // itself, as the count after the second Show proves.
    Type(crew().Edit(2, TCrewField::Name), "Bea Nord");
    EXPECT_EQ(rf->Getkey(entry, "Vorschoter", 2, 0), u"Bea Nord");
    Show();
    EXPECT_EQ(crew().VorschoterArraySize(), 2);
}

TEST_F(CrewTabTest, DelButtonDeletesThatMemberAndRebuildsTheRows)
{
    PutMember(1, "A");
    PutMember(2, "B");
    PutMember(3, "C");
    Show();
    QTest::mouseClick(crew().ButtonVorschoterDEL(2), Qt::LeftButton);
    QApplication::processEvents();
    // C has moved up to place 2 in the race file, and the rows must follow: two are left and the
    // second one now shows C.
    EXPECT_EQ(MemberText(2), Expected("C"));
    EXPECT_TRUE(MemberText(3).isEmpty());
    ASSERT_EQ(crew().VorschoterArraySize(), 2);
    EXPECT_EQ(crew().Edit(2, TCrewField::Name)->text(), u"C Name");
}

TEST_F(CrewTabTest, WithoutAShownEntryTypingWritesNothing)
{
    PutMember(1, "A");
    Show();
    QLineEdit* edit = crew().Edit(1, TCrewField::Name);
    editor->SetMeldung(QString());
    // Taken after the entry was cleared, so the comparison covers the key press alone.
    const QByteArray before = rf->MemIniFile.ToBytes();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
    EXPECT_EQ(crew().VorschoterArraySize(), 0);
}

TEST_F(CrewTabTest, LeavingAChangedClubNumberFillsOnlyThatMembersAbbreviation)
{
    // The folder name is appended without a separator, so this relies on the path ending in one.
    QDir().mkpath(dir.path() + "clubs");
    // A club list has one club per line with number, abbreviation and long name separated by tabs.
    // It is written in the ANSI code page and with Windows line ends.
    dir.write("clubs/ZRG_DBCLUBS_DSV.TXT", ToAnsi("1234\tYCB\tYacht Club Beispiel\r\n"));
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 4, 0, "Y");
    rf->Setkey(kStammdaten, kDiaDataYachtsDiologSettings, 3, 0, "Y");
    editor->ApplySettingsSlots([this](int slot) { return rf->Getkey(kStammdaten, kDiaDataYachtsDiologSettings, slot, 0) == u"Y"; }, false);
    PutMember(1, "A");
    PutMember(2, "B");
    Show();
    Type(crew().Edit(2, TCrewField::ClubNumber), "1234");
    // Typing alone stores the number; moving the focus away is what starts the lookup for the
    // abbreviation.
    crew().Edit(1, TCrewField::Name)->setFocus(); // leaves the club number
    QApplication::processEvents();
    EXPECT_EQ(rf->Getkey(entry, "VorschoterClub", 2, 0), u"1234");
    EXPECT_EQ(rf->Getkey(entry, "VorschoterClubKz", 2, 0), u"YCB");
    EXPECT_EQ(crew().Edit(2, TCrewField::ClubAbbreviation)->text(), u"YCB");
    // Member 1 keeps its abbreviation, so the completion goes by the row that was left and not by
    // the whole crew.
    EXPECT_EQ(rf->Getkey(entry, "VorschoterClubKz", 1, 0), u"A-Kz");

    // Entering and leaving without a change looks nothing up.
    rf->Setkey(entry, "VorschoterClubKz", 2, 0, "own");
    crew().Edit(2, TCrewField::ClubNumber)->setFocus();
    QApplication::processEvents();
    crew().Edit(1, TCrewField::Name)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rf->Getkey(entry, "VorschoterClubKz", 2, 0), u"own");
}

} // namespace
