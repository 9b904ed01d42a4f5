#include "online/oesvparticipants.h"

#include <gtest/gtest.h>

TEST(OeSVParticipants, MemberNumberIsTheTrimmedWholeNumberOrNone)
{
    const struct {
        const char* cell;
        qint64 number;
    } cases[] = {{" 12345 ", 12345}, {"", 0}, {"abc", 0}, {"12a", 0}, {"-7", 0}, {"0", 0}, {"4294967297", 4294967297LL}};
    for (const auto& c : cases)
        EXPECT_EQ(ParticipantMemberNumber(QString::fromLatin1(c.cell)), c.number) << c.cell;
}
