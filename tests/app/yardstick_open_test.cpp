/*
 * Drives the yardstick table window the way a user reaches it, from the main window's menu and
 * from the entry list, with recorded answers in place of message boxes. The federation tests share
 * a fixture that starts a fake service and points the program at it: a test scripts the service's
 * reply, opens the window on its federation page, queues the answers and only then clicks the
 * download button. Results are read from the texts shown, the operations the service received and
 * the CSV file in the temporary program folder.
 */
#include "app/zrg_main.h"
#include "imports/zrg_yardstick.h"

#include "core/racefile.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"
#include "core/zrgsettings.h"
#include "online/oesvconnector.h"
#include "support/fakeoesvservice.h"
#include "support/federationtest.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QProgressBar>
#include <QTimer>
#include <QListWidget>
#include <QLocale>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainWindowYardstick, SucheYardstickOpensTheTableWindowOnItsSearchPage)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nyachtclub=YC\r\n\r\n[M 1]\r\nSegelnr=12\r\n\r\n");
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=13\r\n");
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    ASSERT_TRUE(main->MenuItemSucheYardstick->isEnabled());
    main->MenuItemSucheYardstick->trigger();
    ASSERT_FALSE(ZRGYardstick.isNull());
    EXPECT_TRUE(ZRGYardstick->isVisible());
    // trigger() has returned with the window still open, so this modal window is shown without a
    // nested event loop, which would have blocked the test here.
    EXPECT_TRUE(ZRGYardstick->isModal());
    EXPECT_EQ(ZRGYardstick->windowTitle(), QStringLiteral("Ostrel RS Yardstick"));
    EXPECT_EQ(ZRGYardstick->PageControl->currentWidget(), ZRGYardstick->TabSheetSuchen);
    ZRGYardstick->close();
    // The test runs no event loop of its own, so a deferred deletion must be delivered by hand
    // before the pointer can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ZRGYardstick.isNull()); // freed after each use
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

// The yardstick window opened from the main window's menu, with a regatta holding a federation login
// and the fake federation service.
class MainWindowYardstickFederation : public ::testing::Test {
protected:
    // A failed ASSERT in here skips the test body but not TearDown, which therefore has to cope
    // with a `main` that was never created.
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nOeSV_Account=verein\r\nOeSV_PW=geheim\r\n\r\n");
        SetProgramFolder(dir.path());
        ASSERT_TRUE(service.listening());
        UseFederationService(service);
    }
    // The main window goes first, while the service and the program folder it was opened with are
    // still in place.
    void TearDown() override
    {
        main.reset();
        ReleaseFederationService();
        SetProgramFolder(QString());
    }
    // Call it after service.answer(). The last check matters because a simulated click on a
    // disabled button does nothing, and the test would only run into its timeout.
    void OpenOnFederationPage()
    {
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        main->MenuItemSucheYardstick->trigger();
        ASSERT_FALSE(ZRGYardstick.isNull());
        ZRGYardstick->PageControl->setCurrentWidget(ZRGYardstick->TabSheetOeSV);
        ASSERT_TRUE(ZRGYardstick->SpeedButton2->isEnabled());
    }

    // Members are destroyed in reverse order, so the folder, the service and the recorded answers
    // outlive the main window declared last.
    TempProgramDir dir;
    FakeOesvService service;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

TEST_F(MainWindowYardstickFederation, TheDownloadGoesThroughTheFederationService)
{
    service.answer("getyardstick",
                   "<Klassen><Yardstick><YS_Klasse>Pirat</YS_Klasse><YS_Tiefwasser>113</YS_Tiefwasser>"
                   "<YS_Neusiedlersee>112</YS_Neusiedlersee></Yardstick><Yardstick><YS_Klasse>Korsar</YS_Klasse>"
                   "<YS_Tiefwasser>105</YS_Tiefwasser><YS_Neusiedlersee>104</YS_Neusiedlersee></Yardstick></Klassen>");
    OpenOnFederationPage();
    // The test below finds no text shown after a download ended while waiting, so no question
    // comes before the request is sent.
    ui.answers = {CoreUi::Answer::Yes, CoreUi::Answer::Yes};
    QTest::mouseClick(ZRGYardstick->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return ui.shown.contains("Import erfolgreich!"); }, 15000))
        << "the import did not succeed: " << ui.shown.join('|').toStdString();
    EXPECT_TRUE(service.operations().contains("getyardstick"));
    // split() also counts the empty rest after a final line end: two rows, each ended with CRLF,
    // give 3 parts.
    EXPECT_EQ(QString::fromLatin1(dir.read("yardstick/Ostrelngystdb.csv")).split("\r\n").size(), 3);
    EXPECT_TRUE(dir.read("yardstick/Ostrelngystdb.csv").contains(";Korsar;105"));
    EXPECT_EQ(ui.shown.last(), "Import erfolgreich!");
    EXPECT_FALSE(ZRGYardstick->ProgressBarOeSV->isVisible());
    ZRGYardstick->close();
}

