/*
 * Checks where the caret stands in a masked time field after the focus came, by typing digits and
 * comparing the text. One test enters the field from its neighbour in three ways and expects
 * typing to start at the front; the other goes to a second window and back and expects the caret
 * where it was. Both wait until the window is really active, since keys and focus depend on it.
 */
#include "gui/typedinput.h"

#include "support/testsupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

enum class Arrival { Program, Tab, ClickBehindTheText };

struct ArrivalCase {
    const char* name;
    Arrival arrival;
};

// The texts only name the case in a failure message.
const ArrivalCase kArrivals[] = {
    {"a window puts the focus there", Arrival::Program},
    {"Tab from the field before", Arrival::Tab},
    {"a click behind the text", Arrival::ClickBehindTheText},
};

} // namespace

TEST(TMaskedEdit, TakesTheDigitsTypedRightAfterTheFocusCame)
{
    for (const ArrivalCase& c : kArrivals) {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        // In the mask each digit has a fixed place and the colons are skipped while typing, so six
        // keys fill the whole time.
        auto* time = new TMaskedEdit(QStringLiteral("09:99:99;_"), &window);
        time->setMinimumWidth(200);
        layout->addWidget(before);
        layout->addWidget(time);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // A window fills the field, which leaves the caret behind the mask.
        time->setText(QStringLiteral("10:00:00"));
        // The focus starts in the other field, so each case is a real arrival.
        before->setFocus();
        switch (c.arrival) {
        case Arrival::Program: time->setFocus(); break;
        case Arrival::Tab: QTest::keyClick(before, Qt::Key_Tab); break;
        case Arrival::ClickBehindTheText:
            // Four pixels from the right edge of a field at least 200 wide is well behind the
            // eight characters.
            QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(time->width() - 4, time->height() / 2));
            break;
        }
        ASSERT_EQ(QApplication::focusWidget(), time) << c.name;
        // With the caret still behind the mask the digits would find no place, and the text would
        // stay at 10:00:00.
        QTest::keyClicks(QApplication::focusWidget(), "114450");
        EXPECT_EQ(time->text(), "11:44:50") << c.name;
    }
}

TEST(TMaskedEdit, ComingBackFromAnotherWindowKeepsTheCaret)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* time = new TMaskedEdit(QStringLiteral("09:99:99;_"), &window);
    layout->addWidget(time);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    time->setFocus();
    // Only the hours are typed, which leaves the caret in the middle of the mask.
    QTest::keyClicks(time, "11");
    // A message box, say, takes the focus for a while.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), time);
    // These digits must go on with the minutes; a caret put back to the front would overwrite the
    // hours with 44.
    QTest::keyClicks(time, "4450");
    EXPECT_EQ(time->text(), "11:44:50");
}
