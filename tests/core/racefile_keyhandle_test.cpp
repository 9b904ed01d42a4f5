/*
 * Checks that reading the race file through a KeyHandle gives the same as Getkey, which serves as
 * the measure in most tests. A handle is filled by its first read and used again by later ones, so
 * the tests read repeatedly through one handle, change a value in between and let the store grow.
 * Single views, whole elements and series of element views are covered, as are the messages for
 * refused addresses.
 */
#include "core/racefile.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One entry, M 1, with gaps on purpose: "Zielzeit" has elements 1 and 3 but no 2, and element 3
// also has a sub-element. SetUp clears the messages last, so that a test counts only its own.
class KeyHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("M 1", "Nation", 0, 0, "AUT");
        rf->Setkey("M 1", "Segelnr", 0, 0, "42");
        rf->Setkey("M 1", "Zielzeit", 1, 0, "10:41:00");
        rf->Setkey("M 1", "Zielzeit", 3, 0, "10:43:30");
        rf->Setkey("M 1", "Zielzeit", 3, 1, "second");
        rf->Setkey("M 1", "Status", 2, 0, "DNF");
        rf->Setkey("M 1", "StreichenErlaubt", 2, 0, "N");
        rf->Setkey("M 1", "ParticipationsOfYacht", 0, 2, "N");
        rf->Setkey("M 1", "ParticipationsOfYacht", 1, 0, "G 1");
        rf->Setkey("M 1", "ParticipationsOfYacht", 1, 3, "N");
        ui.shown.clear();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// `idx1` picks the element of a value, which is the race for results, and `idx2` the sub-element
// within it.
struct Address {
    const char* key;
    int idx1;
    int idx2;
};

// Set, default and missing elements and sub-elements, and the composed sail number.
const Address kAddresses[] = {
    {"Zielzeit", 0, 0},         {"Zielzeit", 1, 0},         {"Zielzeit", 2, 0},
    {"Zielzeit", 3, 0},         {"Zielzeit", 3, 1},         {"Zielzeit", 3, 2},
    {"Zielzeit", 40, 0},        {"Zielzeit", 40, 3},        {"Status", 2, 0},
    {"Status", 1, 0},           {"StreichenErlaubt", 1, 0}, {"StreichenErlaubt", 2, 0},
    {"TonnenBisZumZiel", 5, 0}, {"TonnenBisZumZiel", 5, 4}, {"ParticipationsOfYacht", 0, 1},
    {"ParticipationsOfYacht", 0, 2}, {"ParticipationsOfYacht", 1, 0}, {"ParticipationsOfYacht", 1, 3},
    {"ParticipationsOfYacht", 2, 0}, {"Nat+Segelnr", 0, 0},
};

TEST_F(KeyHandleTest, ReadsWhatGetkeyReadsAtEveryAddress)
{
    for (const Address& a : kAddresses) {
        const QString key = QString::fromLatin1(a.key);
        // Getkey is asked first and its result kept as a string of its own, so the views are
        // compared with a value that does not depend on the handle.
        const QString expected = rf->Getkey("M 1", key, a.idx1, a.idx2);
        TData_RaceFile::KeyHandle handle;
        EXPECT_EQ(rf->GetkeyView(handle, "M 1", key, a.idx1, a.idx2).toString(), expected)
            << a.key << " " << a.idx1 << "/" << a.idx2;
        // Read a second time through the same handle, now looked up.
        EXPECT_EQ(rf->GetkeyView(handle, "M 1", key, a.idx1, a.idx2).toString(), expected) << a.key;
        // GetkeyElement takes no sub-element index, so it can be compared only where `idx2` is 0.
        // It gets a new handle, to test its own first lookup too.
        if (a.idx2 == 0) {
            TData_RaceFile::KeyHandle element;
            EXPECT_EQ(rf->GetkeyElement(element, "M 1", key, a.idx1), expected) << a.key << " " << a.idx1;
        }
    }
    // Missing elements, even number 40, are ordinary reads that give a default; none of them may
    // show a message.
    EXPECT_EQ(ui.shown, QStringList());
}

