#pragma once
// A fake of the federation's SOAP service for tests, on the test HTTPS server at 127.0.0.1: it serves
// the service description, records every call with its operation, parameters and headers, and answers
// per operation with a canned string, a SOAP fault, an HTTP status or a delay.

#include "support/testhttpsserver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The federation's class list as the fakes answer "getklassen": the one class "LAS".
inline const QString kFakeOesvClassList =
    QStringLiteral("<Klassen><Klasse><KL_KLKBez>LAS</KL_KLKBez></Klasse></Klassen>");

struct FakeOesvCall {
    QString operation;
    QList<std::pair<QString, QString>> parameters; // in the order sent
    QByteArray soapAction;
    QByteArray contentType;
    QByteArray body;
    QString parameter(const QString& name) const;
    QStringList parameterNames() const;
};

struct FakeOesvAnswer {
    QString text{};        // the operation's string
    QString fault{};       // non-empty: a SOAP fault with this faultstring (HTTP 500)
    int httpStatus = 200;  // another status without a SOAP body
    int delayMs = 0;
    bool held = false;     // the answer waits until the test calls ReleaseHeld
    int trickleMs = 0;     // the answer goes out one byte each this many milliseconds
    bool asCdata = false;  // the string in a CDATA section instead of escaped text
    // The Content-Length sent, when not the body's: an oversized answer announced without pushing its
    // bytes through TLS.
    qsizetype announcedLength = -1;
};

class FakeOesvService {
public:
    FakeOesvService();
    bool listening() const { return server.listening(); }
    QString hostAndPort() const { return server.hostAndPort(); }
    // Writes the host into "zrg.ini" of the current program folder, so the program's clients find it.
    void Configure() const;

    // The answer per operation; an operation without one answers an empty string.
    QHash<QString, FakeOesvAnswer> answers;
    void answer(const QString& operation, const QString& text) { answers[operation].text = text; }
    // The endpoint the description names; by default this service's own.
    QString wsdlLocation;
    // Bytes of padding the description carries behind its end, to make it as large as wanted.
    qsizetype wsdlPadding = 0;
    // The Content-Length the description announces, when not its own.
    qsizetype wsdlAnnouncedLength = -1;
    QList<FakeOesvCall> calls;
    int wsdlFetches() const { return server.countFor("/service/oesv.wsdl"); }
    QStringList operations() const;
    // Held answers whose client still waits for them, and the release of all of them.
    int heldWaiting() const { return server.heldWaiting(); }
    void ReleaseHeld() { server.ReleaseHeld(); }

    TestHttpsServer server;
};
