/*
 * Sends SOAP requests to the federation's server and turns their outcomes into a TSoapResult for
 * the caller's callback. An operation such as getklassen goes through Call, which posts at once
 * when the endpoint is known and otherwise has Resolve read it from the service description first.
 * Post sends the envelope and hands a complete answer to ParseSoapResponse; TSoapCall::Finish then
 * delivers the result. Calls that start during a description fetch share it through m_waiting. The
 * caller may drop the proxy or the call early, so the reply handlers rely on shared holds on the
 * proxy and guarded pointers to the call.
 */
#include "online/oesvwebservice.h"

#include "core/zrgsettings.h"
#include "online/errlogger.h"
#include "online/httploader.h"
#include "online/transferwatch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kMsgNoHost = QStringLiteral("Für den OeSV ist kein Server eingestellt (\"zrg.ini\", Abschnitt \"OeSV\", "
                                          "Schlüssel \"Host\").");
const QString kMsgScheme = QStringLiteral("Für den OeSV-Server sind nur https und http möglich.");
const QString kMsgDtd = QStringLiteral("Die Antwort des OeSV-Servers enthält eine DTD.");
const QString kMsgNoBody = QStringLiteral("Die Antwort des OeSV-Servers ist keine SOAP-Antwort.");
const QString kMsgFault = QStringLiteral("Der OeSV-Server meldet einen Fehler: %1");
const QString kMsgHttp = QStringLiteral("Der OeSV-Server antwortet mit dem HTTP-Status %1.");
const QString kMsgNoEndpoint = QStringLiteral("Die Dienstbeschreibung des OeSV nennt keinen Endpunkt.");
const QString kMsgForeignEndpoint =
    QStringLiteral("Die Dienstbeschreibung des OeSV nennt eine fremde Adresse; sie wird nicht verwendet.");
const QString kMsgPlainHttp = QStringLiteral("OeSV-Server über http ohne Verschlüsselung eingestellt.");
const QString kMsgCutOff =
    QStringLiteral("Die Verbindung zum OeSV-Server brach ab, bevor seine Antwort vollständig war.");
const QString kMsgCertificate =
    QStringLiteral("Das Zertifikat des OeSV-Servers wird nicht anerkannt; es wurde keine Verbindung aufgebaut.");
const QString kMsgNoConnection = QStringLiteral("Keine Verbindung zum OeSV-Server.");
const QString kMsgRefused = QStringLiteral("Keine Verbindung zum OeSV-Server: Er nimmt keine Verbindung an.");
const QString kMsgHostNotFound = QStringLiteral("Keine Verbindung zum OeSV-Server: Der Server ist nicht zu finden.");
const QString kMsgClosed =
    QStringLiteral("Keine Verbindung zum OeSV-Server: Er hat die Verbindung ohne Antwort getrennt.");
const QString kMsgNotXml = QStringLiteral("%1 (kein lesbares XML ab Zeile %2, Spalte %3)");

// XML 1.0 has no place for most control characters; the service would refuse the whole document.
QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Drops the character rather than failing the call: "Ab", U+0001, "c" is sent as "Abc".
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            out.append(c);
    return out;
}

