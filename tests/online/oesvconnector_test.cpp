/*
 * Runs the OeSV connector against a local fake web service and checks the code, the list and the
 * text that come out of each kind of answer. Requests are asynchronous: a test stores the fake's
 * answer, starts a request, waits until the callback has filled a local variable, and then looks
 * at what the service recorded. The shared connector, the program folder and the log sink outlive
 * a single test, so the fixture resets them before and after. Tests that concern the login use the
 * shared connector, the others build their own.
 */
#include "online/oesvconnector.h"

#include "online/onlinelog.h"
#include "online/transferwatch.h"
#include "support/callguard.h"
#include "support/closedport.h"
#include "support/fakeoesvservice.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Two people in one answer: the first has the fields the person test reads, the second has only a
// number and a surname. The one document thus also shows what a missing birth date becomes.
const QString kPerson = "<Personen><Person><AD_AdrID>12345</AD_AdrID><AD_Anrede>Frau</AD_Anrede>"
                        "<AD_Nachname>Muster</AD_Nachname><AD_Vorname>Anna</AD_Vorname><AD_LandId>AUT</AD_LandId>"
                        "<AD_Geburtsdatum>1990-05-17</AD_Geburtsdatum><ADYC_YCKBez>UYCX</ADYC_YCKBez><YC_Id>77</YC_Id>"
                        "<ADYC_AlteNummer>0</ADYC_AlteNummer><MA_Geschlecht>W</MA_Geschlecht></Person>"
                        "<Person><AD_AdrID>678</AD_AdrID><AD_Nachname>Beispiel</AD_Nachname></Person></Personen>";

class ConnectorTest : public ::testing::Test {
protected:
    // The program folder is set before the fake service is configured and before a connector is
    // asked for. Should the certificate assertion fail, GoogleTest skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        SetProgramFolder(dir.path());
        service.Configure();
        // Drops a shared connector left by an earlier test, so that the next request for it does
        // not hand back one with another login or address.
        releaseOeSVConnector();
        // The sink writes into this fixture's `log` and so must not stay installed once the
        // fixture is gone; TearDown puts the earlier one back.
        previous = SetOnlineLogSink([this](const QString& line) { log.append(line); });
    }
    void TearDown() override
    {
        releaseOeSVConnector();
        SetOnlineLogSink(previous);
        SetProgramFolder(QString());
    }
    // `start` starts the request with the callback it is given and hands back its call.
    template <class Reply, class Start>
    Reply Run(Start start)
    {
        // An optional tells "not answered yet" from a reply that happens to equal the default one,
        // which the wait below depends on.
        std::optional<Reply> reply;
        // The guard is declared after `reply` and so is destroyed first: a call that is still open
        // after the wait has given up ends before the variable it writes to is gone.
        const CallGuard call(start([&](const Reply& r) { reply = r; }));
        EXPECT_TRUE(WaitUntil([&] { return reply.has_value(); }, 15000)) << "the request was not answered";
        // After a time-out the caller gets a default reply; the failed expectation above has
        // already marked the test, and nothing reads an empty optional.
        return reply.value_or(Reply());
    }
    TOeSVReply<Coesv_MitgliedListe> Search(COeSVConnector& c, const QString& first, const QString& last)
    {
        // The reply type appears only inside the callback, where the compiler cannot deduce it, so
        // it is named here.
        return Run<TOeSVReply<Coesv_MitgliedListe>>([&](auto done) { return c.searchPerson(first, last, done); });
    }
    // The callback for sent results takes a code and a text instead of one reply object, so `Run`
    // does not fit. The text is dropped, and -1 comes back when no answer arrived in time.
    int SendRegatta(COeSVConnector& c, const QString& xml)
    {
        std::optional<int> code;
        const CallGuard call(c.sendRegatta(xml, false, [&](int result, const QString&) { code = result; }));
        EXPECT_TRUE(WaitUntil([&] { return code.has_value(); }, 15000)) << "the results sent were not answered";
        return code.value_or(-1);
    }

    TempProgramDir dir;
    FakeOesvService service;
    QStringList log;
    TOnlineLogSink previous;
};

