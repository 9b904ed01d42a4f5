#include "entries/zrg_team.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "scoring/zrg_racecalculation.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"
#include "support/localeguard.h"
#include "support/widgetclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QLocale>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Types `answer` into the input box once it is up and confirms it with Return, as the user does.
void AnswerInputBox(const QString& answer, QString* caption)
{
    QTimer::singleShot(20, [answer, caption] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box) {
            AnswerInputBox(answer, caption);
            return;
        }
        *caption = box->windowTitle() + u'|' + box->labelText();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, answer);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

class TeamWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    QString AddEntry(const QString& sail, const QString& team = {})
    {
        const QString id = rf->NewMeldungID();
        rf->Setkey(id, "Nation", 0, 0, "AUT");
        rf->Setkey(id, "Segelnr", 0, 0, sail);
        rf->Setkey(id, "Mannschaftskennung", 0, 0, team);
        return id;
    }
    void Open()
    {
        window = new TzrgTeam(*rf);
        window->InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
            asked.append(caption + u'|' + prompt);
            text = answer;
            return true;
        };
        window->show();
        window->FormActivate();
    }
    QStringList Teams() const
    {
        QStringList teams;
        for (int i = 0; i < window->ListBoxTeams->count(); ++i)
            teams.append(window->ListBoxTeams->item(i)->text());
        return teams;
    }
    QTreeWidgetItem* Row(const QString& sail) const
    {
        const QList<QTreeWidgetItem*> found = window->CheckListBoxMeldungen->findItems(sail, Qt::MatchExactly, 1);
        return found.size() == 1 ? found.first() : nullptr;
    }
    QStringList Ticked() const
    {
        QStringList sails;
        for (int i = 0; i < window->CheckListBoxMeldungen->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = window->CheckListBoxMeldungen->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                sails.append(item->text(1));
        }
        return sails;
    }
    void ClickTeam(const QString& name)
    {
        const QList<QListWidgetItem*> found = window->ListBoxTeams->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        const QRect rect = window->ListBoxTeams->visualItemRect(found.first());
        QTest::mouseClick(window->ListBoxTeams->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Toggle(const QString& sail)
    {
        QTreeWidgetItem* item = Row(sail);
        ASSERT_NE(item, nullptr) << sail.toStdString();
        window->CheckListBoxMeldungen->setFocus();
        window->CheckListBoxMeldungen->setCurrentItem(item, 0);
        QTest::keyClick(window->CheckListBoxMeldungen, Qt::Key_Space);
    }
    QString Team(const QString& id) { return rf->Getkey(id, "Mannschaftskennung", 0, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TzrgTeam> window;
    QString answer;
    QStringList asked;
};

} // namespace

TEST_F(TeamWindowTest, EveryColumnShowsItsWholeTextBesideTheTickBox)
{
    AddEntry("12");
    rf->Setkey("M 1", "Steuermann", 0, 0, "Alexandra Oberhuber-Wintersteiger");
    Open();
    QTreeWidget* list = window->CheckListBoxMeldungen;
    const QFontMetrics metrics(list->font());
    QTreeWidgetItem* row = list->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    for (int col = 0; col < list->columnCount(); ++col) {
        // The nation shares its cell with the tick box.
        const int tick = col == 0 ? list->style()->pixelMetric(QStyle::PM_IndicatorWidth) : 0;
        EXPECT_GE(list->columnWidth(col), metrics.horizontalAdvance(row->text(col)) + tick) << col;
        EXPECT_GE(list->columnWidth(col), list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(col)))
            << col;
    }
}

TEST_F(TeamWindowTest, NewTeamExistsOnceEntriesAreTicked)
{
    const QString a = AddEntry("1"), b = AddEntry("2"), c = AddEntry("3");
    Open();
    EXPECT_TRUE(Teams().isEmpty());
    EXPECT_TRUE(Ticked().isEmpty());
    EXPECT_EQ(window->CheckListBoxMeldungen->topLevelItemCount(), 3);

    answer = "Blau";
    QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList({"Team|Team"}));
    ClickTeam("Blau");
    Toggle("1");
    Toggle("3");
    EXPECT_EQ(Team(a), "Blau");
    EXPECT_EQ(Team(b), "");
    EXPECT_EQ(Team(c), "Blau");
    window->FormActivate();
    EXPECT_EQ(Teams(), QStringList({"Blau"}));
    EXPECT_EQ(Ticked(), QStringList({"1", "3"}));
}