bool SameService(const QUrl& a, const QUrl& b)
{
    // A missing port counts as the scheme's default, so https without a port equals the same host
    // with port 443 but not with 8443. The path plays no part.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QNetworkRequest Request(const QUrl& url, int timeOut)
{
    QNetworkRequest request(url);
    // A redirect is not followed, so an envelope with its password goes only to the address given
    // here; a 302 comes back as a status other than 200 and is reported as such.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeOut);
    return request;
}

// The failure of a transfer its watch broke off; none while the transfer ended by itself.
std::optional<TSoapResult> BrokenOff(const TTransferWatch* watch)
{
    // A null watch counts like one still running: the reply is then judged by its own error and
    // status.
    if (!watch || watch->end() == TTransferEnd::Running)
        return std::nullopt;
    TSoapResult result;
    result.errorText = watch->endText();
    // An answer that is too large did come from the server, so it counts as unreadable; no other
    // end of the watch does.
    result.unreadable = watch->end() == TTransferEnd::TooLarge;
    result.cancelled = watch->end() == TTransferEnd::Cancelled;
    return result;
}

// The text of a network failure before any answer, one per cause, in words of its own: the network
// layer's texts are English.
QString TransportError(QNetworkReply* reply)
{
    switch (reply->error()) {
    // Both callers ask BrokenOff first, so a cancel through the watch is handled before this. What
    // remains is Qt giving up on a silent reply, which it can report as OperationCanceledError.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Der OeSV-Server antwortet nicht rechtzeitig.");
    case QNetworkReply::SslHandshakeFailedError:
        return kMsgCertificate;
    case QNetworkReply::ConnectionRefusedError:
        return kMsgRefused;
    case QNetworkReply::HostNotFoundError:
        return kMsgHostNotFound;
    case QNetworkReply::RemoteHostClosedError:
        return kMsgClosed;
    default:
        return kMsgNoConnection;
    }
}

// Whether an answer that began (a status came) was cut by its connection or is short of the length it
// announced.
bool CutOff(QNetworkReply* reply, qsizetype received)
{
    // A negative length is taken as not announced, and then only the reply's error can tell. With
    // 1000 bytes announced and 600 received, the answer is cut off even when the reply shows no
    // error.
    const qint64 announced = AnnouncedLength(reply);
    return IsConnectionError(reply->error()) || (announced >= 0 && received < announced);
}

// The XML reader's failure in words of its own: its texts are English.
QString NotXml(const QString& what, const QXmlStreamReader& reader)
{
    // `what` goes in first, so it must hold no placeholder such as %2 itself, or the line number
    // would land there too.
    return kMsgNotXml.arg(what).arg(reader.lineNumber()).arg(reader.columnNumber());
}

// The last hold on a proxy may be given up inside one of its own replies' signals; the proxy (and its
// network manager with that reply) must then go only once the signal is over.
template <class T>
void ReleaseLater(T held)
{
    // The lambda owns the hold, and the zero timer keeps the lambda until the event loop runs
    // again; destroying it then gives up the hold.
    QTimer::singleShot(0, [held = std::move(held)] {});
}

} // namespace

QUrl OeSVBaseUrl(QString* error)
{
    const ZrgSettings settings;
    const QString host = settings.ReadString(QStringLiteral("OeSV"), QStringLiteral("Host")).trimmed();
    // Lower case lets "HTTPS" pass the exact comparison below.
    QString scheme = settings.ReadString(QStringLiteral("OeSV"), QStringLiteral("Scheme")).trimmed().toLower();
    if (scheme.isEmpty())
        scheme = QStringLiteral("https");
    // Admits a host with an optional port and nothing after it: "host:8080" passes, "host/path"
    // and an empty setting fail. GetsoapserverPortType relies on this when it appends a path to
    // the base.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    if (!valid.match(host).hasMatch()) {
        if (error)
            *error = kMsgNoHost;
        return QUrl();
    }
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        if (error)
            *error = kMsgScheme;
        return QUrl();
    }
    return QUrl(scheme + QStringLiteral("://") + host, QUrl::StrictMode);
}

// The writer fills the byte array as UTF-8, the charset Post announces. It escapes values but
// takes names as they are, so operation and parameter names must be valid XML names.
QByteArray BuildSoapEnvelope(const QString& operation, const TSoapParameters& parameters)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument(QStringLiteral("1.0"));
    // Declared before the first element, both prefixes land on the Envelope and hold for
    // everything below it.
    writer.writeNamespace(kEnvelopeNs, QStringLiteral("SOAP-ENV"));
    writer.writeNamespace(OesvNamespace, QStringLiteral("ns1"));
    writer.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    writer.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    writer.writeStartElement(OesvNamespace, operation);
    // The parameter elements carry no namespace, unlike the operation around them, as rpc style
    // with literal parts wants it. They go out in list order.
    for (const auto& [name, value] : parameters)
        writer.writeTextElement(name, XmlSafe(value));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

