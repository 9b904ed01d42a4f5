#include "online/httpdownloader.h"

#include "support/httpsservertest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const QByteArray kPath = "/webservices/ostrel/2016/eventlist.php";

class HttpDownloaderTest : public HttpsServerTest {
protected:
    std::optional<bool> Download(const QString& url)
    {
        std::optional<bool> result;
        downloader.download(url, "dXNlcg==", "cGFz+w==", "4711", [&](bool ok) { result = ok; });
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }, 15000));
        return result;
    }
    QString Url() const { return server->baseUrl() + QString::fromLatin1(kPath); }

    CHttpDownloader downloader;
};

TEST_F(HttpDownloaderTest, GetsTheAnswerWithTheLoginInTheQuery)
{
    const QByteArray answer = QByteArray("[EVENT]\r\n") + QByteArray(1, '\0') + "\xE4\xFF";
    server->on(kPath, [&](const TestHttpRequest&) {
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
    stranger.on(kPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    int status = 302;
    QByteArray body;
    server->on(kPath, [&](const TestHttpRequest&) {
        TestHttpResponse r;
        r.status = status;
        r.reason = "X";
        r.headers = {{"Location", Url().toLatin1()}};
        r.body = body;
        return r;
    });
    EXPECT_EQ(Download(Url()), false);
    EXPECT_EQ(downloader.LastHttpResult(), 302);
    EXPECT_EQ(server->requests.size(), 1); // not followed
    EXPECT_EQ(Download(stranger.baseUrl() + QString::fromLatin1(kPath)), false);
    EXPECT_TRUE(stranger.requests.isEmpty());
    EXPECT_EQ(Download("http://" + server->hostAndPort() + QString::fromLatin1(kPath)), false);
    EXPECT_EQ(server->requests.size(), 1);

    status = 200;
    body = QByteArray(CHttpDownloader::MaxAnswerBytes + 1, 'x');
    EXPECT_EQ(Download(Url()), false);
    EXPECT_TRUE(downloader.LastHttpResponseBytes().isEmpty());
    EXPECT_FALSE(downloader.LastErrorText().isEmpty());
    for (const QString& text : log + QStringList{downloader.LastErrorText()})
        EXPECT_FALSE(text.contains("cGFz")) << text.toStdString();
}

} // namespace
