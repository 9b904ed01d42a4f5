// Drop-down choices that refill themselves keep the item the user chose.

#include "gui/choicerefill.h"

#include "support/widgetclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct RefillCase {
    const char* name;
    QStringList before;
    QVariantList beforeData;
    int chosen;
    QStringList after;
    QVariantList afterData;
    int fallback;
    int expected;
};

class RefillKeepingChoiceTest : public ::testing::TestWithParam<RefillCase> {};

} // namespace

TEST_P(RefillKeepingChoiceTest, TheChosenItemStays)
{
    const RefillCase& c = GetParam();
    QComboBox box;
    RefillKeepingChoice(&box, c.before, -1, c.beforeData);
    box.setCurrentIndex(c.chosen);
    RefillKeepingChoice(&box, c.after, c.fallback, c.afterData);
    EXPECT_EQ(box.count(), c.after.size());
    EXPECT_EQ(box.currentIndex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RefillKeepingChoiceTest,
    ::testing::Values(
        RefillCase{"SamePositionWithNewTexts", {"(1) A", "(2) B"}, {}, 1, {"(1) A", "(2) Bucht"}, {}, 0, 1},
        RefillCase{"NoneStaysNone", {"a", "b"}, {}, -1, {"a", "b"}, {}, -1, -1},
        RefillCase{"NoneTakesTheFirst", {"a", "b"}, {}, -1, {"a", "b"}, {}, 0, 0},
        RefillCase{"PositionGoneTakesTheFallback", {"a", "b", "c"}, {}, 2, {"a", "b"}, {}, 0, 0},
        RefillCase{"DataFollowsItsItem", {"All", "Laser", "Opti"}, {QVariant(), "G 1", "G 2"}, 2,
                   {"All", "Europe", "Laser", "Opti"}, {QVariant(), "G 3", "G 1", "G 2"}, 0, 3},
        RefillCase{"DataGoneTakesTheFallback", {"All", "Laser", "Opti"}, {QVariant(), "G 1", "G 2"}, 1,
                   {"All", "Opti"}, {QVariant(), "G 2"}, 0, 0}),
    [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

// A box that refills itself whenever it is entered, as the windows' race and status lists do.
TEST(RefillOnEntryTest, APickInTheOpenListSurvivesTheFocusComingBack)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* box = new QComboBox(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    int refills = 0;
    QStringList items{"one", "two", "three"};
    RefillOnEntry(box, [&] {
        ++refills;
        RefillKeepingChoice(box, items, -1);
    });
    RefillKeepingChoice(box, items, -1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    PickFromOpenList(box, 1);
    EXPECT_EQ(box->currentText(), "two");
    EXPECT_EQ(refills, 1); // the click into the box, not the list closing
    PickWithReturnInOpenList(box, 2);
    EXPECT_EQ(box->currentText(), "three");

    // Entering again shows the texts as they are now and keeps the pick.
    before->setFocus(Qt::TabFocusReason);
    items[2] = "drei";
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(box->currentText(), "drei");

    // While the list is open nothing replaces its items.
    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());
    RefillKeepingChoice(box, {"x"}, 0);
    EXPECT_EQ(box->count(), 3);
    box->hidePopup();
}
