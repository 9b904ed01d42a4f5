/*
 * Pins the race file key table: GetKeyID turns a key name into a row number, and that number
 * indexes RaceFileKeyTable for the row's default and type. Ids start at 1, and 0 means no such
 * key.
 */
#include "core/keytable.h"

#include "core/keynames.h"

#include <gtest/gtest.h>

TEST(KeyTable, RowsAreFoundByExactName)
{
    EXPECT_EQ(GetKeyID("regatta"), 1);
    EXPECT_EQ(GetKeyID("WertungIMS"), 278);
    EXPECT_EQ(GetKeyID("Nat+Segelnr"), 81);
    EXPECT_EQ(GetKeyID("keine teilnahmen Beschraenkung"), 54);
    EXPECT_EQ(GetKeyID("B.A.Z."), 272);
    EXPECT_EQ(GetKeyID("Regatta"), 0); // case counts
    EXPECT_EQ(GetKeyID(""), 0);
}

TEST(KeyTable, HoldsTheListedTypesAndDefaults)
{
    // Indexed by the row's typ. The expected counts add up to 278, so adding a row or changing its
    // type means adjusting them.
    int counts[3] = {0, 0, 0};
    for (int row = 1; row <= RaceFileKeyCount; ++row)
        ++counts[RaceFileKeyTable[row].typ];
    EXPECT_EQ(counts[_strkey], 167);
    EXPECT_EQ(counts[_integerkey], 26);
    EXPECT_EQ(counts[_floatkey], 85);

    struct Row { const char* key; const char16_t* def; KEYTYP_type typ; };
    const Row rows[] = {
        {"anzahl_wettfahrten", u"1", _integerkey},
        {"wertungssystem", u"Low-Point", _strkey},
        {"wettfahrtpunktefak", u"1.00", _floatkey},
        {"GruppenRanglistenpkte", u"1.0", _floatkey},
        {"RelStartzeit", u"", _integerkey},
        {"IMS_Calculation_Method_OPTION", u"PCS-Option: WindOfWinner", _strkey},
        {"Imsbrief_CDL", u"", _floatkey},
        {"Zentral_BAZFunktionen", u"N", _strkey},
    };
    for (const Row& r : rows) {
        const int id = GetKeyID(r.key);
        // Stops before an unknown key's 0 is used as a row index.
        ASSERT_GT(id, 0) << r.key;
        // Both defaults are char16_t pointers; as QStrings their text is compared, not their
        // addresses.
        EXPECT_EQ(QString::fromUtf16(RaceFileKeyTable[id].def), QString::fromUtf16(r.def)) << r.key;
        EXPECT_EQ(RaceFileKeyTable[id].typ, r.typ) << r.key;
    }
}

TEST(KeyTable, NamesAreUniqueWithoutRegardToCase)
{
    EXPECT_TRUE(DoublyDefinedKeys().isEmpty());
}

// The shared key names are keys of the table, spelt as the file stores them.
TEST(KeyTable, SharedKeyNamesAreRowsOfTheTable)
{
    const int singleDay = GetKeyID(kEintaegigeWf);
    ASSERT_GT(singleDay, 0);
    EXPECT_EQ(QString::fromUtf16(RaceFileKeyTable[singleDay].def), u"Y");
    EXPECT_EQ(kStammdaten, u"STAMMDATEN");
}
