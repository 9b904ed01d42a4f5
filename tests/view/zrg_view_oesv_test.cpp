// "zum OeSV senden" from the results window, followed through the federation window's send page to a
// fake federation service of the test's own on 127.0.0.1.

#include "view/zrg_view.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "online/zrg_oesv.h"
#include "races/finishing.h"
#include "support/federationtest.h"
#include "support/resultswindowtest.h"
#include "support/programopeners.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "view/listgenerator.h"

#include "fakebrowser.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Follows a result from the results window into the federation window and on to a fake service
// that records its calls. SetUp registers the service, prepares a regatta with one group of two
// boats, and finishes two races; a test may still change the race file before it calls Open. After
// a list has been generated, the send action writes the XML file and opens the federation window,
// whose own button starts the transfer. Sends then picks the transfers out of the recorded calls,
// and ui.shown holds what the user was told.
class SendToFederationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a machine without openssl
        // reports this message rather than a row of failed connections.
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        UseFederationService(service);
        // These two answers are in place before any window opens. The answer to "importregatten"
        // is left to the test that sends, as it depends on the case.
        service.answer("getklassen", "<Klassen><Klasse><KL_KLKBez>LAS</KL_KLKBez></Klasse></Klassen>");
        service.answer("getregatten", "<Regatten/>");

        // The file name has two dots on purpose of the check further down: the output is looked
        // for as "herbst_*.xml", so the part before the first dot leads the XML file's name.
        dir.write("herbst.cup.zrg", "[STAMMDATEN]\r\n");
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("herbst.cup.zrg")}, ui);
        rf->Setkey(kStammdaten, "regatta", 0, 0, "Herbstpreis Wörthersee");
        // Index 2 of "regatta" is the number that goes into RH_No when the whole regatta is sent;
        // a group brings its own number instead.
        rf->Setkey(kStammdaten, "regatta", 2, 0, "4711");
        rf->Setkey(kStammdaten, "Zentral_Verbandsclub", 0, 0, "UYCX");
        rf->Setkey(kStammdaten, "Zentral_VerbandID", 0, 0, "UYCX");
        rf->Setkey(kStammdaten, "OeSV_Account", 0, 0, "verein");
        rf->Setkey(kStammdaten, "OeSV_PW", 0, 0, "geheim");
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        // Kept in a member because the group test later writes a number and a title into this
        // group.
        groupID = rf->NewWertungsgruppeID();
        const QString group = groupID;
        rf->Setkey(group, "Name", 0, 0, "Laser");
        rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        for (int i = 0; i < 2; ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "AUT");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(11 + i));
            rf->Setkey(id, "Steuermann", 0, 0, i == 0 ? "Grüner" : "Muster");
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, group + ";");
        }
        TRaceFinishing finishing(*rf);
        for (int race = 1; race <= 2; ++race)
            for (int i = 0; i < 2; ++i)
                finishing.FinishByPlace(ids.at(i), race, 0);
    }
    void TearDown() override
    {
        // The windows go first, while the fake service and the race file they work with are still
        // there; then the service is released and the program folder reset.
        delete federation.data();
        delete window.data();
        ReleaseFederationService();
        SetProgramFolder(QString());
    }

    void Open()
    {
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
    SetProgramOpeners(*window, *rf);
        ShowResultsWindow(window);
    }
    // Makes the overall list of races 1 to 2 for all entries. The assertion at the end leaves this
    // helper but not the calling test, which carries on after a failure here.
    void GenerateOverall()
    {
        ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
        ClickListRow(window->CheckListBoxMeldungen, ModeAlleMeldungen);
        window->EditWfs->clear();
        QTest::keyClicks(window->EditWfs, "1-2");
        ClickActionButton(window, window->ActionRefresh);
        ASSERT_FALSE(window->gerg.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    TZRGOeSV* FederationWindow() const
    {
        // Hidden federation windows are passed over, so a null result means that the user sees
        // none, not that none exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TZRGOeSV*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    QList<FakeOesvCall> Sends() const
    {
        QList<FakeOesvCall> sends;
        // The service records other operations as well; counting them would make a mere opening of
        // the window look like a transfer.
        for (const FakeOesvCall& call : service.calls)
            if (call.operation == "importregatten")
                sends << call;
        return sends;
    }

    TempProgramDir dir;
    FakeOesvService service;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList ids;
    QString groupID;
    QPointer<TZRGView> window;
    QPointer<TZRGOeSV> federation;
};

TEST_F(SendToFederationTest, ResultIsWrittenShownAndSentAndOnlyAnAcceptedSendSaysSent)
{
    Open();
    GenerateOverall();
    // Remembered before the send, to show afterwards that writing the XML did not put another file
    // in the list page's place.
    const QString page = window->htmlDateiName;
    ClickActionButton(window, window->ActionSendtoOeSV);
    federation = FederationWindow();
    ASSERT_TRUE(federation) << ui.shown.join('\n').toStdString();

    const QStringList files = QDir(dir.file("oesv")).entryList({"herbst_*.xml"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << QDir(dir.file("oesv")).entryList().join(',').toStdString();
    const QString path = QDir(dir.file("oesv")).filePath(files.first());
    // The file is decoded from the ANSI code page; the umlauts in "Wörthersee" and "Grüner" would
    // not compare equal if the bytes were read as UTF-8.
    const QString xml = FromAnsi(dir.read("oesv/" + files.first()));
    EXPECT_TRUE(xml.contains(" <RH_No>4711</RH_No> ")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<RH_Bezeichnung>Herbstpreis Wörthersee</RH_Bezeichnung>"));
    EXPECT_TRUE(xml.contains("<RC_Nachname>Grüner</RC_Nachname>"));
    EXPECT_EQ(window->htmlDateiName, page); // printing and saving keep the list page
    EXPECT_EQ(federation->senddatei, path);
    EXPECT_EQ(federation->PanelSendTop->text(), path);
    // The text widget returns lines ending in a plain newline, so both sides are brought to that
    // form before the comparison.
    EXPECT_EQ(federation->SendView->toPlainText().replace("\r\n", "\n"), QString(xml).replace("\r\n", "\n"));
    EXPECT_EQ(federation->PageControl->currentWidget(), federation->TabSenden);
    EXPECT_FALSE(federation->PageControl->isTabVisible(federation->PageControl->indexOf(federation->TabKalender)));
    EXPECT_FALSE(federation->SpeedButtonRegattaUebernehmen->isVisible());
    // The window may still be working after it opens, so the test waits up to 15 seconds for an
    // enabled button and no running work. The pointer is tested first because it turns null if the
    // window goes meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return federation && federation->BitBtnsenden->isEnabled() && !federation->Busy(); },
                          15000))
        << "the federation window was not ready to send";

    const struct {
        const char* answer;
        bool accepted;
    } cases[] = {{"Fehler: Regatta unbekannt", false}, {"Kein Fehler", true}};
    // The refused case has to run first: an accepted send hides the button, and a second click
    // would then have nothing to hit. The messages are cleared before the click so that the wait
    // below ends on this send's own message.
    for (const auto& c : cases) {
        service.answer("importregatten", c.answer);
        ui.shown.clear();
        QTest::mouseClick(federation->BitBtnsenden, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !federation->Busy() && !ui.shown.isEmpty(); }, 15000))
            << "sending ended without a message: " << c.answer;
        ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('\n').toStdString();
        EXPECT_EQ(ui.shown[0].contains("gesendet"), c.accepted) << ui.shown[0].toStdString();
        EXPECT_EQ(ui.shown[0].contains("nicht angenommen"), !c.accepted) << ui.shown[0].toStdString();
        // A refused file can be sent again; an accepted one is sent once per opening.
        EXPECT_EQ(federation->BitBtnsenden->isVisible(), !c.accepted);
    }
    const QList<FakeOesvCall> sends = Sends();
    // The refused and the accepted attempt both reached the service, and the loop checks that they
    // carried the same login and the same file.
    ASSERT_EQ(sends.size(), 2);
    for (const FakeOesvCall& send : sends) {
        EXPECT_EQ(send.parameter("username"), "verein");
        EXPECT_EQ(send.parameter("passwort"), "geheim");
        EXPECT_EQ(send.parameter("xml").replace("\r\n", "\n"), QString(xml).replace("\r\n", "\n"));
    }
}

TEST_F(SendToFederationTest, WithoutRegattaNumberTheFileIsShownButNeverSent)
{
    // An emptied regatta number appears in the XML as the word NULL, and this is the case in which
    // the send must stop.
    rf->Setkey(kStammdaten, "regatta", 2, 0, "");
    Open();
    GenerateOverall();
    ClickActionButton(window, window->ActionSendtoOeSV);
    federation = FederationWindow();
    ASSERT_TRUE(federation) << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(federation->SendView->toPlainText().contains(" <RH_No>NULL</RH_No> "));
    ASSERT_TRUE(WaitUntil([&] { return federation && federation->BitBtnsenden->isEnabled() && !federation->Busy(); },
                          15000))
        << "the federation window was not ready to send";
    ui.shown.clear();
    QTest::mouseClick(federation->BitBtnsenden, Qt::LeftButton);
    // Runs the event loop for a moment, so that a transfer started by mistake has a chance to
    // reach the service before the calls are counted.
    QTest::qWait(50);
    EXPECT_TRUE(ui.shown.value(0).startsWith("ACHTUNG: Datei enthält keine OeSV Regattanummer!"));
    EXPECT_FALSE(ui.shown.join('\n').contains("gesendet"));
    EXPECT_FALSE(federation->BitBtnsenden->isVisible());
    EXPECT_TRUE(Sends().isEmpty());
}

TEST_F(SendToFederationTest, GroupModeNeedsOneTickedGroupAndTheUsersYes)
{
    Open();
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    ClickListRow(window->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    ASSERT_EQ(window->CheckListBoxgruppen->count(), 1);
    window->CheckListBoxgruppen->item(0)->setCheckState(Qt::Checked);
    window->EditWfs->clear();
    QTest::keyClicks(window->EditWfs, "1-2");
    ClickActionButton(window, window->ActionRefresh);
    ASSERT_FALSE(window->gerg.isEmpty()) << ui.shown.join('\n').toStdString();

    // The No is queued before the click, ready for the question that the send action asks.
    ui.answers.push_back(CoreUi::Answer::No);
    ui.shown.clear();
    ClickActionButton(window, window->ActionSendtoOeSV);
    EXPECT_FALSE(FederationWindow());
    // Not even the output folder exists, so the question comes before anything is written.
    EXPECT_FALSE(QDir(dir.file("oesv")).exists());

    EXPECT_EQ(ui.shown, QStringList{"Die Gruppe: Laser (Class) soll zum OeSV übertragen werden!"});
    // With no group ticked the same message appears as for too many: the count has to be exactly
    // one.
    window->CheckListBoxgruppen->item(0)->setCheckState(Qt::Unchecked);
    ui.shown.clear();
    ClickActionButton(window, window->ActionSendtoOeSV);
    EXPECT_EQ(ui.shown.value(0), "Es darf nur einen Gruppe markiert sein!");
    EXPECT_FALSE(FederationWindow());

    // Yes: the regatta as the calendar take-over wrote it into the group.
    rf->Setkey(groupID, "Name", 0, 1, "815");
    rf->Setkey(groupID, "Name", 0, 3, "Laser Cup");
    window->CheckListBoxgruppen->item(0)->setCheckState(Qt::Checked);
    // The list is not refreshed after the number and title were changed, yet both are expected in
    // the XML, so they are read when sending. RH_No must be the group's 815 and not the regatta's
    // 4711 from SetUp.
    ClickActionButton(window, window->ActionSendtoOeSV);
    federation = FederationWindow();
    ASSERT_TRUE(federation) << ui.shown.join('\n').toStdString();
    EXPECT_FALSE(federation->RH_NULL);
    const QString xml = federation->SendView->toPlainText();
    EXPECT_TRUE(xml.contains(" <RH_No>815</RH_No> ")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(" <RH_Bezeichnung>Laser Cup</RH_Bezeichnung>"));
}

} // namespace
