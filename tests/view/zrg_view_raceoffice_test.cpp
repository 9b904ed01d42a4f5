// The RaceOffice upload from the results window, driven as the user does, against an HTTPS server of
// the test's own on 127.0.0.1.

#include "view/zrg_view.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrg_tools.h"
#include "core/protectedlogin.h"
#include "core/zrgsettings.h"
#include "races/finishing.h"
#include "support/testhttpsserver.h"
#include "support/resultswindowtest.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "view/listgenerator.h"

#include "fakebrowser.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Each test that expects an upload registers its handler under this path, so it must match the
// path the window sends to.
const QByteArray kPath = "/webservices/ostrel/2016/results.php";

// Gives each test its own home folder, program folder, HTTPS server and a race file with two
// finished races. The window is not opened in SetUp, so a test can first register its answer or
// change the race file and then call Open().
class RaceOfficeUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        server = std::make_unique<TestHttpsServer>(TrustedTestCertificate());
        ASSERT_TRUE(server->listening());
        // The upload file is written to "RaceOffice" below HOME. Pointing HOME at a temporary
        // folder keeps it out of the user's real one and lets the tests count the files there; the
        // old value is kept for TearDown.
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        SetProgramFolder(dir.path());
        // The host goes into the settings of the program folder set just above, so that order
        // matters. The upload takes its server from there and so reaches the test's own.
        ZrgSettings settings;
        settings.WriteString("RaceOffice", "Host", server->hostAndPort());
        settings.UpdateFile();

        // The second dot in the name is deliberate: the upload file is later looked for as
        // "herbst_*.csv", so only the part before the first dot may go into its name.
        dir.write("herbst.cup.zrg", "[STAMMDATEN]\r\n");
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("herbst.cup.zrg")}, ui);
        rf->Setkey(kStammdaten, "regatta", 0, 0, "Herbstpreis");
        rf->Setkey(kStammdaten, "regatta", 1, 0, "E-77");
        rf->Setkey(kStammdaten, "Zentral_VerbandID", 1, 0, "Y");
        rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "Y");
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        for (const char* name : {"Laser", "Opti"}) {
            const QString group = rf->NewWertungsgruppeID();
            groups.append(group);
            rf->Setkey(group, "Name", 0, 0, name);
            rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        }
        // Only the first group gets a RaceOffice ID, and all three yachts are entered in it. The
        // second group has no entries and is there so that a test can tick two.
        rf->Setkey(groups[0], "Name", 1, 0, "RO-LASER");
        for (int i = 0; i < 3; ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "AUT");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(11 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, groups[0] + ";");
        }
        // Race 1 is finished in the order of entry, sails 11, 12, 13, and race 2 in reverse: for i
        // = 0, 1, 2 the index 2 - i gives 13, 12, 11.
        TRaceFinishing finishing(*rf);
        for (int race = 1; race <= 2; ++race)
            for (int i = 0; i < 3; ++i)
                finishing.FinishByPlace(ids.at(race == 1 ? i : 2 - i), race, 0);
    }
    void TearDown() override
    {
        // The QPointer does not own the window, so it is deleted here, while the race file it
        // refers to still exists. If no window was opened, the pointer is null and the delete does
        // nothing.
        delete window.data();
        SetProgramFolder(QString());
        qputenv("HOME", oldHome);
    }

    void Open()
    {
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
        ShowResultsWindow(window);
    }
    // The overall result of all entries, generated and then the panel opened.
    void GenerateOverallAndOpenPanel()
    {
        // The order is that of the user: list type, entries, races, then refresh, which fills the
        // result, and only then the panel. The panel opens only with the overall list chosen.
        ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
        ClickListRow(window->CheckListBoxMeldungen, ModeAlleMeldungen);
        TypeRaces();
        ClickActionButton(window, window->ActionRefresh);
        ASSERT_FALSE(window->gerg.isEmpty()) << ui.shown.join('\n').toStdString();
        ClickActionButton(window, window->ActionSenttoRO);
        ASSERT_TRUE(window->GroupBoxSichtRO->isVisible()) << ui.shown.join('\n').toStdString();
    }
    // On the box itself: a click beside a short caption misses it.
    void ClickCheckBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    void TypeRaces()
    {
        // Key clicks insert into the text already there, so the field is emptied first. "1-2"
        // takes in both races of the file.
        window->EditWfs->clear();
        QTest::keyClicks(window->EditWfs, "1-2");
    }
    // Types after whatever the fields already hold; a test that needs another login must clear the
    // field itself.
    void TypeLogin(const QString& user, const QString& password)
    {
        QTest::keyClicks(window->EditLogin, user);
        QTest::keyClicks(window->EditPW, password);
    }
    // Waits until ui.shown holds this many messages in total, not this many new ones, so a test
    // that sends again clears the list first. It returns as soon as the number is reached and does
    // not notice a message that comes later.
    void SendAndWait(int messages)
    {
        QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return ui.shown.size() >= messages; }, 15000))
            << "sending ended without its " << messages << " messages: " << ui.shown.join('\n').toStdString();
    }

    QTemporaryDir home;
    QByteArray oldHome;
    // Members are destroyed in reverse order, so the race file goes before the ui it was given and
    // before its folder is removed.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TestHttpsServer> server;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList groups, ids;
    QPointer<TZRGView> window;
};

