#include "online/httpdownloader.h"

#include "support/httpsservertest.h"
#include "support/testsupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QByteArray kEventListPath = "/webservices/ostrel/2016/eventlist.php";

class HttpDownloaderTest : public HttpsServerTest {
protected:
    std::optional<bool> Download(const QString& url)
    {
        // Kept by the callback: a download whose wait gives up is broken off as the function leaves, and
        // its end may still be heard after that.
        const auto result = std::make_shared<std::optional<bool>>();
        downloader.download(url, "dXNlcg==", "cGFz+w==", "4711", [result](bool ok) { *result = ok; });
        const auto stop = qScopeGuard([&] { downloader.abort(); });
        EXPECT_TRUE(WaitUntil([&] { return result->has_value(); }, 15000)) << "the download did not end";
        return *result;
    }
    QString Url() const { return server->baseUrl() + QString::fromLatin1(kEventListPath); }

    CHttpDownloader downloader;
};

TEST_F(HttpDownloaderTest, GetsTheAnswerWithTheLoginInTheQuery)
{
    const QByteArray answer = QByteArray("[EVENT]\r\n") + QByteArray(1, '\0') + "\xE4\xFF";
    server->on(kEventListPath, [&](const TestHttpRequest&) {
        TestHttpResponse r;
        r.body = answer;
        return r;
    });
    EXPECT_EQ(Download(Url()), true);
    ASSERT_EQ(server->requests.size(), 1);
    EXPECT_EQ(server->requests[0].method, "GET");
    EXPECT_EQ(server->requests[0].rawQuery, "user=dXNlcg%3D%3D&pass=cGFz%2Bw%3D%3D&eid=4711");
    EXPECT_EQ(downloader.LastHttpResponseBytes(), answer);
}

// A moved service, a stranger's certificate, plain http and an answer beyond the size limit all fail,
// and neither the log nor the error text shows the login.
TEST_F(HttpDownloaderTest, RedirectStrangerPlainHttpAndOversizedAnswerFail)
{
    TestHttpsServer stranger(UntrustedTestCertificate());
    stranger.on(kEventListPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    int status = 302;
    QByteArray body;
    qsizetype announced = -1;
    server->on(kEventListPath, [&](const TestHttpRequest&) {
        TestHttpResponse r;
        r.status = status;
        r.reason = "X";
        r.headers = {{"Location", Url().toLatin1()}};
        r.body = body;
        r.announcedLength = announced;
        return r;
    });
    EXPECT_EQ(Download(Url()), false);
    EXPECT_EQ(downloader.LastHttpResult(), 302);
    EXPECT_EQ(server->requests.size(), 1); // not followed
    EXPECT_EQ(Download(stranger.baseUrl() + QString::fromLatin1(kEventListPath)), false);
    EXPECT_TRUE(stranger.requests.isEmpty());
    EXPECT_EQ(Download("http://" + server->hostAndPort() + QString::fromLatin1(kEventListPath)), false);
    EXPECT_EQ(server->requests.size(), 1);

    // Refused by its announced length, before the body is read.
    status = 200;
    body = "klein";
    announced = CHttpDownloader::MaxAnswerBytes + 1;
    EXPECT_EQ(Download(Url()), false);
    EXPECT_EQ(downloader.LastErrorText(), "Die Antwort des Servers ist zu groß.");
    EXPECT_TRUE(downloader.LastHttpResponseBytes().isEmpty());
    EXPECT_FALSE(downloader.LastErrorText().isEmpty());
    for (const QString& text : log + QStringList{downloader.LastErrorText()})
        EXPECT_FALSE(text.contains("cGFz")) << text.toStdString();
}

// An answer the connection loses before its end, by a reset or a close short of the length it announced,
// is a failed download with the transfer's own message, and none of it is handed on: an entry file cut at
// a section's end would otherwise import part of its entries without a word.
TEST_F(HttpDownloaderTest, AnAnswerCutShortIsAFailedDownload)
{
    const QByteArray entries = "[ENTRIES]\r\nh0;h1;\r\n1;RO-17;\r\n[/ENTRIES]\r\n";
    const struct {
        const char* what;
        QByteArray body;
        qsizetype announced;
        bool reset;
        bool ok;
        const char* message;
    } cases[] = {
        {"reset", QByteArray(138, 'x'), 100000, true, false,
         "Die Verbindung brach ab, bevor die Antwort des Servers vollständig war (138 von 100000 Bytes)."},
        {"closed", entries, entries.size() + 500, false, false,
         "Die Verbindung brach ab, bevor die Antwort des Servers vollständig war (41 von 541 Bytes)."},
        {"whole", entries, -1, false, true, ""},
        {"whole, then reset", entries, -1, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->on(kEventListPath, [&](const TestHttpRequest&) {
            TestHttpResponse r;
            r.body = c.body;
            r.announcedLength = c.announced;
            r.resetAfterBody = c.reset;
            return r;
        });
        EXPECT_EQ(Download(Url()), c.ok);
        // How much of a broken-off answer arrives before the break is the network's affair.
        const QString message = QString::fromUtf8(c.message);
        if (c.reset && !c.ok)
            EXPECT_TRUE(downloader.LastErrorText().startsWith(message.left(message.indexOf(u'(')))
                        && downloader.LastErrorText().endsWith(" von 100000 Bytes)."))
                << downloader.LastErrorText().toStdString();
        else
            EXPECT_EQ(downloader.LastErrorText(), message);
        EXPECT_EQ(downloader.LastHttpResponseBytes(), c.ok ? c.body : QByteArray());
        EXPECT_EQ(downloader.LastIdSocketErrorCode() != 0, !c.ok);
    }
}

// A server that keeps sending a byte now and then never trips the silence limit; the overall deadline
// ends the transfer all the same. A cancel ends it at once, without its answer.
TEST_F(HttpDownloaderTest, TrickleEndsAtTheDeadlineAndCancelEndsAtOnce)
{
    server->on(kEventListPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        r.body = QByteArray(2000, 'x');
        r.trickleMs = 40;
        return r;
    });
    downloader.setTimeOut(1000);
    downloader.setDeadline(700);
    qint64 progressed = 0;
    QObject::connect(&downloader, &CHttpLoader::progress, [&](qint64 done, qint64) { progressed = done; });
    EXPECT_EQ(Download(Url()), false);
    EXPECT_EQ(downloader.LastErrorText(), "Die Übertragung dauert zu lange und wurde beendet.");
    EXPECT_EQ(downloader.LastIdSocketErrorCode(), CHttpLoader::ReadTimeoutCode);
    EXPECT_TRUE(downloader.LastHttpResponseBytes().isEmpty());
    EXPECT_FALSE(downloader.LastCancelled());
    EXPECT_GT(progressed, 0); // what had come in was shown

    downloader.setDeadline(60000);
    const auto result = std::make_shared<std::optional<bool>>();
    downloader.download(Url(), "dXNlcg==", "cGFz", "", [result](bool ok) { *result = ok; });
    const auto stop = qScopeGuard([&] { downloader.abort(); });
    ASSERT_TRUE(WaitUntil([&] { return progressed > 0 && downloader.busy(); }, 15000))
        << "the trickling answer did not begin";
    downloader.abort();
    ASSERT_TRUE(WaitUntil([&] { return result->has_value(); }, 2000)) << "the cancelled download did not end";
    EXPECT_FALSE(**result);
    EXPECT_TRUE(downloader.LastCancelled());
    EXPECT_EQ(downloader.LastErrorText(), "Die Übertragung wurde abgebrochen.");
}

} // namespace
