/*
 * Probes a TCP target on the local machine, so nothing here needs an outside network. One test
 * passes the target in directly; the other lets it come from zrg.ini in a temporary program folder
 * and then calls the probe without arguments. The program folder is shared state: it is set before
 * the first read and reset at the end.
 */
#include "gui/connectiontest.h"

#include "gui/zrgsettings.h"
#include "support/testsupport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

TEST(IsInternetConnected, TrueWhileTheTargetAcceptsConnections)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Kept in a variable because serverPort() returns 0 once the server is closed.
    const quint16 port = server.serverPort();
    EXPECT_TRUE(IsInternetConnected({QStringLiteral("127.0.0.1"), port, 2000}));

    server.close(); // nobody listens on that port any more
    EXPECT_FALSE(IsInternetConnected({QStringLiteral("127.0.0.1"), port, 2000}));
    EXPECT_FALSE(IsInternetConnected({QString(), port, 2000}));
    EXPECT_FALSE(IsInternetConnected({QStringLiteral("127.0.0.1"), 0, 2000}));
}

TEST(IsInternetConnected, TheTargetIsASettingOfZrgIni)
{
    TempProgramDir dir;
    SetProgramFolder(dir.path());
    const TConnectionTestTarget defaults = ConnectionTestTarget();
    EXPECT_FALSE(defaults.host.isEmpty());
    EXPECT_EQ(defaults.port, 80);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The target was already read once above, so this also shows that a changed file counts
    // without a restart.
    dir.write(QStringLiteral("zrg.ini"), "[Internet]\r\nTestHost=127.0.0.1\r\nTestPort="
                                             + QByteArray::number(server.serverPort()) + "\r\n");
    const TConnectionTestTarget target = ConnectionTestTarget();
    EXPECT_EQ(target.host, u"127.0.0.1");
    EXPECT_EQ(target.port, server.serverPort());
    EXPECT_TRUE(IsInternetConnected());

    dir.write(QStringLiteral("zrg.ini"), "[Internet]\r\nTestHost=127.0.0.1\r\nTestPort=99999\r\n");
    EXPECT_EQ(ConnectionTestTarget().port, 80); // out of range: the default
    SetProgramFolder(QString());
}

} // namespace
