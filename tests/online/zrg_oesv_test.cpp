// The federation window driven as the user does, against the fake federation service.

#include "online/zrg_oesv.h"

#include "core/racefile.h"
#include "gui/zrgsettings.h"
#include "online/oesvconnector.h"
#include "support/fakeoesvservice.h"
#include "support/testsupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kKlassen = "<Klassen><Klasse><KL_KLKBez>LAS</KL_KLKBez></Klasse></Klassen>";
const QString kRegatten =
    "<Regatten><Regatta><RH_No>4711</RH_No><RH_Bezeichnung>Frühjahrsregatta; Wien</RH_Bezeichnung>"
    "<RH_YCKBez>UYCX</RH_YCKBez><RH_KLKBez>LASER</RH_KLKBez><RH_Type>YST</RH_Type></Regatta>"
    "<Regatta><RH_No>12</RH_No><RH_Bezeichnung>Herbst</RH_Bezeichnung><RH_YCKBez>YCA</RH_YCKBez>"
    "<RH_KLKBez>OPTI</RH_KLKBez><RH_Type>KR</RH_Type></Regatta></Regatten>";

class OeSVWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        service.Configure();
        {
            ZrgSettings settings;
            const QStringList hp = service.hostAndPort().split(':');
            settings.WriteString("Internet", "TestHost", hp.value(0));
            settings.WriteString("Internet", "TestPort", hp.value(1));
            settings.UpdateFile();
        }
        releaseOeSVConnector();
        service.answer("getklassen", kKlassen);
        service.answer("getregatten", kRegatten);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("t.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "verein");
        rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "geheim");
        rf->Setkey("STAMMDATEN", "Zentral_Verbandsclub", 0, 0, "uycx");
    }
    void TearDown() override
    {
        if (window)
            delete window.data();
        releaseOeSVConnector();
        SetProgramFolder(QString());
    }
    void Open()
    {
        window = new TZRGOeSV(*rf);
        window->Wospeichern = "Stammdaten";
        window->OnShowRegattaKalender();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        QTest::qWait(50);
        WaitUntil([&] { return window && !window->Busy(); }, 15000);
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
    grid->setCurrentCell(1, 1);
    QTest::mouseClick(window->SpeedButtonRegattaUebernehmen, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Du kannst nur Deinen Club (uycx) auswählen!"}));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 2, 0), "");

    // Searching in small letters finds the own club's regatta.
    window->EditSuchen->clear();
    QTest::keyClicks(window->EditSuchen, "wien");
    QTest::keyClick(window->EditSuchen, Qt::Key_Return);
    ASSERT_EQ(grid->rowCount(), 1);
    grid->setCurrentCell(0, 1);
    ui.shown.clear();
    QTest::mouseClick(window->SpeedButtonRegattaUebernehmen, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Regatta wurde übernommen"}));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 2, 0), "4711");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0), "Mixed");
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }, 5000));
}

TEST_F(OeSVWindowTest, AFailedFetchKeepsTheOldCacheAndSaysNotUpdated)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("oesv")));
    dir.write("oesv/OeSVKalender.csv", "1;Alt;UYCX;;;LASER;KR\r\n");
    service.answers["getregatten"].fault = "kaputt";
    Open();
    EXPECT_TRUE(ui.shown.contains("OeSV ZUgriff ist nicht möglich!")) << ui.shown.join('\n').toStdString();
    EXPECT_FALSE(ui.shown.contains("OeSV Kalender ist aktualisiert!"));
    EXPECT_EQ(dir.read("oesv/OeSVKalender.csv"), QByteArray("1;Alt;UYCX;;;LASER;KR\r\n"));
    ASSERT_EQ(window->StringGridKal->rowCount(), 1);
    EXPECT_EQ(window->StringGridKal->item(0, 1)->text(), "Alt");
}

TEST_F(OeSVWindowTest, SendingReportsSuccessOnlyWhenAcceptedAndNeverWithoutNumber)
{
    ASSERT_TRUE(QDir().mkpath(dir.file("oesv")));
    dir.write("oesv/r.xml", "<regatten/>\r\n");
    Open();
    window->SetSendFile(dir.file("oesv/r.xml"), true);
    window->OnShowSendenErgebnis();
    ASSERT_TRUE(WaitUntil([&] { return window->BitBtnsenden->isEnabled(); }, 10000));
    ui.shown.clear();
    QTest::mouseClick(window->BitBtnsenden, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.value(0).startsWith("ACHTUNG: Datei enthält keine OeSV Regattanummer!"));
    EXPECT_EQ(service.operations().count("importregatten"), 0);
    EXPECT_FALSE(window->BitBtnsenden->isVisible());

    const struct {
        const char* answer;
        bool sent;
    } cases[] = {{"Fehler: unbekannte Regatta", false}, {"Kein Fehler", true}};
    for (const auto& c : cases) {
        window->BitBtnsenden->show();
        window->SetSendFile(dir.file("oesv/r.xml"), false);
        service.answer("importregatten", c.answer);
        ui.shown.clear();
        QTest::mouseClick(window->BitBtnsenden, Qt::LeftButton);
        WaitUntil([&] { return !window->Busy(); }, 15000);
        ASSERT_EQ(ui.shown.size(), 1) << c.answer;
        EXPECT_EQ(ui.shown[0].contains("an den OeSV gesendet!"), c.sent) << ui.shown[0].toStdString();
        EXPECT_EQ(window->BitBtnsenden->isVisible(), !c.sent);
    }
}

} // namespace