// Walks the body once, collecting the first return part both as plain text and as copied XML.
// Apart from a DTD, which ends the reading at once, the verdict falls after the loop, and its
// order matters: broken XML, then a fault, then the status, then a missing response.
TSoapResult ParseSoapResponse(const QByteArray& body, int httpStatus)
{
    TSoapResult result;
    result.httpStatus = httpStatus;
    QXmlStreamReader reader(body);
    // Depth below Body: 1 the response or fault element, 2 the return or fault parts.
    int depth = -1;
    // For a response whose return holds "OK", depth is 0 at Body, 1 at the response and 2 at the
    // return, where "OK" is collected; it is back at -1 once Body has closed.
    bool inBody = false;
    bool sawResponse = false;
    bool inFault = false;
    bool inReturn = false;
    bool returnDone = false;
    bool returnHasElements = false;
    QString faultString;
    QString faultPart;
    QString returnText;
    QString returnXml;
    QXmlStreamWriter inner(&returnXml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            // A server error's page (HTML with its DOCTYPE) is told by its status.
            result.errorText = httpStatus == 200 ? kMsgDtd : kMsgHttp.arg(httpStatus);
            result.unreadable = httpStatus == 200;
            return result;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (!inBody) {
                if (reader.name() == QLatin1String("Body") && reader.namespaceUri() == kEnvelopeNs) {
                    inBody = true;
                    depth = 0;
                }
                continue;
            }
            ++depth;
            // The first element below Body alone decides between fault and response.
            if (depth == 1 && !sawResponse) {
                sawResponse = true;
                inFault = reader.name() == QLatin1String("Fault") && reader.namespaceUri() == kEnvelopeNs;
            } else if (depth == 2 && inFault) {
                faultPart = reader.name().toString();
            } else if (depth == 2 && !inFault && !returnDone && !inReturn) {
                // Only the first part below the response is read; returnDone keeps later parts out
                // of the answer.
                inReturn = true;
            } else if (inReturn && depth >= 3) {
                returnHasElements = true;
                inner.writeCurrentToken(reader);
            }
        } else if (token == QXmlStreamReader::EndElement && inBody) {
            // depth is still that of the closing element, since it is lowered at the end of this
            // branch. So the return's own end (2) stops the collecting without being copied, while
            // the ends of elements inside it (3 and deeper) are copied.
            if (inReturn && depth >= 3)
                inner.writeCurrentToken(reader);
            else if (inReturn && depth == 2) {
                inReturn = false;
                returnDone = true;
            }
            if (depth == 0)
                inBody = false;
            --depth;
        } else if (token == QXmlStreamReader::Characters && inBody) {
            // Text may arrive in several tokens, so both strings are appended to, not assigned.
            if (inFault && depth == 2 && faultPart == QLatin1String("faultstring"))
                faultString += reader.text();
            else if (inReturn) {
                // The reader has already resolved the escapes, so an XML document sent as an
                // escaped string comes out ready to parse. The copy in `inner` escapes the text
                // again, as text between real elements needs.
                if (depth == 2)
                    returnText += reader.text();
                inner.writeCurrentToken(reader);
            }
        }
    }
    // An empty body ends here too, because the reader reports a premature end of the document.
    if (reader.hasError()) {
        result.errorText = httpStatus == 200 ? NotXml(kMsgNoBody, reader) : kMsgHttp.arg(httpStatus);
        result.unreadable = httpStatus == 200;
        return result;
    }
    // Asked before the status, because SOAP 1.1 sends its faults with HTTP 500 and the fault's
    // text says more than the number.
    if (inFault) {
        result.fault = true;
        result.errorText = kMsgFault.arg(faultString.trimmed());
        return result;
    }
    if (httpStatus != 200) {
        result.errorText = kMsgHttp.arg(httpStatus);
        return result;
    }
    if (!sawResponse) {
        result.errorText = kMsgNoBody;
        result.unreadable = true;
        return result;
    }
    result.ok = true;
    // One element inside the return is enough to make the copied XML the answer. An empty return
    // is still ok and gives an empty answer.
    result.answer = returnHasElements ? returnXml : returnText;
    return result;
}

// Returns the location of the first address inside the expected service and port. Elements are
// matched by local name, so the description's prefixes do not matter. `error` must not be null and
// is written only on failure, so it has to be empty beforehand, as it is in Resolve.
QString EndpointFromWsdl(const QByteArray& wsdl, QString* error)
{
    QXmlStreamReader reader(wsdl);
    bool inService = false;
    bool inPort = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            *error = kMsgDtd;
            return QString();
        }
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            const QString nameAttribute = reader.attributes().value(QStringLiteral("name")).toString();
            // A service or port of another name sets its flag to false, so the addresses below it
            // are passed over.
            if (name == QLatin1String("service"))
                inService = nameAttribute == QLatin1String("oesvService");
            else if (name == QLatin1String("port") && inService)
                inPort = nameAttribute == QLatin1String("soapserverPort");
            else if (name == QLatin1String("address") && inPort)
                return reader.attributes().value(QStringLiteral("location")).toString().trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("service"))
                inService = false;
            else if (reader.name() == QLatin1String("port"))
                inPort = false;
        }
    }
    *error = reader.hasError() ? NotXml(QStringLiteral("Die Dienstbeschreibung des OeSV ist nicht lesbar."), reader)
                               : kMsgNoEndpoint;
    return QString();
}

