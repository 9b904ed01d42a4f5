#pragma once
// A test with an HTTPS server of its own on 127.0.0.1, trusted by this process, and the lines the
// online log writes meanwhile collected in `log`.

#include "online/onlinelog.h"
#include "support/testhttpsserver.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class HttpsServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrustedTestCertificate().valid()) << "openssl must be installed";
        server = std::make_unique<TestHttpsServer>(TrustedTestCertificate());
        ASSERT_TRUE(server->listening());
        previousSink = SetOnlineLogSink([this](const QString& line) { log.append(line); });
    }
    void TearDown() override { SetOnlineLogSink(previousSink); }

    std::unique_ptr<TestHttpsServer> server;
    QStringList log;
    TOnlineLogSink previousSink;
};
