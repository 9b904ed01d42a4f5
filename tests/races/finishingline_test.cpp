// The race window at the finishing line and while the results are checked, driven as a race officer
// drives it: keys to the focus widget, the window's own correction dialog and message boxes (the real
// ones) answered by key, and what the race file holds afterwards.

#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettf_korrektur.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "races/correctedclock.h"
#include "races/raceprotocoltabs.h"
#include "support/menuentries.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kResultSortSegelnr = 2;

struct Boat {
    const char* nation;
    int number;
};

// Boats of one yardstick group in races timed by hand from 10:00:00; "M n" is the n-th boat given.
class FinishingLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&files);
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        for (int race : {1, 2})
            rf->Setkey(kStammdaten, "wettfahrtstart", race, 0, "10:00:00");
        rf->Setkey("G 1", "Name", 0, 0, "Yardstick");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Yardstick");
    }
    void TearDown() override
    {
        delete window.data();
        SetFileDialogs(nullptr);
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    void Boats(const QList<Boat>& boats)
    {
        for (int i = 0; i < boats.size(); ++i) {
            const QString id = ID(i + 1);
            rf->Setkey(id, "Nation", 0, 0, boats[i].nation);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(boats[i].number));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
        }
        rf->flushfile();
    }
    void ClassOnly() { rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse"); }
    static QString ID(int boat) { return "M " + QString::number(boat); }
    TZRGWettfahrt* Open(int sort = int(OpenListSort::NatSegelnr))
    {
        ZrgSettings settings;
        settings.WriteInteger("Wettfahrt", "Sort", sort);
        settings.WriteInteger("Wettfahrt", "Wf", 0);
        settings.UpdateFile();
        window = new TZRGWettfahrt(*rf);
        window->resize(1200, 700);
        officer::ShowActive(window);
        return window;
    }
    void Close()
    {
        window->close();
        delete window.data();
    }
    QString Key(const QString& id, const char* key, int race = 1) { return rf->Getkey(id, key, race, 0); }
    // Into the result list by its key, then the arrow keys to the row of `id`.
    void ChooseResultRow(const QString& id)
    {
        if (QApplication::focusWidget() != window->ListBox2) {
            officer::TabTo(window->ListBox1);
            officer::Press(Qt::Key_F6);
        }
        ASSERT_EQ(QApplication::focusWidget(), window->ListBox2);
        officer::Press(Qt::Key_Home);
        for (int i = 0; i < 20 && window->SelectedResultID() != id; ++i)
            officer::Press(Qt::Key_Down);
        ASSERT_EQ(window->SelectedResultID(), id);
    }
    void PressButton(QToolButton* button)
    {
        officer::TabTo(button, Qt::Key_Backtab);
        officer::Press(Qt::Key_Space);
    }
    QStringList ResultRows()
    {
        QStringList ids;
        for (int row = 0; row < window->ListBox2->topLevelItemCount(); ++row)
            ids << window->ListBox2->topLevelItem(row)->data(0, Qt::UserRole).toString();
        return ids;
    }

    TempProgramDir dir;
    MessageBoxUi ui;
    ScriptedFileDialogs files;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

// Typing "1" as boat 1 crossed the line finished nobody among 1, 10, 11 and 12, said nothing and emptied
// the filter: the moment was lost. A whole number is its boat; several boats that still match are said.
TEST_F(FinishingLineTest, TheWholeSailNumberTypedIntoTheFilterFinishesItsBoat)
{
    Boats({{"GER", 1}, {"GER", 10}, {"GER", 11}, {"GER", 12}, {"GER", 7}, {"GER", 17}, {"GER", 27},
           {"GER", 112}, {"GER", 120}, {"AUT", 5}, {"GER", 5}});
    struct Case {
        const char* typed;
        int finished;       // 0: nobody, the window says why
        const char* message;
    };
    const Case cases[] = {
        {"1", 1, nullptr},   // contained in 10, 11, 12, 17, 112 and 120
        {"7", 5, nullptr},   // in 17 and 27
        {"12", 4, nullptr},  // in 112 and 120
        {"120", 9, nullptr}, // the only one
        {"GER 5", 11, nullptr},
        {"GER5", 11, nullptr},
        {"AUT 5", 10, nullptr},
        {"5", 0, "Mehrere Boote passen zu \"5\""}, // AUT 5 and GER 5: the officer chooses
        {"2", 0, "Mehrere Boote passen zu \"2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open();
        QTest::mouseClick(window->CheckBoxPCZeit, Qt::LeftButton);
        ASSERT_TRUE(window->CheckBoxPCZeit->isChecked());
        QTest::mouseClick(window->EditFilter, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), window->EditFilter);
        {
            officer::ModalAnswers answers;
            if (c.message)
                answers.ThenMessageConfirmed();
            officer::TypeAndEnter(c.typed);
            answers.WaitDone();
            if (c.message) {
                ASSERT_EQ(answers.Messages().size(), 1);
                EXPECT_TRUE(answers.Messages().first().startsWith(c.message)) << answers.Messages().first().toStdString();
                officer::ActivationComesBack(window);
            }
        }
        for (int boat = 1; boat <= 11; ++boat)
            EXPECT_EQ(Key(ID(boat), "Zielzeit").isEmpty(), boat != c.finished) << boat;
        // What was typed stays for the officer to go on from; after a finish the filter is empty.
        EXPECT_EQ(window->EditFilter->text(), c.finished ? QString() : QString(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), window->EditFilter);
        Close();
        for (int boat = 1; boat <= 11; ++boat)
            rf->Setkey(ID(boat), "Zielzeit", 1, 0, QString());
    }
}

// A correction opened on a boat with "RET" (a code its list did not hold) and applied unchanged dropped
// the status; the same for "DGM", "NSC" and every detail the fields show in their own way.
TEST_F(FinishingLineTest, ACorrectionOpenedOnlyToLookKeepsEveryStatusAndItsDetails)
{
    Boats({{"GER", 1}, {"GER", 2}});
    rf->Setkey(kStammdaten, "UserModifiedDiscards", 0, 0, "Y");
    struct Case {
        const char* status;
        const char* time;
        QList<std::pair<const char*, const char*>> details;
    };
    const Case cases[] = {
        {"RET", "11:00:00", {}},
        {"RET", "", {}},
        {"DGM", "", {}},
        {"NSC", "11:00:00", {}},
        {"RAF", "", {}},
        {"DNF", "", {}},
        {"DSQ", "11:00:00", {{"SCP-Count", "2"}}},
        {"UFD", "", {}},
        {"SCP", "11:00:00", {{"SCP-Count", "6"}, {"SCP-PlacesPercentage", "12.5"}}},
        {"ZFP", "11:00:00", {{"ZFP-Count", ""}, {"ZFP-PlacesPercentage", "x"}}},
        {"DPI", "11:00:00", {{"DPI-Points", "2.50"}}},
        {"RDG", "", {{"RDG-Type", "RDGa"}}},
        {"RDG", "11:00:00", {{"RDG-Type", "RDGc"}, {"RDGc-Points", ""}}},
        {"", "11:00", {{"Zeitkorr", "-15Y"}}},
        {"", "11:00:00", {{"Zeitkorr", "105.0%"}, {"StreichenErlaubt", "J"}}},
    };
    int way = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.time);
        rf->Setkey(ID(1), "Status", 1, 0, c.status);
        rf->Setkey(ID(1), "Zielzeit", 1, 0, c.time);
        for (const auto& [key, value] : c.details)
            rf->Setkey(ID(1), key, 1, 0, value);
        rf->Setkey(ID(2), "Zielzeit", 1, 0, "11:30:00");
        rf->flushfile();
        QStringList before;
        for (const auto& [key, value] : c.details)
            before << Key(ID(1), key);
        Open();
        ChooseResultRow(ID(1));
        const quint64 revision = rf->MemIniFile.Revision();
        {
            officer::ModalAnswers answers;
            answers.Then([](QWidget* dialog) {
                EXPECT_EQ(static_cast<TZRGWf_Korrektur*>(dialog)->ID, ID(1));
                officer::Press(Qt::Key_Return);
            });
            // Enter on the row, its menu's "Zeit/Platz korrigieren" and the "COR" button all open it.
            if (way % 3 == 0) {
                officer::Press(Qt::Key_Return);
            } else if (way % 3 == 1) {
                // The menu key opens the list's menu; the arrow keys go to the entry, Enter takes it.
                officer::Press(Qt::Key_Menu);
                QMenu* menu = window->PopupMenuErgebnis;
                ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
                for (int i = 0; i < 5 && (!menu->activeAction() || EntryCaption(menu->activeAction()) != "Zeit/Platz korrigieren"); ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                ASSERT_TRUE(menu->activeAction());
                ASSERT_EQ(EntryCaption(menu->activeAction()), "Zeit/Platz korrigieren");
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                PressButton(window->SpeedButtonKOR);
            }
            answers.WaitDone();
            officer::ActivationComesBack(window);
        }
        ++way;
        EXPECT_EQ(Key(ID(1), "Status"), c.status);
        EXPECT_EQ(Key(ID(1), "Zielzeit"), c.time);
        for (int i = 0; i < c.details.size(); ++i)
            EXPECT_EQ(Key(ID(1), c.details[i].first), before[i]) << c.details[i].first;
        // Nothing was written at all.
        EXPECT_EQ(rf->MemIniFile.Revision(), revision);
        Close();
    }

    // "DGM" comes only from the result list's menu: its button stays disabled.
    EXPECT_FALSE(window);
    Open();
    EXPECT_FALSE(window->StatusButton.value("DGM")->isEnabled());
    EXPECT_TRUE(EntryCaptions(window->PopupMenuErgebnis).contains("DGM"));
}

