#pragma once
// A small HTTPS server for tests: it listens on 127.0.0.1 only, with a certificate made when the test
// runs, records every request and answers through handlers the test sets per path. Clients trust it
// through TrustTestCertificate, which touches this test process only.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

// A self-signed certificate with the common name 127.0.0.1, made with the openssl tool in a temporary
// folder.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    bool valid() const { return !certificate.isNull() && !key.isNull(); }
    // Empty on failure; `error` then says why. `alternativeNames` as openssl's subjectAltName takes them
    // ("DNS:a.example,IP:127.0.0.2"); empty: the certificate has none.
    static TestCertificate Generate(QString* error = nullptr,
                                    const QString& alternativeNames = QStringLiteral("IP:127.0.0.1"));
};

// Adds the certificate to the trusted ones of this process's default TLS configuration.
void TrustTestCertificate(const QSslCertificate& certificate);

struct TestHttpRequest {
    QByteArray method;
    QByteArray path;     // without the query
    QByteArray rawQuery; // as it came, percent-encoding kept
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct TestHttpResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;          // the answer starts this much later
    bool held = false;        // the answer waits until the test calls ReleaseHeld
    int trickleMs = 0;        // the body goes out one byte each this many milliseconds
    bool closeWithoutAnswer = false;
    qsizetype announcedLength = -1; // the Content-Length sent, when not the body's
    bool resetAfterBody = false;    // the connection is broken off after the body instead of closed
    qsizetype chunkBytes = 0;       // above 0: the body goes out chunked, in chunks this large, its length never announced
};

class TestHttpsServer : public QObject {
    Q_OBJECT
public:
    explicit TestHttpsServer(const TestCertificate& certificate, QObject* parent = nullptr);
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:port", as a host setting.
    QString hostAndPort() const;
    QString baseUrl() const { return QStringLiteral("https://") + hostAndPort(); }

    // The handler for a path; paths without one get 404.
    void on(const QByteArray& path, std::function<TestHttpResponse(const TestHttpRequest&)> handler);
    QList<TestHttpRequest> requests;
    int countFor(const QByteArray& path) const;
    // Held answers whose client is still connected; one whose client hung up counts no more.
    int heldWaiting() const;
    // Sends every held answer whose client is still there.
    void ReleaseHeld();

private:
    struct HeldAnswer {
        QPointer<QSslSocket> socket;
        std::function<void()> send;
        bool hungUp = false;
    };
    void Serve(QSslSocket* socket);
    QList<std::shared_ptr<HeldAnswer>> m_held;
    QSslServer m_server;
    QHash<QByteArray, std::function<TestHttpResponse(const TestHttpRequest&)>> m_handlers;
};

// Processes events until `condition` holds or `timeoutMs` passed; true when it holds. A test asserts the
// result with a message naming what did not happen: going on after a wait that ran out only fails later
// where the cause no longer shows, or blocks in a box nobody closes.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// One certificate per test process, generated on first use and trusted by this process's clients.
const TestCertificate& TrustedTestCertificate();
// Another one, never trusted: a server using it must be refused.
const TestCertificate& UntrustedTestCertificate();
