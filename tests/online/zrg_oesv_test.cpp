// The federation window driven as the user does, against the fake federation service.

#include "online/zrg_oesv.h"

#include "core/meldeliste.h"
#include "core/racefile.h"
#include "gui/messageboxui.h"
#include "core/zrgsettings.h"
#include "online/transferwatch.h"
#include "support/closedport.h"
#include "support/federationtest.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Two regattas of different clubs: the tests' own club uycx may take the first and not the second.
// The semicolon in the first name checks the cache file, whose columns are separated by
// semicolons; there and in the grid it has to appear as a comma.
const QString kRegatten =
    "<Regatten><Regatta><RH_No>4711</RH_No><RH_Bezeichnung>Frühjahrsregatta; Wien</RH_Bezeichnung>"
    "<RH_YCKBez>UYCX</RH_YCKBez><RH_KLKBez>LASER</RH_KLKBez><RH_Type>YST</RH_Type></Regatta>"
    "<Regatta><RH_No>12</RH_No><RH_Bezeichnung>Herbst</RH_Bezeichnung><RH_YCKBez>YCA</RH_YCKBez>"
    "<RH_KLKBez>OPTI</RH_KLKBez><RH_Type>KR</RH_Type></Regatta></Regatten>";

// Gives each test its own program folder, fake service and race file with login data. The tests
// create the window themselves, through Open or by hand where they have to step in before the
// first fetch has ended. The window is built on the race file, so TearDown deletes it while rf
// still exists; the members are destroyed only afterwards.
class OeSVWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test's body, but TearDown still runs and has to cope with
        // a window that was never created.
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        UseFederationService(service);
        // The window uses the class list for its login check and then fetches the calendar, so
        // both answers must be in place before it opens.
        service.answer("getklassen", kFakeOesvClassList);
        service.answer("getregatten", kRegatten);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("t.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "verein");
        rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "geheim");
        rf->Setkey("STAMMDATEN", "Zentral_Verbandsclub", 0, 0, "uycx");
    }
    void TearDown() override
    {
        // The pointer is null when a test has deleted the window or the window has closed itself
        // after a takeover, so nothing is deleted twice.
        if (window)
            delete window.data();
        ReleaseFederationService();
        SetProgramFolder(QString());
    }
    // Shows the calendar page and returns when the first fetch is over. The page is chosen before
    // the window is activated, since the activation starts the fetch. A failed assertion in here
    // only leaves this helper and not the test, so a caller that goes on to use the window may
    // have to check it again.
    void Open()
    {
        window = new TZRGOeSV(*rf);
        window->Wospeichern = "Stammdaten";
        window->OnShowRegattaKalender();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        // Gives the activation time to arrive. Without this pause Busy could still be false
        // because nothing has started yet, and the wait below would end before the fetch began.
        QTest::qWait(50);
        ASSERT_TRUE(WaitUntil([&] { return window && !window->Busy(); }, 15000))
            << "the window's first fetch did not end";
    }

    TempProgramDir dir;
    FakeOesvService service;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGOeSV> window;
};

TEST_F(OeSVWindowTest, ActivationFetchesCachesAndTheChosenRegattaIsTakenOver)
{
    Open();
    EXPECT_EQ(service.operations().count("getregatten"), 1);
    EXPECT_TRUE(ui.shown.contains("OeSV Kalender ist aktualisiert!")) << ui.shown.join('\n').toStdString();
    const QByteArray cache = dir.read("oesv/OeSVKalender.csv");
    EXPECT_TRUE(QString::fromUtf8(cache).contains("4711;Frühjahrsregatta, Wien;UYCX;")) << cache.toStdString();
    QTableWidget* grid = window->StringGridKal;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), "Frühjahrsregatta, Wien");

    // The club test refuses another club's regatta.
    ui.shown.clear();
    // Row 1 is "Herbst" of the club YCA. The refusal must leave the race file without a regatta
    // number.
    grid->setCurrentCell(1, 1);
    QTest::mouseClick(window->SpeedButtonRegattaUebernehmen, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Du kannst nur Deinen Club (uycx) auswählen!"}));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 2, 0), "");

    // Searching in small letters finds the own club's regatta.
    window->EditSuchen->clear();
    QTest::keyClicks(window->EditSuchen, "wien");
    QTest::keyClick(window->EditSuchen, Qt::Key_Return);
    ASSERT_EQ(grid->rowCount(), 1);
    // After the search the grid holds the one match, so row 0 is now the regatta of UYCX. The race
    // file has the club as "uycx", so the takeover also shows that the club test ignores case.
    grid->setCurrentCell(0, 1);
    ui.shown.clear();
    QTest::mouseClick(window->SpeedButtonRegattaUebernehmen, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Regatta wurde übernommen"}));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 2, 0), "4711");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0), "Mixed");
    // The window goes away some time after the click, so the test waits until the QPointer turns
    // null and does not touch the window again.
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }, 5000)) << "the window did not close after the takeover";
}

