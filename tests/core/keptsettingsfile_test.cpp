// "zrg.ini" kept between refreshes: whatever happened to the file, what is handed out reads as a fresh
// read of the file as it stands.

#include "core/keptsettingsfile.h"

#include "support/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray FreshRead(const QString& path)
{
    return IniDocument(path).ToBytes();
}

TEST(KeptSettingsFile, EveryReadEqualsAFreshReadOfTheFileAsItStands)
{
    TempProgramDir dir;
    const QString path = dir.file("zrg.ini");
    const QString section = QStringLiteral("Language");
    const QString key = QStringLiteral("ViewNeu");

    dir.write("zrg.ini", "[Language]\r\nViewNeu=1\r\n");
    const std::shared_ptr<IniDocument> first = KeptSettingsFile(path);
    EXPECT_EQ(first->ReadString(section, key), QStringLiteral("1"));
    EXPECT_EQ(KeptSettingsFile(path), first) << "an unchanged file is not parsed again";

    // Written again at once with the same size, as the file system may not tell by its times.
    dir.write("zrg.ini", "[Language]\r\nViewNeu=2\r\n");
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("2"));

    // Written by the program: a value the code page cannot hold reads as it was stored (the file is then
    // UTF-8 with its mark).
    std::shared_ptr<IniDocument> ini = KeptSettingsFile(path);
    ini->WriteString(section, QStringLiteral("Name"), QStringLiteral("Ωmega"));
    WriteKeptSettingsFile(path, *ini);
    EXPECT_EQ(KeptSettingsFile(path)->ToBytes(), FreshRead(path));
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, QStringLiteral("Name")), QStringLiteral("Ωmega"));

    // Replaced by another file, removed, made again.
    const QString other = dir.file("other.ini");
    dir.write("other.ini", "[Language]\r\nViewNeu=3\r\n");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("3"));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key, QStringLiteral("none")), QStringLiteral("none"));
    dir.write("zrg.ini", "[Language]\r\nViewNeu=1\r\n");
    EXPECT_EQ(KeptSettingsFile(path)->ReadString(section, key), QStringLiteral("1"));
    EXPECT_EQ(KeptSettingsFile(path)->ToBytes(), FreshRead(path));
}

} // namespace