// After a finish by double click both lists showed a chosen row, and "COR" corrected the open boat above
// the one just finished.
TEST_F(FinishingLineTest, CorrectionAfterADoubleClickFinishIsForTheBoatJustFinished)
{
    ClassOnly();
    Boats({{"GER", 1}, {"GER", 2}, {"GER", 3}, {"GER", 4}});
    rf->Setkey(ID(4), "Zielplatz", 1, 0, "1");
    Open();
    ASSERT_EQ(window->ListBox1->count(), 3);
    const QPoint third = window->ListBox1->visualItemRect(window->ListBox1->item(2)).center();
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(window->ListBox1->viewport(), Qt::LeftButton, {}, third);
    ASSERT_EQ(Key(ID(3), "Zielplatz"), "2");
    ASSERT_EQ(window->SelectedResultID(), ID(3));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            EXPECT_EQ(static_cast<TZRGWf_Korrektur*>(dialog)->ID, ID(3));
            officer::Press(Qt::Key_Escape);
        });
        QTest::mouseClick(window->SpeedButtonKOR, Qt::LeftButton);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    // A status pressed now goes to the same boat.
    QTest::mouseClick(window->StatusButton.value("DSQ"), Qt::LeftButton);
    EXPECT_EQ(Key(ID(3), "Status"), "DSQ");
    EXPECT_EQ(Key(ID(2), "Status"), "");
}

