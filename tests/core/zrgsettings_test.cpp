// "zrg.ini" keeps every setting as it was written: a setting its code page cannot hold makes the file
// UTF-8 with its mark; one it holds leaves the file in the code page.
#include "core/zrgsettings.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kUpgradedRaceFile = "[STAMMDATEN]\r\nOrt=Kiel\r\n[FormatConversions]\r\n"
                                     "ClassAndParticipationAssignments=DONE\r\n"
                                     "CertificatesIMSORCunificationV2=DONE\r\n";

} // namespace

TEST(ZrgSettingsFile, ARaceFileWhosePathTheCodePageCannotHoldIsOpenedAgainAtTheNextStart)
{
    for (const QString& name : {QStringLiteral("Regatta Łódź.zrg"), QStringLiteral("Regatta Müller.zrg")}) {
        SCOPED_TRACE(name.toStdString());
        TempProgramDir dir;
        RecordingUi ui;
        dir.write(name, kUpgradedRaceFile);
        { TData_RaceFile first(dir.path(), QStringList{dir.file(name)}, ui); }
        const QByteArray settings = dir.read("zrg.ini");
        // The code page stays where it holds the name: every other installation reads it so.
        EXPECT_EQ(settings.startsWith("\xEF\xBB\xBF"), !AnsiHolds(name)) << settings.toStdString();
        TData_RaceFile next(dir.path(), QStringList(), ui);
        EXPECT_EQ(next.filename(), dir.file(name));
        EXPECT_EQ(next.Getkey("STAMMDATEN", "Ort", 0, 0), "Kiel");
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
    }
}

TEST(ZrgSettingsFile, ASettingBeyondTheCodePageKeepsTheOthersAsTheyWere)
{
    TempProgramDir dir;
    dir.write("zrg.ini", ToAnsi("[Pfade]\r\nArbeit=/home/Müller/\r\n[Vereinsdaten]\r\nName=Segelclub Öhringen\r\n"));
    ZrgSettings settings(dir.file("zrg.ini"));
    settings.WriteString("Pfade", "GPS", QStringLiteral("/home/Łukasz/Kurs/"));
    settings.UpdateFile();
    const ZrgSettings read(dir.file("zrg.ini"));
    EXPECT_EQ(read.ReadString("Pfade", "GPS"), QStringLiteral("/home/Łukasz/Kurs/"));
    EXPECT_EQ(read.ReadString("Pfade", "Arbeit"), QStringLiteral("/home/Müller/"));
    EXPECT_EQ(read.ReadString("Vereinsdaten", "Name"), QStringLiteral("Segelclub Öhringen"));
}
