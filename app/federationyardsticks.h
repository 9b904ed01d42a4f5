#pragma once
// The federation's yardstick list for the yardstick table window, fetched through the shared
// federation connector and waited for on a local event loop, so the window's download reads like one
// call. The wait is bounded: without an answer the result is the connector's "not reachable" code.

#include "imports/zrg_yardstick.h"

#include <QList>
#include <QString>

// 0 with `items` filled on success; any other code is a failure and leaves `items` empty. `storedPassword`
// is the password as kept in the race file.
int RequestFederationYardsticks(const QString& user, const QString& storedPassword,
                                QList<TYardstickDownloadItem>& items, int waitMs = 120000);