TEST_F(KeyHandleTest, ElementViewsOfManyIndexesReadWhatGetkeyReads)
{
    // In ascending order (one pass along the text), with a repeat, past the last element, and in any
    // other order.
    const QList<QList<int>> indexLists = {{0, 1, 2, 3, 40}, {1, 1, 3, 4}, {3, 1, 40, 0, 2}, {}};
    for (const char* name : {"Zielzeit", "Status", "StreichenErlaubt", "TonnenBisZumZiel", "ParticipationsOfYacht",
                             "Bootsname"}) {
        const QString key = QString::fromLatin1(name);
        for (const QList<int>& indexes : indexLists) {
            constexpr int stride = 2; // views of other keys lie between, as a series keeps them
            // For the indexes 0, 1, 2, 3, 40 this makes eleven slots: the views belong in 0, 2, 4,
            // 6 and 8, and the odd ones between must keep their text. The extra slot keeps data()
            // pointing at an element for the empty list, for which the call must still succeed.
            std::vector<QStringView> views(std::size_t(indexes.size()) * stride + 1, QStringView(u"untouched"));
            TData_RaceFile::KeyHandle handle;
            ASSERT_TRUE(rf->GetkeyElementViews(handle, "M 1", key, indexes, views.data(), stride));
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                EXPECT_EQ(views[std::size_t(i) * stride].toString(), rf->Getkey("M 1", key, indexes[i], 0))
                    << name << " element " << indexes[i];
                EXPECT_EQ(views[std::size_t(i) * stride + 1], u"untouched");
            }
        }
    }
    TData_RaceFile::KeyHandle refused;
    std::vector<QStringView> views(1);
    EXPECT_FALSE(rf->GetkeyElementViews(refused, " ", "Zielzeit", {1}, views.data(), 1));
    // The blank id shows one message. As nothing was cleared since SetUp, the count also proves
    // that all the reads above were silent.
    EXPECT_EQ(ui.shown.size(), 1);
}

TEST_F(KeyHandleTest, FollowsAChangeOfTheDocumentAndOutlivesTheGrowthOfTheStore)
{
    TData_RaceFile::KeyHandle handle;
    EXPECT_EQ(rf->GetkeyView(handle, "M 1", "Zielzeit", 1, 0), u"10:41:00");
    // The handle has already been used for this key, so the next read would still give 10:41:00 if
    // it kept the old text.
    rf->Setkey("M 1", "Zielzeit", 1, 0, "10:45:00");
    EXPECT_EQ(rf->GetkeyView(handle, "M 1", "Zielzeit", 1, 0), u"10:45:00");
    EXPECT_EQ(rf->GetkeyElement(handle, "M 1", "Zielzeit", 1), u"10:45:00");

    // Many more values read after the handle was made: the store's tables grow and rehash.
    for (int e = 2; e < 400; ++e) {
        // None of these 398 entries has values; reading them is enough.
        for (const char* key : {"Zielzeit", "Status", "Nation", "Segelnr", "Bootsname", "RDG-Type"})
            rf->Getkey(QStringLiteral("M %1").arg(e), QString::fromLatin1(key), 1, 0);
    }
    // Element 3 was not touched by the change to element 1, so the old handle must still find both
    // its sub-element and its first part.
    EXPECT_EQ(rf->GetkeyView(handle, "M 1", "Zielzeit", 3, 1), u"second");
    EXPECT_EQ(rf->GetkeyElement(handle, "M 1", "Zielzeit", 3), u"10:43:30");
}

TEST_F(KeyHandleTest, RefusesWhatGetkeyRefusesWithTheSameMessages)
{
    // One reason for refusal per row: a blank id, an unknown key, a negative element and a
    // negative sub-element.
    const struct {
        const char* id;
        const char* key;
        int idx1;
        int idx2;
    } refused[] = {{" ", "Zielzeit", 1, 0}, {"M 1", "NoSuchKey", 1, 0}, {"M 1", "Zielzeit", -1, 0},
                   {"M 1", "Zielzeit", 1, -2}};
    for (const auto& r : refused) {
        const QString id = QString::fromLatin1(r.id), key = QString::fromLatin1(r.key);
        ui.shown.clear();
        const QString expected = rf->Getkey(id, key, r.idx1, r.idx2);
        const QStringList messages = ui.shown;
        // Without a message from Getkey the comparison below would hold for two empty lists and
        // prove nothing.
        ASSERT_FALSE(messages.isEmpty()) << r.key;
        // Emptied again, so that the second list holds only what the read through the handle
        // shows.
        ui.shown.clear();
        TData_RaceFile::KeyHandle handle;
        EXPECT_EQ(rf->GetkeyView(handle, id, key, r.idx1, r.idx2).toString(), expected) << r.key;
        EXPECT_EQ(ui.shown, messages) << r.key;
    }
}

} // namespace
