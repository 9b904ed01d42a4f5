/*
 * Runs uploads against a local HTTPS server and checks what travels, which outcomes count as
 * success and what the uploader reports afterwards. A test first installs a handler for the
 * results path, then starts the upload and waits until the callback has stored the outcome, and
 * only then looks at the requests the server recorded and at the uploader's last status, error
 * code and text. Two tests need no server: they check how the protocol is cut from a URL and how a
 * log line is built.
 */
#include "online/httploader.h"

#include "online/onlinelog.h"
#include "support/httpsservertest.h"
#include "support/testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QByteArray kResultsPath = "/webservices/ostrel/2016/results.php";

class HttpUploaderTest : public HttpsServerTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base; without this wrapper SetUp would
        // carry on with no usable server.
        ASSERT_NO_FATAL_FAILURE(HttpsServerTest::SetUp());
        source = dir.filePath("result.csv");
        // The file object closes as SetUp returns, which flushes it, so an upload finds all the
        // bytes on disk.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    // Runs one upload to the test server and waits for its outcome.
    std::optional<bool> Upload(const QString& url, const QString& user = "dXNlcg==", const QString& pass = "cGFzcw==",
                               const QString& eid = "4711")
    {
        return UploadWith(uploader, url, user, pass, eid);
    }
    // Takes the uploader as an argument, so a test can use one that carries nothing over from an
    // earlier upload.
    std::optional<bool> UploadWith(CHttpUploader& with, const QString& url, const QString& user = "dXNlcg==",
                                   const QString& pass = "cGFzcw==", const QString& eid = "4711")
    {
        // Kept by the callback: an upload whose wait gives up is broken off as the function leaves, and
        // its end may still be heard after that.
        const auto result = std::make_shared<std::optional<bool>>();
        with.upload(url, user, pass, eid, source, [result](bool ok) { *result = ok; });
        const auto stop = qScopeGuard([&] { with.abort(); });
        EXPECT_TRUE(WaitUntil([&] { return result->has_value(); }, 15000)) << "the upload did not end";
        // The value is copied before the guard's abort runs, so the abort cannot change it. After
        // a wait that gave up it is empty, which equals neither true nor false, so the caller's
        // comparison fails as well.
        return *result;
    }
    QString Url() const { return server->baseUrl() + QString::fromLatin1(kResultsPath); }

    QTemporaryDir dir;
    CHttpUploader uploader;
    QString source;
    // The zero byte is added by count because a plain literal would end at it. The bytes after it
    // are not valid UTF-8, so a conversion to text on the way would change the body and show up in
    // the comparison.
    const QByteArray body = QByteArray("Info: \r\n[[[html]]]\r\n") + QByteArray(1, '\0') + "\xE4\xFF\x80 end";
};

TEST(HttpLoader, ProtocolIsTheTextBeforeTheFirstColonInItsOwnCase)
{
    // The last three cases all give an empty protocol: no colon, no text, and a colon with nothing
    // before it.
    const struct {
        const char* url;
        const char* protocol;
    } cases[] = {{"https://host/path", "https"}, {"HTTPS://host", "HTTPS"}, {"http://x:80/", "http"},
                 {"noscheme", ""},               {"", ""},                 {":rest", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CHttpLoader::getProtocol(c.url), QString(c.protocol)) << c.url;
}

TEST(HttpLoader, LogLineHasTimeDashesLevelAndText)
{
    QStringList lines;
    const TOnlineLogSink previous = SetOnlineLogSink([&](const QString& line) { lines.append(line); });
    httpLoaderLog("eins", 1);
    httpLoaderLog("zwei", 2);
    httpLoaderLog("drei", 3);
    httpLoaderLog("vier", 4);
    // Put back before the first assertion: a failing ASSERT leaves the function at once, and the
    // sink would go on pointing at a list that no longer exists.
    SetOnlineLogSink(previous);
    ASSERT_EQ(lines.size(), 4);
    const QRegularExpression format("^\\d\\d:\\d\\d:\\d\\d ---------- (.*): (.*)$");
    // Level 4 has no name, so its line reads "---------- : vier" and the first group captures
    // nothing.
    const QStringList levels = {"httpLoader Error", "httpLoader Warning", "httpLoader Verbose Debug", ""};
    const QStringList texts = {"eins", "zwei", "drei", "vier"};
    for (int i = 0; i < 4; ++i) {
        const QRegularExpressionMatch m = format.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1), levels[i]);
        EXPECT_EQ(m.captured(2), texts[i]);
    }
}