// A team name with a letter the race file's code page lacks is kept as given, without a word, in a race
// file in the code page as in one in UTF-8: listed, ticked and saved as typed.
TEST_F(TeamWindowTest, ALetterOfATeamNameTheCodePageLacksIsKept)
{
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "UTF-8" : "code page");
        delete window.data();
        rf.reset();
        dir.write("team.zrg", unicode ? QByteArray("\xEF\xBB\xBF[STAMMDATEN]\r\n") : QByteArray("[STAMMDATEN]\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("team.zrg")}, ui);
        const QString a = AddEntry("1");
        Open();
        answer = QStringLiteral("Łódz");
        QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
        const QString shown = QStringLiteral("Łódz");
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
        EXPECT_EQ(Teams(), QStringList{shown});
        ClickTeam(shown);
        Toggle("1");
        EXPECT_EQ(Team(a), shown);
        window->FormActivate();
        EXPECT_EQ(Teams(), QStringList{shown});
        EXPECT_EQ(Ticked(), QStringList{"1"});
        delete window.data();
        ASSERT_TRUE(rf->savefile());
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("team.zrg")}, ui);
        EXPECT_EQ(Team(a), shown);
    }
}

TEST_F(TeamWindowTest, ANewTeamStaysListedWhileTheWindowIsOpenAlsoWithoutEntries)
{
    const QString a = AddEntry("1", "Rot");
    AddEntry("2");
    window = new TzrgTeam(*rf); // with the program's own input box
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QString caption;
    AnswerInputBox("Blau", &caption);
    QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
    EXPECT_EQ(caption, "Team|Team");
    // The box is gone and the window active again, which refills its lists from the race file.
    if (!window->isActiveWindow())
        window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(Teams(), QStringList({"Blau", "Rot"}));

    // Another window in front and back again: the new team is still there, with no entry ticked.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(Teams(), QStringList({"Blau", "Rot"}));
    ClickTeam("Blau");
    EXPECT_TRUE(Ticked().isEmpty());
    // Ticked and unticked again, it stays too, while the old team goes with its last entry.
    Toggle("2");
    Toggle("2");
    ClickTeam("Rot");
    Toggle("1");
    EXPECT_EQ(Team(a), "");
    window->FormActivate();
    EXPECT_EQ(Teams(), QStringList({"Blau"}));
}

// One order on every desktop, whatever collation the desktop's locale has: German, case aside, and
// names equal but for case by character codes. A team made in the window goes to its place in it.
TEST_F(TeamWindowTest, TeamsAreListedInGermanOrderWithoutRegardToCaseOnEveryDesktop)
{
    int sail = 0;
    for (const char* team : {"Zander", "blau", "Rot", "\xc3\x84pfel", "Blau", "apfel"})
        AddEntry(QString::number(++sail), QString::fromUtf8(team));
    for (const QLocale& desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::German, QLocale::Germany)}) {
        const LocaleGuard locale(desktop);
        delete window.data();
        Open();
        EXPECT_EQ(Teams(), QStringList({"apfel", QString::fromUtf8("\xc3\x84pfel"), "Blau", "Rot", "Zander"}))
            << desktop.name().toStdString();
    }
    answer = "gelb";
    QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
    EXPECT_EQ(Teams(), QStringList({"apfel", QString::fromUtf8("\xc3\x84pfel"), "Blau", "gelb", "Rot", "Zander"}));
}

// "Blau" and "blau" are one team for the team results, so the list shows it once and choosing it ticks
// the entries of both spellings.
TEST_F(TeamWindowTest, ChoosingATeamTicksItsEntriesIgnoringCaseAndWritesNothing)
{
    const QString a = AddEntry("1", "Blau"), b = AddEntry("2", "blau"), c = AddEntry("3", "Rot");
    Open();
    EXPECT_EQ(Teams(), QStringList({"Blau", "Rot"}));
    ClickTeam("Blau");
    EXPECT_EQ(Ticked(), QStringList({"1", "2"}));
    ClickTeam("Rot");
    EXPECT_EQ(Ticked(), QStringList({"3"}));
    // The ticks shown for a choice are never written back.
    EXPECT_EQ(Team(a), "Blau");
    EXPECT_EQ(Team(b), "blau");
    EXPECT_EQ(Team(c), "Rot");
}

