#pragma once
// The browser engine of the results window runs its pages in helper processes inside a sandbox, which
// the engine refuses to set up for the root user: run as root without the sandbox switch, it ends the
// whole program the moment the first page is made. The program therefore switches the sandbox off itself
// when it runs as root, and asks before it makes a page whether the engine can start at all.

#include <QString>

// Call first thing in main, before the application object: as root, sets QTWEBENGINE_DISABLE_SANDBOX,
// unless the caller set it already.
void PrepareWebEngineForThisUser();

// Empty when the browser engine can start in this process; otherwise the German message that says why it
// cannot (root without the sandbox switch, the engine's helper program missing).
QString WebEngineStartProblem();
