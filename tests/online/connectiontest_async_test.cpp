#include "online/connectiontest.h"

#include "support/closedport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <optional>

namespace {

std::optional<bool> RunAsync(const TConnectionTestTarget& target, QObject* context)
{
    std::optional<bool> outcome;
    IsInternetConnectedAsync(target, context, [&](bool connected) { outcome = connected; });
    // Never answered inside the call: the caller's handler has returned first.
    EXPECT_FALSE(outcome.has_value());
    QDeadlineTimer deadline(5000);
    while (!outcome && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return outcome;
}

TEST(IsInternetConnectedAsync, AnswersOnTheEventLoopWithTheOutcome)
{
    QObject context;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = server.serverPort();
    EXPECT_EQ(RunAsync({QStringLiteral("127.0.0.1"), port, 2000}, &context), true);
    const ClosedPort closed; // held by the test, so no other program listens there meanwhile
    ASSERT_NE(closed.port(), 0);
    EXPECT_EQ(RunAsync({QStringLiteral("127.0.0.1"), closed.port(), 2000}, &context), false);
    EXPECT_EQ(RunAsync({QString(), port, 2000}, &context), false);
}

TEST(IsInternetConnectedAsync, GoneContextHearsNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    bool called = false;
    {
        QObject context;
        IsInternetConnectedAsync({QStringLiteral("127.0.0.1"), server.serverPort(), 2000}, &context,
                                 [&](bool) { called = true; });
    }
    QDeadlineTimer deadline(500);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(called);
}

} // namespace