TEST_F(RaceOfficeUploadTest, OverallResultIsWrittenAndUploadedWithTheTypedLogin)
{
    // A response left at its defaults counts as success for the window, as the two messages
    // expected below show.
    server->on(kPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    Open();
    GenerateOverallAndOpenPanel();
    EXPECT_TRUE(window->MemoSend->toPlainText().startsWith("HINWEIS:"));
    // The leading blanks tell the two uses of the name apart: the race file keeps them, the
    // request carries the trimmed name.
    TypeLogin("  trainer", "geheim+1");
    // The name is kept as typed; the password only while the login is to be kept.
    EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 1, 0), Base64EncodeText("  trainer"));
    EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 2, 0), "");

    SendAndWait(2);
    EXPECT_EQ(ui.shown, (QStringList{"Ergebnis erfolgreich zu RaceOffice übertragen!", "Ergebnisdatei ist übertragen!"}));
    ASSERT_EQ(server->requests.size(), 1);
    const TestHttpRequest& request = server->requests.first();
    const QUrlQuery query(QString::fromLatin1(request.rawQuery));
    // The values travel as Base64, "trainer" as "dHJhaW5lcg==", so the query is decoded fully
    // before the comparison in case the padding was percent-encoded.
    EXPECT_EQ(query.queryItemValue("user", QUrl::FullyDecoded), Base64EncodeText("trainer"));
    EXPECT_EQ(query.queryItemValue("pass", QUrl::FullyDecoded), Base64EncodeText("geheim+1"));
    EXPECT_EQ(query.queryItemValue("eid"), "E-77");

    const QStringList files = QDir(home.filePath("RaceOffice")).entryList({"herbst_*.csv"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << QDir(home.filePath("RaceOffice")).entryList().join(',').toStdString();
    QFile file(home.filePath("RaceOffice/" + files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // What was sent is byte for byte what was written to disk, so the checks of the lines below
    // hold for both.
    EXPECT_EQ(request.body, bytes);
    const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[1], "[[[event]]]");
    const QStringList fields = lines[3].split(';');
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields[0], "");      // every entry: no group's ID
    EXPECT_EQ(fields[1], "Herbstpreis");
    EXPECT_EQ(fields[2], "Alle");
    EXPECT_EQ(fields[4], "Gesamtergebnis");
    EXPECT_EQ(fields[7], "N");
    EXPECT_EQ(fields[8], "Y");
    // The number of starters: the three yachts finished in SetUp.
    EXPECT_EQ(fields[9], "3");
    EXPECT_EQ(lines[7], "[[[html]]]");
    // The whole page is a single Base64 line, so its own line breaks cannot disturb the line
    // layout of the file.
    EXPECT_EQ(lines[8], Base64EncodeFile(window->htmlDateiName));
    EXPECT_TRUE(window->MemoSend->toPlainText().contains("FERTIG Prüfen Internetverbindung und Datei übertragen"));
}

// A yacht entered and finished after the list was made: the upload scores the result as it is sent,
// and the page and its number of starters are of that one list, which the window then shows.
TEST_F(RaceOfficeUploadTest, TheUploadIsTheResultAsItStandsWhenSent)
{
    server->on(kPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    Open();
    GenerateOverallAndOpenPanel();
    // Without this check a "99" that was in the page by chance would let the later search for the
    // new yacht succeed for nothing.
    ASSERT_FALSE(window->pageBytes.contains("99"));
    // The yacht goes straight into the race file and the list is not refreshed, so the window
    // still holds the old page when Send is clicked.
    const QString late = rf->NewMeldungID();
    rf->Setkey(late, "Nation", 0, 0, "AUT");
    rf->Setkey(late, "Segelnr", 0, 0, "99");
    rf->Setkey(late, "ClassesAssignedToYacht", 0, 0, groups[0] + ";");
    TRaceFinishing finishing(*rf);
    for (int race = 1; race <= 2; ++race)
        finishing.FinishByPlace(late, race, 0);

    TypeLogin("trainer", "geheim");
    SendAndWait(2);
    ASSERT_EQ(server->requests.size(), 1) << ui.shown.join('\n').toStdString();
    const QStringList lines = QString::fromLatin1(server->requests.first().body).split("\r\n");
    ASSERT_GE(lines.size(), 9);
    // Three yachts from SetUp and the late one make 4.
    EXPECT_EQ(lines[3].split(';').value(9), "4");
    const QByteArray page = QByteArray::fromBase64(lines[8].toLatin1());
    EXPECT_TRUE(page.contains("99")) << "the page as it stood before the yacht was entered";
    EXPECT_EQ(page, window->pageBytes);
}

// The service reads the file in the code page. A regatta name it cannot hold (a race file in UTF-8 holds
// it) is told before anything is written: declined, there is no file and no request; accepted, the file
// goes with "?" in its place, as the officer was told.
TEST_F(RaceOfficeUploadTest, ANameTheServicesCodePageCannotHoldIsToldBeforeTheFileIsWritten)
{
    server->on(kPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    rf->MemIniFile.SetEncoding(IniDocument::Encoding::Utf8);
    rf->Setkey(kStammdaten, "regatta", 0, 0, QStringLiteral("Puchar Łodzi"));
    Open();
    GenerateOverallAndOpenPanel();
    TypeLogin("trainer", "geheim");
    const QString question = QStringLiteral("\"Ł\" kann nicht zu RaceOffice übertragen werden; übertragen wird "
                                            "\"?\" an seiner Stelle. Trotzdem senden?");
    // This answer serves the first question only. The second send finds the queue empty, and its
    // question is accepted.
    ui.answers.push_back(CoreUi::Answer::No);
    QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{question});
    EXPECT_TRUE(QDir(home.filePath("RaceOffice")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(server->requests.isEmpty());

    ui.shown.clear();
    // The question counts as a message too, so three are awaited. Had the list not been cleared,
    // the old question would bring the count to 3 one message too early.
    SendAndWait(3);
    EXPECT_EQ(ui.shown,
              (QStringList{question, "Ergebnis erfolgreich zu RaceOffice übertragen!", "Ergebnisdatei ist übertragen!"}));
    ASSERT_EQ(server->requests.size(), 1);
    const QStringList lines = QString::fromLatin1(server->requests.first().body).split("\r\n");
    ASSERT_GE(lines.size(), 4);
    // Only the letter the code page lacks is replaced; the rest of the name stays as it is.
    EXPECT_EQ(lines[3].split(';').value(1), "Puchar ?odzi");
}

TEST_F(RaceOfficeUploadTest, KeepingTheLoginStoresThePasswordProtected)
{
    // No handler is registered, because this test never sends.
    Open();
    GenerateOverallAndOpenPanel();
    TypeLogin("trainer", "geheim");
    // The password was typed while the box was off and so was not stored; ticking the box must
    // store what the field already holds.
    ClickCheckBox(window->CheckBoxLoginMerken);
    EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 1, 1), "Y");
    const QString stored = rf->Getkey(kStammdaten, "OstrelUserName", 2, 0);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("geheim"));
    // Base64 alone would be readable by anyone with the race file, so the stored form must differ
    // from it and still lead back to the password.
    EXPECT_NE(stored, Base64EncodeText("geheim"));
    EXPECT_EQ(UnprotectPassword(stored), "geheim");
    // With the box ticked, further typing updates the stored password: "geheim" and the key "2"
    // give "geheim2".
    QTest::keyClicks(window->EditPW, "2");
    EXPECT_EQ(UnprotectPassword(rf->Getkey(kStammdaten, "OstrelUserName", 2, 0)), "geheim2");

    // Reopening the panel shows the kept login; an older race file's readable form is still read.
    rf->Setkey(kStammdaten, "OstrelUserName", 2, 0, Base64EncodeText("alt"));
    ClickActionButton(window, window->ActionSenttoRO);
    EXPECT_EQ(window->EditLogin->text(), "trainer");
    EXPECT_EQ(window->EditPW->text(), "alt");
    // The box is still ticked from before, so this click unticks it, which also removes the stored
    // password.
    ClickCheckBox(window->CheckBoxLoginMerken);
    EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 1, 1), "N");
    EXPECT_EQ(rf->Getkey(kStammdaten, "OstrelUserName", 2, 0), "");
}

