/*
 * Tries a TCP connection to learn whether a service can be reached. ConnectionTestTarget turns an
 * address into host and port, and both tests take an empty host or port 0 as not reachable. One
 * test blocks its caller, the other reports through the event loop.
 */
#include "online/connectiontest.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

TConnectionTestTarget ConnectionTestTarget(const QUrl& service)
{
    TConnectionTestTarget target;
    if (!service.isValid() || service.host().isEmpty())
        return target;
    target.host = service.host();
    // A port in the address wins; otherwise http gives 80 and any other scheme 443.
    const int port = service.port(service.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443);
    target.port = quint16(port > 0 && port <= 65535 ? port : 0);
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

void IsInternetConnectedAsync(const TConnectionTestTarget& target, QObject* context, std::function<void(bool)> done)
{
    // Owned by the asker: a window that closes ends its test with it instead of leaving a socket behind
    // that goes on trying for the whole time-out, or for ever when the program ends first.
    auto* socket = new QTcpSocket(context);
    // Each handler below holds its own copy of finish, so the flag has to be shared: the first
    // outcome counts and later ones return at once.
    auto finished = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    auto finish = [socket, finished, guard, done = std::move(done)](bool connected) {
        if (*finished)
            return;
        *finished = true;
        socket->abort();
        socket->deleteLater();
        if (guard)
            done(connected);
    };
    if (target.host.isEmpty() || target.port == 0) {
        // Deferred so that done never runs before this function has returned.
        QTimer::singleShot(0, socket, [finish] { finish(false); });
        return;
    }
    // The handlers are in place before the attempt starts, so no outcome is missed.
    QObject::connect(socket, &QTcpSocket::connected, socket, [finish] { finish(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish] { finish(false); });
    QTimer::singleShot(target.timeoutMs, socket, [finish] { finish(false); });
    socket->connectToHost(target.host, target.port);
}
