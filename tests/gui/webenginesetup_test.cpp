/*
 * Checks how the program prepares the environment for Qt WebEngine and which message it gives when
 * the engine could not start. The tests work on the variables of their own process: an
 * EngineSwitches object first saves and clears the sandbox and flag variables and restores them at
 * the end. What is expected of the sandbox depends on whether the tests run as root.
 */
#include "gui/webenginesetup.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The engine's switches as the test found them, put back when it ends.
class EngineSwitches {
public:
    // The initialisers save the old state before the body clears it. A separate flag tells whether
    // a variable was set, because qgetenv() returns an empty array both for an unset and for an
    // empty one.
    EngineSwitches()
        : m_hadSandbox(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")),
          m_sandbox(qgetenv("QTWEBENGINE_DISABLE_SANDBOX")),
          m_hadFlags(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")),
          m_flags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
    {
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    ~EngineSwitches()
    {
        Put("QTWEBENGINE_DISABLE_SANDBOX", m_hadSandbox, m_sandbox);
        Put("QTWEBENGINE_CHROMIUM_FLAGS", m_hadFlags, m_flags);
    }

private:
    // Restores an unset variable by removing it, since one set to an empty text would still count
    // as set.
    static void Put(const char* name, bool had, const QByteArray& value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    bool m_hadSandbox;
    QByteArray m_sandbox;
    bool m_hadFlags;
    QByteArray m_flags;
};

} // namespace

TEST(WebEngineSetup, AsRootTheProgramSwitchesTheSandboxOffItselfAndOtherwiseLeavesItOn)
{
    EngineSwitches switches;
    ASSERT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    // Only one branch runs, chosen by the effective user. As root there is a message before the
    // preparation and none after it; for other users the preparation must leave the variable
    // unset.
    if (::geteuid() == 0) {
        // Started as the README starts it: the engine would refuse to run and end the program.
        EXPECT_TRUE(WebEngineStartProblem().startsWith(QStringLiteral("Die Listenansicht kann nicht geöffnet werden: ")))
            << WebEngineStartProblem().toStdString();
        PrepareWebEngineForThisUser();
        EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    } else {
        PrepareWebEngineForThisUser();
        EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    }
    EXPECT_EQ(WebEngineStartProblem(), QString());
}

TEST(WebEngineSetup, ASwitchTheUserSetStaysAndTheChromiumFlagCountsAsOff)
{
    EngineSwitches switches;
    // The user's value must survive the preparation even though it differs from the "1" the
    // program would set for root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0");
    PrepareWebEngineForThisUser();
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "0");
    // The sandbox flag has to be found among others in the list.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    EXPECT_EQ(WebEngineStartProblem(), QString());
}

TEST(WebEngineSetup, AMissingHelperProgramIsAMessage)
{
    EngineSwitches switches;
    // Done first, so that as root the sandbox message does not take the place of the one tested
    // here.
    PrepareWebEngineForThisUser();
    // EngineSwitches does not cover this variable, so it is saved here and put back before the
    // check.
    const QByteArray helper = qgetenv("QTWEBENGINE_PROCESS_PATH");
    qputenv("QTWEBENGINE_PROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    const QString problem = WebEngineStartProblem();
    if (helper.isEmpty())
        qunsetenv("QTWEBENGINE_PROCESS_PATH");
    else
        qputenv("QTWEBENGINE_PROCESS_PATH", helper);
    EXPECT_EQ(problem, QStringLiteral("Die Listenansicht kann nicht geöffnet werden: Das Hilfsprogramm des Browsers "
                                      "\"/nonexistent/QtWebEngineProcess\" fehlt. Bitte Qt WebEngine installieren."));
}
