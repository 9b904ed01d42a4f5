/*
 * Checks which messages reach the log sink, how their lines look, and when a dump is written to a
 * file. The fixture makes a temporary directory the program folder and collects the lines in a
 * list; the sink refers to the fixture, so it has to be taken out before the fixture is gone.
 */
#include "online/errlogger.h"

#include "core/zrgsettings.h"
#include "online/onlinelog.h"
#include "support/testsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ErrLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        previous = SetOnlineLogSink([this](const QString& line) { lines.append(line); });
    }
    void TearDown() override
    {
        SetOnlineLogSink(previous);
        SetProgramFolder(QString());
    }
    TempProgramDir dir;
    QStringList lines;
    TOnlineLogSink previous;
};

TEST_F(ErrLoggerTest, LinesUpToTheThresholdWithTimeNameAndText)
{
    for (int level = 0; level <= 5; ++level)
        LogMessage(QStringLiteral("Meldung %1").arg(level), level);
    // No setting is written here, so the default threshold applies: levels 0 to 2 pass, 3 to 5 are
    // dropped. Level 0 has no name, which leaves a blank before its colon.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d : Meldung 0$").match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d Error: Meldung 1$").match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d Warning: Meldung 2$").match(lines[2]).hasMatch());
    EXPECT_EQ(LogLevelName(3), "Info");
    EXPECT_EQ(LogLevelName(4), "Debugmeldung");
    EXPECT_EQ(LogLevelName(5), "Debugmeldung (fein)");
    EXPECT_EQ(LogLevelName(6), "");
}

TEST_F(ErrLoggerTest, DumpsAboveTheThresholdWriteNothing)
{
    LogDump("Person XML geholt und als dump gespeichert", "<Personen>Geburtsdaten</Personen>", 4);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(dir.exists("oesv/oesv_dump.txt"));

    LogDump("Antwort", "<Klassen/>", 2);
    EXPECT_EQ(dir.read("oesv/oesv_dump.txt"), "<Klassen/>");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("Warning: Antwort abgelegt als: " + dir.file("oesv/oesv_dump.txt")));
}

TEST_F(ErrLoggerTest, UnwritableDumpIsSwallowed)
{
    // A file stands where the dump's folder would have to be, so the dump cannot be written, and
    // no line claims that it was stored.
    dir.write("blocker", "a file where a folder would be");
    ZrgSettings settings;
    settings.WriteString("OeSV", "DumpFile", dir.file("blocker/dump.txt"));
    settings.UpdateFile();
    LogDump("Antwort", "x", 1);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
