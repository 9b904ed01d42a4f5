#pragma once
// Our own client of the federation's SOAP service: SOAP 1.1, rpc style with literal parts, UTF-8,
// namespace "urn:oesv", SOAPAction "urn:soapserverAction". Each operation sends one element named
// after it with one child per parameter and gives back the answer's single string (an XML document,
// an error word or a status text). Calls never block: the outcome arrives through a callback. Each
// call is bounded by a silence limit (`timeOut`), an overall deadline (`deadline`, the service
// description's fetch included) and the answer size of online/transferwatch.h, and can be cancelled
// through the handle it gives back.
//
// The service's address comes from "zrg.ini" (section "OeSV": "Host", a host name or IP address with
// an optional ":port", and "Scheme", "https" unless plain "http" is set explicitly). With the service
// description the endpoint is read from "/service/oesv.wsdl" (service "oesvService", port
// "soapserverPort") and accepted only on the configured scheme, host and port. Neither passwords nor
// envelopes are ever logged.

#include "online/transferwatch.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

struct TSoapResult {
    bool ok = false;     // an answer string arrived
    QString answer;      // the operation's string
    bool fault = false;  // the service answered with a SOAP fault
    int httpStatus = 0;  // 0 when no HTTP answer arrived
    QString errorText;   // why not ok: transport, description, fault or unreadable answer
    bool unreadable = false; // an answer came, but it is too large or no readable SOAP answer or description
    bool cancelled = false;  // the caller broke the call off
};
using TSoapCallback = std::function<void(const TSoapResult&)>;
using TSoapParameters = QList<std::pair<QString, QString>>;

inline const QString OesvNamespace = QStringLiteral("urn:oesv");
inline const QString OesvSoapAction = QStringLiteral("urn:soapserverAction");
inline const QString OesvWsdlPath = QStringLiteral("/service/oesv.wsdl");
inline const QString OesvEndpointPath = QStringLiteral("/service/soapserver/");

// The configured base ("scheme://host[:port]"); an invalid URL with `error` set when nothing usable
// is configured.
QUrl OeSVBaseUrl(QString* error = nullptr);

// The request envelope of an operation (exposed for tests of the wire format).
QByteArray BuildSoapEnvelope(const QString& operation, const TSoapParameters& parameters);
// The answer string of a response body, or the fault or reading error.
TSoapResult ParseSoapResponse(const QByteArray& body, int httpStatus);
// The endpoint named by a service description; empty with `error` set when there is none.
QString EndpointFromWsdl(const QByteArray& wsdl, QString* error);

// One running call as its caller sees it: the progress of its transfers, and a way to end it early.
// It is deleted once its callback has run.
class TSoapCall : public QObject {
    Q_OBJECT
public:
    // The callback hears a cancelled result at once; nothing happens when the call is over.
    void cancel();

Q_SIGNALS:
    // Bytes moved of the transfer under way and its total when known, else -1.
    void progress(qint64 done, qint64 total);
    // The callback has run (it may have started the next call already).
    void ended();

private:
    friend class soapserverPortType;
    TSoapCall(QObject* parent, TSoapCallback done, QDeadlineTimer deadline);
    void Finish(const TSoapResult& result);
    // Watches the reply now under way for this call.
    TTransferWatch* Follow(QNetworkReply* reply);

    TSoapCallback m_done;
    QDeadlineTimer m_deadline;
    QPointer<TTransferWatch> m_watch;
};
using TSoapCallHandle = QPointer<TSoapCall>;

class soapserverPortType : public QObject, public std::enable_shared_from_this<soapserverPortType> {
    Q_OBJECT
public:
    // With `useWsdl`, `address` is the service description and the endpoint must lie on `allowedBase`;
    // otherwise `address` is the endpoint itself.
    soapserverPortType(bool useWsdl, const QUrl& address, const QUrl& allowedBase);
    ~soapserverPortType() override;

    TSoapCallHandle getpersonen(const QString& username, const QString& password, const QString& date,
                                const QString& packages, TSoapCallback done);
    TSoapCallHandle getregatten(const QString& username, const QString& password, const QString& date,
                                TSoapCallback done);
    TSoapCallHandle getklassen(const QString& username, const QString& password, TSoapCallback done);
    TSoapCallHandle getyardstick(const QString& username, const QString& password, TSoapCallback done);
    TSoapCallHandle getperson(qint64 adrid, const QString& nachname, TSoapCallback done);
    TSoapCallHandle getclubs(const QString& username, const QString& password, TSoapCallback done);
    TSoapCallHandle searchperson(const QString& username, const QString& password, const QString& vorname,
                                 const QString& nachname, TSoapCallback done);
    TSoapCallHandle setuser(const QString& username, const QString& passwort, const QString& userid,
                            const QString& useradrid, const QString& userusername, const QString& userpassword,
                            TSoapCallback done);
    TSoapCallHandle importregatten(const QString& username, const QString& passwort, const QString& xml,
                                   TSoapCallback done);

    // Milliseconds without data after which a call gives up (default 30000).
    int timeOut = 30000;
    // Milliseconds a call may take as a whole.
    int deadline = DefaultTransferDeadlineMs;
    // The endpoint in use; empty until a service description was read.
    QUrl endpoint() const { return m_endpoint; }

    TSoapCallHandle Call(const QString& operation, const TSoapParameters& parameters, TSoapCallback done);

private:
    // `then` hears a failed result when no endpoint could be read, an ok one when it is known.
    void Resolve(TSoapCall* call, std::function<void(const TSoapResult&)> then);
    void Post(TSoapCall* call, const QString& operation, const TSoapParameters& parameters);

    QNetworkAccessManager* m_client;
    bool m_useWsdl;
    QUrl m_address;
    QUrl m_allowedBase;
    QUrl m_endpoint;
    bool m_resolving = false;
    QList<std::function<void(const TSoapResult&)>> m_waiting;
};

// A proxy: with UseWSDL through the service description (at Addr, or at its default place on the
// configured host), otherwise straight to the endpoint (Addr, or its default place). Calls of a proxy
// without a usable address end with an error result.
std::shared_ptr<soapserverPortType> GetsoapserverPortType(bool UseWSDL, const QString& Addr = QString());
