#include "core/protectedtext.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

TEST(ProtectedText, RoundTripsWithoutShowingThePassword)
{
    for (const QString& password : {QString("geheim"), QString("Pässwört+/="), QString(" a b ")}) {
        const QString stored = ProtectText(password, kKey);
        EXPECT_TRUE(IsProtectedText(stored));
        EXPECT_FALSE(stored.contains(password));
        EXPECT_FALSE(stored.contains(QString::fromLatin1(password.toUtf8().toBase64())));
        EXPECT_EQ(UnprotectText(stored, kKey), password);
        // A fresh nonce each time: the same password never gives the same text twice.
        EXPECT_NE(ProtectText(password, kKey), stored);
    }
    EXPECT_EQ(ProtectText(QString(), kKey), QString());
}

TEST(ProtectedText, OtherKeyOrDamagedTextGivesNoPassword)
{
    const QString stored = ProtectText("geheim", kKey);
    QByteArray otherKey = kKey;
    otherKey[0] = 'x';
    EXPECT_EQ(UnprotectText(stored, otherKey), QString());
    // A character in the middle: all its bits count (near the end they may be padding only).
    QString damaged = stored;
    const qsizetype middle = damaged.size() / 2;
    damaged[middle] = damaged[middle] == u'A' ? u'B' : u'A';
    EXPECT_EQ(UnprotectText(damaged, kKey), QString());
    EXPECT_EQ(UnprotectText("!P1!AAAA", kKey), QString());
}

TEST(ProtectedText, OlderReadableBase64FormIsStillRead)
{
    EXPECT_FALSE(IsProtectedText("Z2VoZWlt"));
    EXPECT_EQ(UnprotectText("Z2VoZWlt", kKey), "geheim");
    EXPECT_EQ(UnprotectText(QString(), kKey), QString());
}

} // namespace