// Without a description the endpoint is known from the start and Call never needs Resolve. The
// object gets no QObject parent, because a shared_ptr has to own it.
soapserverPortType::soapserverPortType(bool useWsdl, const QUrl& address, const QUrl& allowedBase)
    : m_client(new QNetworkAccessManager(this)), m_useWsdl(useWsdl), m_address(address), m_allowedBase(allowedBase)
{
    // Without a cookie jar no cookie is kept from one call to the next.
    m_client->setCookieJar(nullptr);
    if (!useWsdl)
        m_endpoint = address;
}

soapserverPortType::~soapserverPortType() = default;

// The names in the list become element names of the request, so they belong to the wire format and
// must keep their spelling. This holds for the operations below as well.
TSoapCallHandle soapserverPortType::getpersonen(const QString& username, const QString& password, const QString& date,
                                                const QString& packages, TSoapCallback done)
{
    return Call(QStringLiteral("getpersonen"),
                {{QStringLiteral("username"), username},
                 {QStringLiteral("password"), password},
                 {QStringLiteral("date"), date},
                 {QStringLiteral("packages"), packages}},
                std::move(done));
}

TSoapCallHandle soapserverPortType::getregatten(const QString& username, const QString& password, const QString& date,
                                                TSoapCallback done)
{
    return Call(QStringLiteral("getregatten"),
                {{QStringLiteral("username"), username},
                 {QStringLiteral("password"), password},
                 {QStringLiteral("date"), date}},
                std::move(done));
}

TSoapCallHandle soapserverPortType::getklassen(const QString& username, const QString& password, TSoapCallback done)
{
    return Call(QStringLiteral("getklassen"),
                {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}}, std::move(done));
}

TSoapCallHandle soapserverPortType::getyardstick(const QString& username, const QString& password, TSoapCallback done)
{
    return Call(QStringLiteral("getyardstick"),
                {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}}, std::move(done));
}

// Sends no user name or password, unlike the other operations; the number travels as decimal text,
// 1234 as "1234".
TSoapCallHandle soapserverPortType::getperson(qint64 adrid, const QString& nachname, TSoapCallback done)
{
    return Call(QStringLiteral("getperson"),
                {{QStringLiteral("adrid"), QString::number(adrid)}, {QStringLiteral("nachname"), nachname}},
                std::move(done));
}

TSoapCallHandle soapserverPortType::getclubs(const QString& username, const QString& password, TSoapCallback done)
{
    return Call(QStringLiteral("getclubs"),
                {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}}, std::move(done));
}

TSoapCallHandle soapserverPortType::searchperson(const QString& username, const QString& password,
                                                 const QString& vorname, const QString& nachname, TSoapCallback done)
{
    return Call(QStringLiteral("searchperson"),
                {{QStringLiteral("username"), username},
                 {QStringLiteral("password"), password},
                 {QStringLiteral("vorname"), vorname},
                 {QStringLiteral("nachname"), nachname}},
                std::move(done));
}

// The password element is spelled "passwort" here and in importregatten, but "password" in the
// operations above.
TSoapCallHandle soapserverPortType::setuser(const QString& username, const QString& passwort, const QString& userid,
                                            const QString& useradrid, const QString& userusername,
                                            const QString& userpassword, TSoapCallback done)
{
    return Call(QStringLiteral("setuser"),
                {{QStringLiteral("username"), username},
                 {QStringLiteral("passwort"), passwort},
                 {QStringLiteral("userid"), userid},
                 {QStringLiteral("useradrid"), useradrid},
                 {QStringLiteral("userusername"), userusername},
                 {QStringLiteral("userpassword"), userpassword}},
                std::move(done));
}