TEST_F(OeSVWindowTest, AFailedFetchKeepsTheOldCacheAndSaysNotUpdated)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("oesv")));
    dir.write("oesv/OeSVKalender.csv", "1;Alt;UYCX;;;LASER;KR\r\n");
    // Only the calendar fails: getklassen keeps its good answer, so the login check passes and the
    // fetch is really tried.
    service.answers["getregatten"].fault = "kaputt";
    Open();
    // With the cause: the service's fault.
    ASSERT_FALSE(ui.shown.isEmpty());
    EXPECT_TRUE(ui.shown[0].startsWith("OeSV ZUgriff ist nicht möglich!\nDer OeSV-Server meldet einen Fehler: kaputt"))
        << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(ui.shown[0].contains("kaputt"));
    EXPECT_FALSE(ui.shown.contains("OeSV Kalender ist aktualisiert!"));
    // Compared byte for byte, because a fetch that emptied or rewrote the file before it failed
    // would lose the old calendar. The single row "Alt" in the grid can come from this file alone,
    // as the service delivered nothing.
    EXPECT_EQ(dir.read("oesv/OeSVKalender.csv"), QByteArray("1;Alt;UYCX;;;LASER;KR\r\n"));
    ASSERT_EQ(window->StringGridKal->rowCount(), 1);
    EXPECT_EQ(window->StringGridKal->item(0, 1)->text(), "Alt");
}

TEST_F(OeSVWindowTest, SendingReportsSuccessOnlyWhenAcceptedAndNeverWithoutNumber)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("oesv")));
    dir.write("oesv/r.xml", "<regatten/>\r\n");
    Open();
    // The file holds no regatta number. With true as second argument the click ends in the warning
    // and nothing reaches the service; the loop below passes false, and the same file is sent.
    window->SetSendFile(dir.file("oesv/r.xml"), true);
    window->OnShowSendenErgebnis();
    ASSERT_TRUE(WaitUntil([&] { return window->BitBtnsenden->isEnabled(); }, 10000))
        << "the send button was not enabled";
    ui.shown.clear();
    QTest::mouseClick(window->BitBtnsenden, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.value(0).startsWith("ACHTUNG: Datei enthält keine OeSV Regattanummer!"));
    EXPECT_EQ(service.operations().count("importregatten"), 0);
    // The refusal hides the button, which is why each round of the loop shows it again before
    // clicking.
    EXPECT_FALSE(window->BitBtnsenden->isVisible());

    // No single word decides: "geschrieben" stands in three of the refusals, and "Fehler" also in
    // the one answer that counts as accepted. "0 Ergebnisse geschrieben, 12 Fehler" must not pass
    // as a success because results are mentioned.
    const struct {
        const char* answer;
        bool sent;
    } cases[] = {{"Fehler: unbekannte Regatta", false},
                 {"Fehler: Die Ergebnisse wurden nicht geschrieben.", false},
                 {"Regatta 4711 unbekannt - nichts geschrieben", false},
                 {"0 Ergebnisse geschrieben, 12 Fehler", false},
                 {"Kein Fehler", true}};
    for (const auto& c : cases) {
        window->BitBtnsenden->show();
        window->SetSendFile(dir.file("oesv/r.xml"), false);
        service.answer("importregatten", c.answer);
        ui.shown.clear();
        QTest::mouseClick(window->BitBtnsenden, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !window->Busy(); }, 15000)) << "sending did not end: " << c.answer;
        // One click gives exactly one message, so the checks on ui.shown[0] cover all the user is
        // told.
        ASSERT_EQ(ui.shown.size(), 1) << c.answer;
        EXPECT_EQ(ui.shown[0].contains("an den OeSV gesendet!"), c.sent) << ui.shown[0].toStdString();
        EXPECT_EQ(ui.shown[0].contains("Returncode:0"), c.sent) << ui.shown[0].toStdString();
        // A refusal is told as one, in the service's own words.
        if (!c.sent) {
            EXPECT_TRUE(ui.shown[0].contains("wurde vom OeSV nicht angenommen!")) << ui.shown[0].toStdString();
            EXPECT_TRUE(ui.shown[0].contains(c.answer)) << ui.shown[0].toStdString();
        }
        // After a refusal the button stays for another try; after a success it is gone, so the
        // same result is not sent twice by a second click.
        EXPECT_EQ(window->BitBtnsenden->isVisible(), !c.sent);
    }
}

