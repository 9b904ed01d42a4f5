#include "online/certificatenames.h"

#include "support/testhttpsserver.h"

#include <QHash>
#include <gtest/gtest.h>
#include <string>

// The names a certificate's alternative names give, compared as host names are: without regard to case,
// a wildcard for one whole first label only.
TEST(CertificateNamesHost, OnlyTheAlternativeNamesNameAHost)
{
    const struct {
        const char* alternativeNames;
        const char* host;
        bool named;
    } cases[] = {
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "www.example.org", true},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "WWW.Example.ORG", true},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "example.org", false},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "a.b.example.org", false},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "regatta.example.com", true},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "regatta.example.com.", true},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "10.0.0.7", true},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "10.0.0.8", false},
        {"DNS:*.example.org,DNS:Regatta.Example.COM,IP:10.0.0.7", "127.0.0.1", false}, // the common name
        {"DNS:*.org", "example.org", false},
        {"IP:::1", "::1", true},
        {"", "127.0.0.1", true}, // no alternative names: the common name is the TLS layer's to check
    };
    QHash<QString, TestCertificate> made; // one certificate for the cases of its names
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alternativeNames) + " / " + c.host);
        const QString names = QString::fromLatin1(c.alternativeNames);
        if (!made.contains(names)) {
            QString error;
            made.insert(names, TestCertificate::Generate(&error, names));
            ASSERT_TRUE(made[names].valid()) << error.toStdString();
        }
        EXPECT_EQ(CertificateNamesHost(made[names].certificate, QString::fromLatin1(c.host)), c.named);
    }
}
