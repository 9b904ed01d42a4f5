#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "support/testlisteners.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    AddLocaleRestorer(::testing::UnitTest::GetInstance()->listeners());
    AddFixedProgramClock(::testing::UnitTest::GetInstance()->listeners());
    const int result = RUN_ALL_TESTS();
    // Calls posted by the last test (a network proxy's late release) run before the application goes;
    // destroyed with it, a network manager can hang the end of the process.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
