#include "core/keyedvalues.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The tests write the separators as "|" (U+00FF) and "^" (U+00FE) for readability.
QString V(const char* text)
{
    QString s = QString::fromUtf8(text);
    s.replace(u'|', QChar(ElementSeparator)).replace(u'^', QChar(SubElementSeparator));
    return s;
}

} // namespace

TEST(KeyedValues, TypedComparison)
{
    struct Case { const char* a; const char* b; KEYTYP_type typ; bool equal; };
    const Case cases[] = {
        {"Y", "Y", _strkey, true},       {"y", "Y", _strkey, false},
        {"00", "0", _integerkey, true},  {" 7 ", "7", _integerkey, true},
        {"x", "0", _integerkey, false},  {"1.000000001", "1.00", _floatkey, true},
        {"1.0000001", "1.00", _floatkey, false}, {"2,5", "2.5", _floatkey, true},
        {"1e12", "1000000000000", _floatkey, true}, // large values compare without overflow
        {"1e300", "1e300", _floatkey, true},   {"1e300", "2e300", _floatkey, false},
        {"abc", "1.00", _floatkey, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedEqual(c.a, c.b, c.typ), c.equal) << c.a << " vs " << c.b;
}

TEST(KeyedValues, SetValueAtIndexBuildsTheTwoLevelList)
{
    struct Case { const char* s; int idx1, idx2; const char* value; const char* expected; };
    const Case cases[] = {
        {"", 3, 0, "x", "|||x"},
        {"a", 1, 2, "x", "a|^^x"},
        {"a|b|c", 1, 2, "x", "a|b^^x|c"},
        {"", 0, 1, "N", "^N"},
        {"a|b", 1, 0, "", "a|"},
    };
    for (const Case& c : cases) {
        bool changed = false;
        EXPECT_EQ(SetValueAtIndex(V(c.s), c.idx1, c.idx2, c.value, "", _strkey, changed), V(c.expected)) << c.s;
        EXPECT_TRUE(changed);
    }
}

TEST(KeyedValues, ValuesEqualToTheDefaultAreStoredEmpty)
{
    bool changed = false;
    EXPECT_EQ(SetValueAtIndex("", 0, 0, "1.000000001", "1.00", _floatkey, changed), "");
    EXPECT_FALSE(changed);
    EXPECT_EQ(SetValueAtIndex("", 0, 0, "1.0000001", "1.00", _floatkey, changed), "1.0000001");
    EXPECT_TRUE(changed);
}

TEST(KeyedValues, GetValueAtIndexFallsBackToTheDefault)
{
    EXPECT_EQ(GetValueAtIndex(V("a|b^c|d"), 1, 1, "z"), "c");
    EXPECT_EQ(GetValueAtIndex(V("a|b^c|d"), 1, 0, "z"), "b");
    EXPECT_EQ(GetValueAtIndex(V("a|b^c|d"), 2, 1, "z"), "z");
    EXPECT_EQ(GetValueAtIndex(V("a||d"), 1, 0, "z"), "z");
    EXPECT_EQ(GetValueAtIndex(V("a"), 5, 0, "z"), "z");
}

TEST(KeyedValues, TruncateAndOptimize)
{
    struct Case { const char* s; int idx1, idx2; const char* expected; bool changed; };
    const Case cases[] = {
        {"a|b|c|d", 2, 0, "a|b", true},
        {"a|b^c^d|e", 1, 1, "a|b", true},
        {"a|b", 0, 0, "", true},
        {"a|b", 5, 0, "a|b", false},
        {"a|b|c", 1, 3, "a|b", true}, // no such sub-element: the later elements go
    };
    for (const Case& c : cases) {
        bool changed = false;
        EXPECT_EQ(TruncateAtIndex(V(c.s), c.idx1, c.idx2, changed), V(c.expected)) << c.s;
        EXPECT_EQ(changed, c.changed) << c.s;
    }
    EXPECT_EQ(OptimizeKeyString(V("a^^|b^|c|^|")), V("a|b|c"));
    EXPECT_EQ(OptimizeKeyString(V("a||b")), V("a||b"));
}

TEST(KeyedValues, FileEscapingRoundTrips)
{
    struct Case { const char* value; KEYTYP_type typ; const char* file; };
    const Case cases[] = {
        {"a\r\nb", _strkey, "a#13#10b"},
        {"50 # 3", _strkey, "50 ## 3"},
        {"tab\tx", _strkey, "tab#09x"},
        {"2,5", _strkey, "2,5"},
        {"2,5", _floatkey, "2.5"},
        {"1\n[X]", _integerkey, "1#10[X]"}, // a line break never reaches the file raw
    };
    for (const Case& c : cases) {
        const QString file = StringToIniFileString(c.value, c.typ);
        EXPECT_EQ(file, c.file) << c.value;
        QString expectedBack = c.value;
        if (c.typ != _strkey)
            expectedBack.replace(u',', u'.');
        EXPECT_EQ(StringFromIniFileString(file, c.typ), expectedBack) << c.value;
    }
    EXPECT_EQ(StringFromIniFileString("2'5", _floatkey), "2.5");
    EXPECT_EQ(StringFromIniFileString("a#xyb", _strkey), "a b"); // no number: a blank
    EXPECT_EQ(StringFromIniFileString("a#1", _strkey), "a#1");   // too short to be an escape
}

TEST(KeyedValues, SetkeyTextStoresTheValueAsTheFileHoldsIt)
{
    struct Case {
        const char* stored; // as the file holds it
        int idx1, idx2;
        const char* value;
        const char* def;
        KEYTYP_type typ;
        const char* expected;
        bool changed;
    };
    const Case cases[] = {
        {"", 0, 0, " Berg ", "", _strkey, "Berg", true},         // trimmed
        {"", 2, 0, "a#b", "", _strkey, "||a##b", true},          // escaped behind the separators it needs
        {"", 1, 0, "2,5", "", _floatkey, "|2.5", true},          // a comma in a number
        {"", 0, 0, "1.000", "1.00", _floatkey, "", false},       // equal to the default: not stored
        {"", 0, 0, "007", "7", _integerkey, "", false},
        {"", 0, 0, "  ", "", _strkey, "", false},
        {"", 0, 0, "a|b^", "", _strkey, "a b ", true},           // separators become blanks, not trimmed again
        {"", 0, 0, "a\r\nb", "", _strkey, "a#13#10b", true},
        {"", 0, 1, "x", "", _strkey, "^x", true},
        {"Berg", 1, 0, "Anna", "", _strkey, "Berg|Anna", true},
        {"Berg|Anna", 0, 0, "Graf", "", _strkey, "Graf|Anna", true},
        {"Berg|Anna", 1, 0, "Anna", "", _strkey, "Berg|Anna", false},
        {"Berg|Anna", 1, 0, "", "", _strkey, "Berg", true},      // a last empty element goes
        {"50 ## 3|x", 1, 0, "y", "", _strkey, "50 ## 3|y", true}, // the stored text unescaped and escaped again
        {"a^b|c", 0, 0, "", "", _strkey, "^b|c", true},
        {"x", 0, 0, "", "", _strkey, "", true},
        // A stored text is read back as the file gives it before the value goes in, and written as the
        // file must hold it: a raw control character is escaped, a comma in a number becomes a point. A
        // character outside the code page stays: the save of a file in the code page that holds one is
        // in UTF-8.
        {"a\tb", 1, 0, "y", "", _strkey, "a#09b|y", true},
        {"2,5|1'5", 2, 0, "3", "", _floatkey, "2.5|1.5|3", true},
        {"Łx", 1, 0, "y", "", _strkey, "Łx|y", true},
        {"Łx|Anna", 1, 0, "Anne", "", _strkey, "Łx|Anne", true},
        {"", 0, 0, "7", "7", _integerkey, "", false},             // the default of a number key
    };
    for (const Case& c : cases) {
        const TSetkeyText set = SetkeyText(V(c.stored), c.idx1, c.idx2, V(c.value), c.def, c.typ);
        EXPECT_EQ(set.stored, V(c.expected)) << c.stored << " <- " << c.value;
        EXPECT_EQ(set.changed, c.changed) << c.stored << " <- " << c.value;
    }
    // A value with a character the code page lacks is stored as given.
    EXPECT_EQ(SetkeyText("", 1, 0, QString::fromUtf8(" Łódź "), "", _strkey).stored, V("|Łódź"));
}

// The writer's ways of growing a stored text must give what SetkeyText gives wherever they decide, and
// decide the cases an import meets.
TEST(KeyedValues, AppendSetkeyElementGivesWhatSetkeyTextGives)
{
    const char* const storedTexts[] = {"", "Berg", "Berg|Anna", "Berg^x", "Berg|", "a^|b", "a##b", "a#09b",
                                       "2,5", "1'5", "a\tb", "7", "|Anna", "^x|b", "|a^|b", "|Anna|", "|a##b",
                                       "|2,5", "|a\tb", "||7"};
    const char* const values[] = {" Anna ", "", "a#b", "2,5", "7", "a|b", "a\r\nb", "  ", "1.00"};
    const struct {
        const char* def;
        KEYTYP_type typ;
    } types[] = {{"", _strkey}, {"7", _integerkey}, {"1.00", _floatkey}};
    for (const auto& type : types) {
        for (const char* stored : storedTexts) {
            for (int idx1 = 0; idx1 < 4; ++idx1) {
                for (const char* value : values) {
                    const TSetkeyText set = SetkeyText(V(stored), idx1, 0, V(value), type.def, type.typ);
                    const QString storedText = V(stored);
                    const std::string what = std::string(stored) + " [" + std::to_string(idx1) + "] <- " + value;
                    // What the writer's room gains after what it held before, and the stored text that makes.
                    const auto expectAsSetkeyText = [&](const std::function<TFreshSetkey(std::vector<char16_t>&)>& grow,
                                                        bool inFront, const char* way) {
                        std::vector<char16_t> out = {u'x'};
                        const TFreshSetkey kind = grow(out);
                        const QString gained = QString::fromUtf16(out.data() + 1, qsizetype(out.size()) - 1);
                        if (kind == TFreshSetkey::Stored) {
                            EXPECT_TRUE(set.changed) << way << what;
                            EXPECT_EQ(inFront ? gained + storedText : storedText + gained, set.stored) << way << what;
                        } else {
                            EXPECT_TRUE(gained.isEmpty()) << way << what;
                        }
                        if (kind == TFreshSetkey::NothingStored) {
                            EXPECT_FALSE(set.changed) << way << what;
                            EXPECT_EQ(storedText, set.stored) << way << what;
                        }
                    };
                    expectAsSetkeyText(
                        [&](std::vector<char16_t>& out) {
                            return AppendSetkeyElement(out, storedText, idx1, V(value), type.def, type.typ);
                        },
                        false, "behind: ");
                    if (idx1 == 0) {
                        expectAsSetkeyText(
                            [&](std::vector<char16_t>& out) {
                                return PrependSetkeyElement(out, storedText, V(value), type.def, type.typ);
                            },
                            true, "in front: ");
                    }
                }
            }
        }
    }
    const auto kind = [](const char* stored, int idx1, const char* value) {
        std::vector<char16_t> out;
        return AppendSetkeyElement(out, V(stored), idx1, V(value), "", _strkey);
    };
    EXPECT_EQ(kind("", 2, "a#b"), TFreshSetkey::Stored);
    EXPECT_EQ(kind("Berg", 1, " Anna "), TFreshSetkey::Stored);
    EXPECT_EQ(kind("Berg|Anna", 3, "x"), TFreshSetkey::Stored);
    EXPECT_EQ(kind("Berg", 1, " "), TFreshSetkey::NothingStored);
    EXPECT_EQ(kind("Berg|Anna", 1, "x"), TFreshSetkey::Other); // the element is there
    EXPECT_EQ(kind("Berg^x", 1, "x"), TFreshSetkey::Other);    // a sub-element separator would be dropped
    EXPECT_EQ(kind("a##b", 1, "x"), TFreshSetkey::Other);      // an escaped stored text
    EXPECT_EQ(kind("", 0, "a|b"), TFreshSetkey::Other);        // a separator in the value
    const auto frontKind = [](const char* stored, const char* value, const char* def, KEYTYP_type typ) {
        std::vector<char16_t> out;
        return PrependSetkeyElement(out, V(stored), V(value), def, typ);
    };
    EXPECT_EQ(frontKind("|Anna", "Berg", "", _strkey), TFreshSetkey::Stored);
    EXPECT_EQ(frontKind("^x|b", " a#b ", "", _strkey), TFreshSetkey::Stored);
    EXPECT_EQ(frontKind("|Anna", " ", "", _strkey), TFreshSetkey::NothingStored);
    EXPECT_EQ(frontKind("||7", "7", "7", _integerkey), TFreshSetkey::NothingStored); // the default
    EXPECT_EQ(frontKind("Berg|Anna", "x", "", _strkey), TFreshSetkey::Other); // the first element is there
    EXPECT_EQ(frontKind("|Anna|", "x", "", _strkey), TFreshSetkey::Other);    // optimising would drop the end
    EXPECT_EQ(frontKind("|a##b", "x", "", _strkey), TFreshSetkey::Other);     // an escaped stored text
    EXPECT_EQ(frontKind("|Anna", "a|b", "", _strkey), TFreshSetkey::Other);   // a separator in the value
}