TEST_F(ConnectorTest, ListRequestsGiveTheirCodes)
{
    auto connector = std::make_shared<COeSVConnector>("verein", "geheim");
    const struct {
        const char* answer;
        int code;
        // Entries expected in the list, for failed replies too: what was read before the error
        // stays. One Regatta followed by a foreign Klasse element gives OeSVUnreadable with one
        // entry, while a foreign root gives none.
        int items;
    } cases[] = {
        {"", OeSVNoAnswer, 0},
        {"LOGIN ERROR", OeSVLoginRefused, 0},
        {"LOGIN ERROR ", OeSVUnreadable, 0}, // not the error word: read as a document
        {"<Regatten/>", OeSVDone, 0},
        {"<Regatten><Regatta><RH_No>4711</RH_No><RH_Bezeichnung>Frühjahrsregatta; Wien</RH_Bezeichnung>"
         "<RH_YCKBez>UYCX</RH_YCKBez><RH_Datvon>2024-05-01</RH_Datvon><RH_KLKBez>LASER</RH_KLKBez>"
         "<RH_Type>YST</RH_Type><RH_Freigabeno>1</RH_Freigabeno></Regatta></Regatten>",
         OeSVDone, 1},
        {"<Regatten><Regatta><RH_No>1</RH_No></Regatta><Klasse/></Regatten>", OeSVUnreadable, 1},
        {"<Klassen/>", OeSVUnreadable, 0},
    };
    // An empty root element is a good answer without entries, whereas an empty text is no answer;
    // only the exact word LOGIN ERROR counts as a refused login.
    for (const auto& c : cases) {
        service.answer("getregatten", c.answer);
        const auto reply = Run<TOeSVReply<Coesv_RegattaListe>>(
            [&](auto done) { return connector->requestRegatten(QDate(2024, 1, 1), done); });
        EXPECT_EQ(reply.code, c.code) << c.answer;
        EXPECT_EQ(reply.list.size(), c.items) << c.answer;
    }
    // The QDate goes out as ISO text with leading zeros: 1 January 2024 becomes 2024-01-01.
    EXPECT_EQ(service.calls.last().parameter("date"), "2024-01-01");
    EXPECT_EQ(service.calls.last().parameter("username"), "verein");

    // Index 4 is the row with the full Regatta element. A row inserted above it would shift that
    // index and feed another answer to the field checks below.
    service.answer("getregatten", cases[4].answer);
    const auto reply = Run<TOeSVReply<Coesv_RegattaListe>>(
        [&](auto done) { return connector->requestRegatten(QDate(2024, 1, 1), done); });
    ASSERT_EQ(reply.list.size(), 1);
    const Coesv_RegattaDO& regatta = reply.list.at(0);
    EXPECT_EQ(regatta.RH_No, 4711);
    EXPECT_EQ(regatta.RH_Bezeichnung, "Frühjahrsregatta; Wien");
    EXPECT_EQ(regatta.RH_DatVon, QDate(2024, 5, 1));
    // The answer has no end date, and the missing element becomes a null date instead of repeating
    // the start date.
    EXPECT_TRUE(regatta.RH_DatBis.isNull());
    EXPECT_EQ(regatta.RH_Type, "YST");

    // The yardstick list has the same root, Klassen, as the class list and differs from it in the
    // name of its entries. The next answer puts a Klasse entry there and must be refused as
    // unreadable.
    service.answer("getyardstick", "<Klassen><Yardstick><YS_Klasse>Pirat</YS_Klasse><YS_Tiefwasser>113</YS_Tiefwasser>"
                                   "<YS_Neusiedlersee>112</YS_Neusiedlersee></Yardstick></Klassen>");
    const auto yardsticks = Run<TOeSVReply<Coesv_YardStickListe>>([&](auto done) { return connector->requestYardstick(done); });
    ASSERT_EQ(yardsticks.code, OeSVDone);
    ASSERT_EQ(yardsticks.list.size(), 1);
    EXPECT_EQ(yardsticks.list.at(0).YS_NeusiedlerSee, 112);
    service.answer("getyardstick", "<Klassen><Klasse><YS_Klasse>Pirat</YS_Klasse></Klasse></Klassen>");
    EXPECT_EQ(Run<TOeSVReply<Coesv_YardStickListe>>([&](auto done) { return connector->requestYardstick(done); }).code,
              OeSVUnreadable);

    service.answer("getklassen", "<Klassen><Klasse><KL_KLKBez>LAS</KL_KLKBez><KL_BEZ>Laser</KL_BEZ></Klasse></Klassen>");
    const auto klassen = Run<TOeSVReply<Coesv_KlassenListe>>([&](auto done) { return connector->requestKlassen(true, done); });
    ASSERT_EQ(klassen.list.size(), 1);
    EXPECT_EQ(klassen.list.at(0).KL_Bez, "Laser");
    // The answer carries no such element, and the number field then reads 0.
    EXPECT_EQ(klassen.list.at(0).KL_Oly, 0);
    // The same answer read with false gives an empty list: the class without a KL_Oly value is
    // kept with true and dropped with false.
    EXPECT_TRUE(
        Run<TOeSVReply<Coesv_KlassenListe>>([&](auto done) { return connector->requestKlassen(false, done); }).list.isEmpty());
}

