/*
 * Encrypts a password by XOR with an HMAC-SHA256 keystream and stores the prefix followed by the
 * Base64 of nonce, tag and cipher, in that order. Opening cuts the bytes at the same fixed sizes
 * and checks the tag before it decrypts. A value without the prefix is read as plain Base64 text.
 */
#include "core/protectedtext.h"

#include "core/zrg_tools.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

const QString kPrefix = QStringLiteral("!P1!");
constexpr int kNonceSize = 16;
constexpr int kTagSize = 16;

// Keystream blocks of HMAC-SHA256(key, nonce || block number).
QByteArray Keystream(const QByteArray& key, const QByteArray& nonce, qsizetype length)
{
    QByteArray stream;
    // Each block gives 32 bytes: a 40-byte password takes blocks 0 and 1, and the 64 bytes are cut
    // to 40.
    for (quint32 block = 0; stream.size() < length; ++block) {
        QByteArray input = nonce;
        input.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        stream += QMessageAuthenticationCode::hash(input, key, QCryptographicHash::Sha256);
    }
    return stream.left(length);
}

QByteArray Tag(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipher)
{
    return QMessageAuthenticationCode::hash("tag" + nonce + cipher, key, QCryptographicHash::Sha256).left(kTagSize);
}

QByteArray Xor(const QByteArray& a, const QByteArray& b)
{
    // `b` must be at least as long as `a`. The same call encrypts and decrypts, since a second XOR
    // with the same stream restores the text.
    QByteArray out(a.size(), '\0');
    for (qsizetype i = 0; i < a.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

} // namespace

bool IsProtectedText(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString ProtectedTextMark()
{
    return kPrefix;
}

QString ProtectText(const QString& plain, const QByteArray& key)
{
    if (plain.isEmpty())
        return QString();
    QByteArray nonce(kNonceSize, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), kNonceSize / 4);
    const QByteArray bytes = plain.toUtf8();
    const QByteArray cipher = Xor(bytes, Keystream(key, nonce, bytes.size()));
    return kPrefix + QString::fromLatin1((nonce + Tag(key, nonce, cipher) + cipher).toBase64());
}

QString UnprotectText(const QString& stored, const QByteArray& key)
{
    if (stored.isEmpty())
        return QString();
    // "!" is no Base64 character, so a value in the older form cannot be mistaken for a protected
    // one.
    if (!IsProtectedText(stored))
        return Base64DecodeText(stored);
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (raw.size() < kNonceSize + kTagSize)
        return QString();
    const QByteArray nonce = raw.left(kNonceSize);
    const QByteArray tag = raw.mid(kNonceSize, kTagSize);
    const QByteArray cipher = raw.mid(kNonceSize + kTagSize);
    // Another key or a changed value ends here with an empty text instead of unreadable
    // characters.
    if (Tag(key, nonce, cipher) != tag)
        return QString();
    return QString::fromUtf8(Xor(cipher, Keystream(key, nonce, cipher.size())));
}
