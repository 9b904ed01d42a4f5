/*
 * Checks how opening a race file brings older keys up to the newer ones, and how writes to the
 * older keys carry over afterwards. A test puts raw bytes into a temporary folder, lets the
 * TData_RaceFile constructor convert them, then reads the result through Getkey or directly from
 * MemIniFile. The FormatConversions section records which conversions are done, so a saved file
 * can be reopened without being changed again.
 */
#include "core/racefile.h"

#include "core/keyedvalues.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class RaceFileUpgradesTest : public ::testing::Test {
protected:
    // Each call overwrites old.zrg in the fixture's folder. The returned object belongs to the
    // test body, so it is destroyed before dir and ui.
    std::unique_ptr<TData_RaceFile> Open(const QByteArray& content)
    {
        dir.write("old.zrg", content);
        return std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("old.zrg")}, ui);
    }
    static QString Conversion(TData_RaceFile& rf, const char* key)
    {
        return rf.MemIniFile.ReadString("FormatConversions", key);
    }

    TempProgramDir dir;
    RecordingUi ui;
};

// Windows-1252 bytes: 0xFF separates elements, 0xFE sub-elements.
const QByteArray kOldFile = "[STAMMDATEN]\r\nanzahl_wettfahrten=3\r\n\r\n"
                            "[M 1]\r\nSegelnr=12\r\nWertungsgruppen=\xFF\xFFG 3\r\nTeilnahme=\xFF\xFF\xFE\xFE\xFEN\r\n\r\n";

} // namespace

TEST_F(RaceFileUpgradesTest, OldGroupAndParticipationKeysAreRebuiltOnce)
{
    // The \xFF and \xFE escapes in these texts work because G, N and Y are not hex digits; a
    // following A to F or digit would be read as part of the escape.
    auto rf = Open(kOldFile);
    // The old key holds G 3 in element 2 behind two empty elements; the new list drops the gaps
    // and ends each group with a semicolon.
    EXPECT_EQ(rf->Getkey("M 1", "ClassesAssignedToYacht", 0, 0), "G 3;");
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(rf->MemIniFile.ReadString("M 1", "ParticipationsOfYacht").section(QChar(ElementSeparator), 0, 0)
                      .section(QChar(SubElementSeparator), r, r), "Y") << r;
    // Sub-element 0 names the group and sub-element r holds race r. Teilnahme had only an N for
    // race 3, so races 1 and 2 are filled with Y.
    const char* element1[] = {"G 3", "Y", "Y", "N"};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(rf->Getkey("M 1", "ParticipationsOfYacht", 1, s), element1[s]) << s;
    EXPECT_EQ(rf->Getkey("M 1", "ParticipationsOfYacht", 2, 0), "");
    EXPECT_EQ(Conversion(*rf, "ClassAndParticipationAssignments"), "DONE");
    EXPECT_EQ(Conversion(*rf, "CertificatesIMSORCunificationV2"), "DONE");
    EXPECT_TRUE(rf->IsChanged());
    EXPECT_TRUE(rf->IsChangedSinceLastFlush());

    rf->savefile();
    const QByteArray saved = dir.read("old.zrg");
    rf.reset();
    auto again = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("old.zrg")}, ui);
    // The markers were saved with the file, so this second opening converts nothing, and saving
    // again must give the same bytes.
    EXPECT_FALSE(again->IsChanged());
    EXPECT_FALSE(again->IsChangedSinceLastFlush());
    again->savefile();
    EXPECT_EQ(dir.read("old.zrg"), saved);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
}

TEST_F(RaceFileUpgradesTest, NewerKeysWithoutConversionMarkersKeepTheirGroups)
{
    // Written with the newer keys only, but without "FormatConversions" (a hand-made or foreign file).
    auto rf = Open("[STAMMDATEN]\r\nanzahl_wettfahrten=2\r\n\r\n"
                   "[M 1]\r\nClassesAssignedToYacht=G 1;G 2;\r\n"
                   "ParticipationsOfYacht=\xFEY\xFEY\xFFG 1\xFE\xFEN\xFFG 2\r\n\r\n");
    // There are no older keys to rebuild from here, so a conversion that ran regardless would
    // empty these groups.
    EXPECT_EQ(rf->Getkey("M 1", "ClassesAssignedToYacht", 0, 0), "G 1;G 2;");
    EXPECT_EQ(rf->Getkey("M 1", "ParticipationsOfYacht", 1, 2), "N");
    EXPECT_EQ(rf->Getkey("M 1", "ParticipationsOfYacht", 2, 0), "G 2");
    EXPECT_EQ(Conversion(*rf, "ClassAndParticipationAssignments"), "DONE");
}

