#pragma once
// Set-up and tear-down for tests of windows that talk to the federation service through the fake one.

#include "support/fakeoesvservice.h"

// Points "zrg.ini" of the current program folder at `service` (the federation window's connection test
// knocks at the same host), and drops a connector an earlier test left behind.
void UseFederationService(const FakeOesvService& service);
// Drops the connector and runs the release it posts while the application is still up.
void ReleaseFederationService();