TEST_F(HttpUploaderTest, PostsTheFileBytesWithLoginAndEventInTheQuery)
{
    server->on(kResultsPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        r.body = "FEHLER: unbekanntes Event";
        return r;
    });
    // A status 200 counts as success whatever the body says; the body is kept for the message.
    EXPECT_EQ(Upload(Url(), "YSt iLw==", "cGFzcw+/", "4711"), true);
    ASSERT_EQ(server->requests.size(), 1);
    // The blank in the user value has to arrive as %20, since a bare "+" means a blank to one
    // decoder and a plus to another.
    const TestHttpRequest& request = server->requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kResultsPath);
    // Base64's "+", "/" and "=" are percent-encoded, so no form decoder turns "+" into a blank.
    EXPECT_EQ(request.rawQuery, "user=YSt%20iLw%3D%3D&pass=cGFzcw%2B%2F&eid=4711");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.headers.value("content-type"), "application/octet-stream");
    EXPECT_EQ(uploader.LastHttpResult(), 200);
    EXPECT_EQ(uploader.LastIdSocketErrorCode(), 0);
    EXPECT_EQ(uploader.LastHttpReponseString(), "FEHLER: unbekanntes Event");
}

// An empty event id drops the parameter altogether; no "eid=" without a value is sent.
TEST_F(HttpUploaderTest, WithoutEventIdOnlyTheLoginTravels)
{
    server->on(kResultsPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    EXPECT_EQ(Upload(Url(), "dQ==", "cA==", ""), true);
    ASSERT_EQ(server->requests.size(), 1);
    EXPECT_EQ(server->requests.first().rawQuery, "user=dQ%3D%3D&pass=cA%3D%3D");
}

TEST_F(HttpUploaderTest, AnyStatusOtherThan200FailsAndKeepsTheStatus)
{
    // 204 is a success in HTTP terms, yet only 200 counts here. The socket error code stays 0
    // because the server did answer, which tells a refusal from a broken connection.
    const struct {
        int status;
        const char* reason;
    } cases[] = {{500, "Internal Server Error"}, {404, "Not Found"}, {401, "Unauthorized"}, {204, "No Content"}};
    for (const auto& c : cases) {
        // The handler refers to the loop's current case, so it is installed anew in each round and
        // is good only for the upload within it.
        server->on(kResultsPath, [&](const TestHttpRequest&) {
            TestHttpResponse r;
            r.status = c.status;
            r.reason = c.reason;
            return r;
        });
        EXPECT_EQ(Upload(Url()), false) << c.status;
        EXPECT_EQ(uploader.LastHttpResult(), c.status);
        EXPECT_EQ(uploader.LastIdSocketErrorCode(), 0) << c.status;
    }
}

TEST_F(HttpUploaderTest, RedirectToAnotherHostIsNotFollowed)
{
    // This server's certificate is trusted on purpose: with an untrusted one a followed redirect
    // would fail in the handshake, and the empty request list would prove nothing.
    TestHttpsServer other(TrustedTestCertificate());
    other.on(kResultsPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    const QByteArray target = "https://127.0.0.1:" + QByteArray::number(other.port()) + kResultsPath;
    server->on(kResultsPath, [&](const TestHttpRequest&) {
        TestHttpResponse r;
        r.status = 302;
        r.reason = "Found";
        r.headers = {{"Location", target}};
        return r;
    });
    EXPECT_EQ(Upload(Url()), false);
    EXPECT_EQ(uploader.LastHttpResult(), 302);
    // A redirect followed would have been asked for before the upload ended.
    EXPECT_TRUE(other.requests.isEmpty());
}

TEST_F(HttpUploaderTest, SilentServerEndsWithTheReadTimeoutCode)
{
    server->on(kResultsPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        r.delayMs = 3000;
        return r;
    });
    // The limit of 300 ms runs out long before the answer due after 3000 ms. No status has arrived
    // by then, so the HTTP result is 0.
    uploader.setTimeOut(300);
    EXPECT_EQ(Upload(Url()), false);
    EXPECT_EQ(uploader.LastIdSocketErrorCode(), CHttpLoader::ReadTimeoutCode);
    EXPECT_EQ(uploader.LastHttpResult(), 0);
}

TEST_F(HttpUploaderTest, UntrustedCertificateIsRefused)
{
    // A certificate that could not be made would fail the upload too, for the wrong reason, so
    // that is ruled out first.
    ASSERT_TRUE(UntrustedTestCertificate().valid());
    TestHttpsServer stranger(UntrustedTestCertificate());
    stranger.on(kResultsPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    EXPECT_EQ(Upload(stranger.baseUrl() + QString::fromLatin1(kResultsPath)), false);
    EXPECT_EQ(uploader.LastIdSocketErrorCode(), int(QNetworkReply::SslHandshakeFailedError));
    // The handshake fails before any request is sent, so the query with the login never leaves the
    // uploader.
    EXPECT_TRUE(stranger.requests.isEmpty());
}

// A trusted certificate whose common name is the host but whose alternative names name other hosts is
// not the host's: where a certificate has alternative names, only they count. Nothing reaches such a
// server, the login least of all.
TEST_F(HttpUploaderTest, ATrustedCertificateCountsOnlyByItsAlternativeNames)
{
    const struct {
        const char* alternativeNames;
        bool accepted;
    } cases[] = {{"DNS:elsewhere.example", false},
                 {"IP:127.0.0.2", false},
                 {"DNS:127.0.0.1", false}, // an address is named by an address entry
                 {"DNS:elsewhere.example,IP:127.0.0.1", true},
                 {"", true}}; // without alternative names the common name stands
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alternativeNames);
        QString error;
        const TestCertificate certificate = TestCertificate::Generate(&error, QString::fromLatin1(c.alternativeNames));
        ASSERT_TRUE(certificate.valid()) << error.toStdString();
        // Trusted before the upload starts, so a refusal can only come from the names in the
        // certificate.
        TrustTestCertificate(certificate.certificate);
        TestHttpsServer named(certificate);
        ASSERT_TRUE(named.listening());
        named.on(kResultsPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
        // An uploader of the case's own: its server may have the port of an earlier case's, and an uploader
        // keeps the connection and its certificate check for a host and port.
        CHttpUploader own;
        EXPECT_EQ(UploadWith(own, named.baseUrl() + QString::fromLatin1(kResultsPath)), c.accepted);
        EXPECT_EQ(named.requests.size(), c.accepted ? 1 : 0);
        if (!c.accepted) {
            EXPECT_EQ(own.LastIdSocketErrorCode(), int(QNetworkReply::SslHandshakeFailedError));
            // The error code is the same as for an untrusted certificate; the message is what
            // names the cause.
            EXPECT_EQ(own.LastErrorText(), MsgCertificateOfAnotherHost.arg("127.0.0.1"));
        }
    }
}

TEST_F(HttpUploaderTest, ClosedConnectionFailsWithItsErrorNumber)
{
    server->on(kResultsPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        r.closeWithoutAnswer = true;
        return r;
    });
    EXPECT_EQ(Upload(Url()), false);
    EXPECT_NE(uploader.LastIdSocketErrorCode(), 0);
    // Neither 0 nor the timeout code, so a dropped connection can be told from a silent server.
    EXPECT_NE(uploader.LastIdSocketErrorCode(), CHttpLoader::ReadTimeoutCode);
}