// A team typed with blanks around it and a team in other letters are the teams the results count: each
// is listed once, also after another window changed the file, and its members stay ticked.
TEST_F(TeamWindowTest, ATeamIsListedOnceAsTheTeamResultsCountIt)
{
    const QString first = AddEntry("1"), second = AddEntry("2", "BLAU"), third = AddEntry("3");
    window = new TzrgTeam(*rf);
    officer::ShowActive(window);
    ASSERT_EQ(Teams(), QStringList({"BLAU"}));
    window->ButtonNeu->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("  Alpha "); });
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(Teams(), QStringList({"Alpha", "BLAU"}));
    ClickTeam("Alpha");
    Toggle("1");
    EXPECT_EQ(Team(first), "Alpha");

    officer::ChangeInAnotherWindow(window, [this, third] { rf->Setkey(third, "Mannschaftskennung", 0, 0, "blau"); });
    EXPECT_EQ(Teams(), QStringList({"Alpha", "BLAU"}));
    EXPECT_EQ(window->SelectedTeam(), "Alpha");
    EXPECT_EQ(Ticked(), QStringList({"1"}));
    ClickTeam("BLAU");
    EXPECT_EQ(Ticked(), QStringList({"2", "3"}));

    // "Neu" with a team listed already chooses it.
    window->ButtonNeu->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("alpha"); });
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(Teams(), QStringList({"Alpha", "BLAU"}));
    EXPECT_EQ(window->SelectedTeam(), "Alpha");
    EXPECT_EQ(Ticked(), QStringList({"1"}));
    EXPECT_EQ(Team(second), "BLAU");
}

TEST_F(TeamWindowTest, TickingMovesAnEntryAndTheLastUntickRemovesTheTeam)
{
    const QString a = AddEntry("1", "A"), b = AddEntry("2", "B");
    Open();
    ClickTeam("B");
    Toggle("1");
    EXPECT_EQ(Team(a), "B");
    EXPECT_EQ(Team(b), "B");
    window->FormActivate();
    EXPECT_EQ(Teams(), QStringList({"B"}));
    EXPECT_EQ(window->SelectedTeam(), "B");
    Toggle("1");
    Toggle("2");
    EXPECT_EQ(Team(a), "");
    EXPECT_EQ(Team(b), "");
    window->FormActivate();
    EXPECT_TRUE(Teams().isEmpty());
}

TEST_F(TeamWindowTest, SortChoiceOrdersTheEntries)
{
    AddEntry("30");
    const QString b = AddEntry("10");
    rf->Setkey(b, "Bootsklasse", 0, 0, "Zugvogel");
    rf->Setkey("M 1", "Bootsklasse", 0, 0, "Albin");
    Open();
    const auto firstSail = [this] { return window->CheckListBoxMeldungen->topLevelItem(0)->text(1); };
    EXPECT_EQ(firstSail(), "10");
    window->ComboBoxSort->setFocus();
    QTest::keyClick(window->ComboBoxSort, Qt::Key_Down);
    QTest::keyClick(window->ComboBoxSort, Qt::Key_Down);
    EXPECT_EQ(window->ComboBoxSort->currentText(), "Bootsklasse");
    EXPECT_EQ(firstSail(), "30");
}

TEST_F(TeamWindowTest, ThreeEntriesAssignedGiveTheTeamResult)
{
    rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    const QString group = rf->NewWertungsgruppeID();
    rf->Setkey(group, "Wertungsart", 0, 0, "Class");
    QStringList ids;
    for (int i = 1; i <= 3; ++i) {
        ids.append(AddEntry(QString::number(i)));
        rf->Setkey(ids.last(), "ClassesAssignedToYacht", 0, 0, group + ";");
        rf->Setkey(ids.last(), "Zielplatz", 1, 0, QString::number(i));
    }
    Open();
    answer = "Rot";
    QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
    answer = "Gelb";
    QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
    ClickTeam("Rot");
    Toggle("1");
    Toggle("3");
    ClickTeam("Gelb");
    Toggle("2");
    // The spin field's 1 counts from the first showing; stepping writes each value.
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0), "1");
    window->SpinEditTeam->setFocus();
    QTest::keyClick(window->SpinEditTeam, Qt::Key_Up);
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0), "2");
    QTest::keyClick(window->SpinEditTeam, Qt::Key_Down);

    gErgType rows;
    gDataType header;
    QString errText;
    TeamCalculation(*rf, group, QString(), "1", rows, header, errText);
    ASSERT_EQ(errText, "");
    QStringList result;
    for (const gErgInhType& row : rows)
        result.append(QStringLiteral("%1 %2/%3").arg(row.ID).arg(double(row.tPunkte)).arg(row.tPlatz));
    // One yacht counts per team: Rot has the winner, Gelb the second.
    EXPECT_EQ(result, QStringList({ids[0] + " 1/1", ids[2] + " 1/1", ids[1] + " 2/2"}));
}

