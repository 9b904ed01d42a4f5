/*
 * Checks the sum of entry fees that the rules stored in a race file make an entry owe. The tests
 * write rules and entry keys straight into one TData_RaceFile and compare what MeldegeldAmountDue
 * returns. A table runs the conditions of a rule against a new entry per row, and the last test
 * reads the amount through the entry editor instead. TearDown fails a test in which a message
 * reached `ui`, so odd input has to be handled silently.
 */
#include "core/meldegeld.h"

#include "core/racefile.h"
#include "entries/meldungdetail.h"
#include "gui/enhedit.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The table below numbers its own entries from M 2 on, so this one keeps only the sail number that
// SetUp writes.
const QString kEntry = QStringLiteral("M 1");

// One fee rule as the fee window stores it; empty texts are empty conditions.
struct Rule {
    // Designated initializers must follow the order of declaration, so moving a member breaks rows
    // that name two, such as .lengthFrom with .lengthTo.
    const char* group = "";
    const char* category = "";
    const char* race = "";
    const char* lengthFrom = "";
    const char* lengthTo = "";
    // The default lets a row name just its condition: 50 is due when the condition holds, 0 when
    // it does not.
    const char* amount = "50";
    const char* surcharge = "";
};

// The entry a case sets up.
struct Entry {
    TData_RaceFile& rf;
    QString ID;
    // Const although it writes: the change goes into the referenced race file, which must outlive
    // the Entry.
    void Set(const char* key, const QString& value, int idx1 = 0, int idx2 = 0) const
    {
        rf.Setkey(ID, key, idx1, idx2, value);
    }
};

struct FeeCase {
    const char* what;
    std::vector<Rule> rules;
    // Runs after the sail number and the rules are written, just before the amount is computed.
    std::function<void(const Entry&)> entry;
    float due;
};

// The loop calls `entry` for each row, and an empty std::function would throw there, so rows
// without further keys pass this.
void Nothing(const Entry&) {}

// A regatta of two races; entry M 1 in the groups listed per case.
class MeldegeldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kEntry, "Segelnr", 0, 0, "1");
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // Rule j goes into element j of every fee key. Empty texts are written too, so that a
    // condition of the previous row cannot linger in the same element. Elements past the new
    // counter keep their old values.
    void WriteRules(const std::vector<Rule>& rules)
    {
        rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, QString::number(rules.size()));
        for (int j = 0; j < int(rules.size()); ++j) {
            const Rule& r = rules[j];
            rf->Setkey(MeldegeldKeys::Section, "fee_group", j, 0, r.group);
            rf->Setkey(MeldegeldKeys::Section, "fee_category", j, 0, r.category);
            rf->Setkey(MeldegeldKeys::Section, "fee_race", j, 0, r.race);
            rf->Setkey(MeldegeldKeys::Section, "fee_lengthfrom", j, 0, r.lengthFrom);
            rf->Setkey(MeldegeldKeys::Section, "fee_lengthto", j, 0, r.lengthTo);
            rf->Setkey(MeldegeldKeys::Section, "fee_amount", j, 0, r.amount);
            rf->Setkey(MeldegeldKeys::Section, "fee_additionalcharge", j, 0, r.surcharge);
        }
    }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared last and so destroyed first, while the folder and the message recorder handed to it
    // still exist.
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(MeldegeldTest, NoRulesOweNothing)
{
    // The counter key has not been written at all here; that must act like the stored 0 further
    // down.
    EXPECT_EQ(MeldegeldAmountDue(*rf, kEntry), 0.0f);
    rf->Setkey(MeldegeldKeys::Section, "fee_amount", 0, 0, "50"); // a rule beyond the counter does not count
    EXPECT_EQ(MeldegeldAmountDue(*rf, kEntry), 0.0f);
    rf->Setkey(MeldegeldKeys::Section, "fee_counter", 0, 0, "0");
    EXPECT_EQ(MeldegeldAmountDue(*rf, kEntry), 0.0f);
}

