#pragma once
// The federation's yardstick list for the yardstick table window, fetched through the shared
// federation connector. The answer comes back on the event loop, so the window stays usable and can be
// closed meanwhile; the request is bounded by the connector's limits and ends early through its handle.

#include "imports/zrg_yardstick.h"

#include <QList>
#include <QString>

// `done` hears the connector's code and its cause of a failure, with the items on success. `storedPassword` is the password as
// kept in the race file.
TSoapCallHandle RequestFederationYardsticks(const QString& user, const QString& storedPassword,
                                            TYardstickDownloadDone done);
