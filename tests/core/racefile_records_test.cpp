#include "core/racefile.h"

#include "core/keyedvalues.h"
#include "support/testsupport.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QChar kElementSeparatorChar(ElementSeparator);

class RaceFileRecordsTest : public ::testing::Test {
protected:
    RaceFileRecordsTest() : rf(std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui)) {}

    void Set(const QString& id, const QString& key, int idx1, int idx2, const QString& value)
    {
        rf->Setkey(id, key, idx1, idx2, value);
    }
    QString Get(const QString& id, const QString& key, int idx1 = 0, int idx2 = 0)
    {
        return rf->Getkey(id, key, idx1, idx2);
    }
    // An entry's group elements of "ParticipationsOfYacht": the group IDs, each with its race values.
    void SetGroupParticipation(const QString& id, int element, const QString& group, const QStringList& races)
    {
        Set(id, "ParticipationsOfYacht", element, 0, group);
        for (int r = 0; r < races.size(); ++r)
            Set(id, "ParticipationsOfYacht", element, r + 1, races[r]);
    }
    void SetRaces(int n) { Set("STAMMDATEN", "anzahl_wettfahrten", 0, 0, QString::number(n)); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(RaceFileRecordsTest, IdsAreHandedOutOnceAndNeverAgain)
{
    rf->savefile();
    EXPECT_EQ(rf->NewMeldungID(), "M 1");
    EXPECT_TRUE(rf->IsChanged());
    EXPECT_TRUE(rf->IsChangedSinceLastFlush());
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 1")); // the caller writes the first values
    Set("M 1", "Segelnr", 0, 0, "1");
    const QString second = rf->NewMeldungID();
    EXPECT_EQ(second, "M 2");
    Set(second, "Segelnr", 0, 0, "2");
    EXPECT_EQ(rf->NewWertungsgruppeID(), "G 1");
    rf->DeleteID("M 2");
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 2"));
    EXPECT_EQ(rf->NewMeldungID(), "M 3");
    EXPECT_EQ(rf->MemIniFile.ReadString("Counter", "Meldungen"), "3");
    EXPECT_EQ(rf->MemIniFile.ReadString("Counter", "Gruppen"), "1");
}

TEST_F(RaceFileRecordsTest, ADamagedCounterNeverGivesOutATakenId)
{
    for (const char* id : {"M 1", "M 2", "M 5"})
        Set(id, "Segelnr", 0, 0, "7");
    struct Case { const char* counter; const char* expected; };
    const Case cases[] = {{nullptr, "M 6"}, {"abc", "M 6"}, {"-4", "M 6"}, {"2", "M 6"}, {"9", "M 10"}};
    for (const Case& c : cases) {
        if (c.counter)
            rf->MemIniFile.WriteString("Counter", "Meldungen", c.counter);
        else
            rf->MemIniFile.DeleteKey("Counter", "Meldungen");
        EXPECT_EQ(rf->NewMeldungID(), c.expected) << (c.counter ? c.counter : "(none)");
    }
    // A counter at the end of the number range does not overflow into a negative or taken number.
    rf->MemIniFile.WriteString("Counter", "Meldungen", "2147483647");
    const QString id = rf->NewMeldungID();
    EXPECT_FALSE(rf->MemIniFile.SectionExists(id)) << id.toStdString();
    EXPECT_GT(id.mid(2).toInt(), 0) << id.toStdString();
}

TEST_F(RaceFileRecordsTest, DeletingAGroupRemovesEveryReferenceToIt)
{
    SetRaces(3);
    Set("G 1", "Name", 0, 0, "Eins");
    Set("G 2", "Name", 0, 0, "Zwei");
    Set("G 5", "includes", 0, 0, "3");
    Set("G 5", "includes", 1, 0, "G 1");
    Set("G 5", "includes", 2, 0, "G 2");
    Set("G 5", "includes", 3, 0, "G 3");
    Set("G 6", "includes", 0, 0, "1");
    Set("G 6", "includes", 1, 0, "G 1");
    rf->MemIniFile.WriteString("G 6", "PickUp_Spez_GroupsToPick", "G 2;G 12;G 2");
    rf->MemIniFile.WriteString("G 7", "PickUp_Spez_GroupsToPick", "G 22;G 1");
    Set("M 1", "ClassesAssignedToYacht", 0, 0, "G 2;G 21;G 2;");
    SetGroupParticipation("M 1", 1, "G 1", {"", "N", ""});
    SetGroupParticipation("M 1", 2, "G 2", {"N", "N", "N"});
    SetGroupParticipation("M 1", 3, "G 3", {"", "", "N"});
    Set("M 2", "ClassesAssignedToYacht", 0, 0, "G 1;");
    const QString untouched = rf->MemIniFile.ReadString("M 2", "ClassesAssignedToYacht");

    rf->DeleteID("G 2");

    EXPECT_FALSE(rf->MemIniFile.SectionExists("G 2"));
    EXPECT_EQ(Get("G 5", "includes", 0), "2");
    EXPECT_EQ(Get("G 5", "includes", 1), "G 1");
    EXPECT_EQ(Get("G 5", "includes", 2), "G 3");
    EXPECT_EQ(rf->MemIniFile.ReadString("G 5", "includes"),
              QString("2") + kElementSeparatorChar + "G 1" + kElementSeparatorChar + "G 3");
    EXPECT_EQ(rf->MemIniFile.ReadString("G 6", "includes"), QString("1") + kElementSeparatorChar + "G 1");
    EXPECT_EQ(rf->MemIniFile.ReadString("G 6", "PickUp_Spez_GroupsToPick"), "G 12;");
    EXPECT_EQ(rf->MemIniFile.ReadString("G 7", "PickUp_Spez_GroupsToPick"), "G 22;G 1");
    EXPECT_EQ(Get("M 1", "ClassesAssignedToYacht"), "G 21;"); // every occurrence, and whole IDs only
    EXPECT_EQ(Get("M 1", "ParticipationsOfYacht", 1, 0), "G 1");
    EXPECT_EQ(Get("M 1", "ParticipationsOfYacht", 1, 2), "N");
    EXPECT_EQ(Get("M 1", "ParticipationsOfYacht", 2, 0), "G 3");
    EXPECT_EQ(Get("M 1", "ParticipationsOfYacht", 2, 1), "");
    EXPECT_EQ(Get("M 1", "ParticipationsOfYacht", 2, 3), "N");
    // no element 3
    EXPECT_EQ(rf->MemIniFile.ReadString("M 1", "ParticipationsOfYacht").count(kElementSeparatorChar), 2);
    EXPECT_EQ(rf->MemIniFile.ReadString("M 2", "ClassesAssignedToYacht"), untouched);

    // A pick-up list that held only the deleted group stays, empty.
    rf->MemIniFile.WriteString("G 8", "PickUp_Spez_GroupsToPick", "G 1");
    rf->DeleteID("G 1");
    EXPECT_TRUE(rf->MemIniFile.ValueExists("G 8", "PickUp_Spez_GroupsToPick"));
    EXPECT_EQ(rf->MemIniFile.ReadString("G 8", "PickUp_Spez_GroupsToPick"), "");
    EXPECT_EQ(rf->MemIniFile.ReadString("G 6", "includes"), "0");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
}

TEST_F(RaceFileRecordsTest, CountsFromTheFileAreClampedToThePresentElements)
{
    // A damaged count must not make a loop run two billion times.
    Set("G 1", "includes", 0, 0, "2000000000");
    Set("G 1", "includes", 1, 0, "G 2");
    Set("G 2", "includes", 0, 0, "1");
    Set("G 2", "includes", 1, 0, "G 3");
    QString listing;
    rf->AddGroupListingRecursive("G 1", listing);
    EXPECT_EQ(listing, "G 1;G 2;G 3;");
    rf->DeleteID("G 3");
    EXPECT_EQ(Get("G 1", "includes", 1), "G 2");
    EXPECT_EQ(Get("G 2", "includes", 0), "0");
}

TEST_F(RaceFileRecordsTest, GroupListingEndsForGroupsThatIncludeEachOther)
{
    Set("G 1", "includes", 0, 0, "1");
    Set("G 1", "includes", 1, 0, "G 2");
    Set("G 2", "includes", 0, 0, "1");
    Set("G 2", "includes", 1, 0, "G 1");
    QString listing;
    rf->AddGroupListingRecursive("G 1", listing);
    EXPECT_EQ(listing, "G 1;G 2;");
    rf->AddGroupListingRecursive("", listing);
    EXPECT_EQ(listing, "G 1;G 2;");
    // "G 1;" inside "G 11;" is no listing of G 1.
    QString other = "G 11;";
    rf->AddGroupListingRecursive("G 1", other);
    EXPECT_EQ(other, "G 11;G 1;G 2;");
}

TEST_F(RaceFileRecordsTest, ParticipationOverviewListsRacesOrTheirCodes)
{
    SetRaces(4);
    Set("M 1", "ParticipationsOfYacht", 0, 3, "N");
    EXPECT_EQ(rf->TeilnahmeUebersicht("M 1", ""), "1 2 4 ");

    Set("STAMMDATEN", "wettfahrtgruppenkennzeichen", 1, 0, "A");
    Set("STAMMDATEN", "wettfahrtgruppenkennzeichen", 2, 0, "A");
    EXPECT_EQ(rf->TeilnahmeUebersicht("M 1", ""), "A 4 ");

    // Codes are compared whole: "A" is not already listed because "BA" is.
    Set("STAMMDATEN", "wettfahrtgruppenkennzeichen", 1, 0, "BA");
    EXPECT_EQ(rf->TeilnahmeUebersicht("M 1", ""), "BA A 4 ");

    // Within a group its own race values count too; an unknown group answers from element 0 alone.
    SetGroupParticipation("M 1", 1, "G 2", {"", "N", "", ""});
    EXPECT_EQ(rf->TeilnahmeUebersicht("M 1", "G 2"), "BA 4 ");
    EXPECT_EQ(rf->TeilnahmeUebersicht("M 1", "G 9"), "BA A 4 ");
    EXPECT_EQ(rf->TeilnahmeUebersicht("M 2", ""), "BA A 3 4 ");
}

TEST_F(RaceFileRecordsTest, TakesPartWhenNeitherTheEntryNorItsGroupSaysNo)
{
    SetRaces(3);
    Set("M 1", "ParticipationsOfYacht", 0, 1, "N");
    SetGroupParticipation("M 1", 1, "G 1", {"", "N", "Y"});
    struct Case { const char* group; int race; bool expected; };
    const Case cases[] = {{"G 1", 1, false}, {"G 1", 2, false}, {"G 1", 3, true},
                          {"G 7", 1, false}, {"G 7", 2, true},  {"", 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(rf->MeldungNimmtTeilanGruppeBeiWettfahrt("M 1", c.group, c.race), c.expected)
            << c.group << " " << c.race;
}

TEST_F(RaceFileRecordsTest, GroupSortKeyComesFromTheOrderOrTheNumber)
{
    Set("G 3", "Name", 0, 0, "Drei");
    Set("G 4", "GruppenSortierkriterium", 0, 0, "-1");
    Set("G 5", "GruppenSortierkriterium", 0, 0, "1234567");
    EXPECT_EQ(rf->GetGruppenSortKey("G 3"), "000003");
    EXPECT_EQ(rf->GetGruppenSortKey("G 4"), "0000-1");
    EXPECT_EQ(rf->GetGruppenSortKey("G 5"), "1234567");
    EXPECT_LT(rf->GetGruppenSortKey("G 4"), QString("000000"));
}

// The counter's line is kept from one new ID to the next; whatever happens to the counter, its section
// or the sections in between, the next ID is the one after the highest of counter and sections.
TEST_F(RaceFileRecordsTest, ANewIdFollowsTheCounterWhateverChangedIt)
{
    struct Step {
        const char* name;
        std::function<void(IniDocument&)> change;
        const char* expected;
        // The row is written by the writer alone, as an import writes it, and this changes the document
        // while the writer has it open.
        bool importRow = false;
        std::function<void(IniDocument&)> duringRow = nullptr;
    };
    const Step steps[] = {
        {"first", [](IniDocument&) {}, "M 1"},
        {"second", [](IniDocument&) {}, "M 2"},
        {"another key before the counter removed",
         [](IniDocument& d) {
             d.WriteString("Counter", "Teams", "40");
             d.DeleteKey("Counter", "Gruppen");
             d.WriteString("Counter", "Meldungen", "6");
         },
         "M 7"},
        {"counter section erased", [](IniDocument& d) { d.EraseSection("counter"); }, "M 8"},
        {"counter written in another case", [](IniDocument& d) { d.WriteString("COUNTER", "meldungen", "20"); }, "M 21"},
        {"a section of the next number in another case", [](IniDocument& d) { d.WriteString("m 22", "Segelnr", "1"); },
         "M 23"},
        {"document loaded anew",
         [](IniDocument& d) { d.LoadFromBytes("[Counter]\r\nGruppen=2\r\nMeldungen=3\r\n\r\n[M 4]\r\nSegelnr=1\r\n"); },
         "M 5"},
        {"an import row", [](IniDocument&) {}, "M 6", true},
        {"counter written after an import row", [](IniDocument& d) { d.WriteString("Counter", "Meldungen", "9"); },
         "M 10", true, [](IniDocument& d) { d.WriteString("Counter", "Meldungen", "30"); }},
        {"counter written while the row before was open", [](IniDocument&) {}, "M 31", true},
        {"a section of a higher number after an import row", [](IniDocument& d) { d.WriteString("M 40", "Segelnr", "1"); },
         "M 41", true},
        {"the counter's section erased after an import row", [](IniDocument& d) { d.EraseSection("Counter"); }, "M 42",
         true},
        {"an import row after that", [](IniDocument&) {}, "M 43", true},
        {"counter written below a carry", [](IniDocument& d) { d.WriteString("Counter", "Meldungen", "98"); }, "M 99"},
        {"the next number, a digit longer", [](IniDocument&) {}, "M 100", true},
        {"counter written below a carry inside", [](IniDocument& d) { d.WriteString("Counter", "Meldungen", "1098"); },
         "M 1099", true},
        {"the next number, carried", [](IniDocument&) {}, "M 1100", true},
    };
    Set("G 1", "Name", 0, 0, "x");
    rf->NewWertungsgruppeID(); // the counter section holds "Gruppen" before "Meldungen"
    for (const Step& step : steps) {
        step.change(rf->MemIniFile);
        const QString id = rf->NewMeldungID();
        EXPECT_EQ(id, step.expected) << step.name;
        EXPECT_EQ(rf->MemIniFile.ReadString("Counter", "Meldungen"), id.mid(2)) << step.name;
        EXPECT_FALSE(rf->MemIniFile.SectionExists(id)) << step.name;
        if (step.importRow) {
            {
                TData_RaceFile::EntryWriter writer(*rf, id);
                writer.Setkey("Bootsname", 0, 0, "Zora");
                if (step.duringRow)
                    step.duringRow(rf->MemIniFile);
                writer.Setkey("Segelnr", 0, 0, "5");
            }
            EXPECT_EQ(rf->MemIniFile.ReadSection(id), QStringList({"Bootsname", "Segelnr"})) << step.name;
            continue;
        }
        // The caller's first values go into a section of their own, even when the store wrote to it first.
        Set(id, "Segelnr", 0, 0, "5");
        {
            TData_RaceFile::EntryWriter writer(*rf, id);
            writer.Setkey("Bootsname", 0, 0, "Zora");
        }
        EXPECT_EQ(rf->MemIniFile.ReadSection(id), QStringList({"Segelnr", "Bootsname"})) << step.name;
    }
    // A new ID written at once keeps its first values.
    const QString id = rf->NewMeldungID();
    {
        TData_RaceFile::EntryWriter writer(*rf, id);
        writer.Setkey("Bootsname", 0, 0, "Zora");
        writer.Setkey("Segelnr", 0, 0, "7");
    }
    EXPECT_EQ(Get(id, "Bootsname"), "Zora");
    EXPECT_EQ(Get(id, "Segelnr"), "7");
    EXPECT_TRUE(ui.shown.isEmpty());
}

namespace {

// What a run of rows leaves: the IDs handed out, the document, and the ID that follows. Rows: 'W' a new
// entry with a value, 'E' a new entry without one, 'X' an existing entry written, '!' the import fails.
struct RowsLeft {
    QStringList ids;
    QString document; // as the file holds it
    QString next;
};

RowsLeft RunRows(const char* rows, bool asImport)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList(), ui);
    rf.Setkey("M 1", "Segelnr", 0, 0, "1");
    rf.MemIniFile.WriteString("Counter", "Meldungen", "7"); // the numbers pass from one digit to two
    RowsLeft left;
    try {
        std::optional<TData_RaceFile::NewEntriesAhead> ahead;
        if (asImport)
            ahead.emplace(rf, qsizetype(std::strlen(rows)));
        for (const char* row = rows; *row; ++row) {
            if (*row == '!')
                throw std::runtime_error("import failed");
            const QString id = *row == 'X' ? QStringLiteral("M 1") : rf.NewMeldungID();
            if (*row != 'X')
                left.ids.append(id);
            TData_RaceFile::EntryWriter entry(rf, id);
            if (*row != 'E')
                entry.Setkey("Bootsname", 0, 0, QString::number(left.ids.size()));
        }
    } catch (const std::runtime_error&) {
    }
    left.document = QString::fromLatin1(rf.MemIniFile.ToBytes());
    left.next = rf.NewMeldungID();
    return left;
}

} // namespace

// An import writes the record counter once, when its rows end: the numbers, the document and the next
// number are those of a counter written with every number, however the rows end.
TEST(RaceFileImportCounterTest, AnImportsCounterEndsAsIfWrittenWithEveryNumber)
{
    const struct {
        const char* name;
        const char* rows;
    } cases[] = {
        {"new entries one after the other", "WWWWW"},
        {"a new entry without values among them", "WEWW"},
        {"the last new entry without values", "WWE"},
        {"an existing entry written after one without values", "WEXWW"},
        {"an existing entry written between new ones", "WXWX"},
        {"the import fails half-way", "WWW!W"},
        {"the import fails after a new entry without values", "WWE!"},
    };
    for (const auto& c : cases) {
        const RowsLeft each = RunRows(c.rows, false);
        const RowsLeft import = RunRows(c.rows, true);
        EXPECT_EQ(import.ids, each.ids) << c.name;
        EXPECT_EQ(import.document, each.document) << c.name;
        EXPECT_EQ(import.next, each.next) << c.name;
    }
}
