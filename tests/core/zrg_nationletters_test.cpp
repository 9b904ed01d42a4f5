/*
 * Checks the lookup of a nation's name by its three-letter code, and the table of code and name
 * rows. An unknown code, an empty code or one with a trailing blank gives an empty name rather
 * than an error.
 */
#include "core/zrg_nationletters.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(NationName, FindsTheNameByCodeInAnyCase)
{
    EXPECT_EQ(NationName(QStringLiteral("ger")), u"Germany");
    EXPECT_EQ(NationName(QStringLiteral("Aut")), u"Austria");
    EXPECT_EQ(NationName(QStringLiteral("NED")), u"The Netherlands");
    EXPECT_EQ(NationName(QStringLiteral("tri")), u"Trinidad & Tobago");
    EXPECT_EQ(NationName(QStringLiteral("XYZ")), QString());
    EXPECT_EQ(NationName(QString()), QString());
    EXPECT_EQ(NationName(QStringLiteral("GER ")), QString()); // the code must match as a whole
}

TEST(NationName, TableHoldsEachOf120CodesOnceWithAName)
{
    QSet<QString> codes;
    for (const TNationRow& row : NationTable()) {
        const QString code = QString::fromUtf16(row.code);
        EXPECT_EQ(code.size(), 3);
        EXPECT_EQ(code, code.toUpper());
        EXPECT_FALSE(QString::fromUtf16(row.name).isEmpty()) << code.toStdString();
        codes.insert(code);
    }
    // The set drops duplicates, so 120 rows and 120 distinct codes together prove that no code
    // occurs twice.
    EXPECT_EQ(NationTable().size(), 120u);
    EXPECT_EQ(codes.size(), 120);
    EXPECT_EQ(QString::fromUtf16(NationTable().front().code), u"ALG");
    EXPECT_EQ(QString::fromUtf16(NationTable().back().code), u"ZIM");
}
