// The main road of a regatta in one run: entries of a one-design group, finishes entered race by race
// as the race window enters them, then the series result generated and shown in the real browser.

#include "core/keynames.h"
#include "core/racefile.h"
#include "races/finishing.h"
#include "support/testsupport.h"
#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/listselection.h"
#include "view/pagerequestfilter.h"

#include "browsertests.h"
#include "support/localeguard.h"

#include <QColor>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Waits for an asynchronous answer of the page, bounded.
template <class Ask>
QVariant PageAnswer(Ask ask)
{
    QVariant answer;
    bool arrived = false;
    QEventLoop loop;
    ask([&](const QVariant& value) {
        answer = value;
        arrived = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!arrived)
        loop.exec();
    return answer;
}

QString PlainText(QWebEngineView* view)
{
    return PageAnswer([view](auto done) {
               view->page()->toPlainText([done](const QString& text) { done(QVariant(text)); });
           }).toString();
}

// The natural widths of the page's pictures; 0 for a picture that did not load. Runs in the
// application's own script world, which the switched-off page scripts do not affect.
QString PictureWidths(QWebEngineView* view)
{
    return PageAnswer([view](auto done) {
               view->page()->runJavaScript(
                   QStringLiteral("Array.from(document.images).map(i => i.naturalWidth).join(',')"),
                   QWebEngineScript::ApplicationWorld, [done](const QVariant& value) { done(value); });
           }).toString();
}

void WritePicture(const QString& path)
{
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(QColor(Qt::red));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(picture.save(path, "JPG"));
}

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BrowserTestsLeftOut())
            GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
        locale.SetLocale(QLocale(QLocale::German, QLocale::Germany));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("road.zrg")}, ui);
        rf->Setkey(kStammdaten, "regatta", 0, 0, "Frühjahrspreis");
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        group = rf->NewWertungsgruppeID();
        rf->Setkey(group, "Name", 0, 0, "Laser");
        rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        const QStringList boats = {"Albatros", "Brise", "Condor", "Delphin"};
        for (int i = 0; i < boats.size(); ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(201 + i));
            rf->Setkey(id, "Bootsname", 0, 0, boats.at(i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, group + ";");
        }
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    ViewOptions SeriesOptions() const
    {
        ViewOptions options;
        options.listType = ListGesamtergebnis;
        options.entryMode = ModeNachWertungsgruppen;
        options.groupLines = {{group, GroupLineText(*rf, group), true}};
        options.raceSet = "1-3";
        options.bootsname = true;
        options.platz = true;
        options.punkte = true;
        return options;
    }
    // Loads the page in the web engine; false when the engine cannot run here.
    bool Show(WebEngineBrowser& browser, QWidget& host, const QString& page)
    {
        host.resize(900, 700);
        host.show();
        browser.Navigate(page);
        return browser.WaitReady(60000);
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString group;
    QStringList ids;
};

