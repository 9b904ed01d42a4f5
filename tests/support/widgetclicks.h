#pragma once
// Clicks on the controls of a window as the user makes them.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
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

// With the box's list open (the window keeps the activation, as with a window manager), `pick` acts on
// the item in `row`; the list must have closed afterwards.
template <class Pick>
void PickInOpenList(QComboBox* box, int row, Pick pick)
{
    QCoreApplication::processEvents();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible());
    const QModelIndex index = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    ASSERT_TRUE(index.isValid());
    view->scrollTo(index);
    pick(view, index);
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->isVisible());
}

// Enters `box` as a click does, opens its list and clicks the item in `row` there.
inline void PickFromOpenList(QComboBox* box, int row)
{
    box->setFocus(Qt::MouseFocusReason);
    box->showPopup();
    PickInOpenList(box, row, [](QAbstractItemView* view, const QModelIndex& index) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    });
}

// Enters `box` with Tab's focus, opens its list with Alt+Down, moves to `row` and presses Return there.
inline void PickWithReturnInOpenList(QComboBox* box, int row)
{
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    PickInOpenList(box, row, [](QAbstractItemView* view, const QModelIndex& index) {
        view->setCurrentIndex(index);
        QTest::keyClick(view, Qt::Key_Return);
    });
}

// Gives `w` the activation as the window system does when the user turns to it, and waits until the
// program has it (a dialog counts as active as soon as its opener is, before it really is).
inline void MakeActiveWindow(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }))
        << w->metaObject()->className();
}
