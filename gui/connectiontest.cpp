#include "gui/connectiontest.h"

#include "gui/zrgsettings.h"

#include <QTcpSocket>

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
