#pragma once
// What the test mains check around every test.

#include <QDateTime>

namespace testing {
class TestEventListeners;
}

// Puts the default QLocale and the decimal and group separators back after every test as they were before it, so a
// test that changes them and ends early cannot change the tests after it.
void AddLocaleRestorer(testing::TestEventListeners& listeners);

// Every test starts with the program's clock at TestClockTime(); it goes back to the computer's clock
// after the test. A test that needs another time sets it with SetProgramNowFunction.
void AddFixedProgramClock(testing::TestEventListeners& listeners);
QDateTime TestClockTime();

// After every test: runs the deferred deletes (a closed window goes before the next test), then fails the
// test that left a window open and closes it.
void AddOpenWindowCheck(testing::TestEventListeners& listeners);
