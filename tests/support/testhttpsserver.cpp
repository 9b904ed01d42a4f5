/*
 * Runs a loopback HTTPS server on the event loop of the test that made it, and makes the
 * certificates it presents. A connection's bytes gather in a buffer until one whole request is
 * there; it is recorded and passed to the handler of its path, and the returned response decides
 * when and how the answer goes out. A connection carries one request. The server has no thread of
 * its own, so a test must keep events going, as WaitUntil does, or nothing is accepted or
 * answered.
 */
#include "support/testhttpsserver.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

TestCertificate TestCertificate::Generate(QString* error, const QString& alternativeNames)
{
    TestCertificate result;
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
    const QString certFile = dir.filePath(QStringLiteral("cert.pem"));
    // The key is written without a passphrase, since the QSslKey below is given none, and on an
    // elliptic curve, as the QSsl::Ec there expects.
    QStringList arguments = {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes"),
                             QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-keyout"), keyFile,
                             QStringLiteral("-out"), certFile, QStringLiteral("-days"), QStringLiteral("2"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")};
    if (!alternativeNames.isEmpty())
        arguments << QStringLiteral("-addext") << QStringLiteral("subjectAltName=") + alternativeNames;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished also returns false when the program could not be started; errorString then
    // carries the reason, as there is no error output.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError()) +
                     openssl.errorString();
        return result;
    }
    QFile cert(certFile);
    QFile key(keyFile);
    if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        result.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
        result.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    }
    // A file that did not open or parse leaves its half of the result null, which valid() reports.
    if (!result.valid() && error)
        *error = QStringLiteral("certificate or key unreadable");
    return result;
}

// New TLS connections take the default configuration, so this has to run before a client connects.
void TrustTestCertificate(const QSslCertificate& certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

TestHttpsServer::TestHttpsServer(const TestCertificate& certificate, QObject* parent) : QObject(parent)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate.certificate);
    configuration.setPrivateKey(certificate.key);
    // Clients are asked for no certificate; their own check of the server's certificate is not
    // affected.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (m_server.hasPendingConnections())
            if (auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection()))
                Serve(socket);
    });
    // Port 0 lets the system pick a free port, so several servers can run side by side. A failed
    // listen shows only through listening().
    m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

QString TestHttpsServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(port());
}

// Setting a path again replaces its handler from the next request on. The path is given without a
// query, because Serve cuts that off before the lookup.
void TestHttpsServer::on(const QByteArray& path, std::function<TestHttpResponse(const TestHttpRequest&)> handler)
{
    m_handlers.insert(path, std::move(handler));
}

// Requests count once they are complete, whether or not an answer followed, and those with
// different queries count together.
int TestHttpsServer::countFor(const QByteArray& path) const
{
    int count = 0;
    for (const TestHttpRequest& request : requests)
        count += request.path == path ? 1 : 0;
    return count;
}