TEST_F(MeldegeldTest, EveryMatchingRuleAddsItsAmount)
{
    // The stored list ends each group ID with a semicolon. The lambda keeps only the pointer,
    // which is enough because string literals live as long as the program.
    auto groups = [](const char* assigned) {
        return [assigned](const Entry& e) { e.Set("ClassesAssignedToYacht", assigned); };
    };
    auto categories = [](const char* words) {
        return [words](const Entry& e) { e.Set("Meldung_FeeCategory", words); };
    };
    auto length = [](const char* metres) {
        return [metres](const Entry& e) { e.Set("Bootslaenge", metres); };
    };
    // The zero rows guard against loose matching: "G 1" is part of "G 11;" and "junior" part of
    // "JUNIOREN", yet neither counts. Both length limits are inclusive, and an entry without a
    // length fares as one of length 0 would: it fails a lower limit of 8 and passes an upper limit
    // of 10.
    const FeeCase cases[] = {
        {"amount only", {Rule{}}, Nothing, 50},
        {"surcharge not paid", {Rule{.surcharge = "20"}}, Nothing, 50},
        {"surcharge paid", {Rule{.surcharge = "20"}},
         [](const Entry& e) { e.Set("Meldung_AdditionalCharge", "Y"); }, 70},
        {"surcharge switch invalid", {Rule{.surcharge = "20"}},
         [](const Entry& e) { e.Set("Meldung_AdditionalCharge", "y"); }, 50},
        {"unreadable amount", {Rule{.amount = "fifty"}}, Nothing, 0},

        {"group G 1, entry in G 11", {Rule{.group = "G 1"}}, groups("G 11;"), 0},
        {"group G 1, entry in G 3 and G 1", {Rule{.group = "G 1"}}, groups("G 3;G 1;"), 50},
        {"group, entry in none", {Rule{.group = "G 1"}}, Nothing, 0},

        {"category in other case among others", {Rule{.category = "junior"}}, categories("Club JUNIOR Damen"), 50},
        {"category only a prefix", {Rule{.category = "junior"}}, categories("JUNIOREN"), 0},
        {"category run of words", {Rule{.category = " club junior "}}, categories("Club Junior"), 50},
        {"category with umlaut", {Rule{.category = "schüler"}}, categories("SCHÜLER"), 50},
        {"category, entry without", {Rule{.category = "junior"}}, Nothing, 0},

        {"length 8 in 8..10", {Rule{.lengthFrom = "8", .lengthTo = "10"}}, length("8"), 50},
        {"length 10 in 8..10", {Rule{.lengthFrom = "8", .lengthTo = "10"}}, length("10"), 50},
        {"length 7.99 below 8..10", {Rule{.lengthFrom = "8", .lengthTo = "10"}}, length("7.99"), 0},
        {"length 10.01 above 8..10", {Rule{.lengthFrom = "8", .lengthTo = "10"}}, length("10.01"), 0},
        {"no length, lower limit", {Rule{.lengthFrom = "8"}}, Nothing, 0},
        {"no length, upper limit only", {Rule{.lengthTo = "10"}}, Nothing, 50},
        {"unreadable limit is no limit", {Rule{.lengthFrom = "eight"}}, length("3"), 50},

        {"race 3 of 2 is race-independent", {Rule{.race = "3"}},
         [](const Entry& e) { e.Set("ParticipationsOfYacht", "N", 0, 2); }, 50},
        {"negative race is race-independent", {Rule{.race = "-2"}}, Nothing, 50},
        {"race 2, entry not sailing it", {Rule{.race = "2"}},
         [](const Entry& e) { e.Set("ParticipationsOfYacht", "N", 0, 2); }, 0},
        {"race 2, entry sailing race 1 only", {Rule{.race = "2"}},
         [](const Entry& e) { e.Set("ParticipationsOfYacht", "N", 0, 1); }, 50},
        {"race 2, group not sailing it",
         {Rule{.group = "G 1", .race = "2"}},
         [](const Entry& e) {
             // Element 0 of a participation row names its group and element n holds race n. The
             // "N" in row 2, element 2 therefore takes G 1 out of race 2, and the rule for G 1 in
             // that race adds nothing.
             e.Set("ClassesAssignedToYacht", "G 4;G 1;");
             e.Set("ParticipationsOfYacht", "G 4", 1, 0);
             e.Set("ParticipationsOfYacht", "G 1", 2, 0);
             e.Set("ParticipationsOfYacht", "N", 2, 2);
         },
         0},
        {"race 2, another group not sailing it",
         {Rule{.group = "G 1", .race = "2"}},
         [](const Entry& e) {
             // Here the "N" stands in the row of G 4, which the rule does not ask for, so the 50
             // stay due.
             e.Set("ClassesAssignedToYacht", "G 4;G 1;");
             e.Set("ParticipationsOfYacht", "G 4", 1, 0);
             e.Set("ParticipationsOfYacht", "N", 1, 2);
         },
         50},

        {"two rules add up", {Rule{}, Rule{.amount = "12.5", .surcharge = "5"}},
         [](const Entry& e) { e.Set("Meldung_AdditionalCharge", "Y"); }, 67.5f},
        {"only the matching rule", {Rule{.group = "G 2"}, Rule{.amount = "30"}}, groups("G 1;"), 30},
    };
    // Each case has an entry of its own and rewrites the rules it counts.
    int number = 1;
    for (const FeeCase& c : cases) {
        // The increment comes first, so the first row gets M 2. A new entry per row keeps groups,
        // participations and switches of earlier rows out of the sum.
        const Entry entry{*rf, QStringLiteral("M %1").arg(++number)};
        entry.Set("Segelnr", QString::number(number));
        WriteRules(c.rules);
        c.entry(entry);
        EXPECT_FLOAT_EQ(MeldegeldAmountDue(*rf, entry.ID), c.due) << c.what;
    }
}

TEST_F(MeldegeldTest, AmountsAddInSinglePrecision)
{
    WriteRules({Rule{.amount = "0.1"}, Rule{.amount = "0.2"}, Rule{.amount = "0.3"}});
    // Compared exactly, without the tolerance of EXPECT_FLOAT_EQ: the expected value adds floats
    // from the left, in the order of the rules.
    EXPECT_EQ(MeldegeldAmountDue(*rf, kEntry), (0.1f + 0.2f) + 0.3f);
}

TEST_F(MeldegeldTest, EntryEditorShowsTheAmountDueAndFollowsTheLateEntrySwitch)
{
    WriteRules({Rule{.surcharge = "20"}});
    TMeldungDetailEditor editor(*rf);
    editor.SetMeldung(kEntry);
    EXPECT_DOUBLE_EQ(editor.EditMeldegeld->Value(), 50.0);
    EXPECT_FALSE(editor.EditMeldegeld->text().isEmpty());
    // The click has to do two things at once: store the switch and recompute the field, from 50 to
    // 50 + 20.
    editor.EditNachmeldung->click();
    EXPECT_EQ(rf->Getkey(kEntry, "Meldung_AdditionalCharge", 0, 0), "Y");
    EXPECT_DOUBLE_EQ(editor.EditMeldegeld->Value(), 70.0);
}

} // namespace
