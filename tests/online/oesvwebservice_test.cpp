/*
 * Tests the SOAP layer below the connector: what a call puts on the wire, how an answer is
 * unpacked, and how each failure is told. Most tests send real requests over HTTPS to a fake
 * service; a few hand bytes straight to the parser or the envelope builder. A proxy made with true
 * first reads the service's description and takes the endpoint from it, one made with false goes
 * straight to the address it is given. Results arrive through a callback on the event loop, except
 * that a cancel reports at once.
 */
#include "online/oesvwebservice.h"

#include "online/oesvconnector.h"

#include "core/zrgsettings.h"
#include "online/onlinelog.h"
#include "online/transferwatch.h"
#include "support/callguard.h"
#include "support/closedport.h"
#include "support/fakeoesvservice.h"
#include "support/testsupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

class SoapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        // Without a listening service the requests would fail for reasons that have nothing to do
        // with the test, so this ends it early.
        ASSERT_TRUE(service.listening());
        SetProgramFolder(dir.path());
        service.Configure();
        // Collects the log lines of the test, which are searched for passwords and envelopes.
        previous = SetOnlineLogSink([this](const QString& line) { log.append(line); });
    }
    void TearDown() override
    {
        SetOnlineLogSink(previous);
        SetProgramFolder(QString());
    }
    // `start` starts the call with the callback it is given and hands back its handle; a call whose wait
    // gives up first is cancelled as the function leaves.
    template <class Start>
    TSoapResult Run(Start start)
    {
        std::optional<TSoapResult> result;
        // Being declared after `result`, the guard is destroyed first, so a late answer cannot
        // write into a variable that is gone.
        const CallGuard call(start([&](const TSoapResult& r) { result = r; }));
        EXPECT_FALSE(result.has_value()); // always heard later, on the event loop
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }, 15000)) << "the call was not answered";
        return result.value_or(TSoapResult());
    }

    TempProgramDir dir;
    FakeOesvService service;
    QStringList log;
    TOnlineLogSink previous;
};

TEST_F(SoapTest, EachOperationSendsItsElementsInOrder)
{
    auto proxy = GetsoapserverPortType(true);
    // The names are compared in order, and they are not uniform: importregatten and setuser send
    // passwort where the others send password, and getperson has no login at all. The values cover
    // markup characters, umlauts, a member number beyond 32 bits and a whole XML document sent as
    // text.
    const struct {
        const char* operation;
        std::function<TSoapCallHandle(TSoapCallback)> call;
        QStringList names;
        QStringList values;
    } cases[] = {
        {"getregatten", [&](TSoapCallback cb) { return proxy->getregatten("clubuser", "geh<e>im&", "2024-01-01", cb); },
         {"username", "password", "date"}, {"clubuser", "geh<e>im&", "2024-01-01"}},
        {"getklassen", [&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); }, {"username", "password"}, {"u", "p"}},
        {"getyardstick", [&](TSoapCallback cb) { return proxy->getyardstick("u", "p", cb); }, {"username", "password"},
         {"u", "p"}},
        {"getperson", [&](TSoapCallback cb) { return proxy->getperson(1234567890123, "Müller", cb); }, {"adrid", "nachname"},
         {"1234567890123", "Müller"}},
        {"searchperson", [&](TSoapCallback cb) { return proxy->searchperson("u", "p", "Jürgen", "Öhl", cb); },
         {"username", "password", "vorname", "nachname"}, {"u", "p", "Jürgen", "Öhl"}},
        {"importregatten", [&](TSoapCallback cb) { return proxy->importregatten("u", "p", "<?xml version=\"1.0\"?><regatten/>", cb); },
         {"username", "passwort", "xml"}, {"u", "p", "<?xml version=\"1.0\"?><regatten/>"}},
        {"getclubs", [&](TSoapCallback cb) { return proxy->getclubs("u", "p", cb); }, {"username", "password"}, {"u", "p"}},
        {"setuser", [&](TSoapCallback cb) { return proxy->setuser("u", "p", "1", "2", "x", "y", cb); },
         {"username", "passwort", "userid", "useradrid", "userusername", "userpassword"}, {"u", "p", "1", "2", "x", "y"}},
        {"getpersonen", [&](TSoapCallback cb) { return proxy->getpersonen("u", "p", "2024-01-01", "A", cb); },
         {"username", "password", "date", "packages"}, {"u", "p", "2024-01-01", "A"}},
    };
    for (const auto& c : cases) {
        // Leaves only this row's call in the record, which the count and `first()` below rely on.
        service.calls.clear();
        service.answer(c.operation, QStringLiteral("Antwort ") + c.operation);
        const TSoapResult result = Run(c.call);
        SCOPED_TRACE(c.operation);
        EXPECT_TRUE(result.ok) << result.errorText.toStdString();
        EXPECT_EQ(result.answer, QStringLiteral("Antwort ") + c.operation);
        ASSERT_EQ(service.calls.size(), 1);
        const FakeOesvCall& call = service.calls.first();
        EXPECT_EQ(call.operation, c.operation);
        EXPECT_EQ(call.parameterNames(), c.names);
        QStringList values;
        for (const auto& p : call.parameters)
            values.append(p.second);
        EXPECT_EQ(values, c.values);
        // The quotation marks are part of the header value.
        EXPECT_EQ(call.soapAction, "\"urn:soapserverAction\"");
        EXPECT_EQ(call.contentType, "text/xml; charset=utf-8");
        EXPECT_TRUE(call.body.contains("xmlns:ns1=\"urn:oesv\"")) << call.body.toStdString();
        EXPECT_TRUE(call.body.contains("<ns1:" + QByteArray(c.operation) + ">"));
    }
    // The description is read once per proxy.
    EXPECT_EQ(service.wsdlFetches(), 1);
    // No line of the log carries a password or an envelope.
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains("geh<e>im")) << line.toStdString();
        EXPECT_FALSE(line.contains("Envelope")) << line.toStdString();
    }
}

