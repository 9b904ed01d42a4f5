#pragma once
// No exception ever leaves a calculation entry point: every failure comes back as its text.

#include <QString>
#include <functional>

// Runs `body` and gives an empty text on success, else the failure's message: a numbered error as it
// stands; an internal error without a place of its own completed with `place`; anything else (a C++
// exception, an unknown throw) as "Internal calculation error: " + what failed + " (" + place + ")".
QString CatchCalculationErrors(const QString& place, const std::function<void()>& body);
// The same with the place made by `place()` only where a failure names it: a series is called again and
// again, and its place is a text put together.
QString CatchCalculationErrors(const std::function<QString()>& place, const std::function<void()>& body);
