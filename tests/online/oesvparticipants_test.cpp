/*
 * Checks how participants of a race file are matched to federation members: reading the member
 * number from a cell, and stepping through the entry list to the next participant that has one.
 * The second test builds a small race file and calls the step from several start positions.
 */
#include "online/oesvparticipants.h"

#include "core/meldeliste.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(OeSVParticipants, MemberNumberIsTheTrimmedWholeNumberOrNone)
{
    // Signs, letters and zero give 0, which stands for no number. 4294967297 is one more than 32
    // bits can hold plus one, so the number must stay 64 bits wide.
    const struct {
        const char* cell;
        qint64 number;
    } cases[] = {{" 12345 ", 12345}, {"", 0}, {"abc", 0}, {"12a", 0}, {"-7", 0}, {"0", 0}, {"4294967297", 4294967297LL}};
    for (const auto& c : cases)
        EXPECT_EQ(ParticipantMemberNumber(QString::fromLatin1(c.cell)), c.number) << c.cell;
}

TEST(OeSVParticipants, AComparisonStepPassesEntriesWithoutNumberAndStopsAtTheNextWithOne)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("t.zrg")}, ui);
    const struct {
        const char *name, *number;
    } helms[] = {{"Huber", "abc"}, {"Muster", " 12345 "}, {"Gruber", ""}, {"Berger", "0"}};
    for (const auto& h : helms) {
        const QString id = rf.NewMeldungID();
        rf.Setkey(id, "Steuermann", 0, 0, h.name);
        rf.Setkey(id, "Steuermann", 1, 0, "Eva");
        rf.Setkey(id, "SwissSailingMitgliedsID", 0, 0, h.number);
    }
    TData_Meldeliste list(rf);
    list.GetMeldeliste("", "", "", "", false, "", 0, 0);
    ASSERT_EQ(list.anzahl(), 4);

    // From 0 the step passes Huber, whose "abc" is no number, and stops at Muster, index 1. From 2
    // it passes Gruber and Berger and reaches index 4, the end, with number 0 and Berger as the
    // last one shown. Starting at the end shows nobody.
    const struct {
        int from, index;
        qint64 number;
        const char* shown; // nullptr: no entry reached
        QStringList passed;
    } cases[] = {
        {0, 1, 12345, "Muster", {"keine OeSVID - Huber, Eva"}},
        {1, 1, 12345, "Muster", {}},
        {2, 4, 0, "Berger", {"keine OeSVID - Gruber, Eva", "keine OeSVID - Berger, Eva"}},
        {4, 4, 0, nullptr, {}},
    };
    for (const auto& c : cases) {
        const TComparisonStep step = NextComparisonStep(rf, list, c.from);
        EXPECT_EQ(step.index, c.index) << c.from;
        EXPECT_EQ(step.number, c.number) << c.from;
        ASSERT_EQ(step.shown.has_value(), c.shown != nullptr) << c.from;
        if (c.shown) {
            EXPECT_EQ(step.shown->Name, QString::fromUtf8(c.shown)) << c.from;
        }
        EXPECT_EQ(step.passedLines, c.passed) << c.from;
    }
}