TEST_F(SoapTest, AnswersAsEscapedTextCdataOrElements)
{
    // The document holds &amp; itself, so as escaped text it travels with two levels of escaping.
    // Only the outer one may be removed: the answer must still read 470 &amp; Co.
    const QString document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Klassen><Klasse><KL_KLKBez>470 &amp; Co"
                             "</KL_KLKBez></Klasse></Klassen>";
    auto proxy = GetsoapserverPortType(true);
    service.answer("getklassen", document);
    EXPECT_EQ(Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); }).answer, document);
    service.answers["getklassen"].asCdata = true;
    EXPECT_EQ(Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); }).answer, document);

    // Here the answer is not text but real elements below `return`; the parser has to write them
    // out again as text.
    const QByteArray nested =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<r><return><Regatten><Regatta><RH_No>1</RH_No></Regatta></Regatten></return></r></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>";
    const TSoapResult result = ParseSoapResponse(nested, 200);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.answer, "<Regatten><Regatta><RH_No>1</RH_No></Regatta></Regatten>");
}

TEST_F(SoapTest, FaultsStatusesGarbageAndDtdAreFailures)
{
    auto proxy = GetsoapserverPortType(true);
    // Looks up the answer at the time of the call, so changing `service.answers` between two runs
    // is enough.
    auto run = [&] { return Run([&](TSoapCallback cb) { return proxy->getyardstick("u", "p", cb); }); };
    service.answers["getyardstick"].fault = "Datenbank nicht erreichbar";
    TSoapResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.fault);
    EXPECT_TRUE(r.errorText.contains("Datenbank nicht erreichbar"));
    // A fault travels with HTTP status 500, and both the status and the fault mark are kept.
    EXPECT_EQ(r.httpStatus, 500);

    // A fresh answer clears the fault first, so that the status 503 alone is tested; a bare status
    // is a failure but not a fault.
    service.answers["getyardstick"] = FakeOesvAnswer();
    service.answers["getyardstick"].httpStatus = 503;
    r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fault);
    EXPECT_EQ(r.httpStatus, 503);

    EXPECT_FALSE(ParseSoapResponse("no xml at all", 200).ok);
    // Well-formed XML is not enough: without a SOAP envelope it is a failure.
    EXPECT_FALSE(ParseSoapResponse("<a/>", 200).ok);
    // The document defines an entity and uses it in the answer. It must be refused because of its
    // DTD, not expanded to "boom".
    const TSoapResult dtd = ParseSoapResponse(
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><r><return>&e;</return></r>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>",
        200);
    EXPECT_FALSE(dtd.ok);
    EXPECT_TRUE(dtd.errorText.contains("DTD"));
}