// Opening the window on a saved file with no count stored shows 1 and leaves the file unchanged; the
// count reaches the file when the user steps it.
TEST_F(TeamWindowTest, OpeningWritesNoCountAndSteppingItWritesIt)
{
    AddEntry("1", "Rot");
    ASSERT_TRUE(rf->savefile());
    ASSERT_FALSE(rf->IsChanged());
    Open();
    MakeActiveWindow(window);
    EXPECT_EQ(window->SpinEditTeam->text(), "1");
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_EQ(rf->MemIniFile.ReadString("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis"), "");

    window->SpinEditTeam->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0), "2");
    EXPECT_TRUE(rf->IsChanged());
}

// A team change of the user stores the count the field shows with it, so the team result counts it.
TEST_F(TeamWindowTest, TheFirstTeamChangeStoresTheCountShown)
{
    AddEntry("1", "");
    Open();
    answer = "Rot";
    QTest::mouseClick(window->ButtonNeu, Qt::LeftButton);
    ClickTeam("Rot");
    EXPECT_EQ(rf->MemIniFile.ReadString("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis"), "");
    Toggle("1");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_MannschaftenYachtenProErgebnis", 0, 0), "1");
}

// "Neu" answered in the window's own name box, by key: back in the window the officer is still on the team
// and the entry chosen before, with the focus on "Neu". A change another window made is read on the way
// back, and the team and entry stay, so the next key acts on that entry.
TEST_F(TeamWindowTest, BackFromItsOwnNameBoxTheTeamAndEntryStayAndAnotherWindowsChangeIsRead)
{
    AddEntry("1", "Rot");
    AddEntry("2", "Blau");
    const QString third = AddEntry("3");
    AddEntry("4", "Blau");
    window = new TzrgTeam(*rf);
    officer::ShowActive(window);
    ASSERT_EQ(Teams(), QStringList({"Blau", "Rot"}));
    window->ListBoxTeams->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Down);
    ASSERT_EQ(window->SelectedTeam(), "Rot");
    officer::Press(Qt::Key_Tab);
    officer::Press(Qt::Key_End);
    officer::Press(Qt::Key_Up);
    const auto currentEntry = [this] {
        const QTreeWidgetItem* item = window->CheckListBoxMeldungen->currentItem();
        return item ? item->data(0, Qt::UserRole).toString() : QString();
    };
    ASSERT_EQ(currentEntry(), third);
    for (int i = 0; i < 4; ++i)
        officer::Press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), window->ButtonNeu);
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("Gelb"); });
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(Teams(), QStringList({"Blau", "Gelb", "Rot"}));
    EXPECT_EQ(window->SelectedTeam(), "Rot");
    EXPECT_EQ(Ticked(), QStringList({"1"}));
    EXPECT_EQ(currentEntry(), third);
    EXPECT_EQ(QApplication::focusWidget(), window->ButtonNeu);

    officer::ChangeInAnotherWindow(window, [this, third] { rf->Setkey(third, "Mannschaftskennung", 0, 0, "Rot"); });
    EXPECT_EQ(Teams(), QStringList({"Blau", "Gelb", "Rot"}));
    EXPECT_EQ(window->SelectedTeam(), "Rot");
    EXPECT_EQ(Ticked(), QStringList({"1", "3"}));
    EXPECT_EQ(currentEntry(), third);
    EXPECT_EQ(QApplication::focusWidget(), window->ButtonNeu);
    for (int i = 0; i < 4; ++i)
        officer::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->CheckListBoxMeldungen);
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Team(third), "");
    EXPECT_EQ(Ticked(), QStringList({"1"}));
}