TEST_F(MainWindowYardstickFederation, ClosingTheWindowWhileTheAnswerIsLateEndsTheDownload)
{
    service.answer("getyardstick", "<Klassen><Yardstick><YS_Klasse>Pirat</YS_Klasse><YS_Tiefwasser>113"
                                   "</YS_Tiefwasser><YS_Neusiedlersee>112</YS_Neusiedlersee></Yardstick></Klassen>");
    // The service takes the request but keeps its reply back until ReleaseHeld().
    service.answers["getyardstick"].held = true;
    OpenOnFederationPage();
    ui.answers = {CoreUi::Answer::Yes, CoreUi::Answer::Yes};
    // The user closes the window as soon as the service has the request, while its answer is still due.
    QTimer closer;
    // Noted while the window still exists; by the time of the check below it is gone.
    bool progressShown = false;
    // Polls every 10 ms. The pointer is tested first because the window may already be gone, and
    // the timer stops before the close so that the window is closed only once.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (ZRGYardstick && service.operations().contains("getyardstick")) {
            closer.stop();
            progressShown = ZRGYardstick->ProgressBarOeSV->isVisible();
            ZRGYardstick->close();
        }
    });
    // Started before the click, so the close comes even if the click does not return until the
    // download has ended.
    closer.start(10);
    QTest::mouseClick(ZRGYardstick->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([] { return ZRGYardstick.isNull(); }, 15000)) << "the yardstick window did not close";
    EXPECT_TRUE(progressShown);
    // The download ended with the window: the service sees its client hang up. The answer sent now
    // reaches nobody, and nothing follows the closed window.
    EXPECT_TRUE(WaitUntil([&] { return service.heldWaiting() == 0; }, 15000))
        << "the download still holds its connection after the window closed";
    service.ReleaseHeld();
    // Lets anything the released answer might still trigger arrive before the checks that nothing
    // did.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    EXPECT_FALSE(dir.read("yardstick/Ostrelngystdb.csv").contains("Pirat"));
}

// This race file holds no federation login, unlike the fixture's, and the download button is still
// expected to be enabled.
TEST(MainWindowYardstick, TheEntryListsYardstickTableOffersTheFederationDownloadToo)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nZentral_YSZFunktionen=Y\r\n\r\n[M 1]\r\nSegelnr=12\r\n\r\n");
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    main->ActionMeldungen->trigger();
    ASSERT_FALSE(ZRGMeldeliste.isNull());
    ZRGMeldeliste->RefreshFromRaceFile();
    ASSERT_EQ(ZRGMeldeliste->ListBox->count(), 1);
    ZRGMeldeliste->ListBox->setCurrentRow(0);
    bool downloadEnabled = false;
    // Replaces the modal run of the dialog, which would block the test: the window is shown, its
    // button read, and the dialog rejected at once.
    ZRGMeldeliste->RunYardstickDialog = [&](TZRGYardstick& w) {
        w.show();
        downloadEnabled = w.SpeedButton2->isEnabled();
        w.reject();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(ZRGMeldeliste->DetailEditor()->ButtonSuchenYSZ, Qt::LeftButton);
    // Stays false if the dialog was never run, so this check also proves that the button opened
    // it.
    EXPECT_TRUE(downloadEnabled);
    delete ZRGMeldeliste.data();
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

} // namespace