// Choosing a result row, then a new sort (or columns, or hints): the refill forgot the row and "DSQ"
// stored nothing, without a word.
TEST_F(FinishingLineTest, TheChosenRowOutlivesEveryRefillOfTheLists)
{
    ClassOnly();
    Boats({{"GER", 3}, {"GER", 1}, {"GER", 2}, {"GER", 4}});
    for (int boat = 1; boat <= 3; ++boat)
        rf->Setkey(ID(boat), "Zielplatz", 1, 0, QString::number(boat));
    struct Case {
        const char* refill;
        std::function<void(TZRGWettfahrt*)> make;
    };
    const Case cases[] = {
        {"Sortierung", [](TZRGWettfahrt* w) { PickFromOpenList(w->ComboBoxSortErg, kResultSortSegelnr); }},
        {"open list's sort", [](TZRGWettfahrt* w) { PickFromOpenList(w->ComboBoxSort, 1); }},
        {"Spalten", [](TZRGWettfahrt* w) {
             w->SpinEditSpalten->setFocus(Qt::MouseFocusReason);
             officer::Press(Qt::Key_Up);
         }},
        {"Teilnehmer-Infos anzeigen", [](TZRGWettfahrt* w) { QTest::mouseClick(w->CheckBoxHints, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refill);
        rf->Setkey(ID(3), "Status", 1, 0, QString());
        Open();
        ChooseResultRow(ID(3));
        c.make(window);
        EXPECT_EQ(window->SelectedResultID(), ID(3));
        QTest::mouseClick(window->StatusButton.value("DSQ"), Qt::LeftButton);
        EXPECT_EQ(Key(ID(3), "Status"), "DSQ");
        for (const int other : {1, 2, 4})
            EXPECT_EQ(Key(ID(other), "Status"), "") << other;
        Close();
    }

    // A status pressed with no boat chosen says so.
    rf->Setkey(ID(4), "Zielplatz", 1, 0, "4");
    rf->Setkey(ID(3), "Status", 1, 0, QString());
    Open();
    ASSERT_EQ(window->ListBox1->count(), 0);
    ASSERT_EQ(window->SelectedResultID(), "");
    officer::ModalAnswers answers;
    answers.ThenMessageConfirmed();
    QTest::mouseClick(window->StatusButton.value("DNF"), Qt::LeftButton);
    answers.WaitDone();
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_TRUE(answers.Messages().first().startsWith("Kein Boot gewählt"));
    for (int boat = 1; boat <= 4; ++boat)
        EXPECT_EQ(Key(ID(boat), "Status"), "") << boat;
}

// The key between the two lists, and Enter on a result opening its correction.
TEST_F(FinishingLineTest, OneKeyMovesBetweenTheListsAndEnterOnAResultCorrectsIt)
{
    Boats({{"GER", 1}, {"GER", 2}, {"GER", 3}});
    rf->Setkey(ID(2), "Zielzeit", 1, 0, "11:00:00");
    Open();
    ASSERT_EQ(QApplication::focusWidget(), window->ListBox1);
    officer::Press(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), window->ListBox2);
    EXPECT_EQ(window->SelectedResultID(), ID(2));
    EXPECT_EQ(window->SelectedOpenID(), "");
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("110005"); });
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(2), "Zielzeit"), "11:00:05");
    officer::Press(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), window->ListBox1);
    EXPECT_FALSE(window->SelectedOpenID().isEmpty());
    EXPECT_EQ(window->SelectedResultID(), "");
}