// Each failure is told once, in German, by its cause: a certificate refused, a connection refused, a
// server error with its status (also when its page is HTML with a DOCTYPE), an answer cut off, an answer
// that is no XML; never with the prefix twice, never with the English text of the network or XML layer.
TEST_F(SoapTest, EachFailureIsToldOnceByItsCause)
{
    // Stops in the middle of the answer text, with envelope, body and response still open.
    const QByteArray partial =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><ns1:getklassenResponse xmlns:ns1=\"urn:x\"><return>&lt;Klassen&gt;";
    TestHttpsServer raw(TrustedTestCertificate());
    // Has a certificate the client does not trust. Its handler would answer normally, so the
    // failure comes from the certificate alone.
    TestHttpsServer stranger(UntrustedTestCertificate());
    stranger.on("/soap", [](const TestHttpRequest&) { return TestHttpResponse{}; });
    const ClosedPort closed; // held by the test, so no other program listens there meanwhile
    ASSERT_NE(closed.port(), 0);
    const QString closedPort = QStringLiteral("https://127.0.0.1:") + QString::number(closed.port());
    // The rows "cut off" and "closed short" differ only in the last flag and must lead to the same
    // message. The last row breaks off the description instead of the answer, which is why it
    // alone sets wsdl.
    const struct {
        const char* what;
        TestHttpResponse response;
        QString base; // empty: `raw`
        bool wsdl;
        const char* message;
    } cases[] = {
        {"certificate", {}, stranger.baseUrl(), false,
         "Das Zertifikat des OeSV-Servers wird nicht anerkannt; es wurde keine Verbindung aufgebaut."},
        {"refused", {}, closedPort, false, "Keine Verbindung zum OeSV-Server: Er nimmt keine Verbindung an."},
        {"server error page",
         {500, "Internal Server Error", {{"Content-Type", "text/html"}},
          "<!DOCTYPE html><html><body><h1>500</h1></body></html>"},
         {}, false, "Der OeSV-Server antwortet mit dem HTTP-Status 500."},
        {"cut off", {200, "OK", {{"Content-Type", "text/xml"}}, partial, 0, false, 0, false, 100000, true}, {}, false,
         "Die Verbindung zum OeSV-Server brach ab, bevor seine Antwort vollständig war."},
        {"closed short", {200, "OK", {{"Content-Type", "text/xml"}}, partial, 0, false, 0, false, 100000, false}, {}, false,
         "Die Verbindung zum OeSV-Server brach ab, bevor seine Antwort vollständig war."},
        {"description cut off", {200, "OK", {}, "<definitions><service name=\"oesvService\">", 0, false, 0, false, 5000, true},
         {}, true, "Die Verbindung zum OeSV-Server brach ab, bevor seine Antwort vollständig war."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One server plays all rows without an address of their own; its handler is replaced each
        // time and returns the response of the current row.
        raw.on("/soap", [&](const TestHttpRequest&) { return c.response; });
        const QString base = c.base.isEmpty() ? raw.baseUrl() : c.base;
        // A new proxy for each row, as both the address and the use of the description change.
        auto proxy = GetsoapserverPortType(c.wsdl, base + "/soap");
        const TSoapResult r = Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorText, QString::fromUtf8(c.message));
        // Picks the code the way the result marks its failure, then checks that OeSVFailureMessage
        // passes the text on unchanged and puts no second sentence in front.
        const int code = r.unreadable ? OeSVUnreadable : OeSVUnreachable;
        const QString shown = OeSVFailureMessage(code, r.errorText);
        EXPECT_EQ(shown, r.errorText);
        EXPECT_LE(shown.count("OeSV-Server"), 1) << shown.toStdString();
    }

    // Bytes that are no XML: the reader's place in German, not its English text.
    const QString garbage = ParseSoapResponse("no xml at all", 200).errorText;
    EXPECT_TRUE(garbage.startsWith("Die Antwort des OeSV-Servers ist keine SOAP-Antwort. (kein lesbares XML ab Zeile 1"))
        << garbage.toStdString();
    // For an unreadable answer the general sentence comes first and the detail on a line of its
    // own, unlike the transport failures above, whose text is shown alone.
    EXPECT_EQ(OeSVFailureMessage(OeSVUnreadable, garbage), "Die Antwort des OeSV-Servers ist nicht lesbar.\n" + garbage);
    const QString cut = ParseSoapResponse(partial, 200).errorText;
    // "Premature" begins the English text the XML reader has for a document that ends too early.
    EXPECT_FALSE(cut.contains("Premature")) << cut.toStdString();
    // A fault the server sends with its status 500 is still its fault.
    const TSoapResult fault = ParseSoapResponse(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:Fault><faultstring>Wartung</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
        500);
    EXPECT_TRUE(fault.fault);
    EXPECT_EQ(fault.errorText, "Der OeSV-Server meldet einen Fehler: Wartung");
}