TEST_F(RaceOfficeUploadTest, FailedUploadIsNeverReportedAsDone)
{
    server->on(kPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        r.status = 500;
        r.reason = "Internal Server Error";
        return r;
    });
    Open();
    GenerateOverallAndOpenPanel();
    TypeLogin("trainer", "geheim");
    SendAndWait(1);
    // SendAndWait returns at the first message; the short extra wait gives a wrong success message
    // time to appear before the list is compared.
    QTest::qWait(50);
    EXPECT_EQ(ui.shown, QStringList{"Ergebnis nicht erfolgreich gübertragen!"});
    EXPECT_TRUE(window->MemoSend->toPlainText().contains("HTTP-Status 500"));
    // The log is shown in the window, so the password must not appear in it, even after an error.
    EXPECT_FALSE(window->MemoSend->toPlainText().contains("geheim"));
    // The file stays for a later upload by hand.
    EXPECT_EQ(QDir(home.filePath("RaceOffice")).entryList({"*.csv"}, QDir::Files).size(), 1);
    EXPECT_TRUE(window->BitBtnSend->isEnabled());
}

TEST_F(RaceOfficeUploadTest, TheCancelButtonEndsAWaitingUploadWithoutAFailureMessage)
{
    server->on(kPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        // The answer is held back for 5 seconds, longer than the 2 seconds allowed for the cancel
        // below, so the upload cannot end in time through the server's answer.
        r.delayMs = 5000;
        return r;
    });
    Open();
    GenerateOverallAndOpenPanel();
    TypeLogin("trainer", "geheim");
    EXPECT_FALSE(window->BitBtnSendAbbrechen->isVisible());
    QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
    // Cancelling only after the request has arrived makes sure that a running upload is ended, not
    // one that has yet to start.
    ASSERT_TRUE(WaitUntil([&] { return server->requests.size() == 1; }, 15000)) << "the upload never reached the server";
    EXPECT_TRUE(window->ProgressBarSend->isVisible());
    ASSERT_TRUE(window->BitBtnSendAbbrechen->isVisible());
    QTest::mouseClick(window->BitBtnSendAbbrechen, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return window->BitBtnSend->isEnabled(); }, 2000)) << "the cancelled upload did not end";
    EXPECT_FALSE(window->BitBtnSendAbbrechen->isVisible());
    EXPECT_FALSE(window->ProgressBarSend->isVisible());
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(window->MemoSend->toPlainText().contains("Die Übertragung wurde abgebrochen."));
}

