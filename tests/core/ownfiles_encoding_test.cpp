// Every file the program writes and reads back itself, through its own writer and reader: the race file,
// its working copy, "zrg.ini" and the own club list give back every text as it was written. A file of
// letters of the code page only stays in the code page, byte for byte; any other is written in UTF-8 with
// its mark, never in code-page bytes the reader would take for UTF-8.

#include "core/ansicodepage.h"
#include "core/clublists.h"
#include "core/racefile.h"
#include "core/textencoding.h"
#include "support/ownfiletexts.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// A plain value, and elements and sub-elements around it: the separators U+00FF and U+00FE beside it.
void SetOwnFileText(TData_RaceFile& rf, const QString& text)
{
    rf.Setkey("STAMMDATEN", "regatta", 0, 0, text);
    rf.Setkey("M 1", "Steuermann", 0, 0, text);
    rf.Setkey("M 1", "Steuermann", 1, 0, text);
    rf.Setkey("M 1", "Vorschoter", 2, 1, text);
}

void ExpectOwnFileText(TData_RaceFile& rf, const QString& text)
{
    EXPECT_EQ(rf.Getkey("STAMMDATEN", "regatta", 0, 0), text);
    EXPECT_EQ(rf.Getkey("M 1", "Steuermann", 0, 0), text);
    EXPECT_EQ(rf.Getkey("M 1", "Steuermann", 1, 0), text);
    EXPECT_EQ(rf.Getkey("M 1", "Vorschoter", 2, 1), text);
    EXPECT_EQ(rf.Getkey("M 1", "Vorschoter", 2, 0), "");
}

} // namespace

TEST(OwnFilesEncoding, TheRaceFileAndItsWorkingCopyGiveBackEveryText)
{
    for (const TOwnFileText& t : OwnFileTexts()) {
        SCOPED_TRACE(t.name);
        TempProgramDir dir;
        RecordingUi ui;
        dir.write("regatta.zrg", "[STAMMDATEN]\r\nregatta=Kiel\r\n\r\n");
        QByteArray workingCopy;
        {
            TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
            SetOwnFileText(rf, t.text);
            ASSERT_TRUE(rf.savefile());
            workingCopy = dir.read("regatta.~zrg");
        }
        const QByteArray saved = dir.read("regatta.zrg");
        EXPECT_EQ(workingCopy, saved);
        EXPECT_EQ(saved.startsWith(kUtf8Mark), !t.staysInCodePage);
        if (t.staysInCodePage)
            EXPECT_TRUE(saved.contains("regatta=" + ToAnsi(t.text) + "\r\n"));
        {
            TData_RaceFile reopened(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
            ExpectOwnFileText(reopened, t.text);
        }
        // The working copy a session left, taken over at the next opening.
        dir.write("regatta.~zrg", workingCopy);
        ui.answers = {CoreUi::Answer::Yes};
        TData_RaceFile recovered(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        EXPECT_TRUE(recovered.IsChanged());
        ExpectOwnFileText(recovered, t.text);
        // And read again after a change since the last write is dropped.
        recovered.Setkey("STAMMDATEN", "regatta", 0, 0, "dropped");
        recovered.ReturnToFlushFileData();
        ExpectOwnFileText(recovered, t.text);
        EXPECT_EQ(ui.shown.size(), 1) << ui.shown.join(u'\n').toStdString(); // the working copy's question
    }
}

// A race file in the code page whose only bytes that are no UTF-8 stand in a repeated section: read in
// the code page, its save drops that section, and the file written must still read back in the code
// page's letters.
TEST(OwnFilesEncoding, ARaceFileKeepsItsLettersWhenTheOpenDropsTheOtherBytes)
{
    TempProgramDir dir;
    RecordingUi ui;
    dir.write("regatta.zrg", ToAnsi(QStringLiteral("[STAMMDATEN]\r\nregatta=Cup Ã©tÃ©\r\n\r\n"
                                                   "[STAMMDATEN]\r\nwettfahrtname=ÿEinsÿZweiÿDrei\r\n\r\n")));
    {
        TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        ASSERT_EQ(rf.Getkey("STAMMDATEN", "regatta", 0, 0), QStringLiteral("Cup Ã©tÃ©"));
        rf.Setkey("STAMMDATEN", "yachtclub", 0, 0, "SC Kiel");
        ASSERT_TRUE(rf.savefile());
    }
    TData_RaceFile reopened(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    EXPECT_EQ(reopened.Getkey("STAMMDATEN", "regatta", 0, 0), QStringLiteral("Cup Ã©tÃ©"));
    ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join(u'\n').toStdString();
    EXPECT_TRUE(ui.shown[0].contains("zum zweiten Mal")) << ui.shown[0].toStdString();
}

// "zrg.ini" names the race file open last: a folder of any of the texts is found again at the next start.
TEST(OwnFilesEncoding, TheSettingsFileGivesBackTheRaceFileOfEveryFolder)
{
    for (const TOwnFileText& t : OwnFileTexts()) {
        SCOPED_TRACE(t.name);
        TempProgramDir dir;
        RecordingUi ui;
        ASSERT_TRUE(QDir(dir.path()).mkdir(t.text));
        const QString file = dir.file(t.text + "/regatta.zrg");
        dir.write(t.text + "/regatta.zrg", "[STAMMDATEN]\r\nregatta=Kiel\r\n\r\n");
        { TData_RaceFile rf(dir.path(), QStringList{file}, ui); }
        // The program folder's own name is in the file too.
        if (AnsiHolds(dir.path()) && !HoldsUtf8MultiByteSequence(ToAnsi(dir.path())))
            EXPECT_EQ(dir.read("zrg.ini").startsWith(kUtf8Mark), !t.staysInCodePage);
        TData_RaceFile next(dir.path(), QStringList(), ui);
        EXPECT_EQ(next.filename(), file);
        EXPECT_EQ(next.Getkey("STAMMDATEN", "regatta", 0, 0), "Kiel");
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
    }
}

TEST(OwnFilesEncoding, TheOwnClubListGivesBackEveryName)
{
    for (const TOwnFileText& t : OwnFileTexts()) {
        SCOPED_TRACE(t.name);
        TempProgramDir dir;
        RecordingUi ui;
        QString error;
        ASSERT_TRUE(SaveIndividualClubList(dir.path(), {{"4711", "SCG", t.text}, {"4712", "YCK", "Kiel"}}, error));
        QFile list(ClubListPath(dir.path(), TClubList::IndividualFile));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll().startsWith(kUtf8Mark), !t.staysInCodePage);
        QList<QStringList> rows;
        ASSERT_TRUE(LoadIndividualClubList(dir.path(), rows, error));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], (QStringList{"4711", "SCG", t.text}));
        QString abbreviation, name;
        ASSERT_TRUE(LookupClub(dir.path(), ui, "4711", abbreviation, name));
        EXPECT_EQ(name, t.text);
        EXPECT_TRUE(ui.shown.isEmpty());
    }
}