TEST_F(SoapTest, SilentServiceEndsWithinTheTimeOut)
{
    auto proxy = GetsoapserverPortType(true);
    // 300 is far below the 3000 ms the service waits, so the call has to end by itself. No
    // response has come by then, hence the HTTP status 0.
    proxy->timeOut = 300;
    service.answers["getklassen"].delayMs = 3000;
    const TSoapResult r = Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpStatus, 0);
    EXPECT_FALSE(r.errorText.isEmpty());
}

// Neither an answer nor the description is taken in when its announced length is beyond the size limit:
// it is refused before its body is read.
TEST_F(SoapTest, OversizedAnswersAndDescriptionsAreRefused)
{
    const struct {
        const char* what;
        bool largeAnswer;
        bool largeDescription;
    } cases[] = {{"answer", true, false}, {"description", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.answer("getklassen", QStringLiteral("klein"));
        // One byte more than the limit is the first length to be refused. Only the announced
        // length is large, the answer itself is a single word.
        service.answers["getklassen"].announcedLength = c.largeAnswer ? MaxAnswerBytes + 1 : -1;
        service.wsdlAnnouncedLength = c.largeDescription ? MaxAnswerBytes + 1 : -1;
        // The description is read once per proxy, so each row needs a new one to have it fetched
        // again.
        auto proxy = GetsoapserverPortType(true);
        const TSoapResult r = Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.unreadable);
        EXPECT_EQ(r.errorText, "Die Antwort des Servers ist zu groß.");
        EXPECT_TRUE(r.answer.isEmpty());
    }
}

TEST_F(SoapTest, TrickleEndsAtTheOverallDeadline)
{
    auto proxy = GetsoapserverPortType(true);
    // A piece every 30 ms never leaves a silence as long as this time-out, so only the overall
    // deadline of 800 can end the transfer.
    proxy->timeOut = 1000;
    proxy->deadline = 800;
    service.answer("getklassen", QString(1000, u'k'));
    service.answers["getklassen"].trickleMs = 30;
    const TSoapResult r = Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); });
    EXPECT_FALSE(r.ok);
    // Ending at the deadline is a failure with its own message and must not look like a cancel by
    // the user.
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.errorText, "Die Übertragung dauert zu lange und wurde beendet.");
}

TEST_F(SoapTest, ACancelledCallEndsAtOnceAsCancelled)
{
    auto proxy = GetsoapserverPortType(true);
    service.answers["getklassen"].delayMs = 5000;
    std::optional<TSoapResult> result;
    // Starts below zero, so that a value above 0 proves that progress was reported.
    qint64 progressed = -1;
    TSoapCallHandle call = proxy->getklassen("u", "p", [&](const TSoapResult& r) { result = r; });
    ASSERT_TRUE(call);
    // Should an assertion end the test early, the call must not answer into it afterwards.
    const auto endCall = qScopeGuard([&] { if (call) call->cancel(); });
    QObject::connect(call, &TSoapCall::progress, [&](qint64 done, qint64) { progressed = done; });
    ASSERT_TRUE(WaitUntil([&] { return !service.calls.isEmpty(); }, 15000)) << "the call never reached the service";
    EXPECT_GT(progressed, 0); // the request's bytes went out
    // The result is there directly after this line, without the event loop turning: a cancel calls
    // back at once.
    call->cancel();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->cancelled);
    call->cancel(); // over: nothing more is heard
}

