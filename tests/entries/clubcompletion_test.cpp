/*
 * Checks how a club's abbreviation and long name are filled in from its number, both when an entry
 * is shown and when the number field is left. A fake lookup counts its calls, so the tests see the
 * texts and also whether the lists were asked at all. The club goes in by reference and comes back
 * changed, while the returned bool says whether something has to be stored. The last test walks
 * the table of show phases and checks that the club fields come before the step that completes
 * them.
 */
#include "entries/meldungdetailrules.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Club lists holding "1234"; `broken` makes a list unreadable.
struct FakeClubLists {
    // Counts calls, not hits, so an unknown number or an unreadable list adds to it as well.
    int lookups = 0;
    bool broken = false;
    TClubCompletion::Lookup Lookup()
    {
        // The lambda captures `this`, so the lists must outlive the completion; the tests declare
        // them first. A hit is filled in even when `broken` makes the result false, and an unknown
        // number leaves both texts untouched while still returning true.
        return [this](const QString& number, QString& abbreviation, QString& name) {
            ++lookups;
            if (number == u"1234") {
                abbreviation = QStringLiteral("YCB");
                name = QStringLiteral("Yacht Club Beispiel");
            }
            return !broken;
        };
    }
};

TEST(ClubCompletion, ShowingLooksEachNumberUpOnceAndStoresOnlyACompletedLongName)
{
    FakeClubLists lists;
    TClubCompletion completion(lists.Lookup());
    // Number without abbreviation: both shown, nothing stored (the second step finds its long name).
    TClubFields club{"1234", "", ""};
    bool numberChanged = false;
    EXPECT_FALSE(completion.CompleteShown(club, numberChanged));
    EXPECT_EQ(club.abbreviation, "YCB");
    EXPECT_EQ(club.name, "Yacht Club Beispiel");
    // Two completion steps need the club here, yet the lists are asked once: the second step uses
    // what the first one read.
    EXPECT_EQ(lists.lookups, 1);

    // Only a missing long name is stored; the same number again within the showing comes from what
    // was read.
    club = {"1234", "XX", ""};
    EXPECT_TRUE(completion.CompleteShown(club, numberChanged));
    // The missing long name causes the lookup, but the abbreviation is taken from the lists too,
    // so "XX" becomes "YCB".
    EXPECT_EQ(club.abbreviation, "YCB");
    EXPECT_EQ(lists.lookups, 1);
    // Forget drops what was read, so the same number costs a second lookup and the count goes from
    // 1 to 2.
    completion.Forget();
    club = {"1234", "XX", ""};
    completion.CompleteShown(club, numberChanged);
    EXPECT_EQ(lists.lookups, 2);
}

TEST(ClubCompletion, ACompleteClubOrNoNumberIsNotLookedUp)
{
    FakeClubLists lists;
    TClubCompletion completion(lists.Lookup());
    for (TClubFields club : {TClubFields{"1234", "XX", "Own"}, TClubFields{"", "XX", ""}, TClubFields{"", "", ""}}) {
        bool numberChanged = false;
        const TClubFields before = club;
        EXPECT_FALSE(completion.CompleteShown(club, numberChanged));
        EXPECT_EQ(club.abbreviation, before.abbreviation);
        EXPECT_EQ(club.name, before.name);
    }
    EXPECT_EQ(lists.lookups, 0);
}

TEST(ClubCompletion, TheFirstStepClearsTheChangeFlag)
{
    FakeClubLists lists;
    TClubCompletion completion(lists.Lookup());
    TClubFields club{"999", "", ""};
    // Starts as true so that the clearing can be seen.
    bool numberChanged = true;
    // An unknown number shows empty texts and leaves nothing to store.
    EXPECT_FALSE(completion.CompleteShown(club, numberChanged));
    EXPECT_FALSE(numberChanged);
    EXPECT_EQ(club.abbreviation, "");
}

TEST(ClubCompletion, AListThatCannotBeReadLeavesTheValuesAlone)
{
    FakeClubLists lists;
    lists.broken = true;
    TClubCompletion completion(lists.Lookup());
    TClubFields club{"999", "OWN", "Own club"};
    // With an unreadable list nobody can tell that "999" is unknown, so the entry's own texts must
    // not be emptied.
    EXPECT_FALSE(completion.Complete(club, false));
    EXPECT_EQ(club.abbreviation, "OWN");
    EXPECT_EQ(club.name, "Own club");
    // What was found in the lists that could be read still counts.
    club = {"1234", "OWN", ""};
    EXPECT_TRUE(completion.Complete(club, false));
    EXPECT_EQ(club.abbreviation, "YCB");
}

TEST(ClubCompletion, LeavingTheNumberLooksUpAfterAChangeOrForAMissingLongName)
{
    EXPECT_TRUE(TClubCompletion::LooksUp(true, {"", "", ""}));
    EXPECT_TRUE(TClubCompletion::LooksUp(false, {"1234", "YCB", ""}));
    EXPECT_FALSE(TClubCompletion::LooksUp(false, {"", "YCB", ""}));
    // A missing abbreviation alone is no reason to look up; an unchanged number with a long name
    // stays as it is.
    EXPECT_FALSE(TClubCompletion::LooksUp(false, {"1234", "", "Own"}));
}

TEST(ShowEntryOrder, EveryListedFieldIsAnEditorFieldAndTheClubFieldsComeBeforeTheirCompletion)
{
    bool clubFieldsShown = false;
    bool completed = false;
    for (const TShowPhase& phase : ShowEntryOrder()) {
        for (const char16_t* name : phase.controls) {
            EXPECT_NE(TMeldungDetailRules::FieldOfControl(QString::fromUtf16(name)), nullptr)
                << QString::fromUtf16(name).toStdString();
            if (QString::fromUtf16(name) == u"EditVereinsname")
                clubFieldsShown = true;
        }
        // The controls of a phase are walked before its step is checked, so the name field may
        // stand in the same phase or an earlier one.
        if (phase.step == TShowStep::ClubCompletion) {
            EXPECT_TRUE(clubFieldsShown);
            completed = true;
        }
    }
    // Without this check a table that lacks the completion step would pass unnoticed.
    EXPECT_TRUE(completed);
}

} // namespace
