#pragma once
// When the tests of the real web engine may be left out: only on a developer's machine that says so with
// ZRG_SKIP_WEBENGINE. On CI (variable CI set) they always run, and an engine that does not load a local
// page is a failure there, never a skip.

#include <QtGlobal>

inline bool BrowserTestsLeftOut()
{
    return qEnvironmentVariableIsSet("ZRG_SKIP_WEBENGINE") && !qEnvironmentVariableIsSet("CI");
}
