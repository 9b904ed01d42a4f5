/*
 * Reads several sub-elements of one element as string views in a single call and compares each
 * view with what Getkey returns for the same address. A second test covers addresses that are
 * refused, by a message and false or by an exception.
 */
#include "core/racefile.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class SubElementViewsTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui); }

    // Declared before rf so that both outlive it: rf works in this folder, shows its messages
    // through ui and removes its working copy when destroyed.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(SubElementViewsTest, ReadAsOneViewAtATime)
{
    // Element 1 "G 1" with "N" in sub-element 2 and "Y" in 5; element 3 after an empty element 2. A key
    // with a default ("Zentral_Gruppen": "Y") shows it for empty and missing parts.
    rf->Setkey("M 1", "ParticipationsOfYacht", 1, 0, "G 1");
    rf->Setkey("M 1", "ParticipationsOfYacht", 1, 2, "N");
    rf->Setkey("M 1", "ParticipationsOfYacht", 1, 5, "Y");
    rf->Setkey("M 1", "ParticipationsOfYacht", 3, 1, "N");
    rf->Setkey("STAMMDATEN", "Zentral_Gruppen", 2, 1, "N");
    // Out of order on purpose: 2 comes twice, the second time after 40, which lies far beyond any
    // stored sub-element.
    const QList<int> subs = {0, 1, 2, 3, 5, 6, 40, 2};
    const std::pair<const char*, const char*> keys[] = {{"M 1", "ParticipationsOfYacht"},
                                                        {"M 2", "ParticipationsOfYacht"},
                                                        {"STAMMDATEN", "Zentral_Gruppen"}};
    for (const auto& [id, key] : keys) {
        // Runs from element 0, before the first one stored, to 4, after the last; "M 2" has no
        // section at all.
        for (int element = 0; element <= 4; ++element) {
            TData_RaceFile::KeyHandle handle;
            std::vector<QStringView> views(std::size_t(subs.size()));
            ASSERT_TRUE(rf->GetkeySubElementViews(handle, id, key, element, subs, views.data()));
            for (int i = 0; i < int(subs.size()); ++i) {
                EXPECT_EQ(views[std::size_t(i)].toString(), rf->Getkey(id, key, element, subs[i]))
                    << id << " " << key << " " << element << " " << subs[i];
            }
        }
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(SubElementViewsTest, RefusedAddresses)
{
    TData_RaceFile::KeyHandle handle;
    QStringView view;
    EXPECT_FALSE(rf->GetkeySubElementViews(handle, " ", "ParticipationsOfYacht", 0, {1}, &view));
    EXPECT_EQ(ui.shown.size(), 1); // the store's message, once
    // A negative sub-element or the computed key throws, whereas the blank ID above only returns
    // false.
    EXPECT_THROW(rf->GetkeySubElementViews(handle, "M 1", "ParticipationsOfYacht", 0, {-1}, &view),
                 std::invalid_argument);
    EXPECT_THROW(rf->GetkeySubElementViews(handle, "M 1", "Nat+Segelnr", 0, {0}, &view), std::invalid_argument);
}
