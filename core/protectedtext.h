#pragma once
// Service passwords kept with a regatta are stored in a protected form, never as readable text: the
// password is encrypted with a key of the installation (held outside the race file), so a race file
// handed on does not hand on the login. The older readable form, the Base64 of the password, is still
// read.

#include <QByteArray>
#include <QString>

// The protected form of `plain` under `key` (a fresh random nonce each time); empty for an empty
// password.
QString ProtectText(const QString& plain, const QByteArray& key);
// The password of a stored value: the protected form opened with `key`, else the older Base64 form.
// Empty when the value is empty or was protected with another key (the user then types it again).
QString UnprotectText(const QString& stored, const QByteArray& key);
// Whether the stored value is in the protected form.
bool IsProtectedText(const QString& stored);
// The text every protected form begins with, by which a file that holds one is known.
QString ProtectedTextMark();
