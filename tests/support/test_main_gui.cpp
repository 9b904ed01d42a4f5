#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "gui/firstinput.h"
#include "gui/webenginesetup.h"
#include "support/testlisteners.h"

int main(int argc, char** argv)
{
    // Window tests run without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The browser engine is set up as the program sets it up (as root: without its sandbox).
    PrepareWebEngineForThisUser();
    QApplication app(argc, argv);
    // Windows open with the focus where the program puts it.
    FocusFirstInputFieldOfEveryWindow(&app);
    ::testing::InitGoogleTest(&argc, argv);
    AddLocaleRestorer(::testing::UnitTest::GetInstance()->listeners());
    AddFixedProgramClock(::testing::UnitTest::GetInstance()->listeners());
    AddOpenWindowCheck(::testing::UnitTest::GetInstance()->listeners());
    const int result = RUN_ALL_TESTS();
    // Calls posted by the last test (a network proxy's late release) run before the application goes;
    // destroyed with it, a network manager can hang the end of the process.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
