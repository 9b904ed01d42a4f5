/*
 * Checks the synchronous connection test against a local listener and a port held closed, and
 * checks how its target is derived from a service URL. The last check joins the two: a derived
 * target is handed straight to the connection test.
 */
#include "online/connectiontest.h"

#include "support/closedport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(IsInternetConnected, TrueWhileTheTargetAcceptsConnections)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    EXPECT_TRUE(IsInternetConnected({QStringLiteral("127.0.0.1"), port, 2000}));

    const ClosedPort closed; // held by the test, so no other program listens there meanwhile
    ASSERT_NE(closed.port(), 0);
    EXPECT_FALSE(IsInternetConnected({QStringLiteral("127.0.0.1"), closed.port(), 2000}));
    // Either half of a target missing, the host or the port, gives a plain false, although the
    // port in this line is listening.
    EXPECT_FALSE(IsInternetConnected({QString(), port, 2000}));
    EXPECT_FALSE(IsInternetConnected({QStringLiteral("127.0.0.1"), 0, 2000}));
}

// The target is the service's own host and port, so no other server is contacted.
TEST(IsInternetConnected, TheTargetIsTheServicesHostAndPort)
{
    const struct {
        const char* service;
        const char* host;
        quint16 port;
    } cases[] = {{"https://127.0.0.1:8443", "127.0.0.1", 8443},
                 {"https://oesv.example", "oesv.example", 443},
                 {"http://oesv.example", "oesv.example", 80},
                 {"", "", 0}};
    for (const auto& c : cases) {
        // Without a port in the URL the scheme's own applies, 443 or 80; an empty URL yields an
        // empty host and port 0.
        const TConnectionTestTarget target = ConnectionTestTarget(QUrl(c.service));
        EXPECT_EQ(target.host, QString(c.host)) << c.service;
        EXPECT_EQ(target.port, c.port) << c.service;
    }

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    EXPECT_TRUE(IsInternetConnected(
        ConnectionTestTarget(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort())))));
}

} // namespace
