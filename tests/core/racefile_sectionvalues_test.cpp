/*
 * Reads one key across the sections whose ID starts with a prefix and expects them in document
 * order, with an empty value where the key is not stored, also after writes and a deletion. A
 * fresh race file is filled for each test, and messages shown by the store collect in ui.
 */
#include "core/racefile.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class SectionValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        // M 2 is written before M 1, with a G section between, so document order cannot pass for
        // sorted order.
        rf->Setkey("M 2", "ClassesAssignedToYacht", 0, 0, "G 1;G 2;");
        rf->Setkey("G 1", "Name", 0, 0, "Optimist");
        rf->Setkey("M 1", "Segelnr", 0, 0, "7"); // no groups
        rf->Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 2;");
    }

    // ID and value of each section, as one text per section.
    QStringList Read(const QString& key)
    {
        QStringList texts;
        for (const TData_RaceFile::SectionValue& v : rf->SectionValuesWithPrefix(u"M ", key))
            texts.append(v.ID + u'=' + v.value.toString());
        return texts;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(SectionValuesTest, FollowTheDocument)
{
    const QStringList first = {"M 2=G 1;G 2;", "M 1=", "M 3=G 2;"};
    EXPECT_EQ(Read("ClassesAssignedToYacht"), first);
    EXPECT_EQ(Read("ClassesAssignedToYacht"), first); // the kept answer
    EXPECT_EQ(Read("Segelnr"), QStringList({"M 2=", "M 1=7", "M 3="}));

    // The answer kept above must not outlive these writes: M 3 changes in its place, M 4 comes
    // last.
    rf->Setkey("M 3", "ClassesAssignedToYacht", 0, 0, "G 1;");
    rf->Setkey("M 4", "ClassesAssignedToYacht", 0, 0, "G 2;");
    EXPECT_EQ(Read("ClassesAssignedToYacht"), QStringList({"M 2=G 1;G 2;", "M 1=", "M 3=G 1;", "M 4=G 2;"}));
    rf->DeleteID("M 2");
    EXPECT_EQ(Read("ClassesAssignedToYacht"), QStringList({"M 1=", "M 3=G 1;", "M 4=G 2;"}));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(SectionValuesTest, AnUnknownKeyIsReportedAtEveryCall)
{
    // Three M sections give three messages; the repeated call gives three more, so six in all.
    EXPECT_EQ(Read("NoSuchKey"), QStringList({"M 2=", "M 1=", "M 3="}));
    EXPECT_EQ(ui.shown.size(), 3);
    Read("NoSuchKey");
    EXPECT_EQ(ui.shown.size(), 6);
}

TEST_F(SectionValuesTest, SectionsWithAPrefixAsWritten)
{
    // None of these starts with "M ": "M" has no blank, "MA 1" a letter instead, "m 4" another
    // case.
    for (const char* id : {"M", "MA 1", "m 4", "G 10"})
        rf->Setkey(id, "Notiz", 0, 0, "x");
    EXPECT_EQ(rf->SectionsWithPrefix(u"M "), QStringList({"M 2", "M 1", "M 3"}));
    EXPECT_EQ(rf->SectionsWithPrefix(u"G "), QStringList({"G 1", "G 10"}));
    EXPECT_EQ(rf->SectionsWithPrefix(u"MA 1 and more"), QStringList());
    EXPECT_TRUE(rf->SectionsWithPrefix(u"").contains("m 4"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}