// Guards against a loop: the activation starts a fetch, the fetch ends with a box, and closing the
// box activates the window again. If that counted as a new activation, fetch and box would follow
// each other without end. The recording ui of the other tests opens no box and so cannot show
// this.
TEST_F(OeSVWindowTest, ClosingItsOwnMessageBoxesNeverStartsTheFetchAgain)
{
    // Real message boxes, closed as soon as they are up, as a user would.
    MessageBoxUi boxes;
    QStringList closed;
    // The timer also fires while a box is open, since a modal box runs an event loop of its own.
    // That lets the test close a box that its own code is waiting on.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            closed << box->text();
            box->accept();
            // As the window manager does once the box is gone: the activation goes back to the window.
            QTimer::singleShot(0, [&] {
                // This runs on a later turn of the event loop, when the window may already be
                // gone.
                if (window)
                    window->activateWindow();
            });
        }
    });
    closer.start(20);
    // Destroys the old race file first. The assignment below builds the new one before it lets go
    // of the old, so without this line both would exist for a moment.
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("u.zrg")}, boxes);
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "verein");
    rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "geheim");
    Open();
    ASSERT_TRUE(WaitUntil([&] { return closed.contains("OeSV Kalender ist aktualisiert!"); }, 15000))
        << "the calendar was not updated: " << closed.join('\n').toStdString();
    // The activation that follows the box: a fetch it started would keep the window busy now.
    ASSERT_TRUE(WaitUntil([&] { return window && window->isActiveWindow(); }, 5000))
        << "the window was not active again after its box";
    // Delivers what the activation has queued, so a fetch started by it shows as Busy in the next
    // line. The count after that also catches a fetch that has already ended.
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitUntil([&] { return !window->Busy(); }, 15000)) << "a fetch after the box did not end";
    EXPECT_EQ(service.operations().count("getregatten"), 1) << closed.join('\n').toStdString();

    // Coming back from another window is a new activation.
    QWidget other;
    // Unlike a box of the window's own, this is a separate window, so the way back from it has to
    // fetch: the count goes from 1 to 2.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return other.isActiveWindow(); }, 5000)) << "the other window did not become active";
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return service.operations().count("getregatten") == 2; }, 15000))
        << "the return from another window fetched no calendar";
    // The request reaches the service before the box with its result is up. Waiting for the second
    // text as well makes sure that the whole round is over, box included.
    ASSERT_TRUE(WaitUntil([&] { return !window->Busy() && closed.size() >= 2; }, 15000))
        << "the second fetch did not end with its box: " << closed.join('\n').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return window && window->isActiveWindow(); }, 5000))
        << "the window was not active again after its second box";
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitUntil([&] { return !window->Busy(); }, 15000)) << "a fetch after the second box did not end";
    EXPECT_EQ(service.operations().count("getregatten"), 2) << closed.join('\n').toStdString();
}

