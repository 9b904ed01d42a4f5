// In the sanitizer build: the rules that keep the browser engine's own reports quiet hide nothing of the
// program's. A leak in a slot the engine calls is still reported (the leak suppressions name the
// engine's allocations, not every stack it is on), and a sized delete of the wrong size in our code is
// still reported in a program that links the engine (tests/support/enginememory.cpp).
#if defined(__SANITIZE_ADDRESS__)

#include <QSignalSpy>
#include <QWebEngineView>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

namespace {

// The leaked block's address, masked so the leak check finds no pointer to it; the test frees it after.
std::atomic<std::uintptr_t> g_maskedLeak{0};
constexpr std::uintptr_t kLeakMask = 0x5a5a5a5a5a5a5a5aU;

struct SmallRecord {
    int a;
};
struct LargeRecord : SmallRecord {
    int b[8];
};

} // namespace

TEST(SanitizerChecks, ALeakInASlotTheEngineCallsIsReported)
{
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a leak before the test: its report is above";
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [](bool) {
        auto* block = new char[77];
        block[0] = 1;
        g_maskedLeak = reinterpret_cast<std::uintptr_t>(block) ^ kLeakMask;
    });
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(QStringLiteral("<p>Leak check</p>"));
    ASSERT_TRUE(loaded.wait(60000)) << "the engine never finished the page";
    ASSERT_NE(g_maskedLeak.load(), 0U);
    // The report printed here is the one this test expects.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1) << "the leak in the slot was suppressed";
    delete[] reinterpret_cast<char*>(g_maskedLeak.exchange(0) ^ kLeakMask);
}

TEST(SanitizerChecksDeathTest, AWrongSizedDeleteOfOurOwnIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SmallRecord* record = new LargeRecord;
            delete record;
        },
        "new-delete-type-mismatch");
}

#endif
