#pragma once
// Whether the computer is online, asked before the federation and the RaceOffice services are called:
// a connection to a known host is tried. The host is a setting ("zrg.ini" section "Internet", keys
// "TestHost" and "TestPort"), so an installation behind a firewall can name one it reaches.

#include <QString>
#include <functional>

class QObject;

struct TConnectionTestTarget {
    QString host;
    quint16 port = 0;
    int timeoutMs = 3000;
};

// The target from "zrg.ini", with the defaults for what is missing.
TConnectionTestTarget ConnectionTestTarget();

// True when a connection to the target could be made within its time-out. Never throws.
bool IsInternetConnected(const TConnectionTestTarget& target);
bool IsInternetConnected();

// The same test without waiting: `done` runs once with the outcome, on the event loop, unless `context`
// is gone by then. Windows use this form so that they stay usable during the test.
void IsInternetConnectedAsync(const TConnectionTestTarget& target, QObject* context, std::function<void(bool)> done);