TEST_F(RaceOfficeUploadTest, SendingRefusesWithTheFirstMissingPiece)
{
    // A request would be answered with success here, so an empty request list at the end means
    // that the window itself held back.
    server->on(kPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    Open();
    GenerateOverallAndOpenPanel();
    QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
    // value(0) gives an empty string if no message was shown, so the check fails instead of
    // reading past the end of the list.
    EXPECT_EQ(ui.shown.value(0), "Login oder Passwort nicht definiert!");
    // A name of blanks only counts as missing, since it is trimmed before use.
    TypeLogin("   ", "geheim");
    ui.shown.clear();
    QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
    EXPECT_EQ(ui.shown.value(0), "Login oder Passwort nicht definiert!");

    // Only the name is cleared; "geheim" is still in the password field, so the next call types no
    // password.
    window->EditLogin->clear();
    TypeLogin("trainer", "");
    rf->Setkey(kStammdaten, "regatta", 1, 0, "");
    ui.shown.clear();
    QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
    EXPECT_EQ(ui.shown.value(0), "Es gibt keine RaceOffice Event ID");

    // The event ID is put back before the page file is removed, so that the page is the only piece
    // missing.
    rf->Setkey(kStammdaten, "regatta", 1, 0, "E-77");
    QFile::remove(window->htmlDateiName);
    ui.shown.clear();
    QTest::mouseClick(window->BitBtnSend, Qt::LeftButton);
    EXPECT_EQ(ui.shown.value(0), "Ergebnisdatei existiert nicht! Bitte zuerst Ergebnis erzeugen.");
    EXPECT_TRUE(server->requests.isEmpty());
    // None of the four refusals got as far as creating the folder for the upload file.
    EXPECT_FALSE(QDir(home.filePath("RaceOffice")).exists());
}

TEST_F(RaceOfficeUploadTest, OpeningNeedsTheOverallListAndAtMostOneGroup)
{
    Open();
    // Any list but the overall result is refused, so the panel must stay closed.
    ClickListRow(window->CheckListBoxlisten, ListZieldurchgang);
    ClickActionButton(window, window->ActionSenttoRO);
    EXPECT_FALSE(window->GroupBoxSichtRO->isVisible());
    EXPECT_EQ(ui.shown.value(0), "Bitte wähle Gesamtergebnisliste für die Übertragung zu RaceOffice!");

    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    ClickListRow(window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    // item() returns null for a row that does not exist, so the count is asserted before the rows
    // are used.
    ASSERT_EQ(window->CheckListBoxgruppen->count(), 2);
    for (int row = 0; row < 2; ++row)
        window->CheckListBoxgruppen->item(row)->setCheckState(Qt::Checked);
    ui.shown.clear();
    ClickActionButton(window, window->ActionSenttoRO);
    EXPECT_FALSE(window->GroupBoxSichtRO->isVisible());
    EXPECT_EQ(ui.shown.value(0),
              "ACHTUNG: Es kann immer nur eine Wertungsgruppe gewählt werden für die Übertragung zu RaceOffice!");
}

TEST_F(RaceOfficeUploadTest, OneGroupSendsItsRaceOfficeIdAndName)
{
    server->on(kPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    Open();
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    ClickListRow(window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    ASSERT_EQ(window->CheckListBoxgruppen->count(), 2);
    // Row 0 is the first group created, "Laser", the one with a RaceOffice ID.
    window->CheckListBoxgruppen->item(0)->setCheckState(Qt::Checked);
    TypeRaces();
    ClickActionButton(window, window->ActionRefresh);
    ClickActionButton(window, window->ActionSenttoRO);
    ASSERT_TRUE(window->GroupBoxSichtRO->isVisible()) << ui.shown.join('\n').toStdString();
    TypeLogin("trainer", "geheim");
    SendAndWait(2);
    ASSERT_EQ(server->requests.size(), 1);
    const QStringList lines = QString::fromLatin1(server->requests.first().body).split("\r\n");
    // A missing line gives an empty string, which splits into a single field, so the count of 12
    // then fails cleanly.
    const QStringList fields = lines.value(3).split(';');
    ASSERT_EQ(fields.size(), 12);
    // The ID set in SetUp; with all entries chosen, this field is empty instead.
    EXPECT_EQ(fields[0], "RO-LASER");
    EXPECT_TRUE(fields[2].startsWith("Laser")) << fields[2].toStdString();
}

} // namespace
