/*
 * Decides whether a certificate's alternative names cover a host. CertificateNamesHost compares
 * addresses as addresses; host names and DNS entries first go through AsciiLower, which the plain
 * string comparison in DnsEntryNamesHost relies on.
 */
#include "online/certificatenames.h"

#include <QHostAddress>
#include <QMultiMap>
#include <QSslCertificate>
#include <QUrl>

namespace {

// `name` of a DNS entry against `host`, both in lower case and in their ASCII form.
bool DnsEntryNamesHost(const QString& name, const QString& host)
{
    if (name.isEmpty())
        return false;
    if (!name.startsWith(QStringLiteral("*.")))
        return name == host;
    // A wildcard for a top-level domain or a public suffix alone ("*.org") names nothing.
    const QString rest = name.mid(1); // ".example.org"
    // The dot after the star is kept, so "*.example.org" leaves two dots and goes on, while
    // "*.org" leaves one and is refused.
    if (rest.count(u'.') < 2 || rest.contains(u'*'))
        return false;
    if (!host.endsWith(rest))
        return false;
    const QString label = host.left(host.size() - rest.size());
    return !label.isEmpty() && !label.contains(u'.');
}

QString AsciiLower(const QString& name)
{
    // toAce gives an empty string for a name it cannot convert; the plain lower-case name is
    // compared then.
    QString ascii = QString::fromLatin1(QUrl::toAce(name)).toLower();
    if (ascii.isEmpty())
        ascii = name.toLower();
    if (ascii.endsWith(u'.'))
        ascii.chop(1);
    return ascii;
}

} // namespace

bool CertificateNamesHost(const QSslCertificate& certificate, const QString& host)
{
    const QMultiMap<QSsl::AlternativeNameEntryType, QString> names = certificate.subjectAlternativeNames();
    if (names.isEmpty())
        return true;
    const QHostAddress address(host);
    // A host given as an address never falls back to DNS entries. Strict conversion keeps an IPv4
    // address apart from its IPv6-mapped form.
    if (!address.isNull()) {
        for (const QString& entry : names.values(QSsl::AlternativeNameEntryType::IpAddressEntry))
            if (QHostAddress(entry).isEqual(address, QHostAddress::StrictConversion))
                return true;
        return false;
    }
    const QString wanted = AsciiLower(host);
    for (const QString& entry : names.values(QSsl::AlternativeNameEntryType::DnsEntry))
        if (DnsEntryNamesHost(AsciiLower(entry), wanted))
            return true;
    return false;
}