// The officer's own refusal answered by key: the window keeps the regatta chosen, the search and the focus,
// and fetches nothing; a return from another window fetches the calendar again.
TEST_F(OeSVWindowTest, ItsOwnRefusalAnsweredByKeyKeepsTheRegattaChosen)
{
    MessageBoxUi boxes;
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("u.zrg")}, boxes);
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "verein");
    rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "geheim");
    rf->Setkey("STAMMDATEN", "Zentral_Verbandsclub", 0, 0, "uycx");
    {
        officer::ModalAnswers answers;
        // The answer is arranged before the window is shown, because the box comes up by itself at
        // the end of the first fetch. Each block has its own ModalAnswers, so Messages lists the
        // box of that step alone.
        answers.ThenMessageConfirmed();
        window = new TZRGOeSV(*rf);
        window->Wospeichern = "Stammdaten";
        window->OnShowRegattaKalender();
        officer::ShowActive(window);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"OeSV Kalender ist aktualisiert!"});
        officer::ActivationComesBack(window);
        ASSERT_TRUE(WaitUntil([&] { return !window->Busy(); }, 15000)) << "the first fetch did not end";
    }
    QTableWidget* grid = window->StringGridKal;
    ASSERT_EQ(grid->rowCount(), 2);

    // "Herbst" is another club's: chosen by key, refused, the box closed with Enter.
    grid->setFocus(Qt::TabFocusReason);
    // One key press must lead from the first row to "Herbst"; the assertion below makes sure that
    // the refusal concerns this row.
    officer::Press(Qt::Key_Down);
    ASSERT_EQ(grid->currentRow(), 1);
    window->SpeedButtonRegattaUebernehmen->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        // Space presses the button that has the focus, so the setFocus above decides what is
        // triggered.
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Du kannst nur Deinen Club (uycx) auswählen!"});
        officer::ActivationComesBack(window);
    }
    // As in the test before, queued events run first, so a fetch started by the returning
    // activation would be seen here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(service.operations().count("getregatten"), 1);
    // The user must be able to go on where he was: the same row, the same number of rows and the
    // focus still on the button he pressed.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), window->SpeedButtonRegattaUebernehmen);
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 2, 0), "");

    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        // The counterpart to the refusal: a real visit elsewhere does fetch again, with its box,
        // and brings the count to 2.
        officer::VisitAnotherWindow(window);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"OeSV Kalender ist aktualisiert!"});
        officer::ActivationComesBack(window);
        ASSERT_TRUE(WaitUntil([&] { return !window->Busy(); }, 15000)) << "the fetch after the visit did not end";
    }
    EXPECT_EQ(service.operations().count("getregatten"), 2);
}