// A finish before the start (in a one-day race also one after midnight) was taken without a word and
// showed only later as a negative sailing time; Enter in the day field of a race over days did nothing.
TEST_F(FinishingLineTest, TheCorrectionWarnsOfAFinishBeforeTheStartAndTakesEnterInTheDay)
{
    Boats({{"GER", 1}, {"GER", 2}});
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "11:00:00");
    Open();
    ChooseResultRow(ID(1));
    {
        officer::ModalAnswers answers;
        // "No" keeps the dialog open with nothing stored; the officer types the right time.
        answers.Then([this, &answers](QWidget* dialog) {
            officer::TypeAndEnter("003000");
            ASSERT_EQ(answers.Messages().size(), 1);
            EXPECT_TRUE(answers.Messages().first().contains("vor dem Start")) << answers.Messages().first().toStdString();
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            EXPECT_EQ(Key(ID(1), "Zielzeit"), "11:00:00");
            officer::Press(Qt::Key_Home);
            officer::TypeAndEnter("113000");
        });
        answers.Then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "11:30:00");

    // Enter answers "No", which loses nothing: the dialog stays with the time typed, nothing stored.
    {
        officer::ModalAnswers answers;
        answers.Then([this, &answers](QWidget* dialog) {
            officer::TypeAndEnter("093000");
            EXPECT_EQ(answers.Messages().size(), 1);
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            EXPECT_EQ(static_cast<TZRGWf_Korrektur*>(dialog)->EditTime->text(), "09:30:00");
            EXPECT_EQ(Key(ID(1), "Zielzeit"), "11:30:00");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "11:30:00");

    // "Yes" chosen on purpose takes the time as typed.
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget*) { officer::TypeAndEnter("093000"); });
        answers.ThenMessageAnsweredYes();
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "09:30:00");
    Close();

    // Over several days: Enter in the day applies as in the time.
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 1, 0, "N");
    rf->Setkey(kStammdaten, "wettfahrtstart", 1, 0, "2024-06-01 10:00:00");
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "2024-06-01 11:00:00");
    Open();
    ChooseResultRow(ID(1));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            officer::Press(Qt::Key_Backtab);
            ASSERT_EQ(QApplication::focusWidget(), static_cast<TZRGWf_Korrektur*>(dialog)->EditDate);
            officer::TypeAndEnter("02062024");
        });
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    EXPECT_EQ(Key(ID(1), "Zielzeit"), "2024-06-02 11:00:00");
}