// The buffer and the answered flag are shared pointers because the lambda below runs once per
// arriving piece, long after this call has returned.
void TestHttpsServer::Serve(QSslSocket* socket)
{
    auto buffer = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    // Without this the socket would live on as long as the server that owns it.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer, answered] {
        buffer->append(socket->readAll());
        // Bytes after the first request are read but ignored; every answer with a head announces
        // "Connection: close".
        if (*answered)
            return;
        // A piece may end anywhere, so nothing is parsed before the blank line that ends the
        // headers has come.
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        TestHttpRequest request;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        // "GET /a?x=1 HTTP/1.1" gives the method GET, the path /a and the raw query x=1. value()
        // yields an empty array where a part is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype mark = target.indexOf('?');
        request.path = mark < 0 ? target : target.left(mark);
        request.rawQuery = mark < 0 ? QByteArray() : target.mid(mark + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Trimming also drops the carriage return that splitting at the line feed leaves. A
            // repeated name keeps its last value.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 bytes are the blank line's mark. With headEnd 100 and a length of 10 the body is
        // bytes 104 to 113, so the buffer must hold 114.
        if (buffer->size() - (headEnd + 4) < length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        *answered = true;
        // Recorded before the handler runs, so a handler that calls countFor already finds its own
        // request counted.
        requests.append(request);
        // This is a copy, so a handler may replace itself through on() while it runs; for an
        // unknown path it is empty and tests false.
        const auto handler = m_handlers.value(request.path);
        TestHttpResponse response;
        if (handler) {
            response = handler(request);
        } else {
            response.status = 404;
            response.reason = "Not Found";
        }
        // The answer may go out long after this point, when the client has hung up and the socket
        // is deleted; the guarded pointer is null then.
        QPointer<QSslSocket> guarded(socket);
        auto send = [guarded, response] {
            if (!guarded)
                return;
            if (response.closeWithoutAnswer) {
                guarded->abort();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
            for (const auto& [name, value] : response.headers)
                out += name + ": " + value + "\r\n";
            QByteArray body = response.body;
            if (response.chunkBytes > 0) {
                out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
                body.clear();
                // A body of 10 bytes with chunkBytes 4 goes out as chunks of 4, 4 and 2 bytes,
                // then the empty chunk that ends it. Sizes are hexadecimal, so 26 bytes are
                // announced as 1a.
                for (qsizetype at = 0; at < response.body.size(); at += response.chunkBytes) {
                    const QByteArray chunk = response.body.mid(at, response.chunkBytes);
                    body += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
                }
                body += "0\r\n\r\n";
            } else {
                // Announcing 100 for a body of 10 bytes lets a client see the connection end 90
                // bytes short. Zero counts as an announced length; only a negative value means the
                // body's own.
                const qsizetype announced =
                    response.announcedLength >= 0 ? response.announcedLength : response.body.size();
                out += "Content-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
            }
            if (response.trickleMs <= 0) {
                guarded->write(out + body);
                if (!response.resetAfterBody) {
                    // Closing this way lets the queued bytes go out first; abort() would drop
                    // them.
                    guarded->disconnectFromHost();
                    return;
                }
                // Broken off once the bytes are out, without the TLS close.
                QObject::connect(guarded, &QSslSocket::encryptedBytesWritten, guarded, [guarded] {
                    // The signal can come several times per answer, so both the plain and the
                    // encrypted queue must be empty before the abort.
                    if (guarded && guarded->encryptedBytesToWrite() == 0 && guarded->bytesToWrite() == 0)
                        guarded->abort();
                });
                return;
            }
            guarded->write(out);
            // As the socket's child the timer ends with it. With 3 bytes and 50 ms they go out at
            // about 50, 100 and 150 ms, and the close follows at 200.
            auto* trickle = new QTimer(guarded);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(trickle, &QTimer::timeout, guarded, [guarded, trickle, sent, body] {
                if (*sent >= body.size()) {
                    trickle->stop();
                    guarded->disconnectFromHost();
                    return;
                }
                guarded->write(body.mid((*sent)++, 1));
            });
            trickle->start(response.trickleMs);
        };
        if (response.held) {
            // A held answer ignores delayMs. The flag is set at the disconnect, while the socket
            // itself may exist a little longer until its deferred delete runs.
            auto held = std::make_shared<HeldAnswer>(HeldAnswer{socket, send});
            connect(socket, &QSslSocket::disconnected, this, [held] { held->hungUp = true; });
            m_held.append(held);
        } else if (response.delayMs > 0) {
            // With the socket as context, the call is dropped when the socket is deleted first.
            QTimer::singleShot(response.delayMs, socket, send);
        } else {
            send();
        }
    });
}

int TestHttpsServer::heldWaiting() const
{
    return static_cast<int>(std::count_if(m_held.begin(), m_held.end(), [](const std::shared_ptr<HeldAnswer>& held) {
        return held->socket && !held->hungUp;
    }));
}

void TestHttpsServer::ReleaseHeld()
{
    // The list is emptied before sending, so no answer goes out twice and one held meanwhile waits
    // for the next call.
    const QList<std::shared_ptr<HeldAnswer>> held = std::exchange(m_held, {});
    for (const std::shared_ptr<HeldAnswer>& answer : held) {
        if (answer->socket && !answer->hungUp)
            answer->send();
    }
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from using a whole processor core.
        QThread::msleep(1);
    }
    return true;
}

const TestCertificate& TrustedTestCertificate()
{
    // A failed generation is kept as well and not tried again, so callers should test valid().
    static const TestCertificate certificate = [] {
        TestCertificate made = TestCertificate::Generate();
        if (made.valid())
            TrustTestCertificate(made.certificate);
        return made;
    }();
    return certificate;
}

const TestCertificate& UntrustedTestCertificate()
{
    static const TestCertificate certificate = TestCertificate::Generate();
    return certificate;
}
