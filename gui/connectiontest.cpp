/*
 * Takes a host and port from the settings and tries a TCP connection to them, either blocking the
 * caller for at most the time-out or on the event loop. In the second form connection, error and
 * timer race, and the first of them settles the outcome.
 */
#include "gui/connectiontest.h"

#include "gui/zrgsettings.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kSection = QStringLiteral("Internet");
const QString kHost = QStringLiteral("TestHost");
const QString kPort = QStringLiteral("TestPort");
const QString kDefaultHost = QStringLiteral("example.com");
constexpr int kDefaultPort = 80;

} // namespace

TConnectionTestTarget ConnectionTestTarget()
{
    const ZrgSettings settings;
    TConnectionTestTarget target;
    target.host = settings.ReadString(kSection, kHost, kDefaultHost).trimmed();
    if (target.host.isEmpty())
        target.host = kDefaultHost;
    const int port = settings.ReadInteger(kSection, kPort, kDefaultPort);
    // Checked before the cast, which would wrap 70000 to 4464; anything outside 1 to 65535 becomes
    // 80.
    target.port = quint16(port > 0 && port <= 65535 ? port : kDefaultPort);
    return target;
}

bool IsInternetConnected(const TConnectionTestTarget& target)
{
    if (target.host.isEmpty() || target.port == 0)
        return false;
    QTcpSocket socket;
    socket.connectToHost(target.host, target.port);
    const bool connected = socket.waitForConnected(target.timeoutMs);
    socket.abort();
    return connected;
}

bool IsInternetConnected()
{
    return IsInternetConnected(ConnectionTestTarget());
}

void IsInternetConnectedAsync(const TConnectionTestTarget& target, QObject* context, std::function<void(bool)> done)
{
    // Without a parent the socket outlives the context, so finish must delete it whatever the
    // outcome.
    auto* socket = new QTcpSocket;
    auto finished = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    auto finish = [socket, finished, guard, done = std::move(done)](bool connected) {
        if (*finished)
            return;
        *finished = true;
        // The flag is already set, so a signal raised by this abort cannot report a second time.
        socket->abort();
        socket->deleteLater();
        if (guard)
            done(connected);
    };
    if (target.host.isEmpty() || target.port == 0) {
        // Goes through the event loop, so the caller never gets its answer inside this call.
        QTimer::singleShot(0, socket, [finish] { finish(false); });
        return;
    }
    QObject::connect(socket, &QTcpSocket::connected, socket, [finish] { finish(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish] { finish(false); });
    QTimer::singleShot(target.timeoutMs, socket, [finish] { finish(false); });
    socket->connectToHost(target.host, target.port);
}
