#pragma once
// Whether the computer reaches a service, asked before the federation service is called: a connection
// to the service's own host and port is tried, so no other server is ever contacted.

#include <QString>
#include <functional>

class QObject;
class QUrl;

struct TConnectionTestTarget {
    QString host;
    quint16 port = 0;
    int timeoutMs = 3000;
};

// The host and port of a service address (the scheme's port when the address names none); an empty
// host for an invalid address.
TConnectionTestTarget ConnectionTestTarget(const QUrl& service);

// True when a connection to the target could be made within its time-out. Never throws.
bool IsInternetConnected(const TConnectionTestTarget& target);

// The same test without waiting: `done` runs once with the outcome, on the event loop, unless `context`
// is gone by then; the test belongs to `context` and ends with it. Windows use this form so that they
// stay usable during the test.
void IsInternetConnectedAsync(const TConnectionTestTarget& target, QObject* context, std::function<void(bool)> done);