// A class-only race 1 exported with its result list sorted by sail number and imported into race 2:
// race 2 took the places in the order of the rows, not the places the file held.
TEST_F(FinishingLineTest, TheRaceCsvBringsBackThePlacesItHoldsInAnyRowOrder)
{
    ClassOnly();
    Boats({{"GER", 1}, {"GER", 2}, {"GER", 3}, {"GER", 4}, {"GER", 5}});
    rf->Setkey(ID(1), "Zielplatz", 1, 0, "2");
    rf->Setkey(ID(2), "Zielplatz", 1, 0, "1");
    rf->Setkey(ID(3), "Zielplatz", 1, 0, "3");
    rf->Setkey(ID(4), "Status", 1, 0, "DNF");
    rf->Setkey(ID(5), "Zielplatz", 1, 0, "3"); // a dead heat with GER 3
    Open();
    PickFromOpenList(window->ComboBoxSortErg, kResultSortSegelnr);
    ASSERT_EQ(ResultRows(), QStringList({ID(1), ID(2), ID(3), ID(4), ID(5)}));
    files.names.push_back(dir.file("race1.csv"));
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        QTest::mouseClick(window->SpeedButtonExportWf, Qt::LeftButton);
        answers.WaitDone();
        officer::ActivationComesBack(window);
    }
    PickFromOpenList(window->ComboBoxWettfahrt, 1);
    ASSERT_EQ(window->Wettfahrt(), 2);
    files.names.push_back(dir.file("race1.csv"));
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier); }); // "Einlesen ??"
        answers.ThenMessageConfirmed(); // "Done!"
        answers.ThenMessageConfirmed(); // "Import ready ..."
        QTest::mouseClick(window->SpeedButtonImport, Qt::LeftButton);
        answers.WaitDone();
        ASSERT_EQ(answers.Messages().size(), 3);
        EXPECT_EQ(answers.Messages()[1], "Done!");
        officer::ActivationComesBack(window);
    }
    const char* const places[] = {"2", "1", "3", "", "3"};
    for (int boat = 1; boat <= 5; ++boat) {
        EXPECT_EQ(Key(ID(boat), "Zielplatz", 2), places[boat - 1]) << boat;
        EXPECT_EQ(Key(ID(boat), "Status", 2), Key(ID(boat), "Status", 1)) << boat;
    }
}

// Opening the race window, looking at its lists and its protocol and closing it stored each group's
// first and last finish and so marked the file changed: "Ende" asked to save what nobody changed.
TEST_F(FinishingLineTest, OpeningLookingAndClosingLeavesTheFileUnchanged)
{
    Boats({{"GER", 1}, {"GER", 2}, {"GER", 3}});
    rf->Setkey("G 1", "freigabe", 1, 0, "Y");
    rf->Setkey(ID(1), "Zielzeit", 1, 0, "11:00:00");
    rf->Setkey(ID(2), "Zielzeit", 1, 0, "11:10:00");
    rf->Setkey(ID(3), "Status", 1, 0, "DNF");
    rf->Setkey("M 4", "Nation", 0, 0, "GER");
    rf->Setkey("M 4", "Segelnr", 0, 0, "4");
    rf->Setkey("M 4", "ClassesAssignedToYacht", 0, 0, "G 1;");
    ASSERT_TRUE(rf->savefile());
    const QByteArray saved = dir.read("regatta.zrg");
    ASSERT_FALSE(rf->IsChanged());

    Open();
    officer::Press(Qt::Key_F6);
    ClickTab(window->PageControl, window->TabSheetProtokoll);
    ClickTab(window->PageControl, window->TabSheetOptionen);
    ClickTab(window->PageControl, window->TabSheetWettfahrt);
    officer::VisitAnotherWindow(window);
    Close();
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_EQ(dir.read("regatta.zrg"), saved);

    // A real change then stores the derived finishes with it.
    Open();
    ASSERT_EQ(window->SelectedOpenID(), "M 4");
    QTest::mouseClick(window->StatusButton.value("DNS"), Qt::LeftButton);
    ASSERT_EQ(Key("M 4", "Status"), "DNS");
    Close();
    EXPECT_TRUE(rf->IsChanged());
    ASSERT_TRUE(rf->savefile());
    RecordingUi reopenedUi;
    TData_RaceFile reopened(dir.path(), QStringList{dir.file("regatta.zrg")}, reopenedUi);
    EXPECT_EQ(reopened.Getkey("G 1", "ClassWettfahrtende", 1, 0), "11:10:00");
}

// An entry made after race 1 was scored: the race window shows it among the boats without a result in
// race 1, and the status given there is the one the series needs.
TEST_F(FinishingLineTest, ALateEntryGetsItsMissingRaceFromTheOpenList)
{
    ClassOnly();
    Boats({{"GER", 1}, {"GER", 2}});
    rf->Setkey(ID(1), "Zielplatz", 1, 0, "1");
    rf->Setkey(ID(2), "Zielplatz", 1, 0, "2");
    rf->Setkey("M 3", "Nation", 0, 0, "GER");
    rf->Setkey("M 3", "Segelnr", 0, 0, "101");
    rf->Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 1;");
    Open();
    ASSERT_EQ(window->ListBox1->count(), 1);
    EXPECT_EQ(window->SelectedOpenID(), "M 3");
    officer::TabTo(window->StatusButton.value("DNC"));
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Key("M 3", "Status"), "DNC");
    EXPECT_EQ(window->ListBox1->count(), 0);
}
