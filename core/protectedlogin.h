#pragma once
// The installation's key for the protected passwords of race files ("zrg.ini" section "Sicherheit",
// key "Schluessel"), made at random the first time it is needed.

#include <QByteArray>
#include <QString>

QByteArray InstallationKey();
QString ProtectPassword(const QString& plain);
QString UnprotectPassword(const QString& stored);