TEST_F(SoapTest, EndpointOfTheDescriptionOnlyOnTheConfiguredHost)
{
    // This server's certificate is trusted, so a refusal can only come from the address and not
    // from the connection.
    TestHttpsServer other(TrustedTestCertificate());
    other.on("/service/soapserver/", [](const TestHttpRequest&) { return TestHttpResponse{}; });
    // Three endpoints to refuse: another server, the configured host and port over plain http, and
    // a foreign host name. The scheme thus counts as well as the host.
    for (const QString& location : {other.baseUrl() + "/service/soapserver/",
                                    QString("http://") + service.hostAndPort() + "/service/soapserver/",
                                    QString("https://federation.invalid/service/soapserver/")}) {
        service.wsdlLocation = location;
        auto proxy = GetsoapserverPortType(true);
        const TSoapResult r = Run([&](TSoapCallback cb) { return proxy->getklassen("u", "geheim", cb); });
        EXPECT_FALSE(r.ok) << location.toStdString();
        EXPECT_TRUE(r.errorText.contains("fremde Adresse")) << r.errorText.toStdString();
    }
    // Neither server has seen a call, so the login was not sent anywhere: the address is checked
    // before the request goes out.
    EXPECT_TRUE(other.requests.isEmpty());
    EXPECT_TRUE(service.calls.isEmpty());
}

TEST_F(SoapTest, PlainEndpointTouchesNoDescription)
{
    // With false the given address is the endpoint itself, so the call works without the
    // description ever being fetched.
    auto proxy = GetsoapserverPortType(false, service.server.baseUrl() + "/service/soapserver/");
    service.answer("getklassen", "x");
    EXPECT_EQ(Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); }).answer, "x");
    EXPECT_EQ(service.wsdlFetches(), 0);
    EXPECT_EQ(service.calls.size(), 1);
}

TEST_F(SoapTest, AddressComesFromTheSettingsWithHttpsByDefault)
{
    EXPECT_EQ(OeSVBaseUrl().toString(), "https://" + service.hostAndPort());
    // An empty scheme means https and http has to be named explicitly. Another scheme, an empty
    // host or a host containing a slash gives no address.
    const struct {
        const char* host;
        const char* scheme;
        const char* url;
    } cases[] = {{"oesv.example.org", "", "https://oesv.example.org"},
                 {"oesv.example.org", "http", "http://oesv.example.org"},
                 {"oesv.example.org", "ftp", ""},
                 {"", "", ""},
                 {"a/b", "", ""}};
    for (const auto& c : cases) {
        ZrgSettings settings;
        settings.WriteString("OeSV", "Host", c.host);
        settings.WriteString("OeSV", "Scheme", c.scheme);
        // The file has to be written before OeSVBaseUrl is called, which reads the stored
        // settings.
        settings.UpdateFile();
        QString error;
        const QUrl url = OeSVBaseUrl(&error);
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), QString(c.url)) << c.host << " " << c.scheme;
        // There is an error text exactly when there is no valid address.
        EXPECT_EQ(error.isEmpty(), url.isValid());
    }
    // Without a usable host every call ends with that message, without any contact.
    auto proxy = GetsoapserverPortType(true);
    const TSoapResult r = Run([&](TSoapCallback cb) { return proxy->getklassen("u", "p", cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.errorText.contains("kein Server")) << r.errorText.toStdString();
}

TEST(SoapEnvelope, ControlCharactersAreLeftOutOfTheDocument)
{
    // The literal is split after \x01 because B is a hex digit too and would otherwise become part
    // of the escape. XML 1.0 does not allow the character U+0001 but does allow the tab, so only
    // the first is left out.
    const QByteArray envelope = BuildSoapEnvelope("getperson", {{"nachname", QString("A\x01" "B\tC")}});
    EXPECT_TRUE(envelope.contains("<nachname>AB\tC</nachname>")) << envelope.toStdString();
    EXPECT_TRUE(envelope.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

} // namespace
