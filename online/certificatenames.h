#pragma once
// Whether a server's certificate names the host a transfer was sent to. The TLS layer also takes a
// certificate whose common name is the host while its alternative names name other hosts; where a
// certificate has alternative names, only they count.

#include <QString>

class QSslCertificate;

// True when `certificate` has no alternative names (the TLS layer's own check of the common name then
// stands) or when one of them names `host`: an IP address by an address entry, a host name by a DNS
// entry, compared without regard to case, "*" standing for the whole first label of a name of three or
// more labels ("*.example.org" names "www.example.org", not "example.org" nor "a.b.example.org").
bool CertificateNamesHost(const QSslCertificate& certificate, const QString& host);