TEST_F(OeSVWindowTest, UpdatePageComparesEachHelmsmanWithTheMemberOfHisNumber)
{
    // One helmsman for each kind of number: unreadable, usable with blanks around it, and empty.
    // Only Muster can be looked up; the other two have to be reported as having no number.
    const struct {
        const char *name, *first, *number;
    } helms[] = {{"Huber", "Max", "abc"}, {"Muster", "Anna", " 12345 "}, {"Gruber", "Eva", ""}};
    QStringList ids;
    for (const auto& h : helms) {
        const QString id = rf->NewMeldungID();
        ids << id;
        rf->Setkey(id, "Steuermann", 0, 0, h.name);
        rf->Setkey(id, "Steuermann", 1, 0, h.first);
        rf->Setkey(id, "SwissSailingMitgliedsID", 0, 0, h.number);
        rf->Setkey(id, "Club", 0, 0, "UYCX");
        rf->Setkey(id, "SteuermannJG", 0, 0, "1990");
    }
    service.answer("getperson", "<Personen><Person><AD_AdrID>12345</AD_AdrID><AD_Nachname>Muster</AD_Nachname>"
                                "<AD_Vorname>Anna-Maria</AD_Vorname><AD_Geburtsdatum>1990-05-17</AD_Geburtsdatum>"
                                "<ADYC_YCKBez>YCA</ADYC_YCKBez></Person></Personen>");
    Open();
    TData_Meldeliste all(*rf);
    // The empty arguments leave all three entries in the list, as the "3" shown further down
    // confirms.
    all.GetMeldeliste("", "", "", "", false, "", 0, 0);
    TData_Meldeliste firstTwo = all;
    // Taken from the copy only: all must still hold three entries when it is shown later.
    firstTwo.RemoveID(ids[2]);

    window->OnShowUpdateTeilnehmer(firstTwo);
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabUpdate);
    // The page is the current one although its tab is hidden, so the two have to be checked
    // separately.
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TabUpdate)));
    EXPECT_TRUE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TabKalender)));
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TabSenden)));
    // The comparison panel stays hidden until the first run has something to show.
    EXPECT_FALSE(window->PanelUpdate->isVisible());
    EXPECT_EQ(window->PanelUpdateTop->text(), "2");

    const QByteArray before = rf->Getkey(ids[1], "Steuermann", 1, 0).toUtf8();
    // Reads one column of the grid as six texts. A cell that was never filled has no item and
    // counts as empty, so the lists can be compared whole.
    auto column = [&](int c) {
        QStringList cells;
        for (int r = 0; r < 6; ++r) {
            const QTableWidgetItem* item = window->StringGridUpdate->item(r, c);
            cells << (item ? item->text() : QString());
        }
        return cells;
    };
    // Runs one comparison to its end. Earlier calls are cleared first, so the count of getperson
    // belongs to this run. The assertion inside only leaves the lambda; the test goes on after it.
    auto runComparison = [&] {
        service.calls.clear();
        QTest::mouseClick(window->SpeedButtonStart, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !window->Busy() && window->SpeedButtonStart->isEnabled(); }, 15000))
            << "the comparison did not end";
    };
    runComparison();
    EXPECT_TRUE(window->PanelUpdate->isVisible());
    // An entry without a usable number gets its line and the run goes on to the next, so Huber
    // does not keep Muster from being compared.
    EXPECT_EQ(window->MemoTeilnehmer->toPlainText(), "keine OeSVID - Huber, Max\nMuster, Anna");
    EXPECT_EQ(column(1), QStringList({"", "Vorname", "Name", "OeSVID", "Club", "Jahrgang"}));
    EXPECT_EQ(column(0), QStringList({"alte Daten", "Anna", "Muster", "12345", "UYCX", "1990"}));
    // The old data have only the year 1990, while the service gives the full birth date. It is
    // shown in the short format of the locale, so the expected text is built the same way and
    // holds on any machine.
    EXPECT_EQ(column(2), QStringList({"neue OeSV Daten", "Anna-Maria", "Muster", "12345", "YCA",
                                      QLocale().toString(QDate(1990, 5, 17), QLocale::ShortFormat)}));
    // Two entries but one request: "abc" is never sent to the service.
    ASSERT_EQ(service.operations().count("getperson"), 1);
    for (const FakeOesvCall& call : service.calls)
        if (call.operation == "getperson") {
            // The number goes out without its blanks, " 12345 " as "12345".
            EXPECT_EQ(call.parameter("adrid"), "12345");
            EXPECT_EQ(call.parameter("nachname"), "Muster");
        }
    // Nothing is taken over.
    EXPECT_EQ(rf->Getkey(ids[1], "Steuermann", 1, 0).toUtf8(), before);

    // The last entry has no number: the member found for the one before is not shown beside it.
    window->OnShowUpdateTeilnehmer(all);
    EXPECT_EQ(window->PanelUpdateTop->text(), "3");
    runComparison();
    EXPECT_EQ(window->MemoTeilnehmer->toPlainText(), "keine OeSVID - Huber, Max\nMuster, Anna\nkeine OeSVID - Gruber, Eva");
    EXPECT_EQ(column(0).value(2), "Gruber");
    // Only the heading may be left. Muster was compared just before Gruber, so values not cleared
    // in between would show up here.
    EXPECT_EQ(column(2), QStringList({"neue OeSV Daten", "", "", "", "", ""}));
}