// The marks alone are nothing to save; the file's first change saves them with it.
TEST_F(RaceFileUpgradesTest, ANewFileReceivesBothMarkersAndIsUnchangedUntilItsFirstChange)
{
    TData_RaceFile rf(dir.path(), {}, ui);
    EXPECT_EQ(Conversion(rf, "ClassAndParticipationAssignments"), "DONE");
    EXPECT_EQ(Conversion(rf, "CertificatesIMSORCunificationV2"), "DONE");
    EXPECT_FALSE(rf.IsChanged());
    rf.Setkey("STAMMDATEN", "yachtclub", 0, 0, "Neu");
    EXPECT_TRUE(rf.IsChanged());
    rf.savefile();
    const QByteArray saved = dir.read("noname.zrg");
    EXPECT_TRUE(saved.contains("ClassAndParticipationAssignments=DONE"));
    EXPECT_TRUE(saved.contains("CertificatesIMSORCunificationV2=DONE"));
}

TEST_F(RaceFileUpgradesTest, WritingTheOlderKeysKeepsTheNewerOnesInStep)
{
    // Both markers are already present, so the newer keys seen below come from the Setkey and
    // Truncatekey calls, not from the opening.
    auto rf = Open("[STAMMDATEN]\r\nanzahl_wettfahrten=2\r\n\r\n[FormatConversions]\r\n"
                   "ClassAndParticipationAssignments=DONE\r\nCertificatesIMSORCunificationV2=DONE\r\n\r\n");
    rf->Setkey("M 4", "Wertungsgruppen", 3, 0, "G 2");
    rf->Setkey("M 4", "Wertungsgruppen", 1, 0, "G 1");
    rf->Setkey("M 4", "Teilnahme", 3, 2, "N");
    // Groups sit at old elements 1 and 3; closing the gap makes G 2 the second group, so the N at
    // Teilnahme element 3, race 2, appears at element 2, sub-element 2.
    EXPECT_EQ(rf->Getkey("M 4", "ClassesAssignedToYacht", 0, 0), "G 1;G 2;");
    EXPECT_EQ(rf->Getkey("M 4", "ParticipationsOfYacht", 2, 0), "G 2");
    EXPECT_EQ(rf->Getkey("M 4", "ParticipationsOfYacht", 2, 2), "N");
    // Cuts off G 2 at element 3 and leaves G 1 at element 1.
    rf->Truncatekey("M 4", "Wertungsgruppen", 2, 0);
    EXPECT_EQ(rf->Getkey("M 4", "ClassesAssignedToYacht", 0, 0), "G 1;");
    EXPECT_EQ(rf->Getkey("M 4", "ParticipationsOfYacht", 2, 0), "");
}

TEST_F(RaceFileUpgradesTest, OlderOrcClubCertificatesMoveToTheCurrentKeys)
{
    auto rf = Open("[M 1]\r\nORCbrief_Version=V1.1\r\nORCbrief_gp=612.5\r\nORCbrief_nat=GER\r\n"
                   "ORCbrief_tmfoff=1.0234\r\n\r\n"
                   "[M 2]\r\nImsbrief_Version=V1.1\r\nORCbrief_Version=V1.1\r\nORCbrief_gp=700\r\n\r\n"
                   "[M 3]\r\nImsbrief_Version=ORC1.1\r\nImsbrief_gp=650\r\nORCbrief_Version=V1.1\r\n"
                   "ORCbrief_gp=1\r\n\r\n");
    IniDocument& doc = rf->MemIniFile;
    EXPECT_EQ(doc.ReadString("M 1", "Imsbrief_Version"), "ORC1.1");
    EXPECT_EQ(doc.ReadString("M 1", "Imsbrief_gp"), "612.5");
    EXPECT_EQ(doc.ReadString("M 1", "Imsbrief_nat"), "GER");
    EXPECT_EQ(doc.ReadString("M 1", "Imsbrief_tmfoff"), "1.0234");
    EXPECT_TRUE(doc.ValueExists("M 1", "Imsbrief_AngleVariableDown")); // absent older keys copy as empty
    EXPECT_EQ(doc.ReadString("M 1", "ORCbrief_gp"), "612.5");      // the older keys stay
    int copied = 0;
    for (const QString& key : doc.ReadSection("M 1"))
        copied += key.startsWith("Imsbrief_") && key != "Imsbrief_Version";
    // The 38 counts the copied keys without the version, though M 1 supplied just three of them;
    // the others exist with empty values.
    EXPECT_EQ(copied, 38);

    // An Imsbrief certificate already present wins: its version is renamed from V1.1 to IMS1.1,
    // and the ORCbrief value 700 is not copied over.
    EXPECT_EQ(doc.ReadString("M 2", "Imsbrief_Version"), "IMS1.1");
    EXPECT_FALSE(doc.ValueExists("M 2", "Imsbrief_gp"));
    EXPECT_EQ(doc.ReadString("M 3", "Imsbrief_gp"), "650"); // a current certificate is left alone
}