// The whole XML document travels as one string value, its markup escaped by the writer.
TSoapCallHandle soapserverPortType::importregatten(const QString& username, const QString& passwort, const QString& xml,
                                                   TSoapCallback done)
{
    return Call(
        QStringLiteral("importregatten"),
        {{QStringLiteral("username"), username}, {QStringLiteral("passwort"), passwort}, {QStringLiteral("xml"), xml}},
        std::move(done));
}

TSoapCallHandle soapserverPortType::Call(const QString& operation, const TSoapParameters& parameters,
                                         TSoapCallback done)
{
    // The deadline starts here and covers both transfers: with 60000 ms and a description fetch of
    // 20000 ms, 40000 ms are left for the post.
    auto* call = new TSoapCall(this, std::move(done), QDeadlineTimer(deadline));
    if (!m_address.isValid()) {
        // Heard on the event loop like every other outcome, never inside the caller's own handler.
        QTimer::singleShot(0, call, [call] {
            TSoapResult result;
            // The settings are read again for their message: the reading fills errorText when they
            // are at fault, while a valid base means that the proxy's own address was unusable.
            result.errorText = OeSVBaseUrl(&result.errorText).isValid() ? kMsgNoEndpoint : result.errorText;
            call->Finish(result);
        });
        return call;
    }
    if (!m_endpoint.isEmpty()) {
        Post(call, operation, parameters);
        return call;
    }
    // The lambda holds the proxy until the fetch is over, but the call only through a QPointer: a
    // call cancelled and deleted while waiting is found null, and nothing is sent for it.
    Resolve(call, [self = shared_from_this(), call = QPointer<TSoapCall>(call), operation,
                   parameters](const TSoapResult& resolved) {
        if (!call)
            return;
        if (!resolved.ok) {
            // Only the call that fetched the description can have cancelled it; for the others it failed.
            TSoapResult failure = resolved;
            failure.cancelled = false;
            call->Finish(failure);
        } else
            self->Post(call, operation, parameters);
    });
    return call;
}

// The first caller starts the fetch and later ones only queue, so one description serves them all.
// The fetch runs under the first call's watch and deadline, and cancelling that call fails the
// waiting ones too.
void soapserverPortType::Resolve(TSoapCall* call, std::function<void(const TSoapResult&)> then)
{
    m_waiting.append(std::move(then));
    if (m_resolving)
        return;
    m_resolving = true;
    QNetworkReply* reply = m_client->get(Request(m_address, timeOut));
    TTransferWatch* watch = call->Follow(reply);
    // The raw `this` holds because the entries in m_waiting own the proxy until this handler takes
    // them out.
    connect(reply, &QNetworkReply::finished, this, [this, reply, watch = QPointer<TTransferWatch>(watch)] {
        reply->deleteLater();
        // Cleared before the callbacks run, so that a call they start after a failure can fetch
        // again.
        m_resolving = false;
        TSoapResult resolved;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The watch is asked first, since a transfer it broke off also looks like a network error
        // and would hide the real cause. Status 0 means that no HTTP answer came.
        if (const std::optional<TSoapResult> broken = BrokenOff(watch)) {
            resolved = *broken;
        } else if (reply->error() != QNetworkReply::NoError && status == 0) {
            resolved.errorText = TransportError(reply);
        } else if (status != 200) {
            resolved.errorText = kMsgHttp.arg(status);
        } else if (const QByteArray wsdl = reply->readAll(); CutOff(reply, wsdl.size())) {
            resolved.errorText = kMsgCutOff;
        } else {
            QString error;
            // An empty or malformed location gives an invalid URL and is refused below, just like
            // one on another scheme, host or port: passwords will be posted to this endpoint.
            const QUrl endpoint(EndpointFromWsdl(wsdl, &error), QUrl::StrictMode);
            if (!error.isEmpty()) {
                resolved.errorText = error;
                resolved.unreadable = true;
            } else if (!endpoint.isValid() || !SameService(endpoint, m_allowedBase)) {
                resolved.errorText = kMsgForeignEndpoint;
                LogMessage(kMsgForeignEndpoint, 1);
            } else {
                // Kept for the life of the proxy, so later calls post directly. After a failure it
                // stays empty and the next call fetches again.
                m_endpoint = endpoint;
                resolved.ok = true;
            }
        }
        // Emptied before the loop, so a callback that starts a new call adds to a fresh list and
        // not to the one being walked. The local list also keeps the proxy alive meanwhile.
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& then : waiting)
            then(resolved);
        ReleaseLater(waiting);
    });
}