TEST_F(ConnectorTest, PersonRequestsAndTheirCodes)
{
    auto connector = std::make_shared<COeSVConnector>("verein", "geheim");
    service.answer("searchperson", kPerson);
    // A first name of two letters is not turned down by the connector: the request goes out and
    // the fake's answer comes back as done.
    auto reply = Search(*connector, "An", "Muster");
    ASSERT_EQ(reply.code, OeSVDone);
    ASSERT_EQ(reply.list.size(), 2);
    const Coesv_MitgliedDO& anna = reply.list.at(0);
    EXPECT_EQ(anna.AD_AdrID, 12345);
    EXPECT_EQ(anna.AD_Vorname, "Anna");
    EXPECT_EQ(anna.AD_Geburtsd, QDate(1990, 5, 17));
    EXPECT_EQ(anna.ADYC_YCKBez, "UYCX");
    // The club's number stays text, unlike AD_AdrID, which becomes a number.
    EXPECT_EQ(anna.YC_ID, "77");
    EXPECT_EQ(anna.MA_Geschlecht, "W");
    // Without a birth date there is no date at all, never day zero.
    EXPECT_TRUE(reply.list.at(1).AD_Geburtsd.isNull());

    // In the last row the second person has an empty AD_AdrID. That makes the reply unreadable,
    // but the person read before it stays in the list, hence one item.
    const struct {
        const char* answer;
        int code;
        int items;
    } cases[] = {{"", OeSVNoAnswer, 0},
                 {"PARAMETER ERROR", OeSVParametersRefused, 0},
                 {"LOGIN ERROR", OeSVUnreadable, 0}, // the search does not know the login word
                 {"<Personen/>", OeSVDone, 0},
                 {"<Personen><Person><AD_AdrID>5</AD_AdrID></Person><Person><AD_AdrID></AD_AdrID></Person></Personen>",
                  OeSVUnreadable, 1}};
    for (const auto& c : cases) {
        service.answer("searchperson", c.answer);
        // This replaces the list that `anna` refers into, so `anna` must not be read from here on.
        reply = Search(*connector, "Anna", "");
        EXPECT_EQ(reply.code, c.code) << c.answer;
        EXPECT_EQ(reply.list.size(), c.items) << c.answer;
    }

    service.answer("getperson", kPerson);
    const auto person = Run<TOeSVReply<Coesv_MitgliedListe>>(
        [&](auto done) { return connector->requestPerson(12345, "Muster", done); });
    EXPECT_EQ(person.code, OeSVDone);
    // This request carries no login, only the member number and the surname, in that order.
    EXPECT_EQ(service.calls.last().parameterNames(), (QStringList{"adrid", "nachname"}));
    service.answer("getperson", "PARAMETER ERROR");
    // Only the search knows PARAMETER ERROR as a word of its own. Here it is read as a document,
    // and as it is no XML the reply is unreadable.
    EXPECT_EQ(Run<TOeSVReply<Coesv_MitgliedListe>>([&](auto done) { return connector->requestPerson(1, "X", done); }).code,
              OeSVUnreadable);
}

