#pragma once
// Clicks on the controls of a window as the user makes them.

#include <QAction>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// The item in `row`, scrolled into view first.
inline void ClickListRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_TRUE(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The visible tool button of `window` that carries `action`.
inline void ClickActionButton(QWidget* window, QAction* action)
{
    for (QToolButton* button : window->findChildren<QToolButton*>())
        if (button->defaultAction() == action && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no visible button for " << action->text().toStdString();
}

// The tab of `page` in `pages`, clicked on its tab bar.
inline void ClickTab(QTabWidget* pages, QWidget* page)
{
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    ASSERT_EQ(pages->currentWidget(), page);
}