void soapserverPortType::Post(TSoapCall* call, const QString& operation, const TSoapParameters& parameters)
{
    if (m_endpoint.scheme() == QLatin1String("http"))
        LogMessage(kMsgPlainHttp, 2);
    QNetworkRequest request = Request(m_endpoint, timeOut);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    // SOAP 1.1 wants the action in double quotes.
    request.setRawHeader("SOAPAction", '"' + OesvSoapAction.toLatin1() + '"');
    QNetworkReply* reply = m_client->post(request, BuildSoapEnvelope(operation, parameters));
    TTransferWatch* watch = call->Follow(reply);
    // The proxy stays alive until its answer is in, even when its owner lets go of it meanwhile.
    connect(reply, &QNetworkReply::finished, this,
            [keep = shared_from_this(), reply, call = QPointer<TSoapCall>(call),
             watch = QPointer<TTransferWatch>(watch)]() mutable {
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                TSoapResult result;
                // Unlike in Resolve, a status other than 200 is no verdict yet: the body still
                // goes to ParseSoapResponse, which may find a fault in it.
                if (const std::optional<TSoapResult> broken = BrokenOff(watch))
                    result = *broken;
                else if (status == 0)
                    result.errorText = TransportError(reply);
                else if (const QByteArray body = reply->readAll(); CutOff(reply, body.size()))
                    result.errorText = kMsgCutOff;
                else
                    result = ParseSoapResponse(body, status);
                // A cancelled call has already reported: its pointer is null by now, or Finish
                // finds m_done empty.
                if (call)
                    call->Finish(result);
                // Moving empties the lambda's own hold, so the proxy cannot go while the reply is
                // still emitting; this is why the lambda is mutable.
                ReleaseLater(std::move(keep));
            });
}

// m_done doubles as the mark of a running call: once it has been taken, cancel and Finish do
// nothing.
TSoapCall::TSoapCall(QObject* parent, TSoapCallback done, QDeadlineTimer deadline)
    : QObject(parent), m_done(std::move(done)), m_deadline(deadline)
{
}

void TSoapCall::cancel()
{
    if (!m_done)
        return;
    // Taken first: the aborted reply may report its end at once, and must not be heard as a failure.
    const TSoapCallback done = std::exchange(m_done, {});
    // No watch exists while the call only waits for another call's fetch; that fetch then goes on.
    if (m_watch)
        m_watch->cancel();
    // Deletion is only scheduled, so the object still exists for the callback and for ended.
    deleteLater();
    TSoapResult cancelled;
    cancelled.errorText = MsgTransferCancelled;
    cancelled.cancelled = true;
    done(cancelled);
    Q_EMIT ended();
}

void TSoapCall::Finish(const TSoapResult& result)
{
    if (!m_done)
        return;
    // Taken out first, so a cancel from inside the callback does nothing; the local copy keeps the
    // callable alive while it runs.
    const TSoapCallback done = std::exchange(m_done, {});
    deleteLater();
    done(result);
    Q_EMIT ended();
}

// Runs once per transfer, so twice for a call that also fetches the description. m_watch then
// points to the newer transfer, the one cancel has to end, and both share one deadline.
TTransferWatch* TSoapCall::Follow(QNetworkReply* reply)
{
    m_watch = new TTransferWatch(reply, m_deadline);
    connect(m_watch, &TTransferWatch::progress, this, &TSoapCall::progress);
    return m_watch;
}

std::shared_ptr<soapserverPortType> GetsoapserverPortType(bool UseWSDL, const QString& Addr)
{
    const QUrl base = OeSVBaseUrl();
    // Stays empty when neither Addr nor a usable base exists; Call then reports why.
    QUrl address;
    if (!Addr.isEmpty())
        address = QUrl(Addr, QUrl::StrictMode);
    else if (base.isValid())
        address = QUrl(base.toString() + (UseWSDL ? OesvWsdlPath : OesvEndpointPath));
    // Without a configured base the given address takes its place, so the description may only
    // name an endpoint on its own scheme, host and port. The proxy must be made as a shared_ptr,
    // because Call and Post use shared_from_this.
    return std::make_shared<soapserverPortType>(UseWSDL, address, base.isValid() ? base : address);
}