TEST_F(ConnectorTest, SentResultsAreAcceptedOnlyWithASuccessWord)
{
    auto connector = std::make_shared<COeSVConnector>("verein", "geheim");
    // A success word counts only in the right place. "Kein Fehler" is accepted at the start, even
    // after blanks, but not behind "Es ist ein Fehler aufgetreten:". "12 Ergebnisse geschrieben."
    // passes, while "0 Ergebnisse geschrieben, 12 Fehler" does not. Apart from a refused login,
    // what is not accepted ends as OeSVNoAnswer, the empty answer included.
    const struct {
        const char* answer;
        int code;
    } cases[] = {{"Kein Fehler", OeSVDone},
                 {"  Kein Fehler, 12 Ergebnisse", OeSVDone},
                 {"Regatta 4711: 12 Ergebnisse geschrieben.", OeSVDone},
                 {"GESCHRIEBEN", OeSVNoAnswer},
                 // Refusals that name a success word somewhere.
                 {"Fehler: Die Ergebnisse wurden nicht geschrieben.", OeSVNoAnswer},
                 {"Regatta 4711 unbekannt - nichts geschrieben", OeSVNoAnswer},
                 {"0 Ergebnisse geschrieben, 12 Fehler", OeSVNoAnswer},
                 {"Es ist ein Fehler aufgetreten: Kein Fehler-Code", OeSVNoAnswer},
                 {"Fehler: unbekannte Regatta", OeSVNoAnswer},
                 {"", OeSVNoAnswer},
                 {"LOGIN ERROR", OeSVLoginRefused}};
    for (const auto& c : cases) {
        service.answer("importregatten", c.answer);
        EXPECT_EQ(SendRegatta(*connector, "<regatten/>"), c.code) << c.answer;
    }
    // This operation calls its parameter passwort, not password as the list requests do.
    EXPECT_EQ(service.calls.last().parameter("passwort"), "geheim");
    EXPECT_EQ(service.calls.last().parameter("xml"), "<regatten/>");
}

TEST_F(ConnectorTest, TransportFailuresHaveTheirOwnCode)
{
    auto connector = std::make_shared<COeSVConnector>("verein", "geheim");
    // A fault reported by the service counts as unreachable, and its own words must survive in the
    // error text.
    service.answers["searchperson"].fault = "intern";
    auto reply = Search(*connector, "Anna", "Muster");
    EXPECT_EQ(reply.code, OeSVUnreachable);
    EXPECT_TRUE(reply.errorText.contains("intern"));

    service.answers["importregatten"].httpStatus = 502;
    EXPECT_EQ(SendRegatta(*connector, "<regatten/>"), OeSVUnreachable);

    // No server at all: the login check says so instead of calling the login wrong.
    const ClosedPort closed; // held by the test, so no other program listens there meanwhile
    ASSERT_NE(closed.port(), 0);
    ZrgSettings settings;
    // The address is stored before the shared connector is asked for, so the login check goes to
    // the closed port and not to the fake service.
    settings.WriteString("OeSV", "Host", QStringLiteral("127.0.0.1:") + QString::number(closed.port()));
    settings.UpdateFile();
    std::optional<int> code;
    QString text;
    const CallGuard call(getOeSVConnector()->checkUserCredentials("verein", "geheim", [&](int c, const QString& t) {
        code = c;
        text = t;
    }));
    ASSERT_TRUE(WaitUntil([&] { return code.has_value(); }, 15000)) << "the login check at a closed port did not end";
    EXPECT_EQ(*code, OeSVUnreachable);
    EXPECT_FALSE(text.isEmpty());
    // By now the log has seen a fault, a bad status and a refused connection; the password must
    // not show up in the lines of any of them.
    for (const QString& line : log)
        EXPECT_FALSE(line.contains("geheim")) << line.toStdString();
}

