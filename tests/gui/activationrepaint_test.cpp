// A long list's repaint when its window loses and regains the activation: skipped where the palette
// draws both alike, kept where it tells them apart.

#include "gui/activationrepaint.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPaintEvent>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void ActivateAndSettle(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
        << "no activation";
    QCoreApplication::processEvents();
}

// The paints of a list's viewport while the officer turns to another window and back.
int PaintsOfATurnAway(bool samePaletteGroups, bool skip = true)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    layout->addWidget(list);
    for (int i = 0; i < 200; ++i)
        list->addItem(QStringLiteral("GER %1").arg(i));
    list->setCurrentRow(3);
    QPalette palette = list->palette();
    if (!samePaletteGroups)
        palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    else
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setBrush(QPalette::Inactive, QPalette::ColorRole(role),
                             palette.brush(QPalette::Active, QPalette::ColorRole(role)));
    list->setPalette(palette);
    if (skip)
        SkipActivationRepaints(&window);
    window.resize(300, 400);
    window.show();
    ActivateAndSettle(&window);
    // The focus stays out of the list: its focus frame would be repainted for the focus's sake.
    window.setFocus();

    // Whatever the showing left to paint is painted before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    QWidget other;
    other.show();
    ActivateAndSettle(&other);
    ActivateAndSettle(&window);
    return counter.paints;
}

TEST(ActivationRepaint, AListDrawnAlikeInBothStatesIsNotRepaintedAtAnActivationChange)
{
    EXPECT_EQ(PaintsOfATurnAway(true), 0);
    EXPECT_GT(PaintsOfATurnAway(true, false), 0) << "without the skip the list is repainted at every activation change";
    EXPECT_GT(PaintsOfATurnAway(false), 0) << "a palette that tells the states apart repaints as before";
}

// The list that has the window's focus loses and regains it with the activation: of its rows only the
// current one, which shows the focus, is repainted.
TEST(ActivationRepaint, AListWithTheFocusRepaintsOnlyItsCurrentRowAtAnActivationChange)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    layout->addWidget(list);
    for (int i = 0; i < 200; ++i)
        list->addItem(QStringLiteral("GER %1").arg(i));
    QPalette palette = list->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setBrush(QPalette::Inactive, QPalette::ColorRole(role), palette.brush(QPalette::Active, QPalette::ColorRole(role)));
    list->setPalette(palette);
    SkipActivationRepaints(&window);
    window.resize(300, 400);
    window.show();
    ActivateAndSettle(&window);
    list->setFocus();
    list->setCurrentRow(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();

    QRegion painted;
    class RegionRecorder : public QObject {
    public:
        QRegion* region;
        explicit RegionRecorder(QRegion* r) : region(r) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder(&painted);
    list->viewport()->installEventFilter(&recorder);
    QWidget other;
    other.show();
    ActivateAndSettle(&other);
    ActivateAndSettle(&window);
    ASSERT_TRUE(list->hasFocus());
    const QRect row = list->visualItemRect(list->currentItem());
    EXPECT_FALSE(painted.isEmpty()) << "the current row shows the focus going and coming back";
    EXPECT_TRUE(painted.subtracted(QRect(0, row.top(), list->viewport()->width(), row.height())).isEmpty())
        << "painted beyond the current row: " << painted.boundingRect().height() << " pixels high";
}

} // namespace