TEST_F(RoadTest, FinishesEnteredRaceByRaceGiveTheSeriesPageInTheBrowser)
{
    // Finishing orders (index into the boats): low points 4, 6, 9, 11 give Condor, Albatros, Brise, Delphin.
    const QList<QList<int>> orders = {{2, 0, 1, 3}, {0, 2, 3, 1}, {2, 1, 0, 3}};
    TRaceFinishing finishing(*rf);
    for (int race = 1; race <= 3; ++race) {
        ASSERT_TRUE(finishing.IsPlaceMode(race));
        for (int boat : orders.at(race - 1)) {
            ASSERT_EQ(finishing.FinishByPlace(ids.at(boat), race, 0), orders.at(race - 1).indexOf(boat) + 1);
        }
        EXPECT_TRUE(finishing.FillMeldungenOhneErgebnis(race, OpenListSort::NatSegelnr, QString()).isEmpty());
    }

    const GeneratedList list = GenerateList(SeriesOptions(), *rf, ListOutput::Html);
    ASSERT_TRUE(list.available);
    ASSERT_FALSE(list.pageFileName.isEmpty());
    ASSERT_FALSE(PageText(list).contains("ERROR")) << PageText(list).toStdString();
    ASSERT_EQ(list.gerg.size(), 4);
    const QString page = SaveGeneratedPage(list, rf->ProgramPath());

    QWidget host;
    WebEngineBrowser browser(&host);
    ASSERT_TRUE(Show(browser, host, page)) << "the web engine did not load a local page headless within 60 s";
    const QString shown = PlainText(browser.view());
    ASSERT_TRUE(shown.contains("Frühjahrspreis")) << shown.toStdString();
    QList<qsizetype> positions;
    for (const char* boat : {"Condor", "Albatros", "Brise", "Delphin"}) {
        positions.append(shown.indexOf(QString::fromUtf8(boat)));
        EXPECT_GE(positions.last(), 0) << boat;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << shown.toStdString();
}

// The flags of a list lie in the program folder's "Flaggen", the logos wherever the user keeps them:
// both must show in the local page, with the page's scripts off.
TEST_F(RoadTest, FlagsAndLogosOfALocalPageLoad)
{
    WritePicture(dir.file("Flaggen/GER.jpg"));
    QTemporaryDir logos;
    const QString logo = logos.filePath("clublogo.jpg");
    WritePicture(logo);
    const QString page = dir.file("tempE.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The logo's path is written as UTF-8, and the page says so: in a folder with umlauts it names the
    // file that is there.
    file.write(("<HTML><HEAD><META charset=\"utf-8\"></HEAD><BODY><img src=\"Flaggen/GER.jpg\" alt=\"\"><img src=\""
                + logo.toUtf8()
                + "\" alt=\"\"><script>document.title='ran'</script></BODY></HTML>"));
    file.close();

    QWidget host;
    WebEngineBrowser browser(&host);
    ASSERT_TRUE(Show(browser, host, page)) << "the web engine did not load a local page headless within 60 s";
    EXPECT_EQ(PictureWidths(browser.view()), "12,12");
    EXPECT_NE(browser.view()->title(), "ran");
}

// A logo path that is a web address: the page shows its local flag, and no request leaves the machine.
TEST_F(RoadTest, APageNeverReachesTheNetwork)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++connections;
        delete server.nextPendingConnection();
    });
    const QString remote = QStringLiteral("http://127.0.0.1:%1/logo.jpg").arg(server.serverPort());
    WritePicture(dir.file("Flaggen/AUT.jpg"));
    const QString page = dir.file("tempR.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<HTML><BODY><img src=\"Flaggen/AUT.jpg\" alt=\"\"><img src=\"" + remote.toUtf8()
                + "\" alt=\"\"><link rel=\"stylesheet\" href=\"" + remote.toUtf8() + ".css\"></BODY></HTML>"));
    file.close();

    QWidget host;
    WebEngineBrowser browser(&host);
    // Even with the engine's own guard switched off by mistake, the request filter keeps the page local.
    browser.view()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    ASSERT_TRUE(Show(browser, host, page)) << "the web engine did not load a local page headless within 60 s";
    EXPECT_EQ(PictureWidths(browser.view()), "12,0");
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(browser.RequestFilter().Blocked().contains(remote)) << browser.RequestFilter().Blocked().join(' ').toStdString();
}

TEST(PageRequestRule, OnlyLocalFilesInlineDataAndThePagesOwnSchemePass)
{
    const struct {
        const char* url;
        const char* pageScheme;
        bool allowed;
    } cases[] = {{"file:///tmp/Flaggen/GER.jpg", "file", true}, {"data:image/png;base64,AAAA", "file", true},
                 {"http://127.0.0.1/logo.jpg", "file", false}, {"https://example.org/x.css", "file", false},
                 {"ftp://host/f", "file", false},              {"FILE:///tmp/a.jpg", "file", true},
                 {"qrc:/logo.png", "qrc", true},               {"qrc:/logo.png", "file", false},
                 {"logo.jpg", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAllowedPageRequest(QUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.pageScheme)), c.allowed) << c.url;
}

} // namespace
