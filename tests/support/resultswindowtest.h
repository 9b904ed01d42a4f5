#pragma once
// Opening the results window in a test as the program does: shown, active, then its activation run.

#include "view/zrg_view.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

inline void ShowResultsWindow(TZRGView* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QCoreApplication::processEvents();
    window->FormActivate();
}