TEST_F(HttpUploaderTest, PlainHttpAndBadAddressesAreRefusedWithoutContact)
{
    server->on(kResultsPath, [](const TestHttpRequest&) { return TestHttpResponse{}; });
    // One address for each rule: plain http, a foreign scheme, no host, and a login inside the
    // address. The first and last point at the running test server, so for them the empty request
    // list shows that no request arrived.
    for (const QString& url : {QString("http://") + server->hostAndPort() + QString::fromLatin1(kResultsPath),
                               QString("ftp://127.0.0.1/x"), QString("https:///nohost"),
                               QString("https://u:p@") + server->hostAndPort() + "/x"}) {
        EXPECT_EQ(Upload(url), false) << url.toStdString();
        EXPECT_FALSE(uploader.LastErrorText().isEmpty());
    }
    EXPECT_TRUE(server->requests.isEmpty());
}

TEST_F(HttpUploaderTest, NeitherLogNorErrorTextShowsTheLogin)
{
    server->on(kResultsPath, [](const TestHttpRequest&) {
        TestHttpResponse r;
        r.status = 500;
        r.reason = "Internal Server Error";
        return r;
    });
    const QString pass = "c2VjcmV0UGFzcw==";
    EXPECT_EQ(Upload(Url(), "dXNlck5hbWU=", pass), false);
    // The status 500 must have left a line, or first() would have nothing to return and the search
    // below would cover the error text alone.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().contains("httpLoader Warning: Exception occoured: ")) << log.first().toStdString();
    for (const QString& line : log + QStringList{uploader.LastErrorText()}) {
        // The "==" at the end is left off the search: in the query it would appear as %3D%3D, and
        // this shorter text finds both forms.
        EXPECT_FALSE(line.contains("c2VjcmV0UGFzcw")) << line.toStdString();
        EXPECT_FALSE(line.contains("pass=")) << line.toStdString();
    }
}

} // namespace
