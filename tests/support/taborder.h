#pragma once
// Walks a window's focus chain with Tab as the user does and checks every stop: visible on the screen,
// enabled, and after the one before in reading order.

#include <QApplication>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace taborder_detail {

inline QString Describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += u' ' + w->objectName();
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return text + QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The child of `ancestor` that holds `w` (or is `w`).
inline const QWidget* BranchOf(const QWidget* ancestor, const QWidget* w)
{
    while (w && w->parentWidget() != ancestor)
        w = w->parentWidget();
    return w;
}

// Reading order as on a printed page: where two stops lie in different parts of a common panel, the parts
// are compared (a part below, or a part wholly to the right, comes later), so a column may be read from
// top to bottom before the column to its right. A few pixels of overlap are allowed for.
inline bool ReadsAfter(const QWidget* previous, const QWidget* next)
{
    // A panel and the controls inside it.
    if (previous->isAncestorOf(next) || next->isAncestorOf(previous))
        return true;
    const QWidget* common = previous->parentWidget();
    while (common && !common->isAncestorOf(next))
        common = common->parentWidget();
    if (!common || common == next || common == previous)
        return true;
    const QWidget* a = BranchOf(common, previous);
    const QWidget* b = BranchOf(common, next);
    const QRect ra = a->geometry(), rb = b->geometry();
    constexpr int slack = 3;
    const bool below = rb.top() >= ra.bottom() - slack;
    // Wholly to the right: on the same line, or the top of the next column.
    const bool right = rb.left() >= ra.right() - slack;
    return below || right;
}

// A control the user sees taking the keys: visible, not of zero size, not cut away by a panel it sits in,
// and no scroll area around a panel (the focus would sit on its frame, unseen).
inline bool ShownOnScreen(const QWidget* w)
{
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->visibleRegion().isEmpty())
        return false;
    return !qobject_cast<const QScrollArea*>(w);
}

} // namespace taborder_detail

// The first control of the window's focus chain that Tab can reach.
inline QWidget* FirstTabStop(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy())
            return w;
    return nullptr;
}

// Starts at `first` (the window's first Tab stop when none is given; it takes the focus as a click gives it) and presses Tab until the focus comes back
// to it, leaves the window or stays in a control that uses Tab itself; at most `limit` stops.
inline void ExpectTabOrderInReadingOrder(QWidget* window, QWidget* first = nullptr, int limit = 300)
{
    using namespace taborder_detail;
    if (!first)
        first = FirstTabStop(window);
    ASSERT_TRUE(first) << "no Tab stop in " << Describe(window).toStdString();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    first->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), first) << Describe(first).toStdString();
    QPointer<QWidget> previous = first;
    QStringList chain{Describe(first)};
    int staying = 0;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now) << "the focus left the window after " << Describe(previous).toStdString();
        // A date field takes Tab from section to section; a grid or a memo keeps it for itself.
        if (now == previous) {
            if (++staying > 8)
                return;
            continue;
        }
        staying = 0;
        // Back at the start or out of the window.
        if (now == first || now->window() != window)
            return;
        EXPECT_TRUE(ShownOnScreen(now) && now->isEnabled())
            << "hidden or disabled stop " << Describe(now).toStdString() << " after "
            << chain.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(ReadsAfter(previous, now))
            << Describe(now).toStdString() << " comes after " << chain.join(QStringLiteral(", ")).toStdString();
        chain.append(Describe(now));
        previous = now;
    }
    ADD_FAILURE() << "the Tab key never came back to " << Describe(first).toStdString();
}