// A failed login check says why: the login refused, the service not reached, or its answer unreadable.
TEST_F(OeSVWindowTest, FailedLoginChecksSayWhichOfTheCausesItWas)
{
    // A refused login is a normal answer with the text LOGIN ERROR, unlike a fault of the service.
    // The third row sends ten bytes and merely announces one more than MaxAnswerBytes, so the
    // bound is reached without a large body.
    const struct {
        const char* what;
        FakeOesvAnswer answer;
        const char* start;
        const char* contains;
    } cases[] = {
        {"refused", {"LOGIN ERROR"}, "OeSV Account ungültig. Bitte melde dich bei ", "verein"},
        {"fault", {"", "Wartung"}, "Der OeSV-Server meldet einen Fehler: Wartung", "Wartung"},
        {"oversized", {.text = "<Klassen/>", .announcedLength = MaxAnswerBytes + 1},
         "Die Antwort des OeSV-Servers ist nicht lesbar.",
         "zu groß"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.answers["getklassen"] = c.answer;
        ui.shown.clear();
        Open();
        ASSERT_TRUE(window);
        ASSERT_FALSE(ui.shown.isEmpty());
        EXPECT_TRUE(ui.shown[0].startsWith(c.start)) << ui.shown[0].toStdString();
        EXPECT_TRUE(ui.shown[0].contains(c.contains)) << ui.shown[0].toStdString();
        // The account may be mentioned only when the login was refused; with a fault or an
        // unreadable answer it would send the user looking in the wrong place.
        EXPECT_EQ(ui.shown[0].contains("Account"), QString(c.what) == "refused");
        EXPECT_FALSE(window->LabelAccount->isEnabled());
        // The service counts over all rounds, so 0 means that no failed check was followed by a
        // calendar fetch.
        EXPECT_EQ(service.operations().count("getregatten"), 0);
        // Open puts a new window into the pointer, so this one has to go first; otherwise nothing
        // would delete it and it could still take part in the next round.
        delete window.data();
    }
}

// The window knocks at the federation server it is set up with, and at no other.
TEST_F(OeSVWindowTest, TheConnectionTestTriesTheConfiguredServiceHost)
{
    // The first half is the control: with the service's own host both the label and the button are
    // enabled, so the changed host explains the difference below.
    Open();
    EXPECT_TRUE(window->LabelInternet->isEnabled());
    EXPECT_TRUE(window->SpeedButtonOeSVKalender->isEnabled());
    EXPECT_EQ(service.operations().count("getregatten"), 1);
    delete window.data();

    const ClosedPort closed; // held by the test, so no other program listens there meanwhile
    ASSERT_NE(closed.port(), 0);
    const QString closedPort = QStringLiteral("127.0.0.1:") + QString::number(closed.port());
    ZrgSettings settings;
    // The fake service keeps running on its own port. A window that still used the former host
    // would reach it and enable the label.
    settings.WriteString("OeSV", "Host", closedPort);
    settings.UpdateFile();
    ui.shown.clear();
    Open();
    EXPECT_FALSE(window->LabelInternet->isEnabled());
    EXPECT_FALSE(window->SpeedButtonOeSVKalender->isEnabled());
    // A server that cannot be reached is shown by the disabled label and button alone, without a
    // message.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(OeSVWindowTest, TheCancelButtonEndsAWaitingFetchAndLeavesTheCacheAlone)
{
    service.answers["getregatten"].text = kRegatten;
    // The answer is held back for 5 seconds, while the wait after the click allows 2. The fetch
    // can thus end in time only through the button and not because the answer arrived.
    service.answers["getregatten"].delayMs = 5000;
    // Open cannot be used here, as it returns only when the fetch is over.
    window = new TZRGOeSV(*rf);
    window->OnShowRegattaKalender();
    window->show();
    window->activateWindow();
    // Waits until the calendar request has arrived, so the click meets this transfer and not the
    // login check before it.
    ASSERT_TRUE(WaitUntil([&] { return service.operations().contains("getregatten"); }, 15000))
        << "the fetch never reached the service";
    EXPECT_TRUE(window->ProgressBarTransfer->isVisible());
    ASSERT_TRUE(window->BitBtnAbbrechen->isVisible());
    QTest::mouseClick(window->BitBtnAbbrechen, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !window->Busy() && !window->BitBtnAbbrechen->isVisible(); }, 2000))
        << "the cancelled fetch did not end";
    EXPECT_FALSE(window->ProgressBarTransfer->isVisible());
    // The user cancelled it himself, so a note in the window is enough and neither the failure nor
    // the success is announced.
    EXPECT_TRUE(window->MemoInfo->toPlainText().contains("Die Übertragung wurde abgebrochen."));
    EXPECT_FALSE(ui.shown.contains("OeSV ZUgriff ist nicht möglich!")) << ui.shown.join('\n').toStdString();
    EXPECT_FALSE(ui.shown.contains("OeSV Kalender ist aktualisiert!"));
    // The program folder is new, so an empty read means that the cancelled fetch has written no
    // calendar.
    EXPECT_TRUE(dir.read("oesv/OeSVKalender.csv").isEmpty());
    // After the cancel the calendar can be asked for again in the same window.
    EXPECT_TRUE(window->SpeedButtonOeSVKalender->isEnabled());
}

} // namespace
