#include "online/connectiontest.h"

#include "support/closedport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

std::optional<bool> RunAsync(const TConnectionTestTarget& target, QObject* context)
{
    // Kept by the callback: should the wait give up, a late outcome lands here, not in a gone frame.
    const auto outcome = std::make_shared<std::optional<bool>>();
    IsInternetConnectedAsync(target, context, [outcome](bool connected) { *outcome = connected; });
    // Never answered inside the call: the caller's handler has returned first.
    EXPECT_FALSE(outcome->has_value());
    QDeadlineTimer deadline(5000);
    while (!outcome->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(outcome->has_value()) << "the connection test gave no outcome within 5 s";
    return *outcome;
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

// The test belongs to the object that asked: gone, it takes the test with it, and nothing is heard.
TEST(IsInternetConnectedAsync, GoneContextEndsTheTestAndHearsNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    bool called = false;
    {
        QObject context;
        IsInternetConnectedAsync({QStringLiteral("127.0.0.1"), server.serverPort(), 2000}, &context,
                                 [&](bool) { called = true; });
        EXPECT_EQ(context.findChildren<QTcpSocket*>().size(), 1);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
