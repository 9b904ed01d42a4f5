/*
 * Checks the two functions that turn a member search into text for display: the result line for an
 * answer code and a hit count, and the table row for one member. Neither needs a service or a
 * fixture.
 */
#include "online/oesvmembersearch.h"

#include "online/oesvconnector.h"

#include <gtest/gtest.h>

TEST(OeSVMemberSearch, EachAnswerCodeHasItsResultLine)
{
    // The hit count matters only with OeSVDone, where zero hits give a line that is not good. The
    // refused parameters are told as a search text that is too short.
    const struct {
        int code, found;
        const char* text;
        bool good;
    } cases[] = {
        {OeSVDone, 2, "OeSV Datensatz gefunden!", true},
        {OeSVDone, 0, "OeSV Datensatz nicht gefunden!", false},
        {OeSVParametersRefused, 0, "Suchtext zu kurz, min. 3 Zeichen!", false},
        {OeSVUnreachable, 0, "OeSV DB nicht erreichbar! (2)", false},
        {OeSVNoAnswer, 0, "Fehler beim Zugriff auf die OeSV DB! (1)", false},
        {OeSVLoginRefused, 0, "Fehler beim Zugriff auf die OeSV DB! (4)", false},
        {OeSVUnreadable, 0, "Fehler beim Zugriff auf die OeSV DB! (3)", false},
    };
    for (const auto& c : cases) {
        const TMemberSearchLine line = MemberSearchResultLine(c.code, c.found);
        EXPECT_EQ(line.text, QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(line.good, c.good) << c.code;
    }
}

TEST(OeSVMemberSearch, AMemberRowCountsFromOneAndShowsAnUnknownBirthDateEmpty)
{
    Coesv_MitgliedDO member;
    member.AD_AdrID = 12345;
    member.AD_Vorname = "Anna";
    member.AD_Nachname = "Muster";
    member.ADYC_YCKBez = "YCA";
    member.AD_Anrede = "Frau";
    member.AD_Geburtsd = QDate(1990, 5, 7);
    EXPECT_EQ(MemberSearchRow(0, member),
              (QStringList{"1", "12345", "Anna", "Muster", "YCA", "07.05.1990", "Frau", ""}));
    member.AD_Geburtsd = QDate();
    // The third entry, index 2, is numbered 3. Only the first six columns are compared, up to the
    // empty birth date.
    EXPECT_EQ(MemberSearchRow(2, member).mid(0, 6), (QStringList{"3", "12345", "Anna", "Muster", "YCA", ""}));
}