// The login check tells a service it could not reach from an answer it could not read, and both from
// a cancel; each with its own code and, for the first two, the window's message. An oversized answer or
// description is announced by its length, which is refused before any of its body is read.
TEST_F(ConnectorTest, LoginCheckFailuresHaveTheCodeOfTheirCause)
{
    // The row "fault" ends as unreachable, the two oversized ones as unreadable. A refused login
    // and a cancel have an empty messageStart, which means that no message may be shown.
    const struct {
        const char* what;
        FakeOesvAnswer answer;
        qsizetype wsdlAnnouncedLength;
        bool cancel;
        int code;
        const char* messageStart;
    } cases[] = {
        {"fault", {"", "Wartung"}, -1, false, OeSVUnreachable, "Der OeSV-Server meldet einen Fehler: Wartung"},
        {"oversized answer", {.text = "<Klassen/>", .announcedLength = MaxAnswerBytes + 1}, -1, false,
         OeSVUnreadable, "Die Antwort des OeSV-Servers ist nicht lesbar."},
        {"oversized description", {"<Klassen/>"}, MaxAnswerBytes + 1, false, OeSVUnreadable,
         "Die Antwort des OeSV-Servers ist nicht lesbar."},
        {"refused", {"LOGIN ERROR"}, -1, false, OeSVLoginRefused, ""},
        {"cancelled", {"<Klassen/>", "", 200, 5000}, -1, true, OeSVCancelled, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning the whole answer also clears the fault, the false length or the delay of the
        // row before.
        service.answers["getklassen"] = c.answer;
        service.wsdlAnnouncedLength = c.wsdlAnnouncedLength;
        // Without this the wait for the service's call further down would be satisfied by a call
        // from an earlier row, and the cancel could come too early.
        service.calls.clear();
        std::optional<int> code;
        QString text;
        const CallGuard call(getOeSVConnector()->checkUserCredentials("verein", "geheim", [&](int r, const QString& t) {
            code = r;
            text = t;
        }));
        // The cancel comes only once the service has the request, while its answer is held back
        // for 5000 ms, so it meets a call that is under way.
        if (c.cancel) {
            ASSERT_TRUE(WaitUntil([&] { return !service.calls.isEmpty(); }, 15000)) << "the check never called the service";
            ASSERT_TRUE(call.call());
            call.call()->cancel();
        }
        ASSERT_TRUE(WaitUntil([&] { return code.has_value(); }, 15000)) << "the login check did not end";
        EXPECT_EQ(*code, c.code);
        const QString message = OeSVFailureMessage(*code, text);
        // `strlen` counts bytes and `left` counts characters; the two agree only as long as
        // messageStart is plain ASCII.
        EXPECT_EQ(message.left(int(strlen(c.messageStart))), QString(c.messageStart)) << message.toStdString();
        // An empty messageStart would match any text in the comparison above, so emptiness is
        // checked on its own.
        EXPECT_EQ(message.isEmpty(), QString(c.messageStart).isEmpty());
    }
}

TEST_F(ConnectorTest, SharedConnectorFollowsTheLogin)
{
    EXPECT_EQ(setOeSVCredentials("verein", "geheim"), OeSVDone);
    const auto first = getOeSVConnector();
    EXPECT_EQ(setOeSVCredentials("verein", "geheim"), OeSVDone);
    // Setting the same login again keeps the shared connector; a changed password alone is enough
    // to replace it.
    EXPECT_EQ(getOeSVConnector(), first);
    setOeSVCredentials("verein", "anders");
    EXPECT_NE(getOeSVConnector(), first);

    // The check uses its own login and leaves the shared connector alone.
    const auto shared = getOeSVConnector();
    // The login check is made with a getklassen request, so its answer decides the outcome.
    service.answer("getklassen", "LOGIN ERROR");
    std::optional<int> code;
    CallGuard call(shared->checkUserCredentials("fremd", "falsch", [&](int c, const QString&) { code = c; }));
    ASSERT_TRUE(WaitUntil([&] { return code.has_value(); }, 15000)) << "the check of another login did not end";
    EXPECT_EQ(*code, OeSVLoginRefused);
    EXPECT_EQ(service.calls.last().parameter("username"), "fremd");
    EXPECT_EQ(getOeSVConnector(), shared);
    EXPECT_EQ(shared->userName(), "verein");
    service.answer("getklassen", kFakeOesvClassList);
    // The code of the first check has to go, or the next wait would end at once with the old
    // value.
    code.reset();
    // The guard takes over the second call, which is why it is not const in this test.
    call.Guard(shared->checkUserCredentials("verein", "anders", [&](int c, const QString&) { code = c; }));
    ASSERT_TRUE(WaitUntil([&] { return code.has_value(); }, 15000)) << "the check of the changed login did not end";
    EXPECT_EQ(*code, OeSVDone);
}

TEST_F(ConnectorTest, ARequestOutlivesAReplacedSharedConnector)
{
    setOeSVCredentials("verein", "geheim");
    service.answers["searchperson"].text = kPerson;
    // The delay keeps the answer pending while the shared connector is replaced below.
    service.answers["searchperson"].delayMs = 100;
    std::optional<int> code;
    const CallGuard call(getOeSVConnector()->searchPerson(
        "Anna", "Muster", [&](const TOeSVReply<Coesv_MitgliedListe>& r) { code = r.code; }));
    // The search was started through the connector that this call replaces. Its callback must
    // still be heard with a full answer, so a running request may not depend on the shared
    // connector staying the same.
    setOeSVCredentials("anderer", "login");
    ASSERT_TRUE(WaitUntil([&] { return code.has_value(); }, 15000)) << "the search of the replaced connector was not answered";
    EXPECT_EQ(*code, OeSVDone);
}

} // namespace
